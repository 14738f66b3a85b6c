/*
 * Turns faces of glyphs into the bytes of a font file. planSets sorts a face's glyphs into blocks
 * and trims each to a range one set can hold, then fontHeaderChunk and glyphSetChunk build the
 * chunks, and fileImage joins them behind a file header. writeFaces runs that path for a list of
 * faces, and a caller can also take the steps itself. A plan points at glyphs inside its Face, so
 * the Face must stay alive and its glyph list unchanged until the sets are built.
 */
#include "tools/qmfc/qmf_writer.h"

#include "graphics/fonts/qmf_records.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

namespace qmfw {

namespace {

constexpr uint32_t largest_offset = 0xFFFE;  // 0xFFFF means "no glyph"
constexpr uint32_t largest_set = 255;        // the count is one byte

// The record's bytes followed by room for extra bytes, zero-filled.
template <class Record>
std::vector<uint8_t> starting_with(const Record& record, size_t extra = 0) {
    // The record is copied just as it lies in memory, so its struct layout is the file layout. The
    // extra bytes stay zero until the caller fills them.
    std::vector<uint8_t> out(sizeof(Record) + extra, 0);
    std::memcpy(out.data(), &record, sizeof(Record));
    return out;
}

std::string hex(uint32_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%02X", code);
    return text;
}

}  // namespace

bool isControl(uint32_t code) { return code <= 0x1F || (code >= 0x7F && code <= 0x9F); }

std::vector<SetPlan> planSets(const Face& face, std::vector<uint32_t>& dropped) {
    // Both maps are ordered, so begin and rbegin give a block's lowest and highest code. If a code
    // occurs twice in the face, the later glyph replaces the earlier one.
    std::map<uint32_t, std::map<uint32_t, const Glyph*>> blocks;
    for (const Glyph& g : face.glyphs) {
        if (g.code > 0xFFFF) {
            dropped.push_back(g.code);
            continue;
        }
        // The high byte picks the block: 0x20AC goes to block 0x20.
        blocks[g.code >> 8][g.code] = &g;
    }
    std::vector<SetPlan> sets;
    for (auto& [block, glyphs] : blocks) {
        // The span counts gaps as well as glyphs. Block 0 with 0x00 to 0xFF spans 256, so 0x00
        // goes and 0x01 to 0xFF remain; a full block 1 starts with no control code and loses 0x1FF
        // instead. A single glyph spans 1, so a block is never emptied.
        while (glyphs.rbegin()->first - glyphs.begin()->first + 1 > largest_set) {
            auto victim = isControl(glyphs.begin()->first) ? glyphs.begin() : std::prev(glyphs.end());
            dropped.push_back(victim->first);
            glyphs.erase(victim);
        }
        SetPlan plan;
        plan.block = block;
        plan.firstCode = glyphs.begin()->first;
        // Codes without a glyph keep a null slot: 0x41 and 0x43 alone make three slots with the
        // middle one null.
        plan.slots.assign(glyphs.rbegin()->first - plan.firstCode + 1, nullptr);
        for (auto& [code, g] : glyphs) plan.slots[code - plan.firstCode] = g;
        sets.push_back(std::move(plan));
    }
    // Codes above 0xFFFF were added before the trimmed ones, and a caller may pass in codes from
    // an earlier face, so the list is sorted as a whole.
    std::sort(dropped.begin(), dropped.end());
    return sets;
}

std::vector<uint8_t> fontHeaderChunk(const Face& face) {
    _tagQMF_FONT_HEADER h{};
    h.size = uint32_t(sizeof h);
    h.type = qmf_chunk_font_header;
    h.fontId = uint8_t(face.id);
    h.description.lineHeight = uint8_t(face.lineHeight);
    h.description.fixedPitch = face.fixedPitch ? 1 : 0;
    h.description.weight = uint16_t(face.weight);
    h.description.defaultChar = face.defaultChar;
    h.description.ascent = uint8_t(face.ascent);
    h.description.bitsPerPixel = uint8_t(face.bitsPerPixel);
    return starting_with(h);
}

std::vector<uint8_t> glyphRecord(const Glyph& g, uint32_t bpp) {
    // These limits are the ranges of the one-byte fields below; checking first keeps the casts
    // from changing a value.
    if (g.width > 255 || g.height > 255 || g.advance > 255 || g.leftBearing < -128 || g.leftBearing > 127 ||
        g.top < -128 || g.top > 127)
        throw Error("glyph " + hex(g.code) + ": metrics do not fit a glyph record");
    _tagQMF_GLYPH r{};
    r.leftBearing = int8_t(g.leftBearing);
    r.top = int8_t(g.top);
    r.advance = uint8_t(g.advance);
    r.height = uint8_t(g.height);
    r.width = uint8_t(g.width);
    const size_t first = sizeof r;
    std::vector<uint8_t> out = starting_with(r, qmf_bitmap_bytes(g.width, g.height, bpp));
    // Pixels are numbered through the whole glyph, so at one bit each a row starts right after the
    // last, without padding. In a glyph 5 wide, row 2 column 1 is pixel 11, which is bit 3 of byte
    // 1, counted from the low bit. If pixels is shorter than the box, the rest stays zero.
    for (size_t i = 0; i < size_t(g.width) * g.height && i < g.pixels.size(); ++i) {
        if (bpp == 1) {
            if (g.pixels[i]) out[first + i / 8] = uint8_t(out[first + i / 8] | (1u << (i & 7)));
        } else {
            out[first + i] = g.pixels[i];
        }
    }
    return out;
}

std::vector<uint8_t> glyphSetChunk(uint32_t fontId, const SetPlan& set, uint32_t bpp) {
    if (set.slots.size() > largest_set) throw Error("block " + hex(set.block) + ": more than 255 codes");
    // The table has one offset per slot, counted from the start of the glyph data and not of the
    // chunk. Both parts grow together and are joined behind the header once their sizes are known.
    std::vector<uint8_t> table, data;
    for (const Glyph* g : set.slots) {
        uint32_t offset = qmf_no_glyph;
        if (g) {
            // Only the start of a record has to fit in the offset; the last one may run on past
            // it.
            if (data.size() > largest_offset)
                throw Error("block " + hex(set.block) + ": glyph offsets pass 0xFFFE");
            offset = uint32_t(data.size());
            std::vector<uint8_t> record = glyphRecord(*g, bpp);
            data.insert(data.end(), record.begin(), record.end());
        }
        // The low byte goes first, so offset 0x0123 is stored as 0x23, 0x01.
        table.push_back(uint8_t(offset));
        table.push_back(uint8_t(offset >> 8));
    }
    _tagQMF_GLYPH_SET h{};
    h.size = uint32_t(sizeof h + table.size() + data.size());
    h.type = qmf_chunk_glyph_set;
    h.fontId = uint8_t(fontId);
    h.block = uint8_t(set.block);
    h.firstCode = set.firstCode;
    h.count = uint8_t(set.slots.size());
    std::vector<uint8_t> out = starting_with(h, table.size() + data.size());
    std::copy(table.begin(), table.end(), out.begin() + sizeof h);
    std::copy(data.begin(), data.end(), out.begin() + ptrdiff_t(sizeof h + table.size()));
    return out;
}

std::vector<uint8_t> fileImage(const std::vector<std::vector<uint8_t>>& chunks, const std::u16string& notice) {
    _tagQMF_HEADER h{};
    for (size_t i = 0; i < 6; ++i) h.magic[i] = qmf_magic[i];
    h.version = qmf_version;
    // A longer notice is cut to 45 units; a shorter one leaves zeros after it from the cleared
    // header.
    for (size_t i = 0; i < notice.size() && i < 45; ++i) h.notice[i] = notice[i];
    uint64_t bytes = 0;
    for (const auto& c : chunks) bytes += c.size();
    h.chunkCount = uint32_t(chunks.size());
    h.chunkBytes = uint32_t(bytes);
    h.totalSize = uint32_t(sizeof h + bytes);
    std::vector<uint8_t> out = starting_with(h, size_t(bytes));
    size_t at = sizeof h;
    for (const auto& c : chunks) {
        std::copy(c.begin(), c.end(), out.begin() + ptrdiff_t(at));
        at += c.size();
    }
    return out;
}

std::vector<uint8_t> writeFaces(const std::vector<Face>& faces, std::vector<uint32_t>& dropped,
                                const std::u16string& notice) {
    std::vector<std::vector<uint8_t>> chunks;
    // A face's header goes straight before its own sets, and dropped gathers the codes of all
    // faces in one list.
    for (const Face& f : faces) {
        chunks.push_back(fontHeaderChunk(f));
        for (const SetPlan& set : planSets(f, dropped)) chunks.push_back(glyphSetChunk(f.id, set, f.bitsPerPixel));
    }
    return fileImage(chunks, notice);
}

// at() checks the range, so a store outside the bytes throws std::out_of_range. In put16 the low
// byte is already written when only the second one falls outside.
void put16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes.at(at) = uint8_t(value);
    bytes.at(at + 1) = uint8_t(value >> 8);
}

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.at(at + i) = uint8_t(value >> (8 * i));
}

}  // namespace qmfw
