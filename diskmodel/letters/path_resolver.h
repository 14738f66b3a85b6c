#pragma once
#include <cstdint>

// The process-wide slot through which a path such as "X:\..." finds the
// partition holder behind a mounted drive letter. The drive mounter fills it
// when it starts; while it is empty every path answers 0.
using drive_letter_path_resolver_fn = uint32_t (*)(const wchar_t* path);

drive_letter_path_resolver_fn drive_letter_path_resolver();
// Installs a resolver; null empties the slot.
void set_drive_letter_path_resolver(drive_letter_path_resolver_fn resolver);
// The identifier of the partition holder that holds the path, through the
// installed resolver; 0 without one.
uint32_t resolve_drive_letter_path(const wchar_t* path);
