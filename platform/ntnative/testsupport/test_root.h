#pragma once
// For tests: a stand-in running on a fresh temporary root with drive C.

#include "platform/ntnative/ntnative.h"
#include "tools/testsupport/temp_dir.h"

#include <string>
#include <vector>

namespace ntnative {

class test_root {
public:
    // Starts the stand-in with these options on the new root; relative
    // screen and keyboard files are taken in the root.
    explicit test_root(options o = {});
    ~test_root();
    test_root(const test_root&) = delete;
    test_root& operator=(const test_root&) = delete;

    // ROOT/relative.
    std::string path(const std::string& relative) const;
    // Writes ROOT/relative, making its directories.
    void write(const std::string& relative, const std::string& content) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    std::string events() const { return read("events.log"); }

private:
    testsupport::temp_dir dir_;
};

// A fresh root whose registry file holds this text: the stand-in is started
// again on it with the default options, so that it reads that file, and the
// program runs as "bootstep".
struct registry_root {
    explicit registry_root(const std::string& text);
    test_root root;
};

// Runs program with the arguments and waits for it; its exit code, or -1
// when it did not exit.
int run_program(const std::string& program, const std::vector<std::string>& arguments);

// A counted view of text, for the calls' name arguments.
struct counted_name {
    explicit counted_name(std::u16string text);
    counted_name(const counted_name&) = delete;
    counted_name& operator=(const counted_name&) = delete;
    std::u16string text;
    UNICODE_STRING counted;
    OBJECT_ATTRIBUTES attributes;
};

}  // namespace ntnative
