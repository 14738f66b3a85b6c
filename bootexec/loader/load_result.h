#pragma once
// What the loader and the script parser answer; the main flow prints the
// matching catalogue text.

enum load_result : int {
    load_ok = 0,
    load_no_text = 1,
    load_no_computer = 2,
    load_consistency = 3,  // a command did not match the model in consistency mode
    load_file_error = 4,   // a file could not be read whole, or the script names an address
    load_version_error = 5,
    load_no_disk = 6,       // a required partition line without a bound disk
    load_no_partition = 7,  // a required partition is not on its disk
    load_unexpected_eof = 8,
    load_open_error = 9,
    load_check_error = 11,  // the detail is the engine's message
};
