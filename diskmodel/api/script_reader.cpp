#include "diskmodel/api/script_reader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/api/code_properties.h"
#include "diskmodel/api/keyword_table.h"
#include "diskmodel/api/script_tokens.h"
#include "resizer/generic/kinds.h"

namespace {

// The whole token must be the number: "600M" and "12x" are refused rather
// than read as 600 and 12.
bool strict_number(const char* token, uint64_t& value) {
    if (!*token || !std::strchr("0123456789", *token)) return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(token, &end, 0);
    if (errno || *end || v > 0xFFFFFFFFull) return false;
    value = v;
    return true;
}

// Pairs of letters a-p, one pair a byte, no more than the buffer holds.
bool whole_label(const char* token) {
    const size_t n = std::strlen(token);
    if (n == 0 || n % 2 || n > 2 * label_buffer_size) return false;
    for (size_t i = 0; i < n; ++i)
        if (token[i] < 'a' || token[i] > 'p') return false;
    return true;
}

std::string at_line(const script_command& cmd) {
    return "line " + std::to_string(cmd.line) + ": " + cmd.text;
}

}  // namespace

script_program read_script(const std::string& text) {
    script_program p;
    script_tokenizer t(text.c_str(), true);
    const keyword_entry* table = keyword_table();
    while (t.next()) {
        script_command cmd;
        cmd.line = t.line();
        cmd.text = t.token();
        // The plan so far is committed; what follows is the next plan.
        if (cmd.text == "commit") {
            cmd.code = api_commit;
            p.commands.push_back(std::move(cmd));
            continue;
        }
        cmd.code = find_keyword(table, t.token());
        argument_kind kind = code_property_of(cmd.code).argument;
        if (kind == argument_kind::address) {
            p.error = at_line(cmd) + " takes an address";
            return p;
        }
        if (kind != argument_kind::none) {
            if (!t.next()) {
                p.error = at_line(cmd) + " needs an argument";
                return p;
            }
            cmd.text += ' ';
            cmd.text += t.token();
            switch (kind) {
            case argument_kind::label: {
                // A label's letters are read whole or not at all: a letter
                // past the buffer or outside a-p would otherwise be dropped
                // without a word, and another label written than was given.
                if (!whole_label(t.token())) {
                    p.error = at_line(cmd) + ": not a label (letters a-p, two a byte, at most " +
                              std::to_string(label_buffer_size) + " bytes)";
                    return p;
                }
                auto buffer = std::make_unique<uint8_t[]>(label_buffer_size);
                script_label(t.token(), buffer.get());
                cmd.value = reinterpret_cast<uintptr_t>(buffer.get());
                cmd.label = int(p.labels.size());
                p.labels.push_back(std::move(buffer));
                break;
            }
            case argument_kind::keyword: cmd.value = find_keyword(table, t.token()); break;
            case argument_kind::kind: {
                resizer::FileSystemKind k = 0;
                if (resizer::KindFromName(t.token(), k)) {
                    cmd.value = uint64_t(k);
                    break;
                }
                if (!strict_number(t.token(), cmd.value)) {
                    p.error = at_line(cmd) + ": not a number or a file-system kind";
                    return p;
                }
                break;
            }
            default:
                if (!strict_number(t.token(), cmd.value)) {
                    p.error = at_line(cmd) +
                              ": not a number (decimal, 0x hexadecimal or 0 octal, up to 4294967295)";
                    return p;
                }
                break;
            }
        }
        p.commands.push_back(std::move(cmd));
    }
    return p;
}
