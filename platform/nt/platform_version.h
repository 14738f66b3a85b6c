#pragma once
// The OS version word: byte 0 the major version, byte 1 the minor version,
// bits 16 to 31 the build number. It is NT 4.0 (4) until the snapshot
// client learns the real one from its driver.

#include "platform/nt/nt_api.h"

ULONG os_version_word();
void set_os_version_word(ULONG word);

class KPlatform {
public:
    // Copies the version word as it is now.
    KPlatform();
    virtual ~KPlatform() = default;

    ULONG version;
    USHORT build;

    unsigned major() const { return version & 0xFF; }
    unsigned minor() const { return (version >> 8) & 0xFF; }
};
