// What the wiper program ships: its message file (under scourwell's
// profile, a text for every number the wiper and the shared framework use,
// the code pages and file-name texts in the form their readers take), its
// wipe methods "algoritm.ini", and the archive that carries both with the
// font, the keyboard layouts and the pictures.
#include <gtest/gtest.h>
#include <unicode/msgfmt.h>
#include <unicode/ucnv.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "files/tests/memory_file.h"
#include "framework/FXQMessages.h"
#include "framework/display_messages.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/text_match.h"
#include "wiper/container.h"
#include "wiper/tests/program/program_fixture.h"
#include "wiper/tests/string_out_file.h"
#include "wiper/tests/wiper_test_support.h"
#include "tools/testsupport/tool_path.h"

namespace {

using program_test::file_text;
using program_test::shipped_messages;

// Adds each number the pattern's groups capture in text.
// A group of digits is empty only where it took no part in the match.
void collect(const std::string& text, const std::string& pattern, std::set<std::uint32_t>& numbers) {
    for (const auto& m : testsupport::all_matches(text, pattern))
        for (std::size_t group = 1; group < m.size(); ++group)
            if (!m[group].empty()) numbers.insert(std::uint32_t(std::stoul(m[group])));
}

// The message numbers the wiper names: every constant of its text header,
// and in its sources the constants and enumerators named msg_..., text_...
// or ..._message.
std::set<std::uint32_t> wiper_numbers() {
    const std::filesystem::path dir =
        std::filesystem::path(testsupport::beside_program(SOURCE_DIR)) / "wiper";
    std::set<std::uint32_t> numbers;
    collect(file_text(dir / "wiper_wizard_texts.h"), R"(constexpr std::uint32_t \w+ = (\d+);)", numbers);
    const std::string named = R"(\b(?:msg|text)_\w+ = (\d+)[,;]|\b\w+_message = (\d+);)";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext == ".cpp" || ext == ".h") collect(file_text(entry.path()), named, numbers);
    }
    return numbers;
}

TEST(ScourwellMessages, LoadUnderTheProgramsProfileWithItsByteEntries) {
    shipped_messages m;
    ASSERT_TRUE(m.loaded);
    EXPECT_EQ(m.texts.entries.size(), 1534u);
    EXPECT_EQ(std::set<std::uint16_t>(scourwell_byte_entries, scourwell_byte_entries + 5),
              (std::set<std::uint16_t>{163, 289, 291, 293, 1433}));
    // Each byte entry names converters ICU opens (163 a list of them).
    for (std::uint32_t n : {163u, 289u, 291u, 293u, 1433u}) {
        SCOPED_TRACE(n);
        const char* bytes = reinterpret_cast<const char*>(m.texts.entries[n]);
        ASSERT_NE(bytes, nullptr);
        std::string list(bytes);
        ASSERT_FALSE(list.empty());
        for (std::size_t at = 0; at <= list.size();) {
            std::size_t end = list.find(',', at);
            if (end == std::string::npos) end = list.size();
            const std::string name = list.substr(at, end - at);
            UErrorCode status = U_ZERO_ERROR;
            UConverter* c = ucnv_open(name.c_str(), &status);
            EXPECT_TRUE(U_SUCCESS(status)) << name;
            if (c) ucnv_close(c);
            at = end + 1;
        }
    }
}

TEST(ScourwellMessages, EveryNumberInUseHasAText) {
    shipped_messages m;
    ASSERT_TRUE(m.loaded);
    std::set<std::uint32_t> used = wiper_numbers();
    // The scan finds the wizard's, the operations' and the dialogs' texts.
    ASSERT_GT(used.size(), 90u);
    for (std::uint32_t n : {1468u, 982u, 984u, 1018u, 290u, 236u, 7u, 1492u, 185u, 321u, 1104u, 156u})
        EXPECT_TRUE(used.count(n)) << n;
    // The framework's texts under scourwell's numbers: the numbers of its
    // table for recover's file name the same texts here.
    for (std::uint32_t n = 1; n < scourwell_messages.count; ++n) {
        program_message_profile = &recover_messages;
        const bool shared = displayMessageNumber(n) != 0;
        program_message_profile = &scourwell_messages;
        if (shared) used.insert(n);
    }
    for (unsigned name = 0; name < unsigned(FXQ_MESSAGE_COUNT); ++name) used.insert(FXQMessageNumber(FXQMessage(name)));
    for (std::uint32_t n : used) {
        ASSERT_LT(n, scourwell_messages.count);
        if (is_byte_entry(scourwell_messages, n)) continue;
        EXPECT_FALSE(m.text(n).empty()) << "message " << n << " has no text";
    }
}

TEST(ScourwellMessages, TextsWithArgumentsAreValidPatterns) {
    shipped_messages m;
    int patterns = 0;
    for (std::uint32_t n = 0; n < scourwell_messages.count; ++n) {
        if (is_byte_entry(scourwell_messages, n)) continue;
        const std::u16string t = m.text(n);
        if (t.find(u'{') == std::u16string::npos) continue;
        ++patterns;
        UErrorCode status = U_ZERO_ERROR;
        icu::MessageFormat format(icu::UnicodeString(t.data(), int32_t(t.size())), icu::Locale("en_US"), status);
        EXPECT_TRUE(U_SUCCESS(status)) << "message " << n << ": " << u_errorName(status);
    }
    EXPECT_GT(patterns, 20);
}

// The texts other code reads in a form of its own: the algorithm files'
// default code page, the file-name parts and the filter lines.
TEST(ScourwellMessages, FileTextsHaveTheFormTheirReadersTake) {
    shipped_messages m;
    std::string code_page;
    icu::UnicodeString(m.text(290).c_str()).toUTF8String(code_page);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* c = ucnv_open(code_page.c_str(), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << code_page;
    if (c) ucnv_close(c);
    EXPECT_EQ(m.text(1490), u"alg");
    EXPECT_EQ(m.text(292), u"wipe");
    const std::u16string filters = m.text(1491);
    EXPECT_EQ(filters.substr(0, filters.find(u'\n')), u"Algorithm files (*.alg)");
    EXPECT_NE(filters.find(u"\nAll files (*)"), std::u16string::npos);
}

TEST(ScourwellAlgorithms, EveryMethodIsValidDescribedAndSavesBackByteForByte) {
    shipped_messages m;
    const std::string shipped = file_text(testsupport::beside_program(SCOURWELL_ALGORITHMS));
    WContainer container;
    wiper_test::counting_random random;
    memory_file in(shipped);
    ASSERT_TRUE(container.load(in, &random));
    ASSERT_GE(container.algorithmCount(), 5u);
    std::set<std::string> names;
    for (std::size_t i = 0; i < container.algorithmCount(); ++i) {
        WAlgorithm* a = container.algorithmAt(i);
        SCOPED_TRACE(a->name());
        EXPECT_TRUE(a->isValid());
        ASSERT_NE(a->description(), nullptr);
        EXPECT_STRNE(a->description(), "");
        EXPECT_TRUE(names.insert(a->name()).second) << "one name each";
    }
    EXPECT_EQ(wiper_test::algorithm_picture(*container.algorithmAt(0)).substr(0, 9), "1 [Zeros]");
    // Saved again, the file is the same, byte for byte.
    string_out_file out;
    ASSERT_TRUE(container.save(out));
    EXPECT_EQ(out.bytes, shipped);
}

TEST(ScourwellArchive, HoldsTheMessagesMethodsFontKeyboardAndEveryPicture) {
    auto listing =
        testsupport::run_command({"unzip", "-l", testsupport::beside_program(SCOURWELL_ARCHIVE)}, "", true);
    ASSERT_EQ(listing.status, 0) << listing.err;
    for (const char* name :
         {"scourwell.msg", "algoritm.ini", "quencode.qmf", "keyboard.kbd", "banner.png", "quenmar.png", "smallico.png",
          "aboutico.png", "welcome.png", "attention.png", "stop.png", "icon_file_algorithm_16.png",
          "congratulation.png", "splash.png", "main16.png", "about_sve.png", "quenmar_link_old.png", "save.png"})
        EXPECT_NE(listing.out.find(std::string(" ") + name + "\n"), std::string::npos) << name;
}

}  // namespace
