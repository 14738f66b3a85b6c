// The program's file-name code page and message file, set before the
// libraries' initialisers run as the program's start-up sets them: the
// sector viewer's code-page lists are read from the table then, and
// resources are found in the current directory through the code page.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/tests/memory_file.h"
#include "files/text/name_conversion.h"
#include "tools/testsupport/tool_path.h"

namespace {

struct messages_before_main {
    messages_before_main() {
        set_name_converter_name(scourwell_messages.name_code_page);
        const std::string path = testsupport::beside_program(SCOURWELL_MESSAGES);
        std::ifstream in(path, std::ios::binary);
        memory_file file(std::string(std::istreambuf_iterator<char>(in), {}));
        std::string fault;
        static message_texts texts;
        if (!load_message_file(file, scourwell_messages.count, texts, fault)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), fault.c_str());
            return;
        }
        message_table = texts.entries.data();
        program_message_profile = &scourwell_messages;
    }
};

__attribute__((init_priority(200))) messages_before_main messages;

}  // namespace
