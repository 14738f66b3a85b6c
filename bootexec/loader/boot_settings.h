#pragma once
// What the Windows-side preparer changed in the registry and on the boot
// volume for the boot-time run, and how the run gives it back.

// Removes the program's own command line from the Session Manager's
// "BootExecute" list (the first entry that equals it exactly), and puts the
// saved "DisablePagingExecutive" back, deleting the saved copy.
void restore_boot_settings();

// Marks the last boot as good in "bootstat.dat" of the directory above the
// program's own (bytes 10 and 11 become 1); a missing file stays missing.
void patch_boot_status(const char16_t* image_path);
