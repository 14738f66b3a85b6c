/*
 * Turns script text into a list of commands, each an API code with its value. A single pass pulls
 * tokens from the tokenizer: a keyword is looked up, its code decides whether another token
 * follows, and that token becomes a label buffer, a second keyword's code or a number. An error
 * ends the pass but leaves the commands already read in the result, so the error must be tested
 * before they are used.
 */
#include "tools/dactl/script.h"

#include <cstring>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/keyword_table.h"
#include "diskmodel/api/script_tokens.h"

namespace {

enum class argument_kind { none, label, keyword, number };

// The ranges are tested in order, and a code matched by none of them, 0 included, takes a number.
argument_kind argument_of(uint32_t code) {
    if (code >= 1 && code <= 25)
        return argument_kind::none;
    if (code == api_label)
        return argument_kind::label;
    if (code == api_pop || code == api_push || code == api_context_op)
        return argument_kind::keyword;
    return argument_kind::number;
}

// Codes whose value is an object's address: a script cannot name one.
bool takes_address(uint32_t code) {
    switch (code) {
    case api_holder: case api_open_archive: case api_path: case api_backup_commit: case api_backup_params:
    case api_backup_target: case api_check_archive: case api_trace_disk:
        return true;
    default:
        return false;
    }
}

}  // namespace

script_program read_script(const std::string& text) {
    script_program p;
    script_tokenizer t(text.c_str(), true);
    const keyword_entry* table = keyword_table();
    while (t.next()) {
        script_command cmd;
        // Taken before the argument is read, so an error names the keyword's line even when its
        // argument stands on a later one.
        cmd.line = t.line();
        cmd.text = t.token();
        // The closing keyword: the plan is committed and nothing after it
        // is read.
        if (cmd.text == "commit") {
            cmd.code = api_commit;
            p.commands.push_back(std::move(cmd));
            return p;
        }
        cmd.code = find_keyword(table, t.token());
        if (takes_address(cmd.code)) {
            p.error = "line " + std::to_string(cmd.line) + ": " + cmd.text + " takes an address";
            return p;
        }
        argument_kind kind = argument_of(cmd.code);
        if (kind != argument_kind::none) {
            if (!t.next()) {
                p.error = "line " + std::to_string(cmd.line) + ": " + cmd.text + " needs an argument";
                return p;
            }
            cmd.text += ' ';
            cmd.text += t.token();
            switch (kind) {
            case argument_kind::label: {
                auto buffer = std::make_unique<uint8_t[]>(label_buffer_size);
                script_label(t.token(), buffer.get());
                // The value is the buffer's own address. Moving the pointer into the program
                // leaves the buffer in place, so the value holds only while the program's labels
                // live.
                cmd.value = reinterpret_cast<uintptr_t>(buffer.get());
                cmd.label = int(p.labels.size());
                p.labels.push_back(std::move(buffer));
                break;
            }
            case argument_kind::keyword: cmd.value = find_keyword(table, t.token()); break;
            default: cmd.value = script_number(t.token()); break;
            }
        }
        p.commands.push_back(std::move(cmd));
    }
    return p;
}
