/*
 * Drives the zip reader and the message loader over arbitrary bytes held in memory, and uses what
 * they return so that a bad pointer or size shows up as a faulty read.
 */
#include "files/fuzz/fuzz_targets.h"
#include "files/archive/zip_file.h"
#include "files/messages/message_file.h"
#include "files/tests/memory_file.h"
#include "base/little_endian.h"

#include <memory>
#include <string>

void fuzz_zip_archive(const std::uint8_t* data, std::size_t size) {
    // The objects depend on one another in this order; leaving the function destroys the iterator
    // first, then the zip_file, then the bytes.
    memory_file archive(std::string(reinterpret_cast<const char*>(data), size));
    zip_file zip(&archive);
    std::unique_ptr<i_dir::iterator> it(zip.entries());
    if (!it) return;
    char chunk[4099];
    // The cap bounds the work when an input lists very many entries.
    for (int entries = 0; it->error == 0 && entries < 256; it->next(), ++entries) {
        std::u16string name(it->name());
        (void)it->size();
        (void)it->allocated();
        std::unique_ptr<si_file> f(zip.open_file(it.get()));
        if (!f) continue;
        // Every read either delivers bytes of the entry's stated size or
        // ends the entry; the cap keeps a huge stated size quick.
        for (std::uint64_t total = 0; total < (std::uint64_t{1} << 24);) {
            std::uint32_t done = 0;
            f->read(chunk, sizeof chunk, done);
            if (done == 0) break;
            total += done;
        }
        std::unique_ptr<i_dir::iterator> again(zip.find(name.c_str()));
    }
}

void fuzz_message_file(const std::uint8_t* data, std::size_t size) {
    memory_file file(std::string(reinterpret_cast<const char*>(data), size));
    // Under four bytes there is no first word to read; the loader then fails in its header.
    std::uint32_t count = size >= 4 ? le32(data) : 0;
    message_texts texts;
    std::string fault;
    if (!load_message_file(file, count, texts, fault)) return;
    // Every entry must end inside the area.
    std::size_t units = 0;
    for (const char16_t* e : texts.entries)
        for (const char16_t* p = e; *p; ++p) ++units;
    (void)units;
}
