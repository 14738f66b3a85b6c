/*
 * Lays out sectors as a scrolling list of hex and character lines, maps window points to byte
 * positions and back, and paints the result. The cell counts all follow from bytesPerLine, so
 * positionAt, pointOf, the content size and paintLine have to change together. Painting runs from
 * paint through paintLine to bytesOf; where that finds no bytes, the panes stay blank and a chore
 * is queued, and onReadChore then fetches them and repaints. Content coordinates become window
 * ones by adding pos_x and pos_y, so the top visible content line lies at -pos_y.
 */
#include "diskeditor/fx_sve_hex.h"

#include <algorithm>
#include <cstdio>

#include <unicode/uchar.h>

#include "diskeditor/codepages.h"
#include "diskeditor/place_text.h"
#include "diskeditor/sve_cache.h"
#include "diskeditor/sve_editor.h"
#include "diskeditor/sve_sector.h"
#include "diskeditor/sve_switcher.h"
#include "diskeditor/sve_ui.h"
#include "diskmodel/disks/disk.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"

namespace {

constexpr FXColor gray = FXRGB(150, 150, 150);
constexpr FXColor green = FXRGB(0, 200, 0);
constexpr FXColor red = FXRGB(255, 0, 0);
constexpr FXColor blue = FXRGB(0, 0, 255);

// Cells of a data line: the offset, then the hex pane from cell 7.
constexpr FXint hex_start = 7;

// Decides which decoded characters the text pane shows as themselves; the rest become dots. U+00FF
// is turned away by hand because its type is an ordinary letter.
bool printable(char16_t c) {
    switch (u_charType(c)) {
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_UNASSIGNED:
        case U_PRIVATE_USE_CHAR:
        case U_SURROGATE: return false;
        default: return c != 0x00FF;
    }
}

}  // namespace

FXDEFMAP(fx_sve_hex) fx_sve_hex_map[] = {
    FXMAPFUNC(SEL_MOTION, 0, fx_sve_hex::onMotion),
    FXMAPFUNC(SEL_CHORE, fx_sve_hex::ID_READ_CHORE, fx_sve_hex::onReadChore),
};

FXIMPLEMENT_ABSTRACT(fx_sve_hex, fx_sve_view, fx_sve_hex_map, ARRAYNUMBER(fx_sve_hex_map))

fx_sve_hex::fx_sve_hex(FXComposite* parent, sve_view_host* switcher) : fx_sve_view(parent, switcher) {}

// A queued chore has this view as its target, so it must be removed before the view goes.
fx_sve_hex::~fx_sve_hex() {
    if (readChore) readChore = sve_current_ui().removeChore(readChore);
}

uint32_t fx_sve_hex::sectorSize() const { return disk ? disk->sector_size : 512; }

// Whole character cells across the viewport, less the vertical scrollbar. It gives 0 while no
// character width is set, which bytesPerLine turns into one byte per line.
FXint fx_sve_hex::columns() {
    FXint w = getViewportWidth();
    if (isVerticalScrollable()) w -= vertical->getDefaultWidth();
    if (w < 0) w = 0;
    return editor().char_width > 0 ? w / editor().char_width : 0;
}

// A line of n bytes takes 7 cells for the offset, 3n - 1 for the hex pairs, 2 blank and n for the
// text, 4n + 8 in all. 72 columns therefore give 16 bytes. The floor of 1 keeps the divisions by
// this value valid in a very narrow window.
uint32_t fx_sve_hex::bytesPerLine() {
    const FXint n = (columns() - 8) / 4;
    return n < 1 ? 1u : uint32_t(n);
}

// The data lines rounded up, plus the separator line: 512 bytes at 24 per line make 22 data lines
// and a result of 23.
uint32_t fx_sve_hex::linesPerSector() {
    const uint32_t bpl = bytesPerLine();
    return (sectorSize() + bpl - 1) / bpl + 1;
}

FXint fx_sve_hex::getDefaultWidth() {
    return 72 * editor().char_width + (vertical->shown() ? vertical->getDefaultWidth() : 0);
}

FXint fx_sve_hex::getContentWidth() { return FXint(4 * bytesPerLine() + 8) * editor().char_width; }

// Multiplied in 64 bits, since sectors times lines times pixels soon outgrows 32.
FXlong fx_sve_hex::getContentHeight() { return FXlong(count) * linesPerSector() * editor().line_height; }

void fx_sve_hex::positionAt(sve_position& place, bool& separator, FXint x, FXlong y) {
    const FXint cw = editor().char_width;
    const FXlong lps = linesPerSector();
    const uint32_t bpl = bytesPerLine();
    const uint32_t size = sectorSize();
    const FXlong line = y / editor().line_height;
    const FXlong index = line / lps;
    place.sector = uint32_t(uint64_t(first) + uint64_t(index));
    const FXlong r = line - index * lps;
    separator = r == 0;
    if (!separator) place.offset = uint32_t(r - 1) * bpl;
    FXint col = x / cw;
    // Over the offset label the pane and digit keep the values the caller passed in.
    if (col < hex_start) return;
    col -= hex_start;
    const FXint h = FXint(3 * bpl) - 1;
    if (col < h) {
        place.textPane = false;
        place.offset += uint32_t(col / 3);
        switch (col % 3) {
            case 0: place.lowNibble = false; break;
            case 1: place.lowNibble = true; break;
            default:
                // The blank after a byte: its right half belongs to the
                // next byte's high digit, its left half to this byte's low.
                if ((x - hex_start * cw) % cw >= cw / 2) {
                    place.offset += 1;
                    place.lowNibble = false;
                } else {
                    place.lowNibble = true;
                }
        }
    } else if (col < h + 2) {
        // Two blank cells part the panes: the left one counts as the low digit of the line's last
        // byte, the right one as the first character of the text pane.
        if (x - hex_start * cw - h * cw < cw) {
            place.textPane = false;
            place.offset += bpl - 1;
            place.lowNibble = true;
        } else {
            place.textPane = true;
        }
    } else {
        place.textPane = true;
        place.offset += std::min<uint32_t>(uint32_t(col - h - 2), bpl - 1);
    }
    // A short last line has no bytes under its right end, so such a point falls back to the last
    // byte. With 24 bytes per line, column 10 of the line at 504 would be 514 and becomes 511.
    if (place.offset >= size) {
        place.offset = size - 1;
        place.lowNibble = true;
    }
    if (separator) {
        place.offset = 0;
        place.lowNibble = false;
    }
}

void fx_sve_hex::pointOf(FXint& x, FXlong& y, const sve_position& place) {
    const uint32_t bpl = bytesPerLine();
    const FXlong lps = linesPerSector();
    y = (FXlong(place.sector - first) * lps + 1 + place.offset / bpl) * editor().line_height;
    const FXint column = FXint(place.offset % bpl);
    const FXint col = place.textPane ? FXint(3 * bpl) + 1 + column : 3 * column + (place.lowNibble ? 1 : 0);
    x = (hex_start + col) * editor().char_width;
}

void fx_sve_hex::refreshAt(const sve_position& place) {
    FXint x = 0;
    FXlong y = 0;
    pointOf(x, y, place);
    FXint w = editor().char_width;
    // A byte in the hex pane is refreshed with both digits, so a low digit position steps back one
    // cell first.
    if (!place.textPane) {
        w = 2 * editor().char_width;
        if (place.lowNibble) x -= editor().char_width;
    }
    const FXlong wy = y + pos_y;
    if (wy + editor().line_height <= 0 || wy >= height) return;
    update(x + pos_x, FXint(wy), w, editor().line_height);
}

int32_t fx_sve_hex::scrollbarWidth() { return vertical->shown() ? vertical->getDefaultWidth() : 0; }

// Refreshes the byte in both panes, at the cursor or, when current is false, at the position it
// remembers having left.
void fx_sve_hex::drawCursor(bool current) {
    sve_position place(*cursor);
    if (!current) place.swap();
    refreshAt(place);
    place.textPane = !place.textPane;
    refreshAt(place);
}

// The views of the editor share what is edited, so the others refresh the same byte too; each
// one's refreshAt works out where that byte lies in its own layout.
void fx_sve_hex::updateCursor(bool current) {
    const sve_list* views = editor().views;
    if (!views) return;
    sve_position place(*cursor);
    if (!current) place.swap();
    sve_position other(place);
    other.textPane = !other.textPane;
    for (sve_list::node* n = views->head(); n; n = n->next) {
        auto* v = static_cast<sve_control*>(n->element);
        if (v == this) {
            drawCursor(current);
        } else {
            v->refreshAt(place);
            v->refreshAt(other);
        }
    }
}

void fx_sve_hex::ensureCursorVisible(sve_form*) {
    const FXlong lh = editor().line_height;
    const uint32_t bpl = bytesPerLine();
    const uint32_t size = sectorSize();
    FXlong top = -pos_y;
    FXint x = 0;
    FXlong y = 0;
    pointOf(x, y, *cursor);
    if (y >= top) {
        FXlong bottom = top + getViewportHeight();
        if (horizontal->shown()) bottom -= horizontal->getDefaultHeight();
        if (bottom < y + lh) top += y + lh - bottom;
    } else {
        top = y;
    }
    // On the first data line of a sector the separator above it is scrolled in as well, so that
    // the sector's name shows.
    if (cursor->offset < bpl && y - lh < top) top = y - lh;
    // In the last sector the line above a short last line has columns with no byte below them,
    // from which the cursor cannot step down to it. With 512 bytes at 24 per line those are
    // offsets 488 to 503, and the view scrolls to its very end there to show the last line.
    const uint32_t r = size % bpl;
    if (cursor->sector == last && r != 0 && cursor->offset >= size - bpl && cursor->offset < size - r)
        top = getContentHeight() - getViewportHeight();
    setPosition(pos_x, -top);
}

// Leaves the lower end in the prev fields and the upper end in the current ones, whichever way the
// selection was drawn. is_selected in paintLine relies on that order and counts both ends in.
void fx_sve_hex::getSelection(sve_range& run) {
    run.moveTo(*cursor);
    run.moveTo(anchor);
    const bool anchor_first =
        anchor.sector < cursor->sector || (anchor.sector == cursor->sector && anchor.offset < cursor->offset);
    if (anchor_first) run.swap();
}

// A cached sector with neither flag set is passed over in favour of the view's copy. Only a cached
// sector fills the cached field, so bytes from a copy are never coloured as modified.
fx_sve_hex::shown_bytes fx_sve_hex::bytesOf(uint32_t sector) {
    shown_bytes out;
    if (sve_sector* s = cache_find_sector(editor(), disk, sector)) {
        if (s->changed || s->unchanged) {
            out.bytes = s->data();
            out.readable = s->readable;
            out.cached = s;
            return out;
        }
    }
    auto it = shown.find(sector);
    if (it != shown.end()) {
        out.bytes = it->second.bytes.get();
        out.readable = it->second.readable;
    }
    return out;
}

// Lines below the end of the content count as the last sector, so a short area in a tall window
// yields no sector past it.
void fx_sve_hex::visibleSectors(uint32_t& low, uint32_t& high) {
    const FXlong lps = linesPerSector();
    const FXlong top = -pos_y;
    const FXlong bottom = std::max<FXlong>(top, top + height - 1);
    const FXlong last_index = FXlong(count) - 1;
    low = uint32_t(uint64_t(first) + uint64_t(std::min(top / editor().line_height / lps, last_index)));
    high = uint32_t(uint64_t(first) + uint64_t(std::min(bottom / editor().line_height / lps, last_index)));
}

FXint fx_sve_hex::onReadChore(FXObject*, FXSelector, void*) {
    // Cleared first, so that a later paint can queue the next chore.
    readChore = nullptr;
    uint32_t low = 0, high = 0;
    visibleSectors(low, high);
    // Copies of sectors that left the visible lines go, failed ones too.
    for (auto it = shown.begin(); it != shown.end();)
        it = it->first < low || it->first > high ? shown.erase(it) : std::next(it);
    // The counter is 64 bits wide because a 32-bit one would wrap and never pass a high of
    // 0xFFFFFFFF.
    for (uint64_t n = low; n <= high; ++n) {
        const uint32_t sector = uint32_t(n);
        if (sve_sector* s = cache_find_sector(editor(), disk, sector)) {
            if (!s->changed && !s->unchanged) s->data();
            continue;
        }
        if (shown.count(sector)) continue;
        shown_copy copy;
        copy.bytes = std::make_unique<uint8_t[]>(sectorSize());
        uint32_t done = 0;
        // A failed read is stored too, marked unreadable; the entry in the map is what keeps the
        // next chore from asking the disk again.
        copy.readable = disk && disk->transfer(disk_read, sector, copy.bytes.get(), 1, done);
        shown.emplace(sector, std::move(copy));
    }
    // The chore follows a paint that lacked some sector's bytes. Read here
    // or meanwhile through the cache by another view, they are there now.
    update();
    return 1;
}

// The repaint finds the bytes missing and queues the chore that reads the sector anew, unless the
// cache now holds it.
void fx_sve_hex::forgetShown(const stddisk* on, uint32_t sector) {
    if (on == disk && shown.erase(sector)) update();
}

void hex_views_forget(const sve_editor& editor, const stddisk* on, uint32_t sector) {
    if (!editor.views) return;
    // The list mixes kinds of views; the dynamic_cast picks out the hex views.
    for (sve_list::node* n = editor.views->head(); n; n = n->next)
        if (auto* hex = dynamic_cast<fx_sve_hex*>(static_cast<sve_control*>(n->element)))
            hex->forgetShown(on, sector);
}

// Turns the exposed rectangle into a range of content lines, both ends included, and works out the
// selection once for all of them.
FXint fx_sve_hex::paint(FXDCWindow& dc, FXRectangle& rect) {
    const FXlong lh = editor().line_height;
    const FXlong first_line = (rect.y - pos_y) / lh;
    const FXlong last_line = (rect.y + rect.h - 1 - pos_y) / lh;
    sve_range selection(disk);
    const bool selected = hasSelection();
    if (selected) getSelection(selection);
    const FXint right = rect.x + rect.w;
    for (FXlong line = first_line; line <= last_line; ++line) paintLine(dc, line, right, selected ? &selection : nullptr);
    dc.setForeground(getApp()->getForeColor());
    return 1;
}

void fx_sve_hex::paintLine(FXDCWindow& dc, FXlong line, FXint right, const sve_range* selection) {
    const FXint cw = editor().char_width;
    const FXint lh = editor().line_height;
    const FXColor back = getApp()->getBackColor();
    const FXColor fore = getApp()->getForeColor();
    const FXint y0 = FXint(line * lh + pos_y);
    auto fill = [&](FXColor colour, FXint x, FXint w) {
        if (w <= 0) return;
        dc.setForeground(colour);
        dc.fillRectangle(x, y0, w, lh);
    };
    auto cell_text = [&](FXint x, const char16_t* text, FXuint n, FXColor fg, FXColor bg, FXint ascent) {
        dc.setForeground(fg);
        dc.setBackground(bg);
        dc.drawImageText(x, y0 + ascent, reinterpret_cast<const FXwchar*>(text), n);
    };
    if (line < 0 || line >= FXlong(count) * linesPerSector()) {
        fill(back, pos_x, right - pos_x);
        return;
    }
    sve_position place(disk);
    bool separator = false;
    // With x at 0 positionAt stops at the offset label, having set the sector, the separator flag
    // and the offset of the line's first byte.
    positionAt(place, separator, 0, line * lh);
    if (separator) {
        FXFont* font = getApp()->getNormalFont();
        const icu::UnicodeString text = position_text(disk, place.sector);
        dc.setTextFont(font);
        cell_text(pos_x, text.getBuffer(), FXuint(text.length()), gray, back, font->getFontAscent());
        const FXint w = font->getTextWidth(reinterpret_cast<const FXwchar*>(text.getBuffer()), FXuint(text.length()));
        const FXint fh = font->getFontHeight();
        fill(back, pos_x + w, right - pos_x - w);
        // The separator uses the normal font, which may be lower than a line; the strip below its
        // text would otherwise keep old pixels.
        if (fh < lh) {
            dc.setForeground(back);
            dc.fillRectangle(pos_x, y0 + fh, w, lh - fh);
        }
        return;
    }

    const uint32_t bpl = bytesPerLine();
    const uint32_t size = sectorSize();
    const FXint ascent = editor().fixed_font->getFontAscent();
    dc.setTextFont(editor().fixed_font);
    char label[8];
    // The mask holds the label to four digits and a colon, the five cells copied below.
    std::snprintf(label, sizeof label, "%04X:", unsigned(place.offset & 0xFFFF));
    char16_t wide[5];
    for (int i = 0; i < 5; ++i) wide[i] = char16_t(label[i]);
    cell_text(pos_x, wide, 5, gray, back, ascent);
    fill(back, pos_x + 5 * cw, 2 * cw);

    const shown_bytes bytes = bytesOf(place.sector);
    // One chore serves all lines that lack bytes, so nothing is queued while one is pending.
    if (!bytes.bytes && !readChore) readChore = sve_current_ui().addChore(this, ID_READ_CHORE);
    const uint32_t n = std::min(bpl, size - place.offset);
    auto is_selected = [&](uint32_t offset) {
        if (!selection) return false;
        // Sector and offset are packed into one number so that a plain comparison orders them
        // across sectors: sector 2, offset 0 comes after sector 1, offset 511.
        const uint64_t at = (uint64_t(place.sector) << 32) | offset;
        const uint64_t from = (uint64_t(selection->prevSector) << 32) | selection->prevOffset;
        const uint64_t to = (uint64_t(selection->sector) << 32) | selection->offset;
        return at >= from && at <= to;
    };
    auto changed = [&](uint32_t offset) { return bytes.cached && bytes.cached->isByteModified(offset); };
    auto text_colour = [&](uint32_t offset) {
        if (!bytes.readable) return red;
        return changed(offset) ? green : fore;
    };
    const bool cursor_here = cursor->sector == place.sector && cursor->offset >= place.offset &&
                             cursor->offset < place.offset + n;

    // The hex pane.
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = place.offset + i;
        const FXint x = pos_x + (hex_start + 3 * FXint(i)) * cw;
        if (!bytes.bytes) {
            fill(back, x, 2 * cw);
        } else {
            char hex[3] = {'?', '?', 0};
            if (bytes.readable) std::snprintf(hex, sizeof hex, "%02X", bytes.bytes[offset]);
            const char16_t digits[2] = {char16_t(hex[0]), char16_t(hex[1])};
            const FXColor tc = text_colour(offset);
            // Selection goes before the cursor, so a selected byte under the cursor shows no
            // inverted digit. A changed byte stays green on the blue band.
            if (is_selected(offset)) {
                cell_text(x, digits, 2, changed(offset) ? tc : back, blue, ascent);
            } else if (cursor_here && !cursor->textPane && cursor->offset == offset) {
                const int inverted = cursor->lowNibble ? 1 : 0;
                for (int d = 0; d < 2; ++d) {
                    const bool inv = d == inverted;
                    cell_text(x + d * cw, digits + d, 1, inv ? back : tc, inv ? tc : back, ascent);
                }
            } else {
                cell_text(x, digits, 2, tc, back, ascent);
            }
        }
        // The blank after the byte joins a selection band only between two
        // selected bytes.
        const bool band = i + 1 < n && bytes.bytes && is_selected(offset) && is_selected(offset + 1);
        if (i + 1 < n) fill(band ? blue : back, x + 2 * cw, cw);
    }
    // The hex pane ends after the n bytes of this line, while the text starts where a full line
    // has it, so a short last line stays aligned. With 8 of 24 bytes, cells 30 to 79 are blanked.
    const FXint hex_end = pos_x + (hex_start + 3 * FXint(n) - 1) * cw;
    const FXint text_start = pos_x + (3 * FXint(bpl) + 8) * cw;
    fill(back, hex_end, text_start - hex_end);

    // The text pane.
    auto* host = static_cast<sve_switcher*>(switcher);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t offset = place.offset + i;
        const FXint x = text_start + FXint(i) * cw;
        if (!bytes.bytes) {
            fill(back, x, cw);
            continue;
        }
        const uint8_t value = bytes.readable ? bytes.bytes[offset] : uint8_t('?');
        char16_t c = u'.';
        // Values below 0x20 stay dots without being decoded, as do bytes the code page cannot
        // decode.
        if (value >= 0x20) {
            char16_t decoded = 0;
            if (codepage_decode_byte(host->converter, decoded, value) && printable(decoded)) c = decoded;
        }
        const FXColor tc = text_colour(offset);
        if (is_selected(offset))
            cell_text(x, &c, 1, changed(offset) ? tc : back, blue, ascent);
        else if (cursor_here && cursor->textPane && cursor->offset == offset)
            cell_text(x, &c, 1, back, tc, ascent);
        else
            cell_text(x, &c, 1, tc, back, ascent);
    }
    const FXint text_end = text_start + FXint(n) * cw;
    fill(back, text_end, right - text_end);
}
