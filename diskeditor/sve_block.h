#pragma once
// The editor's clipboard block (one per editor): a run copied in one view
// and pasted at a place, in any editor window of the process.
#include <cstdint>
#include <memory>

#include "diskeditor/sve_position.h"

class stddisk;
class sve_editor;

class sve_block {
public:
    // The block of that editor, pasted through its cache.
    explicit sve_block(sve_editor& editor) : editor_(editor) {}
    sve_block(const sve_block&) = delete;
    sve_block& operator=(const sve_block&) = delete;

    // Describes the run copied in a view. The bytes are kept only for a run
    // inside one cached sector; any other run is read from the disk when
    // pasted.
    void capture(const sve_range& run, int32_t copied_in_view);
    // Whether the block would run past the end of the place's sector.
    bool crossesSector(const sve_position& place) const;
    // The sector of the last byte when pasted at the place.
    uint64_t lastSectorAt(const sve_position& place) const;
    // Whether the block may be pasted at the place of a view: anywhere when
    // the hex view (0) is involved, onto any of the four entries of a
    // partition table, anywhere in a directory sector, else only at the same
    // offset of the same kind of view.
    bool compatible(const sve_position& place, int32_t in_view) const;
    // Pastes at the place. Inside the place's sector (which must be cached)
    // as one undoable change; across sectors straight to the disk with
    // progress and cancel, backwards when the run moves up over itself.
    // False when nothing or not all of it was pasted.
    bool pasteAt(const sve_position& place);
    void clearBlock();

    bool holdsBytes() const { return bytes != nullptr; }

    uint64_t length = 0;
    std::unique_ptr<uint8_t[]> bytes;
    stddisk* disk = nullptr;
    uint32_t startSector = 0;
    uint32_t startOffset = 0;
    uint32_t endSector = 0;
    uint32_t endOffset = 0;
    int32_t view = 0;

private:
    sve_editor& editor_;
    bool pasteInSector(const sve_position& place);
    bool pasteAcross(const sve_position& place);
};
