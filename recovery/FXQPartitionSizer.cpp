/*
 * Shows and edits where a new partition lies in its free area. Each setter writes a begin or size
 * to the model and then has propagateChanges read the whole create context back, so the bar shows
 * what the model made of the value and not what was asked for. The range bar counts in steps from
 * the first free sector, while the cell that paints the bar holds absolute sectors.
 */
#include "recovery/FXQPartitionSizer.h"

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "recovery/partition_colors.h"
#include "toolkit/FXFont.h"

FXIMPLEMENT(FXQPartitionSizer, FXQFollowBox, NULL, 0)

namespace {

constexpr FXint BAR_MIN_WIDTH = 24;

FXuint get32(std::uint32_t code) { return FXuint(model_get(code)); }

FXbool contextFilled() { return model_get(api_is_context_filled) != 0; }

}  // namespace

FXQPartitionSizer::FXQPartitionSizer()
    : cell(new FXQPartitionViewItem),
      kindColors{partitionDefaultColor(0), partitionDefaultColor(1), partitionDefaultColor(2)} {}

FXQPartitionSizer::FXQPartitionSizer(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y,
                                     FXint w, FXint h, FXint pl, FXint pr, FXint pt, FXint pb)
    : FXQFollowBox(p, tgt, sel, opts, x, y, w, h, pl, pr, pt, pb),
      cell(new FXQPartitionViewItem),
      kindColors{partitionDefaultColor(0), partitionDefaultColor(1), partitionDefaultColor(2)} {
    readColors();
}

FXQPartitionSizer::~FXQPartitionSizer() {
    // Needed when the sizer goes without a destroy call; the flag keeps the images from being
    // released twice.
    if (holdsImages) releasePartitionImages(getApp());
    holdsImages = FALSE;
    delete cell;
    cell = fxInvalidPointer<FXQPartitionViewItem>();
}

void FXQPartitionSizer::create() {
    if (font) font->create();
    if (!holdsImages) {
        acquirePartitionImages(getApp());
        holdsImages = TRUE;
    }
    FXQFollowBox::create();
}

void FXQPartitionSizer::destroy() {
    if (holdsImages) {
        releasePartitionImages(getApp());
        holdsImages = FALSE;
    }
    FXQFollowBox::destroy();
}

void FXQPartitionSizer::layout() {
    FXQFollowBox::layout();
    flags &= ~FLAG_DIRTY;
}

FXint FXQPartitionSizer::getDefaultHeight(FXint) {
    const FXFont* f = getFont();
    return 2 * (f ? f->getFontHeight() : 0) + 24;
}

FXint FXQPartitionSizer::getMinBarWidth() { return BAR_MIN_WIDTH; }

void FXQPartitionSizer::drawBar(FXDCWindow& dc, FXint x, FXint y, FXint w, FXint h) {
    if (w <= 0 || h <= 0) return;
    // A free area of no sectors places no bar: its place is track.
    if (range == 0) {
        drawTrack(dc, x, y, w, h);
        return;
    }
    cell->draw(dc, getFont(), x, y, w, h, TRUE, NULL, NULL);
}

// The end lies one past the last step. With a step of 1, a free area from sector 2048 and a
// partition of 1000 sectors at 6144, begin becomes 4096 and end 5096.
void FXQPartitionSizer::propagateChanges(FXuint) {
    if (!contextFilled()) return;
    cell->refresh(TRUE);
    const double bytes = double(cell->sizeBytes());
    cell->sizeUnit = size_unit_for_value(bytes, 0);
    cell->sizeDigits = size_fraction_digits(bytes, cell->sizeUnit, 1000);
    sectorsPerStep = 1;
    const FXuint step = FXuint(sectorsPerStep);
    const FXuint freeBegin = get32(api_free_begin);
    // Set as they are: the model has placed the partition already.
    range = get32(api_free_size) / step;
    begin = cell->begin / step - freeBegin / step;
    end = begin + cell->size / step;
    minLength = get32(api_minimum) / step;
    maxLength = get32(api_maximum) / step;
    // Must follow the cell's refresh, since the colour depends on what kind of region the cell now
    // describes.
    applyKindColor();
    recalc();
    update();
}

// FALSE tells the caller that the context is not filled after the write; the bar then keeps its
// old values.
FXbool FXQPartitionSizer::written() {
    if (!contextFilled()) return FALSE;
    propagateChanges(~0u);
    return TRUE;
}

FXbool FXQPartitionSizer::setBegin(FXuint v) {
    model_set(api_begin, get32(api_free_begin) + v * FXuint(sectorsPerStep));
    return written();
}

FXbool FXQPartitionSizer::setEnd(FXuint v) {
    const FXuint step = FXuint(sectorsPerStep);
    // The test keeps the unsigned difference from wrapping. With begin 200, a v of 500 gives 300
    // steps, and a v of 200 or less gives one.
    model_set(api_size, v > begin ? (v - begin) * step : step);
    return written();
}

void FXQPartitionSizer::setLength(FXuint length) {
    model_set(api_size, length * FXuint(sectorsPerStep));
    written();
}

FXbool FXQPartitionSizer::finishDrag() {
    // Only begin is written; the size stays as the model has it.
    model_set(api_begin, get32(api_free_begin) + begin * FXuint(sectorsPerStep));
    propagateChanges(~0u);
    return TRUE;
}

void FXQPartitionSizer::readColors() {
    for (FXint i = 0; i < 3; ++i) setKindColor(i, readPartitionColor(i));
    applyKindColor();
}

void FXQPartitionSizer::setKindColor(FXint which, FXColor color) {
    if (which >= 0 && which < 3) kindColors[which] = color;
}

void FXQPartitionSizer::applyKindColor() {
    const FXColor c = kindColors[partitionColorKind(*cell)];
    // An unchanged colour causes no repaint.
    if (c == cell->color) return;
    cell->setColor(c);
    update();
}
