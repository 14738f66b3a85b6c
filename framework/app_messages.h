#pragma once
// The disk application's message texts, each named by its number in
// scourwell's message table (displayString and displayMessageNumber find
// recover's number).
#include <cstdint>

namespace app_message {

inline constexpr std::uint32_t phase_progress = 15;  // {0} the volume's letter with colon
inline constexpr std::uint32_t progress_title = 159;
inline constexpr std::uint32_t computer_state_other = 182;
inline constexpr std::uint32_t computer_state_3 = 404;
inline constexpr std::uint32_t computer_state_2 = 406;
inline constexpr std::uint32_t computer_state_1 = 407;
// The disk-error question: {0} the sector, {1} the disk's position.
inline constexpr std::uint32_t disk_read_failed = 409;
inline constexpr std::uint32_t disk_op_5_failed = 410;
inline constexpr std::uint32_t disk_verify_failed = 411;
inline constexpr std::uint32_t disk_write_failed = 412;
inline constexpr std::uint32_t no_disks = 420;
inline constexpr std::uint32_t no_supported_disk = 421;

// The lock dialog.
inline constexpr std::uint32_t lock_button_cancel = 794;
inline constexpr std::uint32_t lock_button_close_handles = 795;
inline constexpr std::uint32_t lock_button_extra_2 = 796;
inline constexpr std::uint32_t lock_button_extra_1 = 797;
inline constexpr std::uint32_t lock_button_retry = 798;
inline constexpr std::uint32_t lock_explanation = 799;
inline constexpr std::uint32_t lock_title = 800;
// The composed lock question, without and with a drive letter ({0}).
inline constexpr std::uint32_t lock_question_mode_0 = 801;
inline constexpr std::uint32_t lock_question_handles = 803;
inline constexpr std::uint32_t lock_progress = 804;  // {0} the volume's letter with colon
inline constexpr std::uint32_t lock_question_letter_mode_0 = 805;
inline constexpr std::uint32_t lock_question_letter_handles = 806;
inline constexpr std::uint32_t lock_question_letter_other = 807;
inline constexpr std::uint32_t lock_question_other = 808;

inline constexpr std::uint32_t engine_error_other = 1222;
inline constexpr std::uint32_t pending_title = 1358;

// Every number above, for those who check both programs' tables.
inline constexpr std::uint32_t all[] = {15,  159, 182, 404, 406, 407, 409, 410, 411, 412, 420, 421,
                                        794, 795, 796, 797, 798, 799, 800, 801, 803, 804, 805, 806,
                                        807, 808, 1222, 1358};

}  // namespace app_message
