/*
 * Puts a table of UTF-16 text pointers in place as the program's global message table for one
 * test. A constructor fills entries_ with pointers into texts_, byte_texts_ or file_, which must
 * therefore keep their buffers while the table is in use. Then install() publishes the array, sets
 * the locale and makes the formats, and the destructor takes these steps back.
 */
#include "framework/tests/framework_test_messages.h"

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "files/messages/message_file.h"
#include "files/tests/memory_file.h"
#include "files/text/formatting.h"

test_message_table::test_message_table(const message_profile& profile,
                                       const std::map<std::uint32_t, std::u16string>& texts,
                                       const std::map<std::uint32_t, std::string>& byte_texts)
    : texts_(profile.count), byte_texts_(profile.count), entries_(profile.count),
      saved_locale_(icu::Locale::getDefault()) {
    for (std::uint32_t n = 0; n < profile.count; ++n) {
        // Room for M, the ten digits of the largest index and one spare unit; n = 12 gives "M12".
        char16_t text[12] = {u'M'};
        std::size_t length = 1;
        for (char d : std::to_string(n)) text[length++] = char16_t(d);
        texts_[n].assign(text, length);
        entries_[n] = texts_[n].c_str();
    }
    for (const auto& [n, text] : texts) {
        // at() throws for an index outside the profile before any pointer is written. The new text
        // may get another buffer, so its pointer is taken afresh.
        texts_.at(n) = text;
        entries_[n] = texts_[n].c_str();
    }
    for (const auto& [n, bytes] : byte_texts) {
        // Room for the 0 unit the table's readers look for.
        byte_texts_.at(n) = bytes + std::string(2, '\0');
        entries_[n] = reinterpret_cast<const char16_t*>(byte_texts_[n].data());
    }
    install(profile);
}

test_message_table::test_message_table(const message_profile& profile, const std::string& path,
                                       const std::map<std::uint32_t, std::u16string>& texts)
    : texts_(profile.count), entries_(profile.count), saved_locale_(icu::Locale::getDefault()) {
    std::ifstream in(path, std::ios::binary);
    memory_file file(std::string(std::istreambuf_iterator<char>(in), {}));
    std::string fault;
    EXPECT_TRUE(load_message_file(file, profile.count, file_, fault)) << path << ": " << fault;
    // A file shorter than the profile leaves the remaining entries null.
    for (std::uint32_t n = 0; n < profile.count && n < file_.entries.size(); ++n) entries_[n] = file_.entries[n];
    for (const auto& [n, text] : texts) {
        texts_.at(n) = text;
        entries_[n] = texts_[n].c_str();
    }
    install(profile);
}

void test_message_table::install(const message_profile& profile) {
    message_table = entries_.data();
    program_message_profile = &profile;
    formatting_testing::forget_label_code_pages();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    init_formatting();
}

test_message_table::~test_message_table() {
    free_formatting();
    message_table = nullptr;
    program_message_profile = nullptr;
    formatting_testing::forget_label_code_pages();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_locale_, status);
}

// message_table points at this same array, so the removal shows at once.
void test_message_table::remove(std::uint32_t n) { entries_.at(n) = nullptr; }
