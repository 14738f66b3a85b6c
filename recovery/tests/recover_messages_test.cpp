// The recovery program's shipped message file: it loads under recover's
// profile, its two label code pages name converters that exist, every
// message number the recovery code and the framework's recover numbering
// use has a text, and every text that takes arguments is a valid pattern.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/memory_file.h"
#include "framework/FXQMessages.h"
#include "framework/display_messages.h"
#include "tools/testsupport/text_match.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>
#include <unicode/msgfmt.h>
#include <unicode/ucnv.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

namespace {

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Adds each number the pattern's first group captures in text, and also its
// second group's when it has one (a group of digits is empty only where it
// took no part in the match).
void collect(const std::string& text, const std::string& pattern, std::set<std::uint32_t>& numbers) {
    for (const auto& m : testsupport::all_matches(text, pattern))
        for (std::size_t group = 1; group < m.size(); ++group)
            if (!m[group].empty()) numbers.insert(std::uint32_t(std::stoul(m[group])));
}

// The message numbers the recovery code names: the constants of its text
// headers, the message constants of its sources (k...Message = N) and the
// partition list's column table (title and menu text of each column).
std::set<std::uint32_t> recovery_numbers() {
    const std::filesystem::path dir =
        std::filesystem::path(testsupport::beside_program(SOURCE_DIR)) / "recovery";
    std::set<std::uint32_t> numbers;
    const std::string constant = R"(constexpr std::uint32_t \w+ = (\d+);)";
    for (const char* header : {"recover_wizard_texts.h", "recovery_texts.h"})
        collect(file_text(dir / header), constant, numbers);
    const std::string named = R"(constexpr FXuint k\w*Message = (\d+);)";
    const std::string column = R"(\{PCOL_\w+, (\d+), 0x[0-9A-Fa-f]+, \d+, (\d+)\})";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cpp") continue;
        const std::string text = file_text(entry.path());
        collect(text, named, numbers);
        collect(text, column, numbers);
    }
    return numbers;
}

class RecoverMessages : public testing::Test {
protected:
    void SetUp() override {
        memory_file file(file_text(testsupport::beside_program(RECOVER_MESSAGES)));
        std::string fault;
        ASSERT_TRUE(load_message_file(file, recover_messages.count, texts, fault)) << fault;
        saved_table = message_table;
        saved_profile = program_message_profile;
        message_table = texts.entries.data();
        program_message_profile = &recover_messages;
    }
    void TearDown() override {
        message_table = saved_table;
        program_message_profile = saved_profile;
    }
    std::u16string text(std::uint32_t n) const {
        const char16_t* t = n < texts.entries.size() ? texts.entries[n] : nullptr;
        return t ? std::u16string(t) : std::u16string();
    }

    message_texts texts;
    const char16_t* const* saved_table = nullptr;
    const message_profile* saved_profile = nullptr;
};

TEST_F(RecoverMessages, TheLabelCodePagesNameConverters) {
    ASSERT_EQ(texts.entries.size(), 1454u);
    for (std::uint32_t n : {recover_messages.fat_label_code_page, recover_messages.ext_label_code_page}) {
        SCOPED_TRACE(n);
        const char* name = reinterpret_cast<const char*>(texts.entries[n]);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(*name, '\0');
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(name, &status);
        EXPECT_TRUE(U_SUCCESS(status)) << name;
        if (converter) ucnv_close(converter);
    }
}

TEST_F(RecoverMessages, EveryNumberInUseHasAText) {
    std::set<std::uint32_t> used = recovery_numbers();
    // The scan must find the wizard's texts, the lists' and the program's.
    ASSERT_GT(used.size(), 90u);
    for (std::uint32_t n : {1039u, 1040u, 38u, 993u, 1026u, 1010u}) EXPECT_TRUE(used.count(n)) << n;
    // The framework's texts under recover's numbers.
    for (std::uint32_t scourwell = 1; scourwell < scourwell_messages.count; ++scourwell)
        if (std::uint32_t n = displayMessageNumber(scourwell)) used.insert(n);
    for (unsigned name = 0; name < unsigned(FXQ_MESSAGE_COUNT); ++name)
        if (std::uint32_t n = FXQMessageNumber(FXQMessage(name))) used.insert(n);
    for (std::uint32_t n : used) {
        ASSERT_LT(n, recover_messages.count);
        EXPECT_FALSE(text(n).empty()) << "message " << n << " has no text";
    }
}

TEST_F(RecoverMessages, TextsWithArgumentsAreValidPatterns) {
    int patterns = 0;
    for (std::uint32_t n = 0; n < recover_messages.count; ++n) {
        if (is_byte_entry(recover_messages, n)) continue;
        const std::u16string t = text(n);
        if (t.find(u'{') == std::u16string::npos) continue;
        ++patterns;
        UErrorCode status = U_ZERO_ERROR;
        icu::MessageFormat format(icu::UnicodeString(t.data(), int32_t(t.size())), icu::Locale("en_US"), status);
        EXPECT_TRUE(U_SUCCESS(status)) << "message " << n << ": " << u_errorName(status);
    }
    EXPECT_GT(patterns, 10);
}

}  // namespace
