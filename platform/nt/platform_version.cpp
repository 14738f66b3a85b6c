/*
 * Keeps one process-wide version word, which each KPlatform copies when it is constructed.
 */
#include "platform/nt/platform_version.h"

namespace {
ULONG version_word = 4;
}

ULONG os_version_word() { return version_word; }

void set_os_version_word(ULONG word) { version_word = word; }

KPlatform::KPlatform() : version(version_word), build(static_cast<USHORT>(version_word >> 16)) {}
