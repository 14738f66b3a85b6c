/*
 * Paints the cells of a partition row and works out how wide each of them is. A cell's face is
 * rendered once into an off-screen image and copied from there on later draws; a new size, a new
 * colour or a refresh drops that image, and the next draw renders it again. The selection, focus
 * and highlight marks go over the copy on each draw, so changing them needs no new face. The
 * pictures behind the faces are shared by the whole process and counted by user: acquire them
 * before drawing and release them once per acquire. Without them, painting uses plain fills or
 * leaves the part out.
 */
#include "recovery/FXQPartitionViewItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "files/text/formatting.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXRectangle.h"
#include "toolkit/fxskin.h"
#include "toolkit/fox/FXPNGImage.h"
#include "recovery/partition_icons.h"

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

constexpr FXColor TEXT_COLOR = 0xff560000;
constexpr FXBlendOptions BLEND = {1, 0, 0, 0};

// Negative extents become 0, so a cell narrower than its insets yields an empty rectangle: at w =
// 4 the band's w - 6 = -2 turns into 0. All four values are narrowed to FXshort and must fit it.
FXRectangle rect(FXint x, FXint y, FXint w, FXint h) {
    return FXRectangle(FXshort(x), FXshort(y), FXshort(std::max(0, w)), FXshort(std::max(0, h)));
}

// One channel of colour c laid at alpha a over under.
FXuint mixed(FXuint c, FXuint under, FXuint a) { return (c * a + under * (255 - a) + 127) / 255; }

// The band: the cell's colour in the band mask's shape. Inside, the colour
// exactly; at the corners the mask's alpha lays it over what the cell holds
// there, so that its clear pixels show the panel and the half-clear ones mix.
void fillBand(FXDCWindow& dc, const FXRectangle& band, FXColor c) {
    const FXQIconPicture& p = fxqPartitionCellPictures[CELL_BAND_MASK];
    // IMAGE_KEEP holds the decoded pixels on the client side, where getPixel below reads their
    // alpha.
    FXPNGImage mask(FXApp::instance(), p.data, p.size, IMAGE_ALPHA | IMAGE_KEEP | IMAGE_NEAREST);
    // A corner is a quarter of the mask, cut to half the band so that opposite corners never
    // overlap: a band 5 pixels wide gets corners at most 2 wide.
    const FXint cw = std::min(mask.getWidth() / 2, band.w / 2), ch = std::min(mask.getHeight() / 2, band.h / 2);
    struct corner_pixel {
        FXint x, y;
        FXColor colour;
    };
    // Corner colours are worked out in full before anything is drawn, because they depend on the
    // pixels that the fill below overwrites.
    std::vector<corner_pixel> corners;
    for (FXint y = 0; y < 2 * ch; ++y)
        for (FXint x = 0; x < 2 * cw; ++x) {
            // The left half of the loop reads the mask's first cw columns, the right half its last
            // cw. With a mask 10 wide and cw = 3, x = 3 reads column 10 - 6 + 3 = 7. Rows work the
            // same way, and bx and by apply the same mapping to the band.
            const FXint mx = x < cw ? x : mask.getWidth() - 2 * cw + x;
            const FXint my = y < ch ? y : mask.getHeight() - 2 * ch + y;
            const FXuint a = FXALPHAVAL(mask.getPixel(mx, my));
            // Fully opaque pixels need no mixing; the plain fill already gives them the right
            // colour.
            if (a == 255) continue;
            const FXint bx = band.x + (x < cw ? x : band.w - 2 * cw + x);
            const FXint by = band.y + (y < ch ? y : band.h - 2 * ch + y);
            const FXColor under = dc.getPixel(bx, by);
            // Adding 127 before the division by 255 rounds to the nearest value: 200 over 100 at
            // alpha 128 is (25600 + 12700 + 127) / 255 = 150.
            corners.push_back({bx, by,
                               FXRGB(mixed(FXREDVAL(c), FXREDVAL(under), a), mixed(FXGREENVAL(c), FXGREENVAL(under), a),
                                     mixed(FXBLUEVAL(c), FXBLUEVAL(under), a))});
        }
    dc.setForeground(c);
    dc.fillRectangle(band.x, band.y, band.w, band.h);
    for (const corner_pixel& q : corners) {
        dc.setForeground(q.colour);
        dc.fillRectangle(q.x, q.y, 1, 1);
    }
}

// The partition images, shared by every view and sizer of the process.
FXint imageUsers = 0;
FXImage* images[CELL_PICTURE_COUNT] = {};
// Indexed like fxqPartitionCellPictures, so reordering the pictures means reordering these too.
constexpr FXuint IMAGE_OPTIONS[CELL_PICTURE_COUNT] = {0x14, 0x2C, 0x0C, 0x0C, 0x0C, 0x14, 0x0C, 0x14};

}  // namespace

void acquirePartitionImages(FXApp* app) {
    // The count rises even when the images exist already, so every acquire needs its own release.
    if (imageUsers++ > 0) return;
    for (FXint i = 0; i < CELL_PICTURE_COUNT; ++i) {
        const FXQIconPicture& p = fxqPartitionCellPictures[i];
        images[i] = app->createImage(p.data, p.size, IMAGE_OPTIONS[i]);
        if (images[i] && !images[i]->id()) images[i]->create();
    }
}

void releasePartitionImages(FXApp* app) {
    // A release with no user left is ignored, which keeps the count from going negative. Only the
    // step from 1 to 0 frees the images.
    if (imageUsers == 0 || --imageUsers > 0) return;
    for (FXImage*& image : images) {
        if (image) app->releaseImage(image);
        image = NULL;
    }
}

FXImage* partitionImage(FXint which) {
    if (which < 0 || which >= CELL_PICTURE_COUNT) return NULL;
    FXImage* image = images[which];
    // An image that has no id yet counts as absent, so callers take their fallback instead of
    // drawing from it.
    return image && image->id() ? image : NULL;
}

FXint partitionImageUsers() { return imageUsers; }

FXQPartitionViewItem::FXQPartitionViewItem()
    : x(0), y(0), width(0), height(0), state(0), color(0), picture(NULL), stale(TRUE) {}

FXQPartitionViewItem::~FXQPartitionViewItem() { dropPicture(); }

FXbool FXQPartitionViewItem::isShown() const { return describesPartition() || (flags & PI_FREE) != 0; }

void FXQPartitionViewItem::refresh(FXbool wholeRange) {
    // The label, type, size and used space in the face come from the data reloaded here, so the
    // face goes even if nothing turns out to differ.
    FXQPartitionItem::refresh(wholeRange);
    dropPicture();
}

void FXQPartitionViewItem::setGeometry(FXint nx, FXint ny, FXint w, FXint h) {
    x = nx;
    y = ny;
    // Compared before the new size is stored. A cell that only moves keeps its face, since the
    // face is painted from its own origin.
    if (w != width || h != height) dropPicture();
    width = w;
    height = h;
}

void FXQPartitionViewItem::setColor(FXColor c) {
    if (c == color) return;
    color = c;
    dropPicture();
}

FXint FXQPartitionViewItem::usedBarWidth(FXint w) const {
    if (!describesPartition() || size == 0 || w <= 6) return 0;
    // Free space at or above the size counts as nothing in use, which also keeps the unsigned
    // subtraction from wrapping. With size 1000, 250 free and w = 106, the bar is 750 * (100 /
    // 1000) = 75 pixels.
    const std::uint64_t inUse = freeSectors >= size ? 0 : std::uint64_t(size) - freeSectors;
    return FXint(std::trunc(double(inUse) * (double(w - 6) / double(size))));
}

FXWString FXQPartitionViewItem::labelPart() const {
    icu::UnicodeString out;
    // Label "Data" with letter D gives "Data (D:)", no label gives "D:", and neither gives an
    // empty text. A letter of 0 means none.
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
        // With a letter, the uncut text ends in a colon or a bracket, so a trailing "..." proves
        // that it was cut: "Archive (D:)" becomes "D:". The letter is not measured again; the clip
        // in paintFace bounds it.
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

void FXQPartitionViewItem::dropPicture() {
    delete picture;
    picture = NULL;
    stale = TRUE;
}

void FXQPartitionViewItem::paintFace(FXDCWindow& dc, FXFont* font, FXint w, FXint h, FXbool withText) {
    ++renderCount;
    const FXbool disabled = !isEnabled();
    FXImage* frame = partitionImage(CELL_FRAME_SKIN);
    if (frame) {
        // The skin stacks two looks: the upper half is for enabled cells, the lower for disabled
        // ones. The band frame and the used bar are split the same way.
        const FXint t = frame->getHeight() / 2;
        fxdrawskin(dc, rect(0, 0, w, h), frame, rect(0, disabled ? t : 0, frame->getWidth(), t), SKIN_ALL);
    } else {
        dc.setForeground(disabled ? FXRGB(200, 200, 200) : FXRGB(240, 240, 232));
        dc.fillRectangle(0, 0, w, h);
    }
    // The band in the mask's shape, the frame over it.
    const FXRectangle band = rect(2, 1, w - 6, 14);
    if (partitionImage(CELL_BAND_MASK)) {
        fillBand(dc, band, color);
    } else {
        dc.setForeground(color);
        dc.fillRectangle(band.x, band.y, band.w, band.h);
    }
    dc.setBackground(FXApp::instance()->getBaseColor());
    if (FXImage* bandFrame = partitionImage(CELL_BAND_FRAME_SKIN)) {
        const FXint t = bandFrame->getHeight() / 2;
        fxdrawskinblend(dc, band, bandFrame, rect(0, disabled ? t : 0, bandFrame->getWidth(), t));
    }
    FXImage* error = partitionImage(CELL_ERROR_MARK);
    if (describesPartition() && fsError != 0 && error) dc.drawImageBlend(error, 2, 2, BLEND);
    const FXint used = usedBarWidth(w);
    if (used > 0) {
        if (FXImage* bar = partitionImage(CELL_USED_BAR_SKIN)) {
            const FXint t = bar->getHeight() / 2;
            // The bar starts at 3 and is at most w - 6 wide, so a full partition still leaves 3
            // pixels free on both sides.
            fxdrawskin(dc, rect(3, 16, used, h - 22), bar, rect(0, disabled ? t : 0, bar->getWidth(), t), SKIN_ALL);
        }
    }
    if (withText && font) {
        dc.setTextFont(font);
        dc.setClipRectangle(6, 19, std::max(0, w - 12), std::max(0, h - 22));
        FXWString line1, line2;
        textLines(font, w, line1, line2);
        dc.setForeground(TEXT_COLOR);
        // drawText takes the baseline, so the ascent is added to the top of the clip area at 19.
        const FXint base = 19 + font->getFontAscent();
        dc.drawText(6, base, line1.getBuffer(), FXuint(line1.length()));
        dc.drawText(6, base + font->getFontHeight(), line2.getBuffer(), FXuint(line2.length()));
        dc.clearClipRectangle();
    }
}

void FXQPartitionViewItem::draw(FXDCWindow& dc, FXFont* font, FXint x, FXint y, FXint w, FXint h, FXbool withText,
                                FXImage* selectionMark, FXImage* highlightMark) {
    if (w < 1 || h < 1) return;
    // The size asked for here may differ from the cell's own geometry, and the copy below is not
    // scaled, so the picture must match it exactly.
    if (picture && (picture->getWidth() != w || picture->getHeight() != h)) dropPicture();
    if (!picture) {
        picture = new FXImage(FXApp::instance(), NULL, 0, w, h);
        picture->create();
        // This context closes at the end of the block, before the picture serves as the source of
        // drawImage.
        FXDCWindow face(picture);
        paintFace(face, font, w, h, withText);
        stale = FALSE;
    }
    dc.drawImage(picture, x, y);
    if (state & PVI_SELECTED) {
        if (selectionMark) {
            dc.drawImageBlend(selectionMark, x + w - selectionMark->getWidth() - 2, y + 2, BLEND);
        } else if (FXImage* strip = partitionImage(CELL_SELECTION_BAR_SKIN)) {
            fxdrawskin(dc, rect(x, y + h - strip->getHeight() - 1, w, strip->getHeight()), strip,
                       rect(0, 0, strip->getWidth(), strip->getHeight()), SKIN_ALL);
        }
    }
    if (state & PVI_CURRENT) dc.drawFocusRectangle(x + 3, y + 3, w - 9, h - 9);
    if ((state & PVI_HIGHLIGHTED) && highlightMark)
        dc.drawImageBlend(highlightMark, x + w - highlightMark->getWidth() - 2, y + 2, BLEND);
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
    // With sizes 100 and 300 in a width of 248, rest is 248 - 48 = 200; the first cell gets 100 *
    // (200 / 400) + 24 = 74 and the last 248 - 74 = 174. The width must be at least 24 per cell
    // for the last one to keep that minimum too.
    const double rest = std::max(0.0, double(width) - MIN_CELL_WIDTH * n);
    double total = 0;
    for (std::uint64_t s : sizes) total += double(s);
    FXint x = 0;
    for (size_t i = 0; i + 1 < sizes.size(); ++i) {
        // The test on total avoids a division by zero. Three empty sizes in a width of 172 share
        // 100 pixels: 33 + 24 = 57 twice, then 58.
        const double share = total > 0 ? double(sizes[i]) * (rest / total) : rest / n;
        widths[i] = FXint(std::trunc(share)) + MIN_CELL_WIDTH;
        x += widths[i];
    }
    // The last cell absorbs the fractions cut off above, so the widths add up to exactly width.
    widths.back() = width - x;
    return widths;
}
