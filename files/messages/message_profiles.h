#pragma once
#include <cstdint>

// A run of texts that both programs show: numbered from `first` to `last`
// in scourwell's table (the numbering the shared screens are written in),
// from `own_first` in the program's own table, element by element.
struct message_number_run {
    std::uint16_t first;
    std::uint16_t last;
    std::uint16_t own_first;
};

// What differs between the programs' message files: the file's name, its
// number of texts and the entries held as 8-bit text (code-page names), the
// two entries naming the code pages of FAT and ext volume labels, and where
// the texts of the shared screens and widgets stand in it.
struct message_profile {
    const char* file_name;
    std::uint32_t count;
    const std::uint16_t* byte_entries;
    std::uint32_t byte_entry_count;
    std::uint32_t fat_label_code_page;
    std::uint32_t ext_label_code_page;
    // The file-name code page; null for ICU's default converter.
    const char* name_code_page;
    // The first of the eleven texts of the MDI buttons and window menu;
    // negative when the file has none.
    std::int32_t mdi_texts_first;
    // The colour dialog's title; 0 when the file has none.
    std::uint32_t colour_dialog_title;
    // The status line's text when nobody offers help; 0 when the file has
    // none (the line is then empty).
    std::uint32_t ready_text;
    // The shared screens' texts in this file, by runs of scourwell's
    // numbers; null when the file numbers them as scourwell's does. A
    // shared text in no run is missing from the file.
    const message_number_run* shared_runs;
    std::uint32_t shared_run_count;
};

inline constexpr std::uint16_t scourwell_byte_entries[] = {163, 289, 291, 293, 1433};
inline constexpr std::uint16_t recover_byte_entries[] = {264, 266};

// The first numbers of the MDI texts in the two programs' files.
inline constexpr std::int32_t MDI_TEXTS_SCOURWELL = 1470;
inline constexpr std::int32_t MDI_TEXTS_RECOVER = 1404;

// recover's numbers for scourwell's, by runs. The texts that only one
// program's table seemed to lack (407, 219, 492, 1126, 1203, 1219, 1221,
// 1224, 1429) take the offset of their neighbours' run; 492 takes the one
// free number between 451 and 453.
inline constexpr message_number_run recover_shared_runs[] = {
    {1, 1, 0},            {15, 15, 7},          {80, 80, 75},         {91, 91, 85},
    {99, 100, 93},        {104, 104, 98},       {106, 106, 100},      {111, 112, 105},
    {114, 114, 108},      {127, 127, 121},      {153, 154, 147},      {159, 159, 153},
    {180, 181, 182},      {182, 182, 186},      {187, 188, 187},      {391, 392, 368},
    {394, 395, 371},      {955, 956, 908},      {976, 976, 924},      {1079, 1079, 1016},
    {1235, 1235, 1164},   {1431, 1431, 1364},
    {207, 214, 205},      {219, 220, 217},      {222, 227, 220},      {404, 404, 377},
    {406, 407, 380},      {409, 412, 383},      {420, 421, 391},      {438, 438, 399},
    {480, 482, 442},      {485, 489, 447},      {492, 492, 452},      {494, 496, 453},      {794, 801, 747},
    {803, 808, 756},      {899, 902, 853},      {981, 981, 927},      {985, 1017, 928},     {1019, 1024, 961},
    {1051, 1053, 990},    {1080, 1081, 1017},   {1082, 1082, 1020},   {1085, 1085, 1023},
    {1105, 1110, 1042},   {1112, 1113, 1049},   {1119, 1119, 1056},
    {1126, 1127, 1063},   {1131, 1131, 1068},   {1134, 1134, 1071},   {1198, 1225, 1134},
    {1358, 1358, 1278},   {1428, 1429, 1355},   {1465, 1465, 1398},   {1494, 1494, 1416},
    // The wizard dialog's buttons, its about entry and the description box.
    {295, 295, 270},      {878, 878, 832},      {1493, 1493, 1415},   {1495, 1498, 1417},
};

inline constexpr message_profile scourwell_messages{
    .file_name = "scourwell.msg",
    .count = 1534,
    .byte_entries = scourwell_byte_entries,
    .byte_entry_count = 5,
    .fat_label_code_page = 291,
    .ext_label_code_page = 293,
    .name_code_page = "utf8",
    .mdi_texts_first = MDI_TEXTS_SCOURWELL,
    .colour_dialog_title = 178,
    .ready_text = 1295,
    .shared_runs = nullptr,
    .shared_run_count = 0,
};
inline constexpr message_profile recover_messages{
    .file_name = "recover.msg",
    .count = 1454,
    .byte_entries = recover_byte_entries,
    .byte_entry_count = 2,
    .fat_label_code_page = 264,
    .ext_label_code_page = 266,
    .name_code_page = nullptr,
    .mdi_texts_first = MDI_TEXTS_RECOVER,
    .colour_dialog_title = 180,
    .ready_text = 0,
    .shared_runs = recover_shared_runs,
    .shared_run_count = sizeof recover_shared_runs / sizeof recover_shared_runs[0],
};

// The running program's profile; set before main by the program's start-up
// (null in programs without a message table, such as unit tests).
extern const message_profile* program_message_profile;

// Whether entry n of the profile's file is 8-bit text.
bool is_byte_entry(const message_profile& profile, std::uint32_t n);
