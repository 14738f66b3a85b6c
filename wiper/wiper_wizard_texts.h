/*
 * Gives fixed 32-bit numbers readable names, so that code asking for a wizard message need not
 * carry bare literals. There is no state and no call order: each constant stands alone, and no
 * value is computed from another. Being inline constexpr, they can be included in several source
 * files without duplicate definitions and used where a compile-time constant is needed. All values
 * are distinct, so a number leads back to exactly one name here.
 */
#pragma once
// The wiper wizard's message numbers.
#include <cstdint>

namespace wiper_text {

// The numbers do not follow declaration order: this group counts down from 1468 to 1466, and the
// next constant is 780. Use the names, not an offset from a neighbour.
inline constexpr std::uint32_t welcome_text = 1468;
inline constexpr std::uint32_t welcome_warning = 1467;
inline constexpr std::uint32_t welcome_next = 1466;
inline constexpr std::uint32_t end_title = 780;
inline constexpr std::uint32_t targets_title = 1283;
inline constexpr std::uint32_t targets_description = 1281;
inline constexpr std::uint32_t targets_map = 1282;
inline constexpr std::uint32_t method_title = 1280;
inline constexpr std::uint32_t method_description = 1278;
inline constexpr std::uint32_t method_box = 1279;
inline constexpr std::uint32_t load_title = 793;
inline constexpr std::uint32_t load_description = 792;
// The load and save error groups share one layout: description, text, title in rising order, here
// 416, 417, 418 and for saving 424, 425, 426.
inline constexpr std::uint32_t load_error_title = 418;
inline constexpr std::uint32_t load_error_description = 416;
inline constexpr std::uint32_t load_error_text = 417;
inline constexpr std::uint32_t loaded_title = 1102;
inline constexpr std::uint32_t loaded_description = 1101;
inline constexpr std::uint32_t loaded_name = 1436;
inline constexpr std::uint32_t loaded_text = 1435;
inline constexpr std::uint32_t count_title = 245;
inline constexpr std::uint32_t count_description = 243;
inline constexpr std::uint32_t count_item = 244;
inline constexpr std::uint32_t count_label = 242;
inline constexpr std::uint32_t list_title = 241;
inline constexpr std::uint32_t list_description = 239;
inline constexpr std::uint32_t list_item = 240;
// The editor group fills 246 to 255 without a gap, directly after the count group's 245, so an
// extra editor message cannot take an adjacent number without colliding.
inline constexpr std::uint32_t editor_title = 253;
inline constexpr std::uint32_t editor_description = 248;
// For the editor, save and after options, the _text number is the option's own plus one, as in 251
// and 252. This does not hold everywhere: loaded_name is 1436 but loaded_text is 1435.
inline constexpr std::uint32_t editor_fixed = 251;
inline constexpr std::uint32_t editor_fixed_text = 252;
inline constexpr std::uint32_t editor_random = 249;
inline constexpr std::uint32_t editor_random_text = 250;
inline constexpr std::uint32_t editor_complement = 246;
inline constexpr std::uint32_t editor_complement_text = 247;
inline constexpr std::uint32_t editor_verify = 254;
inline constexpr std::uint32_t editor_verify_text = 255;
inline constexpr std::uint32_t save_title = 1260;
inline constexpr std::uint32_t save_description = 1256;
inline constexpr std::uint32_t save_choice = 1259;
inline constexpr std::uint32_t save_no = 1257;
inline constexpr std::uint32_t save_no_text = 1258;
inline constexpr std::uint32_t save_yes = 1261;
inline constexpr std::uint32_t save_yes_text = 1262;
inline constexpr std::uint32_t save_error_title = 426;
inline constexpr std::uint32_t save_error_description = 424;
inline constexpr std::uint32_t save_error_text = 425;
inline constexpr std::uint32_t after_title = 1489;
inline constexpr std::uint32_t after_description = 1483;
inline constexpr std::uint32_t after_choice = 1488;
inline constexpr std::uint32_t after_keep = 1484;
inline constexpr std::uint32_t after_keep_text = 1485;
inline constexpr std::uint32_t after_delete = 1481;
inline constexpr std::uint32_t after_delete_text = 1482;
inline constexpr std::uint32_t after_format = 1486;
inline constexpr std::uint32_t after_format_text = 1487;
inline constexpr std::uint32_t schedule_title = 781;
inline constexpr std::uint32_t schedule_text = 778;
inline constexpr std::uint32_t file_name_label = 60;
inline constexpr std::uint32_t file_type_label = 61;
inline constexpr std::uint32_t file_filters = 1491;
inline constexpr std::uint32_t file_base_name = 292;
inline constexpr std::uint32_t file_extension = 1490;
inline constexpr std::uint32_t cannot_open = 439;
inline constexpr std::uint32_t custom_name = 238;
// Question and title are not adjacent: 1175 lies between them and has no name here.
inline constexpr std::uint32_t cancel_question = 1174;
inline constexpr std::uint32_t cancel_title = 1176;
inline constexpr std::uint32_t product_name = 1103;
inline constexpr std::uint32_t run_button = 1498;
inline constexpr std::uint32_t finish_title = 185;
inline constexpr std::uint32_t finish_text = 183;

}  // namespace wiper_text
