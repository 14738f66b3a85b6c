#include "framework/display_messages.h"

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

namespace {

// recover's numbers for scourwell's, by runs: a run maps element by element.
// The texts that only one program's table seemed to lack (407, 219, 492,
// 1126, 1203, 1219, 1221, 1224, 1429) take the offset of their neighbours'
// run; 492 takes the one free number between 451 and 453.
struct number_run {
    std::uint16_t scourwell_first;
    std::uint16_t scourwell_last;
    std::uint16_t recover_first;
};

constexpr number_run recover_runs[] = {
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

}  // namespace

std::uint32_t displayMessageNumber(std::uint32_t n) {
    if (program_message_profile != &recover_messages) return n;
    for (const number_run& r : recover_runs)
        if (n >= r.scourwell_first && n <= r.scourwell_last) return r.recover_first + (n - r.scourwell_first);
    return 0;
}

const char16_t* displayText(std::uint32_t scourwell_number) {
    if (!message_table) return nullptr;
    std::uint32_t n = displayMessageNumber(scourwell_number);
    if (n == 0) return nullptr;
    if (program_message_profile && n >= program_message_profile->count) return nullptr;
    return message_table[n];
}

FXWString displayString(std::uint32_t scourwell_number) {
    const char16_t* text = displayText(scourwell_number);
    return text ? FXWString(text) : FXWString();
}
