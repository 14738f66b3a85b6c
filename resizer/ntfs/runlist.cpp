/*
 * Translates between NTFS mapping pairs and runs of clusters. Each encoded run is a header byte,
 * whose low half gives the size of the length field and whose high half the size of the LCN
 * difference, followed by those two fields; a 0 byte ends the list. The reader walks an attribute
 * it does not own, adding each difference to the LCN before it. The writer holds back the latest
 * run so that the next can join it, which means its data is complete only after Close.
 */
#include "resizer/ntfs/runlist.h"

#include "resizer/library/error.h"
#include "resizer/ntfs/ntfs_messages.h"
#include "resizer/ntfs/ntfs_processor.h"

namespace resizer {

using ntfs::kNoCluster;

namespace {

// A mapping-pairs field: a signed little-endian integer of 1 to 4 bytes, or
// a 32-bit value followed by a sign byte (0x00 or 0xFF).
bool ReadField(const uint8_t* bytes, uint32_t size, int64_t& value) {
    // Size 0 is refused as well, so a run without a length field counts as corrupt.
    if (size < 1 || size > 5) return false;
    if (size == 5) {
        if (bytes[4] != 0x00 && bytes[4] != 0xFF) return false;
        const uint32_t low = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t{bytes[3]} << 24;
        // With sign byte 0xFF the value is low minus 2^32, so low 0xFFFFFFFF gives -1.
        value = bytes[4] ? int64_t{low} - (int64_t{1} << 32) : int64_t{low};
        return true;
    }
    uint64_t raw = 0;
    for (uint32_t i = size; i-- > 0;) raw = raw << 8 | bytes[i];
    const uint32_t bits = size * 8;
    // The single byte 0xF0 has its top bit set and becomes -16.
    if (raw >> (bits - 1)) raw |= ~uint64_t{0} << bits;  // sign extension
    value = static_cast<int64_t>(raw);
    return true;
}

// base + field, which must stay within 0..0xFFFFFFFF.
bool AddField(uint32_t base, int64_t field, uint32_t& sum) {
    const int64_t result = int64_t{base} + field;
    if (result < 0 || result > int64_t{0xFFFFFFFF}) return false;
    sum = static_cast<uint32_t>(result);
    return true;
}

// Bytes of a field: by the magnitude (the complement of a negative value),
// with a fifth sign byte when the 32-bit value has its top bit set.
uint32_t FieldSize(int64_t value) {
    // A field's top bit is its sign: -128 complements to 127 and fits one byte, but 128 needs two,
    // as 0x80 alone would read back as -128.
    const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(~value) : static_cast<uint64_t>(value);
    if (magnitude <= 0x7F) return 1;
    if (magnitude <= 0x7FFF) return 2;
    if (magnitude <= 0x7FFFFF) return 3;
    if (magnitude <= 0x7FFFFFFF) return 4;
    return 5;
}

void WriteField(uint8_t* out, int64_t value, uint32_t size) {
    uint64_t raw = static_cast<uint64_t>(value);
    for (uint32_t i = 0; i < size; ++i, raw >>= 8) out[i] = static_cast<uint8_t>(raw);
}

}  // namespace

RunlistReader::RunlistReader(const NTFSProcessor& processor, const ntfs::AttributeHeader* attribute)
    : RunlistReader(processor.blocks, attribute) {}

RunlistReader::RunlistReader(uint32_t cluster_count, const ntfs::AttributeHeader* attribute)
    : cluster_count_(cluster_count), attribute_(attribute) {
    // Checked before Start, which reads a field that only non-resident attributes have. The
    // attribute is kept by pointer and must outlive the reader.
    if (!attribute->non_resident) Throw(msg::RunlistOfResident);
    Start();
}

void RunlistReader::Start() {
    const uint32_t offset = ntfs::AsNonResident(attribute_)->mapping_pairs_offset;
    const uint32_t length = attribute_->length;
    cursor_ = reinterpret_cast<const uint8_t*>(attribute_) + offset;
    // An offset at or past the attribute's end leaves no bytes, so the first Next throws instead
    // of reading outside.
    left_ = offset < length ? length - offset : 0;
    previous_plus_one_ = 1;
}

bool RunlistReader::Next(uint32_t& lcn, uint32_t& length) {
    if (left_ == 0) Throw(msg::RunlistCorrupted);
    const uint8_t header = cursor_[0];
    if (header == 0) return false;
    const uint32_t length_size = header & 0x0F;
    const uint32_t offset_size = header >> 4;
    const uint32_t run_size = 1 + length_size + offset_size;
    // The closing 0 byte must still fit behind the run.
    if (run_size >= left_) Throw(msg::RunlistCorrupted);

    int64_t field = 0;
    uint32_t run_length = 0;
    if (!ReadField(cursor_ + 1, length_size, field) || !AddField(0, field, run_length) || run_length == 0)
        Throw(msg::RunlistCorrupted);

    uint32_t run_lcn = kNoCluster;
    // From the initial 1, the bytes 11 08 64 give sum 101 and LCN 100 for 8 clusters; a following
    // 11 08 F0 gives 101 - 16 = 85, so LCN 84. A run without this field is sparse and leaves the
    // previous LCN alone.
    if (offset_size != 0) {
        uint32_t sum = 0;
        if (!ReadField(cursor_ + 1 + length_size, offset_size, field) ||
            !AddField(previous_plus_one_, field, sum))
            Throw(msg::RunlistCorrupted);
        previous_plus_one_ = sum;
        if (sum != 0) {
            run_lcn = sum - 1;
            // The subtraction cannot wrap once the first test has passed, whereas adding the
            // length to the LCN could.
            if (run_lcn >= cluster_count_ || cluster_count_ - run_lcn < run_length)
                Throw(msg::RunlistCorrupted);
        }
    }
    cursor_ += run_size;
    left_ -= run_size;
    lcn = run_lcn;
    length = run_length;
    return true;
}

RunlistWriter::RunlistWriter(uint32_t capacity)
    : buffer_(new uint8_t[capacity ? capacity : 1]()), free_(capacity) {}

void RunlistWriter::AddRun(uint32_t lcn, uint32_t length) {
    if (closed_) Throw(msg::RunlistAlreadyClosed);
    if (length == 0) Throw(msg::RunlistEmptyRun);
    // A joined length must still fit 32 bits; otherwise a new run begins. (100, 8) followed by
    // (108, 4) is held as (100, 12).
    if (pending_length_ != 0 && uint64_t{pending_length_} + length <= 0xFFFFFFFF) {
        const bool both_sparse = pending_lcn_ == kNoCluster && lcn == kNoCluster;
        // A run ending just below 0xFFFFFFFF must not absorb a sparse run.
        const bool continues = pending_lcn_ != kNoCluster && lcn != kNoCluster &&
                               uint64_t{pending_lcn_} + pending_length_ == lcn;
        if (both_sparse || continues) {
            pending_length_ += length;
            return;
        }
    }
    WritePending();
    pending_lcn_ = lcn;
    pending_length_ = length;
}

void RunlistWriter::WritePending() {
    if (pending_length_ == 0) return;
    const bool sparse = pending_lcn_ == kNoCluster;
    const int64_t length = pending_length_;
    // Relative to the last run that had clusters, or to 0 for the first. Sparse runs do not change
    // last_lcn_, just as the reader skips them.
    const int64_t offset = int64_t{pending_lcn_} - int64_t{last_lcn_};
    const uint32_t length_size = FieldSize(length);
    const uint32_t offset_size = sparse ? 0 : FieldSize(offset);
    const uint32_t run_size = 1 + length_size + offset_size;
    // Equality is refused too, which keeps a byte for the terminator: a 3-byte run needs 4 free
    // bytes.
    if (run_size >= free_) throw NTFSProcessor::FullCopyingRequired(&msg::RunlistOverflowed);
    uint8_t* out = buffer_.get() + used_;
    out[0] = static_cast<uint8_t>(offset_size << 4 | length_size);
    WriteField(out + 1, length, length_size);
    if (!sparse) {
        WriteField(out + 1 + length_size, offset, offset_size);
        last_lcn_ = pending_lcn_;
    }
    used_ += run_size;
    free_ -= run_size;
    pending_length_ = 0;
}

void RunlistWriter::Close() {
    if (closed_) Throw(msg::RunlistClosedTwice);
    WritePending();
    // Since WritePending keeps one byte free, this happens only with a capacity of 0.
    if (free_ == 0) throw NTFSProcessor::FullCopyingRequired(&msg::RunlistOverflowed);
    buffer_[used_++] = 0;
    --free_;
    closed_ = true;
}

}  // namespace resizer
