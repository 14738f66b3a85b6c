#pragma once
// A message table for the tests, in place of a program's message file: text
// n reads "M<n>" unless the test gives it; the code-page names are 8-bit
// texts as in a real file. Made from a compiled message file, it holds the
// program's real texts instead, which the given texts replace. While it
// exists it is the program's table, in the en_US locale with the formats
// made.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <unicode/locid.h>

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"

class test_message_table {
public:
    explicit test_message_table(const message_profile& profile = scourwell_messages,
                                const std::map<std::uint32_t, std::u16string>& texts = {},
                                const std::map<std::uint32_t, std::string>& byte_texts = {});
    // The texts of the compiled message file at `path` (the test fails
    // when it cannot be read).
    test_message_table(const message_profile& profile, const std::string& path,
                       const std::map<std::uint32_t, std::u16string>& texts = {});
    ~test_message_table();
    test_message_table(const test_message_table&) = delete;
    test_message_table& operator=(const test_message_table&) = delete;

    // Leaves the entry out, as a file without that text.
    void remove(std::uint32_t n);

private:
    void install(const message_profile& profile);

    message_texts file_;
    std::vector<std::u16string> texts_;
    std::vector<std::string> byte_texts_;
    std::vector<const char16_t*> entries_;
    icu::Locale saved_locale_;
};
