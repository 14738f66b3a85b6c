// qkbdc: builds the keyboard layout file from its plain-text table, and
// gives a layout file back as its table.
//
//   qkbdc TABLE -o FILE   compile TABLE into the layout file FILE
//   qkbdc --dump FILE     write FILE's table, in canonical form, to stdout
//
// Exit codes: 0 done, 1 the table or file was refused (the reason, with
// "line N:" for a table, on stderr), 2 usage or a file that cannot be read
// or written.
#include "tools/qkbdc/layout_table.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage() {
    std::fputs("usage: qkbdc TABLE -o FILE\n       qkbdc --dump FILE\n", stderr);
    return 2;
}

bool read_all(const char* path, std::string& data) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int compile(const char* table_path, const char* out_path) {
    std::string text;
    if (!read_all(table_path, text)) {
        std::fprintf(stderr, "qkbdc: cannot read %s\n", table_path);
        return 2;
    }
    std::vector<qkbdc::layout> layouts;
    std::string error;
    if (!qkbdc::parse_table(text, layouts, error)) {
        std::fprintf(stderr, "qkbdc: %s: %s\n", table_path, error.c_str());
        return 1;
    }
    std::vector<uint8_t> file = qkbdc::write_file(layouts);
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "qkbdc: cannot write %s\n", out_path);
        return 2;
    }
    return 0;
}

int dump(const char* path) {
    std::string data;
    if (!read_all(path, data)) {
        std::fprintf(stderr, "qkbdc: cannot read %s\n", path);
        return 2;
    }
    std::vector<qkbdc::layout> layouts;
    std::string error;
    if (!qkbdc::read_file(std::vector<uint8_t>(data.begin(), data.end()), layouts, error)) {
        std::fprintf(stderr, "qkbdc: %s: %s\n", path, error.c_str());
        return 1;
    }
    std::fputs(qkbdc::dump_table(layouts).c_str(), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--dump") return dump(argv[2]);
    if (argc == 4 && std::string(argv[2]) == "-o") return compile(argv[1], argv[3]);
    return usage();
}
