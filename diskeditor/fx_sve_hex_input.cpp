// The hex view's keys, paging, mouse selection and typing.
#include <cstdlib>

#include "diskeditor/fx_sve_hex.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_specimen.h"
#include "diskeditor/sve_switcher.h"
#include "toolkit/FXEvent.h"

namespace {

constexpr FXint repeat_ms = 20;

// Gives -1 for anything that is no hex digit, which typeByte uses to ignore the key.
int hex_digit(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

// A step that failed at the edge of the area is not reported, so nothing is redrawn or scrolled
// for it.
bool fx_sve_hex::commit(bool moved) {
    if (moved) cursorMoved(nullptr);
    return moved;
}

FXint fx_sve_hex::setCursorAt(FXEvent* event) {
    sve_position place(disk);
    bool separator = false;
    positionAt(place, separator, event->win_x - pos_x, FXlong(event->win_y) - pos_y);
    if (place.sector < first || place.sector > last) return 0;
    cursor->moveTo(place);
    cursorMoved(nullptr);
    return 0;
}

// Keeps the column when a sector ends in a short line. With 512 bytes at 24 per line the last line
// holds 8: offset 505 moves by 8 to offset 1 of the next sector, while 490 has no byte below it
// and moves by 32 to offset 10.
void fx_sve_hex::cursorDown() {
    const uint32_t size = sectorSize();
    const uint32_t bpl = bytesPerLine();
    const uint32_t r = size % bpl;
    uint32_t n = bpl;
    if (r != 0 && cursor->offset + bpl >= size) n = cursor->offset + r >= size ? r : bpl + r;
    commit(cursor->forward(n, last));
}

// The counterpart of cursorDown: with the same 8-byte last line, offset 3 goes back 8 to 507, and
// offset 10 goes back 32 to 490, past the short line.
void fx_sve_hex::cursorUp() {
    const uint32_t bpl = bytesPerLine();
    const uint32_t r = sectorSize() % bpl;
    uint32_t n = bpl;
    if (r != 0 && cursor->offset < bpl) n = cursor->offset < r ? r : bpl + r;
    commit(cursor->back(n, first));
}

void fx_sve_hex::cursorRight() {
    bool moved = cursor->nextNibble(last);
    if (moved && !cursor->textPane && ((extending && shift) || marked)) {
        // Whole bytes while selecting: a second step that fails at the end
        // of the area keeps the first one.
        const sve_position before(*cursor);
        if (!cursor->nextNibble(last)) cursor->moveTo(before);
        // The second step would leave the halfway digit as the remembered position. Putting the
        // first step's values back makes the move count as one from where the cursor really was,
        // which is what drawCursor(false) refreshes.
        cursor->prevSector = before.prevSector;
        cursor->prevOffset = before.prevOffset;
        cursor->prevTextPane = before.prevTextPane;
        cursor->prevLowNibble = before.prevLowNibble;
    }
    commit(moved);
}

void fx_sve_hex::cursorLeft() {
    bool moved = cursor->prevNibble(first);
    if (moved && !cursor->textPane && ((extending && shift) || marked)) {
        const sve_position before(*cursor);
        if (!cursor->prevNibble(first)) cursor->moveTo(before);
        // As in cursorRight, the two steps must look like one move.
        cursor->prevSector = before.prevSector;
        cursor->prevOffset = before.prevOffset;
        cursor->prevTextPane = before.prevTextPane;
        cursor->prevLowNibble = before.prevLowNibble;
    }
    commit(moved);
}

void fx_sve_hex::switchPane() {
    cursor->togglePane();
    drawCursor(false);
    drawCursor(true);
}

// The byte restored is the one the cursor lands on. Without a selection, stepping back from a low
// digit stays in the same byte and restores that one, from a high digit the byte before.
void fx_sve_hex::backspace() {
    cursorLeft();
    if (sve_sector* s = currentSector()) s->restoreByte(cursor->offset);
    drawCursor(true);
}

// The distance ends on the last byte, 11 from offset 500 of 512, so the move stays in the sector.
void fx_sve_hex::cursorSectorEnd() { commit(cursor->forward(sectorSize() - cursor->offset - 1, last)); }

void fx_sve_hex::cursorSectorStart() { commit(cursor->back(cursor->offset, first)); }

void fx_sve_hex::cursorAreaEnd() {
    // The fields are written directly here, so the old position has to be remembered first.
    cursor->remember();
    cursor->sector = last;
    cursor->offset = sectorSize() - 1;
    cursorMoved(nullptr);
}

void fx_sve_hex::cursorAreaStart() {
    cursor->remember();
    cursor->sector = first;
    cursor->offset = 0;
    cursorMoved(nullptr);
}

// Tries a page less one line, then one line less each time, until the target is a data byte in the
// cursor's own column inside the area. Comparing x2 with x rejects targets that were pulled back
// to the end of a short line. If no distance fits, the cursor stays put.
void fx_sve_hex::pageDown() {
    FXint x = 0;
    FXlong y = 0;
    pointOf(x, y, *cursor);
    FXlong d = FXlong(getViewportHeight()) - editor().line_height;
    if (horizontal->shown()) d -= horizontal->getDefaultHeight();
    for (; d > 0; d -= editor().line_height) {
        sve_position candidate(*cursor);
        bool separator = false;
        positionAt(candidate, separator, x, y + d);
        FXint x2 = 0;
        FXlong y2 = 0;
        pointOf(x2, y2, candidate);
        if (separator || x2 != x || candidate.sector > last || uint64_t(y + d) >= uint64_t(getContentHeight()))
            continue;
        cursor->moveTo(candidate);
        cursorMoved(nullptr);
        return;
    }
}

void fx_sve_hex::pageUp() {
    FXint x = 0;
    FXlong y = 0;
    pointOf(x, y, *cursor);
    FXlong d = FXlong(getViewportHeight()) - 2 * FXlong(editor().line_height);
    if (horizontal->shown()) d -= horizontal->getDefaultHeight();
    for (; d > 0; d -= editor().line_height) {
        // Skipped before positionAt is called, which is not made for lines above the content.
        if (y - d < 0) continue;
        sve_position candidate(*cursor);
        bool separator = false;
        positionAt(candidate, separator, x, y - d);
        FXint x2 = 0;
        FXlong y2 = 0;
        pointOf(x2, y2, candidate);
        if (separator || x2 != x || candidate.sector < first) continue;
        cursor->moveTo(candidate);
        cursorMoved(nullptr);
        return;
    }
}

// In the hex pane a key replaces one digit of the byte: over 3A, F on the low digit gives 3F. In
// the text pane the byte is stored as it comes. The cursor moves on last, since the write and both
// refreshes use its position.
void fx_sve_hex::typeByte(uint8_t byte, FXint, FXint) {
    if (!sve_edit_allowed(editor(), disk)) return;
    sve_sector* s = currentSector();
    if (!s) return;
    uint8_t value = byte;
    if (!cursor->textPane) {
        const int digit = hex_digit(byte);
        if (digit < 0) return;
        char hex[3];
        s->hexText(hex, cursor->offset);
        hex[cursor->lowNibble ? 1 : 0] = char(byte);
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(hex, &end, 16);
        // Both characters must parse, so the digit that was not typed has to be a hex digit as
        // well.
        if (end != hex + 2) return;
        value = uint8_t(parsed);
    }
    s->setByte(*cursor, cursor->offset, value, true);
    refreshAt(*cursor);
    sve_position other(*cursor);
    other.textPane = !other.textPane;
    refreshAt(other);
    cursorRight();
}

// While dragging, a pointer above or below the visible lines starts repeated scrolling, and one
// inside stops it and extends the selection to the byte under it.
FXint fx_sve_hex::onMotion(FXObject*, FXSelector, void* ptr) {
    const FXEvent* event = static_cast<FXEvent*>(ptr);
    if (!isSectorReadable()) {
        clearSelection();
        return 0;
    }
    if (!dragging) return 0;
    FXint bottom = getViewportHeight();
    if (horizontal->shown()) bottom -= horizontal->getDefaultHeight();
    if (event->win_y < 0) {
        startRepeat(repeat_ms, this, ID_SCROLL_UP);
    } else if (event->win_y < bottom) {
        stopRepeat();
        startExtending();
        sve_position place(disk);
        bool separator = false;
        positionAt(place, separator, event->win_x - pos_x, FXlong(event->win_y) - pos_y);
        if (place.sector >= first && place.sector <= last) {
            cursor->moveTo(place);
            cursorMoved(nullptr);
        }
        refresh();
    } else {
        startRepeat(repeat_ms, this, ID_SCROLL_DOWN);
    }
    return 0;
}
