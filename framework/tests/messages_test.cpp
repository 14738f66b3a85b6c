// Framework texts by name: the running program's message profile picks
// scourwell's or recover's number, and a text asked for before any profile
// is set stops the program naming the call.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/memory_file.h"
#include "framework/FXQMessages.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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
