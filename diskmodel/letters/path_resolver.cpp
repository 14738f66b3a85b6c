/*
 * Keeps one function pointer, null at start, and sends each path lookup through whichever resolver
 * was installed last.
 */
#include "diskmodel/letters/path_resolver.h"

namespace {
drive_letter_path_resolver_fn g_resolver = nullptr;
}

drive_letter_path_resolver_fn drive_letter_path_resolver() { return g_resolver; }

void set_drive_letter_path_resolver(drive_letter_path_resolver_fn resolver) { g_resolver = resolver; }

uint32_t resolve_drive_letter_path(const wchar_t* path) { return g_resolver ? g_resolver(path) : 0; }
