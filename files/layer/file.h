#pragma once
#include <cstdint>

// Error codes of the file layer, kept in each object's error word.
enum file_error_code : std::uint32_t {
    fe_ok = 0,
    fe_read = 1,
    fe_end = 2,    // end of entries, or a short transfer
    fe_write = 3,  // write, flush or truncate
    fe_seek = 5,
    fe_memory = 6,  // also: a name that cannot be converted to bytes
    fe_open = 7,    // cannot open, not found, empty path, no current entry
    fe_remove = 8,
    fe_rename = 9,
    fe_create = 10,
    fe_device = 11,
    fe_read_only = 12,
    fe_format = 13,  // bad archive format
    fe_unsupported = 14,
    fe_no_credentials = 15,
    fe_stale_mount = 16,
};

// The one error word every file, directory and iterator carries. Callers
// read it after each operation, clear it and may store codes of their own.
class file_object {
public:
    std::uint32_t error = 0;

    virtual ~file_object() = default;
    // A general request channel: the first 32-bit word of the record is a
    // command code. Nothing answers here: 14 unless a code is already kept.
    virtual void command(void* request);
};

// A file with a length and a start. Never deleted through this type.
class sized_file {
public:
    virtual std::uint64_t rewind() = 0;
    virtual std::uint64_t size() = 0;

protected:
    ~sized_file() = default;
};

// Transfers are sticky: once the word is non-zero, read, write, flush and
// truncate do nothing and a transfer reports 0 bytes.
class i_file : public virtual file_object {
public:
    // Reads up to size bytes; a short count is no error by itself.
    virtual void read(void* buffer, std::uint32_t size, std::uint32_t& done) = 0;
    ~i_file() override = default;
};

class o_file : public virtual file_object {
public:
    virtual void write(const void* buffer, std::uint32_t size, std::uint32_t& done) = 0;
    virtual void flush() {}
    ~o_file() override = default;
};

// Positioning always runs, whatever the word holds, and records 5 on failure.
class raccess_file : public virtual sized_file {
public:
    std::uint64_t rewind() override;
    // The length, with the position left where it was.
    std::uint64_t size() override;
    virtual std::uint64_t seek_set(std::int64_t offset) = 0;
    virtual std::uint64_t seek_cur(std::int64_t offset) = 0;
    virtual std::uint64_t seek_end(std::int64_t offset) = 0;

protected:
    ~raccess_file() = default;
};

class si_file : public i_file, public virtual sized_file {
public:
    ~si_file() override = default;
};

class ri_file : public si_file, public virtual raccess_file {
public:
    ~ri_file() override = default;
};

class ro_file : public o_file, public virtual raccess_file {
public:
    ~ro_file() override = default;
    // Cuts or extends the file to new_size.
    virtual void truncate(std::uint64_t new_size) = 0;
};

class rio_file : public ri_file, public ro_file {
public:
    ~rio_file() override = default;
};
