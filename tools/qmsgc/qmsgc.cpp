// Builds a program's message file from its text list, and lists a message
// file's texts back:
//   qmsgc (--program scourwell|recover | --count N [--bytes N...]) LIST OUT
//   qmsgc --dump [--program P | --count N [--bytes N...]] FILE
// A dump without a layout takes the program whose count the file holds.
#include "base/little_endian.h"
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "files/posix/current_dir.h"
#include "files/text/name_conversion.h"
#include "tools/qmsgc/message_list.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: qmsgc (--program scourwell|recover | --count N [--bytes N...]) LIST OUT\n"
                 "       qmsgc --dump [--program P | --count N [--bytes N...]] FILE\n");
    return 2;
}

bool all_digits(const char* s) {
    // An empty argument must fail here, because stoul throws when it finds no digits.
    if (!*s) return false;
    for (; *s; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

message_layout layout_of(const message_profile& p) {
    message_layout l;
    l.count = p.count;
    l.byte_entries.assign(p.byte_entries, p.byte_entries + p.byte_entry_count);
    return l;
}

int dump(const char* path, message_layout layout, bool layout_given) {
    auto wide = name_from_bytes(path);
    std::unique_ptr<si_file> file(wide ? current_dir()->open_file(wide.get()) : nullptr);
    if (!file) {
        std::fprintf(stderr, "qmsgc: cannot open %s\n", path);
        return 1;
    }
    std::uint8_t header[4] = {};
    std::uint32_t done = 0;
    file->read(header, 4, done);
    // The count was only peeked at; the loader has to start again from the first byte.
    file->rewind();
    // A file shorter than four bytes counts as holding 0 entries.
    std::uint32_t count = done == 4 ? le32(header) : 0;
    // A matching count brings in that program's byte entries and replaces any --bytes list. With
    // an unknown count only the count is set, so the --bytes list stays in force.
    if (!layout_given) {
        if (count == scourwell_messages.count)
            layout = layout_of(scourwell_messages);
        else if (count == recover_messages.count)
            layout = layout_of(recover_messages);
        else
            layout.count = count;
    }
    message_texts texts;
    std::string fault;
    if (!load_message_file(*file, layout.count, texts, fault)) {
        std::fprintf(stderr, "qmsgc: %s: %s\n", path, fault.c_str());
        return 1;
    }
    for (std::uint32_t n = 0; n < layout.count; ++n) {
        std::u16string text;
        if (layout.is_byte_entry(n))
            for (auto* p = reinterpret_cast<const char*>(texts.entries[n]); *p; ++p)
                text.push_back(static_cast<unsigned char>(*p));
        else
            text = texts.entries[n];
        // Empty entries are left out, which loses nothing, as the parser gives unlisted numbers
        // the empty text.
        if (!text.empty()) std::printf("%u %s\n", n, list_text(text).c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool dumping = false, layout_given = false;
    message_layout layout;
    std::vector<const char*> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--dump") {
            dumping = true;
        } else if (a == "--program" && i + 1 < argc) {
            std::string p = argv[++i];
            if (p != "scourwell" && p != "recover") return usage();
            // This replaces the whole layout, so byte entries given earlier on the command line
            // are dropped, while a later --count changes the count alone.
            layout = layout_of(p == "scourwell" ? scourwell_messages : recover_messages);
            layout_given = true;
        } else if (a == "--count" && i + 1 < argc && all_digits(argv[i + 1])) {
            layout.count = static_cast<std::uint32_t>(std::stoul(argv[++i]));
            layout_given = true;
        } else if (a == "--bytes") {
            // Takes every following argument made of digits: in "--bytes 3 7 list out" it stops at
            // "list". A list file named only with digits would be taken as an entry number.
            while (i + 1 < argc && all_digits(argv[i + 1]))
                layout.byte_entries.push_back(static_cast<std::uint32_t>(std::stoul(argv[++i])));
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // An option whose value is absent or malformed also ends here, since its own branch
            // did not match.
            return usage();
        } else {
            files.push_back(argv[i]);
        }
    }
    if (dumping) return files.size() == 1 ? dump(files[0], layout, layout_given) : usage();
    // Building needs an explicit layout, as there is no file yet to take a count from; --bytes
    // alone does not count as one.
    if (files.size() != 2 || !layout_given || layout.count == 0) return usage();

    std::ifstream in(files[0], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "qmsgc: cannot read %s\n", files[0]);
        return 1;
    }
    // The file is read unchanged in binary mode; the parser deals with CRLF line ends.
    std::string list((std::istreambuf_iterator<char>(in)), {});
    std::map<std::uint32_t, std::u16string> texts;
    std::string error;
    if (!parse_message_list(list, layout, texts, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The bytes are complete before the output is opened, because opening truncates it: a fault in
    // the list leaves an existing file as it was.
    std::string bytes = build_message_file(layout, texts);
    std::ofstream out(files[1], std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing brings out write errors still hidden by the buffer. A failed open is caught here
    // too, since it leaves the stream in a failed state.
    if (!out.flush()) {
        std::fprintf(stderr, "qmsgc: cannot write %s\n", files[1]);
        return 1;
    }
    return 0;
}
