// Framework texts by name: the running program's message profile picks
// scourwell's or recover's number, and a text asked for before any profile
// is set stops the program naming the call.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/memory_file.h"
#include "framework/FXQMessages.h"
#include "framework/app_messages.h"
#include "framework/display_messages.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A message file of the program whose text n reads "M<n>".
message_texts numbered_texts(const message_profile& profile, const std::string& program) {
    testsupport::temp_dir dir;
    {
        std::ofstream list(dir.file("list"));
        for (std::uint32_t n = 0; n < profile.count; ++n) list << n << " M" << n << "\n";
    }
    testsupport::command_result made = testsupport::run_command(
        {testsupport::tool_path("qmsgc"), "--program", program, dir.file("list"), dir.file("m.msg")}, "", true);
    EXPECT_EQ(made.status, 0) << made.err;
    std::ifstream in(dir.file("m.msg"), std::ios::binary);
    memory_file file(std::string(std::istreambuf_iterator<char>(in), {}));
    message_texts texts;
    std::string fault;
    EXPECT_TRUE(load_message_file(file, profile.count, texts, fault)) << fault;
    return texts;
}

std::u16string text(FXQMessage name) { return std::u16string(FXQText(name)); }

TEST(FrameworkTexts, EachProgramReadsItsOwnNumber) {
    struct {
        const message_profile* profile;
        std::string program;
        std::u16string error_title, question_title;
    } rows[] = {
        {&scourwell_messages, "scourwell", u"M900", u"M899"},
        {&recover_messages, "recover", u"M854", u"M853"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.program);
        message_texts texts = numbered_texts(*r.profile, r.program);
        ASSERT_EQ(texts.entries.size(), r.profile->count);
        message_table = texts.entries.data();
        program_message_profile = r.profile;
        EXPECT_EQ(text(MSG_BOX_TITLE_ERROR), r.error_title);
        EXPECT_EQ(text(MSG_BOX_TITLE_QUESTION), r.question_title);
        // An entry the table lacks reads as the empty text.
        texts.entries[FXQMessageNumber(MSG_BOX_TITLE_WARNING)] = nullptr;
        EXPECT_EQ(text(MSG_BOX_TITLE_WARNING), u"");
        message_table = nullptr;
        program_message_profile = nullptr;
    }
}

TEST(FrameworkTextsDeathTest, NoProfileStopsTheProgram) {
    program_message_profile = nullptr;
    EXPECT_DEATH(FXQText(MSG_BOX_TITLE_ERROR), "FXQText: no program message profile");
}

}  // namespace

namespace {

// Every text the framework asks for by name or by scourwell number has a
// number in recover's table too.
TEST(FrameworkTexts, EveryTextHasANumberInBothPrograms) {
    for (const message_profile* profile : {&scourwell_messages, &recover_messages}) {
        SCOPED_TRACE(profile->file_name);
        program_message_profile = profile;
        for (std::uint32_t name = 0; name < FXQ_MESSAGE_COUNT; ++name) {
            // recover's version word is its text 0.
            const std::uint32_t n = FXQMessageNumber(FXQMessage(name));
            if (name != MSG_ABOUT_VERSION) {
                EXPECT_GT(n, 0u) << "name " << name;
            }
            EXPECT_LT(n, profile->count) << "name " << name;
        }
        for (std::uint32_t n : app_message::all) {
            EXPECT_GT(displayMessageNumber(n), 0u) << n;
            EXPECT_LT(displayMessageNumber(n), profile->count) << n;
        }
        for (std::uint32_t n = 1198; n <= 1225; ++n) EXPECT_GT(displayMessageNumber(n), 0u) << n;
    }
    program_message_profile = &recover_messages;
    struct {
        std::uint32_t scourwell, recover;
    } pairs[] = {{15, 7},      {159, 153},  {182, 186},  {404, 377},  {406, 380},  {407, 381},
                 {409, 383},   {412, 386},  {420, 391},  {421, 392},  {794, 747},  {801, 754},
                 {803, 756},   {808, 761},  {1216, 1152}, {1222, 1158}, {1358, 1278}};
    for (const auto& p : pairs) EXPECT_EQ(displayMessageNumber(p.scourwell), p.recover) << p.scourwell;
    // The display list's titles keep their order: 981 and 985-1024 without
    // 1018 read 927 and 928-966.
    std::vector<std::uint32_t> titles = {981};
    for (std::uint32_t n = 985; n <= 1024; ++n)
        if (n != 1018) titles.push_back(n);
    std::vector<std::uint32_t> expected = {927};
    for (std::uint32_t n = 928; n <= 966; ++n) expected.push_back(n);
    std::vector<std::uint32_t> got;
    for (std::uint32_t n : titles) got.push_back(displayMessageNumber(n));
    EXPECT_EQ(got, expected);
    program_message_profile = nullptr;
}

}  // namespace
