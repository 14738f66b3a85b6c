#include "wiper/algorithm_file.h"
#include "wiper/algorithm.h"
#include "wiper/container.h"
#include "files/layer/file.h"

#include <cstdio>
#include <cstring>

namespace {

// A description line is cut at a blank once it holds this many bytes.
constexpr std::size_t description_cut = 70;

// One description piece from p on: up to the end, or up to the first blank
// at or after p + 70. The blank it was cut at starts the next piece and is
// written on neither line.
std::size_t piece_length(const std::string& d, std::size_t p) {
    std::size_t n = 1;
    while (p + n < d.size() && !(n >= description_cut && d[p + n] == ' ')) ++n;
    return n;
}

// A description read from a file ends with the blank the reader joins to
// its last line; that blank is not written, so that reading and saving a
// file again gives the same bytes instead of one more blank each time.
void write_description(o_file& file, const std::string& whole) {
    const std::string d = !whole.empty() && whole.back() == ' ' ? whole.substr(0, whole.size() - 1) : whole;
    for (std::size_t p = 0; p < d.size();) {
        std::size_t n = piece_length(d, p);
        std::string line = ";";
        for (std::size_t i = d[p] == ' ' ? 1 : 0; i < n; ++i) {
            if (d[p + i] == '\n')
                line += "\\n";
            else
                line += d[p + i];
        }
        write_line(file, line.data(), static_cast<std::ptrdiff_t>(line.size()));
        p += n;
    }
}

}  // namespace

void write_text(o_file& file, const char* text, std::ptrdiff_t length) {
    auto n = static_cast<std::uint32_t>(length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    std::uint32_t done = 0;
    file.write(text, n, done);
    if (done < n && file.error == fe_ok) file.error = algorithm_file_short_write;
}

void write_line(o_file& file, const char* text, std::ptrdiff_t length) {
    write_text(file, text, length);
    write_text(file, "\r\n", 2);
}

void write_pattern_text(WPattern& pattern, o_file& file) {
    char number[16];
    switch (pattern.kind()) {
    case WPatternKind::Random:
        std::snprintf(number, sizeof number, "random, %d", pattern.length());
        write_text(file, number);
        return;
    case WPatternKind::Complement:
        // The reader takes the complement of the nearest Write before it.
        write_text(file, "!previous");
        return;
    case WPatternKind::Fixed: break;
    }
    const std::uint8_t* bytes = pattern_data(pattern);
    std::string text;
    for (int i = 0; i < pattern.length(); ++i) {
        std::snprintf(number, sizeof number, i ? ":0x%02lX" : "0x%02lX",
                      static_cast<unsigned long>(bytes[i]));
        text += number;
    }
    write_text(file, text.data(), static_cast<std::ptrdiff_t>(text.size()));
}

void write_pass_line(const WPass& pass, o_file& file) {
    if (pass.kind() == WPassKind::Verify) {
        write_text(file, "verify = previous");
    } else {
        write_text(file, "write  =");
        if (WPattern* p = pass.pattern()) write_pattern_text(*p, file);
    }
    if (pass.repeatCount() >= 2) {
        char count[16];
        std::snprintf(count, sizeof count, " ,%d", pass.repeatCount());
        write_text(file, count);
    }
    write_text(file, "\r\n", 2);
}

bool WAlgorithm::save(o_file& file) {
    std::string header = "[" + name_ + "]";
    write_line(file, header.data(), static_cast<std::ptrdiff_t>(header.size()));
    if (description_) write_description(file, *description_);
    for (const auto& pass : passes_)
        if (pass->kind() == WPassKind::Write || pass->kind() == WPassKind::Verify)
            write_pass_line(*pass, file);
    return true;
}

bool WContainer::save(o_file& file) {
    write_line(file, "[COMMON]");
    std::string cp = std::string("CP = ") + code_page_;
    write_line(file, cp.data(), static_cast<std::ptrdiff_t>(cp.size()));
    for (const auto& a : algorithms_) {
        write_line(file, "", 0);
        a->save(file);
    }
    return true;
}
