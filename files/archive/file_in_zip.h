#pragma once
#include "files/archive/zip_records.h"
#include "files/layer/file.h"

#include <cstdint>
#include <memory>

class zip_file;

// One entry's bytes, stored or inflated, read through the archive's shared
// file (positioned before every read, so entries may be read interleaved).
// The CRC is checked by the read after the last byte: 0 bytes and no error
// when it matches, 13 when it does not. Cannot be rewound.
class file_in_zip : public si_file {
public:
    file_in_zip(zip_file& zip, const zip_central_record& record);
    ~file_in_zip() override;
    file_in_zip(const file_in_zip&) = delete;
    file_in_zip& operator=(const file_in_zip&) = delete;

    void read(void* buffer, std::uint32_t size, std::uint32_t& done) override;
    std::uint64_t rewind() override;
    std::uint64_t size() override { return size_; }

private:
    struct inflater;
    bool check_local_header();
    bool local_sizes_agree(const zip_local_header& h);
    std::uint32_t read_stored(std::uint8_t* out, std::uint32_t n);
    std::uint32_t read_deflated(std::uint8_t* out, std::uint32_t n);

    zip_file& zip_;
    zip_central_record record_;
    std::unique_ptr<inflater> inflater_;
    std::uint64_t local_position_ = 0;
    std::uint64_t data_position_ = 0;
    std::uint32_t crc_ = 0;
    std::uint32_t compressed_left_ = 0;
    std::uint32_t left_ = 0;
    std::uint64_t size_ = 0;
};
