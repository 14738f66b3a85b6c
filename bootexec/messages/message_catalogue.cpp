/*
 * Resolves keys through two arrays that share one index: the constant names and defaults, and a
 * row of heap copies whose non-null slots take the default's place. The loader gathers each pair
 * in two reused buffers and passes it to apply_message_override, which fills a slot; the lookups
 * read the slots directly. A pointer from message_text to an override is valid only until
 * clear_message_overrides frees it.
 */
#include "bootexec/messages/message_catalogue.h"

#include "bootexec/ntfiles/file_system.h"
#include "bootexec/ntfiles/image_path.h"

#include <cstring>
#include <new>

namespace {

struct message_entry {
    const char* name;
    const char* default_text;
};

constexpr message_entry entries[message_count] = {
#define BOOTSTEP_MESSAGE_ENTRY(name, text) {#name, text},
    BOOTSTEP_MESSAGES(BOOTSTEP_MESSAGE_ENTRY)
#undef BOOTSTEP_MESSAGE_ENTRY
};

// Owned copies; zero-initialised, so no code runs at start-up.
char* overrides[message_count];

// A key outside the table falls back to entry 0, so a bad value such as 96 reads the first message
// and not past the arrays.
std::uint32_t index_of(message_key key) {
    auto i = static_cast<std::uint32_t>(key);
    return i < message_count ? i : 0;
}

}  // namespace

const char* message_name(message_key key) { return entries[index_of(key)].name; }

const char* message_default(message_key key) { return entries[index_of(key)].default_text; }

const char* message_text(message_key key) {
    std::uint32_t i = index_of(key);
    return overrides[i] ? overrides[i] : entries[i].default_text;
}

bool message_overridden(message_key key) { return overrides[index_of(key)] != nullptr; }

bool apply_message_override(const char* name, std::size_t name_length, const char* text,
                            std::size_t text_length) {
    for (std::uint32_t i = 0; i < message_count; ++i) {
        const char* candidate = entries[i].name;
        if (std::strlen(candidate) != name_length || std::memcmp(candidate, name, name_length) != 0) continue;
        // A filled slot is not replaced, so pointers already handed out stay valid until the
        // clear.
        if (overrides[i]) return false;
        char* copy = new char[text_length + 1];
        std::memcpy(copy, text, text_length);
        copy[text_length] = '\0';
        overrides[i] = copy;
        return true;
    }
    return false;
}

namespace {

// Grows as the bytes of one key or text arrive; texts may span lines.
class byte_run {
public:
    ~byte_run() { delete[] bytes_; }
    void clear() { length_ = 0; }
    void add(char c) {
        if (length_ == capacity_) {
            // Capacity goes 64, 128, 256: the 65th byte moves the run to a 128-byte block.
            std::size_t grown = capacity_ ? capacity_ * 2 : 64;
            char* bigger = new char[grown];
            if (length_) std::memcpy(bigger, bytes_, length_);
            delete[] bytes_;
            bytes_ = bigger;
            capacity_ = grown;
        }
        bytes_[length_++] = c;
    }
    const char* data() const { return bytes_ ? bytes_ : ""; }
    std::size_t length() const { return length_; }

private:
    char* bytes_ = nullptr;
    std::size_t length_ = 0;
    std::size_t capacity_ = 0;
};

// One byte, or false at the end of the file or on a read error.
bool next_byte(i_file& file, char& c) {
    if (file.error) return false;
    std::uint32_t done = 0;
    file.read(&c, 1, done);
    return done == 1 && !file.error;
}

// Without the cast, bytes from 0x80 up would be negative where char is signed and count as blanks.
bool is_blank(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

unsigned load_message_overrides(i_file& file) {
    byte_run key, text;
    unsigned pairs = 0;
    char c = 0;
    bool have = next_byte(file, c);
    for (;;) {
        while (have && is_blank(c)) have = next_byte(file, c);
        if (!have) return pairs;
        key.clear();
        // A quote ends the key too, so KEY"TEXT" needs no blank between.
        while (have && !is_blank(c) && c != '"') {
            key.add(c);
            have = next_byte(file, c);
        }
        // Whatever stands between the key and the opening quote is skipped.
        while (have && c != '"') have = next_byte(file, c);
        if (!have) return pairs;
        text.clear();
        for (;;) {
            if (!next_byte(file, c)) return pairs;
            // There is no escape, so a text cannot hold a quote.
            if (c == '"') break;
            text.add(c);
        }
        apply_message_override(key.data(), key.length(), text.data(), text.length());
        ++pairs;
        // Steps past the closing quote, which would otherwise be taken as the opening quote of the
        // next text.
        have = next_byte(file, c);
    }
}

void load_message_overrides() {
    nt_string path = base_path();
    path.append(u".nam");
    file_system& files = file_system::instance();
    si_file* file = files.open_file(path.wide());
    // Cleared before the null check, so both outcomes leave no error from the open behind.
    files.error = 0;
    if (!file) return;
    load_message_overrides(*file);
    delete file;
}

void clear_message_overrides() {
    // Taken by reference so that the slot itself becomes null and a second call frees nothing
    // twice.
    for (char*& text : overrides) {
        delete[] text;
        text = nullptr;
    }
}

unsigned title_lines() {
    unsigned lines = 0;
    for (const char* p = message_text(message_key::TEXT_VAR_TITLE); p && *p; ++p)
        if (*p == '\n') ++lines;
    return lines;
}
