/*
 * Loads a message file in one forward pass: header, offsets, text area, then one extra read. The
 * sizes in the header are checked against the file's length before they drive an allocation, and
 * each offset is checked before it becomes a pointer. The result is emptied at the start and
 * filled only after the last check, so a refused file leaves it empty.
 */
#include "files/messages/message_file.h"
#include "base/little_endian.h"

#include <algorithm>
#include <new>

constinit const char16_t* const* message_table = nullptr;

namespace {

constexpr std::uint32_t header_size = 8;
constexpr std::uint32_t chunk = 65536;

// Reads exactly size bytes, which the caller has checked against the file's
// size, in steps.
bool read_exact(si_file& file, std::vector<std::uint8_t>& out, std::uint64_t size) {
    out.clear();
    out.reserve(size);
    while (out.size() < size) {
        auto step = static_cast<std::uint32_t>(std::min<std::uint64_t>(chunk, size - out.size()));
        std::size_t at = out.size();
        out.resize(at + step);
        std::uint32_t done = 0;
        file.read(out.data() + at, step, done);
        // No bytes and no error means the file ended early; without this exit the loop would never
        // finish. The word is set so that the file shows the failure too.
        if (file.error != fe_ok || done == 0) {
            if (file.error == fe_ok) file.error = fe_end;
            return false;
        }
        // A short read is kept and the next step asks for the rest, so out holds just the bytes
        // delivered.
        out.resize(at + done);
    }
    return true;
}

}  // namespace

bool load_message_file(si_file& file, std::uint32_t count, message_texts& into, std::string& fault) {
    into.entries.clear();
    into.area.reset();
    std::vector<std::uint8_t> bytes;
    if (!read_exact(file, bytes, header_size)) {
        fault = "cut short in the header";
        return false;
    }
    std::uint32_t file_count = le32(bytes.data());
    std::uint32_t area_size = le32(bytes.data() + 4);
    if (file_count != count) {
        fault = "holds " + std::to_string(file_count) + " texts, not " + std::to_string(count);
        return false;
    }
    // Widened first: in 32 bits a count of 0x40000000 times 4 would wrap to 0 and slip past the
    // size check.
    std::uint64_t offsets_size = std::uint64_t{count} * 4;
    if (header_size + offsets_size + area_size > file.size()) {
        fault = "text area or offsets beyond the end of the file";
        return false;
    }
    std::vector<std::uint8_t> offsets;
    if (!read_exact(file, offsets, offsets_size)) {
        fault = "cut short in the offsets";
        return false;
    }
    std::vector<std::uint8_t> area;
    if (!read_exact(file, area, area_size)) {
        fault = "cut short in the text area";
        return false;
    }
    // One more read lets an archive entry check its CRC; bytes after the
    // area are ignored.
    std::uint8_t extra[16];
    std::uint32_t done = 0;
    file.read(extra, sizeof extra, done);
    if (file.error != fe_ok) {
        fault = "damaged (read error after the text area)";
        return false;
    }

    // Texts start at even offsets and end with a whole 0 unit; 8-bit
    // entries are padded so that they do too.
    std::uint32_t units = area_size / 2;
    // The extra last element stays false. An area of 5 bytes has 2 units; offset 4 passes the
    // range test, looks up ends[2] and is refused.
    std::vector<bool> ends(units + 1, false);  // a 0 unit lies at or after unit u
    // Going backwards, each unit takes over its successor's answer: the units 'a', 0, 'b' give
    // true, true, false. Each entry then needs a single lookup.
    for (std::uint32_t u = units; u-- > 0;)
        ends[u] = (area[2 * u] == 0 && area[2 * u + 1] == 0) || ends[u + 1];
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t off = le32(offsets.data() + 4 * i);
        if (off % 2 != 0 || off >= area_size || !ends[off / 2]) {
            fault = "entry " + std::to_string(i) + " has a bad offset " + std::to_string(off) +
                    (off % 2            ? " (odd)"
                     : off >= area_size ? " (past the text area)"
                                        : " (no end)");
            return false;
        }
    }
    auto text = std::unique_ptr<char16_t[]>(new (std::nothrow) char16_t[units ? units : 1]);
    if (!text) {
        fault = "out of memory";
        return false;
    }
    for (std::uint32_t u = 0; u < units; ++u) text[u] = static_cast<char16_t>(le16(area.data() + 2 * u));
    into.entries.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) into.entries[i] = text.get() + le32(offsets.data() + 4 * i) / 2;
    // Moving the owner keeps the array's address, so the entries set above stay valid.
    into.area = std::move(text);
    return true;
}
