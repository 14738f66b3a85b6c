#pragma once
// The recovery program's own message texts by their numbers in its
// message file.
#include <cstdint>

#include "toolkit/FXWString.h"

namespace recovery_message {

inline constexpr std::uint32_t mbr_table = 830;
inline constexpr std::uint32_t unsupported_42 = 741;
inline constexpr std::uint32_t unsupported_44 = 464;
inline constexpr std::uint32_t unsupported_54 = 925;
inline constexpr std::uint32_t unsupported_55 = 396;
inline constexpr std::uint32_t unallocated = 1324;

inline constexpr std::uint32_t flag_active = 990;
inline constexpr std::uint32_t flag_hidden = 991;
inline constexpr std::uint32_t flag_primary = 992;

inline constexpr std::uint32_t state_title = 1007;
inline constexpr std::uint32_t state_found = 1008;
inline constexpr std::uint32_t state_conflicting = 1009;
inline constexpr std::uint32_t state_restored = 1010;

inline constexpr std::uint32_t drive_number = 306;
inline constexpr std::uint32_t drive_capacity = 303;
inline constexpr std::uint32_t drive_letters = 307;

}  // namespace recovery_message

// The text of a message of the running program's table; the empty text
// when there is no table or the table lacks it.
FXWString recoveryText(std::uint32_t number);
