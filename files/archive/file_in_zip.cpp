/*
 * Delivers the contents of one archive entry as a forward-only stream. Construction compares the
 * entry's local header with its central record and works out where the data begins. Each read then
 * takes stored bytes or inflates them, moves the data position on, and keeps a running CRC that is
 * compared once all bytes are out. The archive's file is shared, so the position is kept here and
 * passed with every access. The first error sticks, and later reads return nothing.
 */
#include "files/archive/file_in_zip.h"
#include "files/archive/zip_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>
#include <zlib.h>

namespace {
constexpr std::uint32_t input_size = 32768;
}

// Lives as long as the entry, because zlib keeps pointers into the input buffer and unread input
// carries over from one read to the next. The flag limits inflateEnd to a stream whose
// initialisation succeeded.
struct file_in_zip::inflater {
    z_stream stream{};
    std::uint8_t input[input_size];
    bool started = false;
    ~inflater() {
        if (started) inflateEnd(&stream);
    }
};

file_in_zip::file_in_zip(zip_file& zip, const zip_central_record& record) : zip_(zip), record_(record) {
    // Offsets in the directory count from the start of the archive proper, so the base is added:
    // base 400 and offset 50 give 450.
    local_position_ = zip.base() + le32(record.local_offset);
    size_ = le32(record.size);
    if (!check_local_header()) return;
    if (le16(record.method) == zip_deflated) {
        inflater_.reset(new (std::nothrow) inflater);
        // Raw deflate: no zlib header in front of the data.
        if (!inflater_ || inflateInit2(&inflater_->stream, -MAX_WBITS) != Z_OK) {
            error = fe_memory;
            return;
        }
        inflater_->started = true;
    }
    crc_ = 0;
    compressed_left_ = le32(record.compressed_size);
    left_ = le32(record.size);
}

file_in_zip::~file_in_zip() = default;

bool file_in_zip::check_local_header() {
    std::uint16_t method = le16(record_.method);
    if (method != zip_stored && method != zip_deflated) {
        error = fe_unsupported;
        return false;
    }
    std::uint8_t raw[sizeof(zip_local_header)];
    if (!zip_.read_at(local_position_, raw, sizeof raw)) {
        error = fe_read;
        return false;
    }
    zip_local_header h;
    std::memcpy(&h, raw, sizeof h);
    bool same = le32(h.signature) == zip_local_signature && le16(h.method) == method;
    // A trailing descriptor leaves the local CRC and sizes unset; the
    // method must still agree.
    if (same && !(le16(h.flags) & zip_flag_descriptor))
        same = le32(h.crc32) == le32(record_.crc32) && local_sizes_agree(h);
    if (!same) {
        error = fe_format;
        return false;
    }
    // Uses the lengths in the local header, since its extra field may differ from the central one.
    // A header at 1000 with an 8-byte name and 20 extra bytes puts the data at 1058.
    data_position_ = local_position_ + sizeof h + le16(h.name_length) + le16(h.extra_length);
    return true;
}

// Sizes marked 0xFFFFFFFF stand in the local Zip64 extra field (tag 1:
// the size, then the compressed size, each only when its field is marked).
bool file_in_zip::local_sizes_agree(const zip_local_header& h) {
    std::uint32_t size = le32(h.size), compressed = le32(h.compressed_size);
    if (size != zip64_mark && compressed != zip64_mark)
        return size == le32(record_.size) && compressed == le32(record_.compressed_size);
    std::uint16_t name_length = le16(h.name_length), extra_length = le16(h.extra_length);
    std::vector<std::uint8_t> extra(extra_length);
    if (!zip_.read_at(local_position_ + sizeof h + name_length, extra.data(), extra_length)) return false;
    for (std::size_t at = 0; at + 4 <= extra.size();) {
        std::uint16_t tag = le16(&extra[at]), length = le16(&extra[at + 2]);
        at += 4;
        // A field that claims more bytes than the extra data holds makes the sizes disagree.
        if (at + length > extra.size()) return false;
        if (tag == zip64_extra_tag) {
            std::size_t field = at, end = at + length;
            std::uint64_t values[2] = {size, compressed};
            for (std::uint64_t& v : values) {
                // An unmarked size takes no room in the field. With only the compressed size
                // marked, the first 8 bytes belong to it.
                if (v != zip64_mark) continue;
                if (field + 8 > end) return false;
                v = le64(&extra[field]);
                field += 8;
            }
            // The 64-bit values are compared with 32-bit central fields, so an entry of 4 GiB or
            // more never agrees.
            return values[0] == le32(record_.size) && values[1] == le32(record_.compressed_size);
        }
        at += length;
    }
    return false;
}

// Moves nothing: it sets an error, unless one is already there, and returns the bytes delivered so
// far, such as 60 with 40 of 100 left.
std::uint64_t file_in_zip::rewind() {
    if (error == fe_ok) error = fe_unsupported;
    return size_ - left_;
}

void file_in_zip::read(void* buffer, std::uint32_t n, std::uint32_t& done) {
    done = 0;
    if (n == 0 || error != fe_ok) return;
    // A caller must read once more after the last byte to learn of a bad CRC. An empty entry is
    // checked by its first read.
    if (left_ == 0) {
        if (crc_ != le32(record_.crc32)) error = fe_format;
        return;
    }
    n = std::min(n, left_);
    auto* out = static_cast<std::uint8_t*>(buffer);
    done = inflater_ ? read_deflated(out, n) : read_stored(out, n);
    left_ -= done;
    // Bytes are still owed but none came, so the data ended early. Without an error the caller
    // would take the 0 for a normal end.
    if (done == 0 && error == fe_ok) error = fe_format;
    crc_ = static_cast<std::uint32_t>(crc32(crc_, out, done));
}

std::uint32_t file_in_zip::read_stored(std::uint8_t* out, std::uint32_t n) {
    // Bounded by the compressed size as well, so a wrong size cannot run on into the next entry.
    n = std::min(n, compressed_left_);
    if (n == 0) return 0;
    if (!zip_.read_at(data_position_, out, n)) {
        error = fe_read;
        return 0;
    }
    data_position_ += n;
    compressed_left_ -= n;
    return n;
}

std::uint32_t file_in_zip::read_deflated(std::uint8_t* out, std::uint32_t n) {
    z_stream& z = inflater_->stream;
    z.next_out = out;
    z.avail_out = n;
    while (z.avail_out > 0) {
        // Input left from the previous call is used up before more is fetched, at most 32768 bytes
        // at a time.
        if (z.avail_in == 0) {
            std::uint32_t c = std::min(compressed_left_, input_size);
            if (c > 0) {
                if (!zip_.read_at(data_position_, inflater_->input, c)) {
                    error = fe_read;
                    break;
                }
                compressed_left_ -= c;
                data_position_ += c;
                z.next_in = inflater_->input;
                z.avail_in = c;
            }
        }
        // May run with no new input, since zlib can still hold output. When it cannot go on it
        // returns Z_BUF_ERROR, which ends the loop without an error here; read then reports the
        // case where nothing came out.
        int rc = inflate(&z, Z_SYNC_FLUSH);
        if (rc == Z_DATA_ERROR || rc == Z_NEED_DICT || rc == Z_STREAM_ERROR)
            error = fe_format;
        else if (rc == Z_MEM_ERROR)
            error = fe_memory;
        if (rc != Z_OK) break;
    }
    return n - z.avail_out;
}
