#pragma once
// The registry as a text file. Keys are sections, values lines:
//
//   [\Registry\Machine\System\CurrentControlSet\Control\Session Manager]
//   BootExecute = multi_sz:"autocheck autochk *","bootstep"
//   Count = dword:0x00000002
//   Blob = binary:01 02 ff
//   @ = sz:"the unnamed value"
//
// Data of the shapes sz, expand_sz, multi_sz and dword is written in those
// forms only when it has exactly that shape (terminators included); every
// other value is written as hex(TYPE):bytes, so any value survives a write
// and a read byte for byte. In quoted texts \\, \" and \uXXXX stand for
// themselves; texts are UTF-8. A value name that is not plain is quoted.
// Keys and value names compare without regard to case and keep the
// spelling they were created with; a key also exists when a key below it
// does. Sections and values keep their order.

#include "platform/nt/nt_api.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ntnative {

struct registry_value {
    std::u16string name;
    ULONG type = REG_NONE;
    std::vector<std::uint8_t> data;
};

struct registry_key {
    std::u16string name;  // full path, "\Registry\..."
    std::vector<registry_value> values;
};

class registry_store {
public:
    // Reads the text; false (and an empty store) when it is malformed, with
    // the line number in error_line.
    bool parse(const std::string& text, int* error_line = nullptr);
    std::string text() const;

    bool exists(const std::u16string& key) const;
    registry_key* find(const std::u16string& key);
    // Adds the key; its parent must exist.
    registry_key* create(const std::u16string& key);
    static registry_value* find_value(registry_key& key, const std::u16string& name);
    static void set_value(registry_key& key, const std::u16string& name, ULONG type, const std::uint8_t* data,
                          std::size_t length);
    static bool delete_value(registry_key& key, const std::u16string& name);

    void clear() { keys_.clear(); }

private:
    std::vector<registry_key> keys_;
};

}  // namespace ntnative
