#pragma once
// Characters of the keyboard's make codes 0 to 58 (0: the key gives none).
// There is no shift state: letters are lower case and the row of digits
// ends with "_" and "+".

constexpr unsigned keyboard_scan_codes = 59;

// clang-format off
inline constexpr char keyboard_scan_table[keyboard_scan_codes] = {
    0, 0x1B, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '_', '+', 0x08, 0x09,
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']', 0x0A, 0,
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ':', '\'', '`', 0,
    '\\', 'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', 0, 0, 0, ' ', 0,
};
// clang-format on

static_assert(keyboard_scan_table[28] == 0x0A && keyboard_scan_table[41] == '`' &&
              keyboard_scan_table[57] == ' ');
