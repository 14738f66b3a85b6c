/*
 * Gives the wizard's builders names for the numbers they pass to recoveryText, which uses each
 * number directly as an index into the message table. A value must therefore match the message
 * file: changing one here selects another text, and a number beyond the table yields empty text.
 * The constants are grouped roughly by page, and being inline they can be included in several
 * source files without duplicate definitions.
 */
#pragma once
// The recovery wizard's message numbers.
#include <cstdint>

namespace recover_text {

// The window title is these three messages joined in this order: 1039, 1368, 368.
inline constexpr std::uint32_t product_name = 1039;
inline constexpr std::uint32_t title_middle = 1368;
inline constexpr std::uint32_t title_end = 368;
inline constexpr std::uint32_t welcome_text = 1399;
// Shared by the welcome page and the result page, so a change shows on both.
inline constexpr std::uint32_t press_next = 1400;
inline constexpr std::uint32_t welcome_warning = 1402;
inline constexpr std::uint32_t no_free_space = 912;
inline constexpr std::uint32_t mode_title = 162;
inline constexpr std::uint32_t mode_description = 160;
inline constexpr std::uint32_t mode_choice = 161;
// A radio takes a label and a longer text. Their numbers follow no fixed distance, 20 with 12 here
// but 828 with 826 for the manual mode, so neither can be computed from the other.
inline constexpr std::uint32_t mode_automatic = 20;
inline constexpr std::uint32_t mode_automatic_text = 12;
inline constexpr std::uint32_t mode_manual = 828;
inline constexpr std::uint32_t mode_manual_text = 826;
inline constexpr std::uint32_t search_title = 1185;
inline constexpr std::uint32_t search_description = 1184;
inline constexpr std::uint32_t search_found = 1326;
inline constexpr std::uint32_t search_found_none = 1325;
inline constexpr std::uint32_t search_automatic = 21;
inline constexpr std::uint32_t search_manual = 829;
inline constexpr std::uint32_t result_title = 446;
inline constexpr std::uint32_t result_description = 445;
inline constexpr std::uint32_t schedule_text = 1019;
inline constexpr std::uint32_t schedule_next = 1038;
inline constexpr std::uint32_t complete_title = 17;
inline constexpr std::uint32_t complete_description = 13;
inline constexpr std::uint32_t complete_choice = 14;
// Goes with radio value 1, and complete_no with 0.
inline constexpr std::uint32_t complete_yes = 18;
inline constexpr std::uint32_t complete_yes_text = 19;
inline constexpr std::uint32_t complete_no = 15;
inline constexpr std::uint32_t complete_no_text = 16;
inline constexpr std::uint32_t search_declined = 375;
inline constexpr std::uint32_t nothing_found = 913;
inline constexpr std::uint32_t conflicts_title = 11;
inline constexpr std::uint32_t conflicts_description = 9;
inline constexpr std::uint32_t conflicts_text = 10;
inline constexpr std::uint32_t areas_title = 159;
inline constexpr std::uint32_t areas_description = 157;
inline constexpr std::uint32_t areas_choice = 158;
// The numbers do not follow the order of the wells: primary is 736, logical 735.
inline constexpr std::uint32_t color_primary = 736;
inline constexpr std::uint32_t color_logical = 735;
inline constexpr std::uint32_t color_unalloc = 737;
inline constexpr std::uint32_t method_title = 165;
inline constexpr std::uint32_t method_description = 163;
inline constexpr std::uint32_t method_choice = 164;
// Goes with radio value 0, and method_complete with 1.
inline constexpr std::uint32_t method_fast = 397;
inline constexpr std::uint32_t method_fast_text = 398;
inline constexpr std::uint32_t method_complete = 184;
inline constexpr std::uint32_t method_complete_text = 185;
inline constexpr std::uint32_t manual_nothing_found = 827;
inline constexpr std::uint32_t finish_text = 434;
inline constexpr std::uint32_t halt_question = 901;
inline constexpr std::uint32_t next_close = 1417;
inline constexpr std::uint32_t next_run = 1420;
inline constexpr std::uint32_t cancel_question = 1115;
inline constexpr std::uint32_t cancel_title = 1116;
inline constexpr std::uint32_t applying_ticks = 1327;
inline constexpr std::uint32_t wait_title = 153;

}  // namespace recover_text
