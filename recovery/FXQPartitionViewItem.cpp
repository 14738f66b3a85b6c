#include "recovery/FXQPartitionViewItem.h"

#include <algorithm>
#include <cmath>

#include "files/text/formatting.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXImage.h"

FXIMPLEMENT(FXQPartitionViewItem, FXObject, NULL, 0)

namespace {

constexpr FXint MIN_CELL_WIDTH = 24;

const char16_t ELLIPSIS[] = u"...";

// The line cut to room pixels; empty when nothing but "..." is left.
FXWString fitted(const FXWString& text, const FXFont* font, FXint room) {
    FXint width = room;
    FXWString out = fxtruncatetext(text, font, width);
    return out == icu::UnicodeString(ELLIPSIS) ? FXWString() : out;
}

FXWString sizeOf(double bytes, FXint unit, FXint digits) {
    icu::UnicodeString out;
    format_size(out, bytes, unit, digits);
    return FXWString(out);
}

}  // namespace

FXQPartitionViewItem::FXQPartitionViewItem()
    : x(0), y(0), width(0), height(0), state(0), color(0), stale(TRUE) {}

FXQPartitionViewItem::~FXQPartitionViewItem() {}

FXbool FXQPartitionViewItem::isShown() const { return describesPartition() || (flags & PI_FREE) != 0; }

void FXQPartitionViewItem::refresh(FXbool wholeRange) {
    FXQPartitionItem::refresh(wholeRange);
    stale = TRUE;
}

void FXQPartitionViewItem::setGeometry(FXint nx, FXint ny, FXint w, FXint h) {
    x = nx;
    y = ny;
    if (w != width || h != height) stale = TRUE;
    width = w;
    height = h;
}

void FXQPartitionViewItem::setColor(FXColor c) {
    if (c == color) return;
    color = c;
    stale = TRUE;
}

FXint FXQPartitionViewItem::usedBarWidth(FXint w) const {
    if (!describesPartition() || size == 0 || w <= 6) return 0;
    const std::uint64_t inUse = freeSectors >= size ? 0 : std::uint64_t(size) - freeSectors;
    return FXint(std::trunc(double(inUse) * (double(w - 6) / double(size))));
}

FXWString FXQPartitionViewItem::labelPart() const {
    icu::UnicodeString out;
    if (label.isEmpty()) {
        if (letter) out.append(char16_t(letter)).append(u':');
    } else {
        out.append(label);
        if (letter) out.append(u" (").append(char16_t(letter)).append(u":)");
    }
    return FXWString(out);
}

FXWString FXQPartitionViewItem::sizeText() const {
    icu::UnicodeString out = sizeOf(double(sizeBytes()), sizeUnit, sizeDigits);
    out.append(u"  ").append(typeText());
    return FXWString(out);
}

FXWString FXQPartitionViewItem::areaSizeText() const {
    return sizeOf(double(sizeBytes()), sizeUnit, -1);
}

void FXQPartitionViewItem::textLines(const FXFont* font, FXint w, FXWString& first, FXWString& second) const {
    const FXint room = w - 16;
    if (describesPartition()) {
        FXint width = room;
        first = fxtruncatetext(labelPart(), font, width);
        if (letter && first.endsWith(icu::UnicodeString(ELLIPSIS))) {
            icu::UnicodeString l;
            first = FXWString(l.append(char16_t(letter)).append(u':'));
        }
        if (first == icu::UnicodeString(ELLIPSIS)) first = FXWString();
        second = fitted(sizeText(), font, room);
    } else {
        first = fitted(typeText(), font, room);
        second = fitted(areaSizeText(), font, room);
    }
}

void FXQPartitionViewItem::draw(FXDCWindow& dc, FXFont* font, FXint x, FXint y, FXint w, FXint h, FXbool withText,
                                FXImage* selectionMark, FXImage* highlightMark) {
    const FXColor textColor = 0xff560000;
    stale = FALSE;
    // Panel, band of the kind's colour, bar of the space in use.
    dc.setForeground(isEnabled() ? FXRGB(236, 236, 228) : FXRGB(200, 200, 200));
    dc.fillRectangle(x, y, w, h);
    dc.setForeground(FXRGB(96, 96, 96));
    dc.fillRectangle(x + w - 1, y, 1, h);
    dc.setForeground(FXRGB(0, 0, 0));
    dc.fillRectangle(x, y + h - 1, w, 1);
    dc.setForeground(color);
    dc.fillRectangle(x + 2, y + 1, w - 6, 14);
    const FXint used = usedBarWidth(w);
    if (used > 0) {
        dc.setForeground(FXRGB(120, 144, 200));
        dc.fillRectangle(x + 3, y + 16, used, h - 22);
    }
    if (withText && font) {
        dc.setTextFont(font);
        dc.setClipRectangle(x + 6, y + 19, std::max(0, w - 12), std::max(0, h - 22));
        FXWString line1, line2;
        textLines(font, w, line1, line2);
        dc.setForeground(textColor);
        const FXint base = y + 19 + font->getFontAscent();
        dc.drawText(x + 6, base, line1.getBuffer(), FXuint(line1.length()));
        dc.drawText(x + 6, base + font->getFontHeight(), line2.getBuffer(), FXuint(line2.length()));
        dc.clearClipRectangle();
    }
    if (state & PVI_SELECTED) {
        if (selectionMark && selectionMark->id()) {
            dc.drawImage(selectionMark, x + w - selectionMark->getWidth() - 2, y + 2);
        } else {
            dc.setForeground(FXRGB(216, 32, 32));
            dc.fillRectangle(x, y + h - 5, w, 4);
        }
    }
    if (state & PVI_CURRENT) dc.drawFocusRectangle(x + 3, y + 3, w - 9, h - 9);
    if ((state & PVI_HIGHLIGHTED) && highlightMark && highlightMark->id())
        dc.drawImage(highlightMark, x + w - highlightMark->getWidth() - 2, y + 2);
}

FXWString FXQPartitionViewItem::tipText() const {
    icu::UnicodeString out = labelPart();
    if (!out.isEmpty()) out.append(u'\n');
    out.append(typeText()).append(u' ').append(sizeOf(double(sizeBytes()), sizeUnit, sizeDigits));
    return FXWString(out);
}

std::vector<FXint> partitionCellWidths(const std::vector<std::uint64_t>& sizes, FXint width) {
    std::vector<FXint> widths(sizes.size(), MIN_CELL_WIDTH);
    if (sizes.empty()) return widths;
    const double n = double(sizes.size());
    const double rest = std::max(0.0, double(width) - MIN_CELL_WIDTH * n);
    double total = 0;
    for (std::uint64_t s : sizes) total += double(s);
    FXint x = 0;
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        const double share = total > 0 ? double(sizes[i]) * (rest / total) : rest / n;
        widths[i] = FXint(std::trunc(share)) + MIN_CELL_WIDTH;
        x += widths[i];
    }
    widths.back() = width - x;
    return widths;
}
