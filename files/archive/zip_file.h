#pragma once
#include "files/archive/zip_records.h"
#include "files/layer/dir.h"

#include <cstdint>
#include <memory>
#include <string>

// A zip archive as a read-only directory: one disk, no encryption, 32-bit
// sizes, entries stored or deflated. The archive is found from its end, so
// it may follow other bytes (a program file). The archive file stays the
// caller's; iterators and entry files must not outlive the zip_file.
class zip_file : public si_dir {
public:
    // Reads the end record and the whole central directory at once; the
    // error word tells whether that worked (13 for anything malformed).
    explicit zip_file(ri_file* archive);
    ~zip_file() override;
    zip_file(const zip_file&) = delete;
    zip_file& operator=(const zip_file&) = delete;

    si_file* open_file(const char16_t* name) override;
    si_file* open_file(iterator* entry) override;
    i_dir* open_dir(const char16_t* name) override;
    i_dir* open_dir(iterator* entry) override;
    i_dir* open_parent(const char16_t*& path) override;
    iterator* entries() override;
    iterator* find(const char16_t* name) override;
    iterator* find(const identifier* id) override;
    iterator* self_entry() override;
    std::uint32_t relation(i_dir* other) override;
    std::int32_t compare(const identifier* a, const identifier* b) override;

    ri_file* archive() const { return archive_; }
    // Where the archive starts in its file; stored offsets count from here.
    std::uint64_t base() const { return base_; }
    // Reads size bytes at pos of the archive file. Each read starts from a
    // clear word of the shared file, so one reader's failure stays its own.
    bool read_at(std::uint64_t pos, void* buffer, std::uint32_t size);

private:
    bool find_end_record(std::uint64_t& position);
    // Bytes of Zip64 end records between the central directory and the end
    // record at end_position: 0 when there are none.
    std::uint64_t zip64_records_before(std::uint64_t end_position);
    bool directory_sound() const;

    ri_file* archive_;
    std::uint64_t base_ = 0;
    std::uint16_t count_ = 0;
    std::unique_ptr<std::uint8_t[]> directory_;
    std::uint32_t directory_size_ = 0;

    friend class zip_iterator;
};

// Walks the central directory copy of a zip_file.
class zip_iterator : public i_dir::iterator {
public:
    explicit zip_iterator(zip_file& zip);

    void next() override;
    i_dir::identifier* identifier() override { return nullptr; }
    const char16_t* name() override;
    std::uint64_t size() override;
    std::uint64_t allocated() override;
    std::uint32_t kind() override { return ek_file; }

    // A copy of the current record; false past the end or on an error.
    bool record(zip_central_record& out) const;

private:
    void take_name();

    zip_file& zip_;
    std::uint32_t offset_ = 0;  // of the current record in the copy
    std::uint32_t left_ = 0;    // records left, the current one included
    std::u16string name_;
};

// Names compare with ASCII letters folded to upper case and '\' taken as
// '/'; every other unit, 0x80 and up included, must be equal.
bool path_equal(const char16_t* a, const char16_t* b);
