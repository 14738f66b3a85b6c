/*
 * Opens a zip archive by searching backwards for its end record, copying the central directory
 * into memory and checking every record's length once. Listing and lookup then work on that copy
 * alone, with an iterator that steps from record to record by offset. Opening an entry hands its
 * central record to a file_in_zip, which comes back through read_at for the data. All of them
 * share one archive file, so every access sets its position first.
 */
#include "files/archive/zip_file.h"
#include "files/archive/file_in_zip.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr std::uint32_t window_size = 1024;
// The end record lies at most this far before its fixed part's last byte
// plus the longest comment allowed.
constexpr std::uint64_t furthest_back = 65517;

// Copies the bytes out, because records follow names of any length and need not be aligned. The
// caller must make sure a whole record is there.
template <class Record>
Record record_at(const std::uint8_t* bytes) {
    Record r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

std::uint32_t record_length(const zip_central_record& r) {
    return sizeof r + le16(r.name_length) + le16(r.extra_length) + le16(r.comment_length);
}

}  // namespace

// Ignores case for ASCII letters only and treats both slashes as one, so "docs\a.txt" equals
// "DOCS/A.TXT".
bool path_equal(const char16_t* a, const char16_t* b) {
    auto fold = [](char16_t u) -> char16_t {
        if (u >= u'a' && u <= u'z') return static_cast<char16_t>(u - u'a' + u'A');
        return u == u'\\' ? u'/' : u;
    };
    for (;; ++a, ++b) {
        if (fold(*a) != fold(*b)) return false;
        // The folded units are equal here, so a zero in one string means the other ends too.
        if (*a == 0) return true;
    }
}

zip_file::zip_file(ri_file* archive) : archive_(archive) {
    std::uint64_t end_position = 0;
    if (!find_end_record(end_position)) return;
    std::uint8_t raw[sizeof(zip_end_record)];
    if (!read_at(end_position, raw, sizeof raw)) {
        error = fe_read;
        return;
    }
    auto end = record_at<zip_end_record>(raw);
    std::uint16_t here = le16(end.count_here);
    std::uint32_t size = le32(end.directory_size);
    std::uint32_t offset = le32(end.directory_offset);
    std::uint64_t directory_end = end_position - zip64_records_before(end_position);
    // Accepts only an archive on a single disk with at least one entry. The 64-bit sum cannot
    // wrap, and the last test keeps the subtraction for the base from going below zero.
    if (le16(end.count_total) != here || le16(end.disk) != 0 || le16(end.directory_disk) != 0 || here == 0 ||
        directory_end < std::uint64_t{size} + offset) {
        error = fe_format;
        return;
    }
    // Measures how many bytes precede the archive proper. With the directory ending at 10000, a
    // size of 600 and a stated offset of 9000, the base is 400.
    base_ = directory_end - size - offset;
    count_ = here;
    // The copy is never larger than the file: it lies before the end record.
    directory_.reset(new (std::nothrow) std::uint8_t[size ? size : 1]);
    if (!directory_) {
        error = fe_memory;
        return;
    }
    directory_size_ = size;
    if (!read_at(directory_end - size, directory_.get(), size)) {
        directory_.reset();
        directory_size_ = 0;
        error = fe_read;
        return;
    }
    if (!directory_sound()) {
        // Dropping the copy marks the archive as unusable: entries and the iterators test the
        // pointer, while the count stays set.
        directory_.reset();
        directory_size_ = 0;
        error = fe_format;
        return;
    }
    error = fe_ok;
}

zip_file::~zip_file() = default;

bool zip_file::read_at(std::uint64_t pos, void* buffer, std::uint32_t size) {
    // Clears what an earlier access left on the shared file, so one failed read does not spoil the
    // next. A short read counts as a failure; the caller sets this object's own error.
    archive_->error = fe_ok;
    archive_->seek_set(static_cast<std::int64_t>(pos));
    std::uint32_t done = 0;
    if (archive_->error == fe_ok && size > 0) archive_->read(buffer, size, done);
    if (archive_->error == fe_ok && done != size) archive_->error = fe_end;
    return archive_->error == fe_ok;
}

// Returns how many bytes the Zip64 records take up just before the end record, or 0. They lie
// between the directory and the end record, so leaving them in would shift the base by that
// amount. A failed read counts as none.
std::uint64_t zip_file::zip64_records_before(std::uint64_t end_position) {
    constexpr std::uint64_t both = sizeof(zip64_end_locator) + zip64_end_record_size;
    if (end_position < both) return 0;
    std::uint8_t raw[both];
    if (!read_at(end_position - both, raw, sizeof raw)) return 0;
    bool present =
        le32(raw) == zip64_end_signature && le32(raw + zip64_end_record_size) == zip64_locator_signature;
    return present ? both : 0;
}

bool zip_file::find_end_record(std::uint64_t& position) {
    std::uint64_t s = archive_->size();
    std::uint64_t e = 0, l = 0;
    if (s > 18) {
        // The end record has 22 bytes before its comment, so its 4-byte signature can end no later
        // than 18 bytes before the end of the file.
        e = s - 18;
        l = std::min(e - 1, furthest_back);
    }
    // Files under 24 bytes are turned away here, which also leaves room for a signature in every
    // window.
    if (l <= 4) {
        error = fe_format;
        return false;
    }
    std::uint8_t window[window_size];
    std::uint64_t back = 4;
    for (;;) {
        // Steps back 1020 bytes at a time. With e at 3000 the windows begin at 1976, 956 and, cut
        // off by the limit, 1.
        back = std::min(back + window_size - 4, l);
        auto got = static_cast<std::uint32_t>(std::min<std::uint64_t>(back, window_size));
        if (!read_at(e - back, window, got)) {
            error = fe_read;
            return false;
        }
        // The hit nearest the end of the file wins; consecutive windows
        // overlap by 4 bytes so a signature across their seam is seen.
        for (std::uint32_t at = got - 4 + 1; at-- > 0;) {
            // Starts at the last place where four bytes still fit, got - 4, and works down to 0.
            if (le32(window + at) == zip_end_signature) {
                error = fe_ok;
                position = e - back + at;
                return true;
            }
        }
        if (back >= l) {
            error = fe_format;
            return false;
        }
    }
}

// Every record the count promises, with its name, extra field and comment,
// must lie inside the copy; nothing later reads past it.
bool zip_file::directory_sound() const {
    std::uint64_t at = 0;
    for (std::uint32_t i = 0; i < count_; ++i) {
        // The fixed part must fit before its lengths are read, and the sum is tested again below
        // because those lengths come from the file.
        if (at + sizeof(zip_central_record) > directory_size_) return false;
        auto r = record_at<zip_central_record>(directory_.get() + at);
        at += record_length(r);
        if (at > directory_size_) return false;
    }
    return true;
}

si_file* zip_file::open_file(const char16_t* name) {
    // The iterator is needed only until its record has been copied, so it is freed on return.
    std::unique_ptr<iterator> it(find(name));
    if (!it) return nullptr;
    return open_file(it.get());
}

si_file* zip_file::open_file(iterator* entry) {
    auto* it = dynamic_cast<zip_iterator*>(entry);
    zip_central_record r;
    // An iterator of another directory class, or one past its last entry, has no record to open.
    if (!it || it->error != fe_ok || !it->record(r)) {
        error = fe_open;
        return nullptr;
    }
    auto* f = new (std::nothrow) file_in_zip(*this, r);
    // Success here means only that the object was made. Trouble with the local header is in the
    // returned file's own error. That file refers to this archive and must not outlive it.
    error = f ? fe_ok : fe_memory;
    return f;
}

i_dir* zip_file::open_dir(const char16_t*) {
    error = fe_unsupported;
    return nullptr;
}

i_dir* zip_file::open_dir(iterator*) {
    error = fe_unsupported;
    return nullptr;
}

i_dir* zip_file::open_parent(const char16_t*&) {
    error = fe_unsupported;
    return nullptr;
}

i_dir::iterator* zip_file::entries() {
    // The copy is missing after any failed construction, whatever the first error was.
    if (!directory_) {
        error = fe_format;
        return nullptr;
    }
    auto* it = new (std::nothrow) zip_iterator(*this);
    error = it ? fe_ok : fe_memory;
    return it;
}

i_dir::iterator* zip_file::find(const char16_t* name) {
    std::unique_ptr<iterator> it(entries());
    if (!it) return nullptr;
    for (; it->error == fe_ok; it->next())
        if (path_equal(name, it->name())) return it.release();
    // After a full pass without a match this is fe_end, which tells a missing name from an
    // iterator that could not be made.
    error = it->error;
    return nullptr;
}

i_dir::iterator* zip_file::find(const identifier*) {
    error = fe_unsupported;
    return nullptr;
}

i_dir::iterator* zip_file::self_entry() {
    error = fe_unsupported;
    return nullptr;
}

std::uint32_t zip_file::relation(i_dir* other) { return other == this ? 0 : 2; }

std::int32_t zip_file::compare(const identifier*, const identifier*) { return 0; }

// ---- zip_iterator

zip_iterator::zip_iterator(zip_file& zip) : zip_(zip), left_(zip.count_) { take_name(); }

// Fails after the end or without a directory copy, and then leaves the output as it was.
bool zip_iterator::record(zip_central_record& out) const {
    if (error != fe_ok || left_ == 0 || !zip_.directory_) return false;
    out = record_at<zip_central_record>(zip_.directory_.get() + offset_);
    return true;
}

void zip_iterator::take_name() {
    name_.clear();
    zip_central_record r;
    if (!record(r)) return;
    const std::uint8_t* name = zip_.directory_.get() + offset_ + sizeof r;
    // Byte for unit: archive names are not decoded.
    name_.assign(name, name + le16(r.name_length));
}

void zip_iterator::next() {
    if (error != fe_ok) return;
    zip_central_record r;
    // The count includes the current entry: three entries give 3, 2, 1, and the next step ends the
    // walk. The record is read before the offset moves, since its length leads to the following
    // one.
    if (left_ > 1 && record(r)) {
        offset_ += record_length(r);
        --left_;
        take_name();
    } else {
        left_ = 0;
        name_.clear();
        error = fe_end;
    }
}

// The pointer is good only until next is called, which rewrites the string.
const char16_t* zip_iterator::name() { return error == fe_ok ? name_.c_str() : nullptr; }

std::uint64_t zip_iterator::size() {
    zip_central_record r;
    return record(r) ? le32(r.size) : 0;
}

std::uint64_t zip_iterator::allocated() {
    zip_central_record r;
    return record(r) ? le32(r.compressed_size) : 0;
}
