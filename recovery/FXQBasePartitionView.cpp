/*
 * Holds the cells of one disk's regions and fills them by walking the disk model's sorted list.
 * The model is one shared cursor, so reload saves its position, moves it and puts it back. The
 * cells belong to the view and are deleted with it. Colours take a separate path: a settings
 * change goes through the list of live views to each one's readColors, and recolorItems then
 * repaints the cells whose colour differs.
 */
#include "recovery/FXQBasePartitionView.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "recovery/partition_colors.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRegistry.h"

namespace {

// Walks the sorted list of the current sort disk from its first holder;
// false after the last.
bool nextSorted() {
    // A holder of 0 stands both before the first entry and after the last, so set api_holder to 0
    // before a walk.
    model_set(api_next_sort, 0);
    return model_get(api_holder) != 0;
}

// The views that exist, so that a colour picked in the settings reaches
// every one on the screen. GUI thread only.
std::vector<FXQBasePartitionView*>& liveViews() {
    static std::vector<FXQBasePartitionView*> views;
    return views;
}

}  // namespace

FXQBasePartitionView::FXQBasePartitionView()
    : items(nullptr), disk(0), count(0), capacity(0), current(-1),
      colors{partitionDefaultColor(0), partitionDefaultColor(1), partitionDefaultColor(2)} {
    liveViews().push_back(this);
}

FXQBasePartitionView::~FXQBasePartitionView() {
    // Without this, readColorsEverywhere would call into a destroyed view.
    std::erase(liveViews(), this);
    clearItems();
}

void FXQBasePartitionView::readColorsEverywhere() {
    for (FXQBasePartitionView* view : liveViews()) view->readColors();
}

void FXQBasePartitionView::clearItems() {
    for (FXint i = 0; i < count; ++i) delete items[i];
    std::free(items);
    items = nullptr;
    count = capacity = 0;
    current = -1;
}

void FXQBasePartitionView::setItemCount(FXint n) {
    // The array grows while one slot is still spare: the first append asks for 1 and gets 5 slots,
    // and the append that makes 5 cells grows it to 9.
    if (n >= capacity) {
        const FXint grown = n + 4;
        auto* bigger = static_cast<FXQPartitionViewItem**>(std::calloc(size_t(grown), sizeof *items));
        if (!bigger) throw std::bad_alloc();
        for (FXint i = 0; i < count; ++i) bigger[i] = items[i];
        // Only the old pointer array is freed; the cells themselves live on in the new one.
        std::free(items);
        items = bigger;
        capacity = grown;
    }
    count = n;
}

void FXQBasePartitionView::appendItem(FXQPartitionViewItem* item) {
    setItemCount(count + 1);
    items[count - 1] = item;
}

void FXQBasePartitionView::reload() {
    // The disk settings are saved before they are switched, while the current object and holder
    // are saved after. The restore at the end runs the other way round, disks last. With disk 0
    // the walk uses whatever sort disk the model already has.
    const std::uint64_t savedDisk = model_get(api_cur_disk), savedSort = model_get(api_sort_disk);
    if (disk) {
        model_set(api_cur_disk, disk);
        model_set(api_sort_disk, disk);
    }
    const std::uint64_t savedCurrent = model_get(api_current), savedHolder = model_get(api_holder);
    model_set(api_holder, 0);
    // The unit and digits are those of the largest region, so that the
    // digits of a small region in a smaller unit do not cut the large
    // one's.
    std::uint64_t largest = 0;
    while (nextSorted()) {
        // Only partitions and free regions count towards the largest size; other holders still get
        // a cell in the second walk.
        if (!model_get(api_is_partition) && !model_get(api_is_free)) continue;
        // The product needs 64 bits: 512-byte sectors times 16777216 sectors is 8589934592 bytes,
        // beyond a 32-bit value.
        const std::uint64_t bytes = std::uint64_t(std::uint32_t(model_get(api_sector_size))) *
                                    std::uint32_t(model_get(api_size));
        largest = std::max(largest, bytes);
    }
    const FXint unit = size_unit_for_value(double(largest), 0);
    const FXint digits = size_fraction_digits(double(largest), unit, 1000);
    // The first walk ended at holder 0, and the second must start from there too.
    model_set(api_holder, 0);
    while (nextSorted()) {
        FXQPartitionViewItem* item = createItem();
        item->refresh(FALSE);
        item->sizeUnit = unit;
        item->sizeDigits = digits;
        // Cells are added after those already held.
        appendItem(item);
    }
    model_set(api_current, savedCurrent);
    model_set(api_holder, savedHolder);
    model_set(api_cur_disk, savedDisk);
    model_set(api_sort_disk, savedSort);
    recolorItems();
}

// The caller owns the returned id and must delete it; an index out of range gives null.
FXQPartitionItemId* FXQBasePartitionView::createItemId(FXint index) const {
    if (index < 0 || index >= count) return nullptr;
    const FXQPartitionViewItem* item = items[index];
    return newPartitionItemId(item->describesPartition(), item->id, item->disk, item->begin);
}

FXint FXQBasePartitionView::findItemIndex(const FXQPartitionItemId& id) const {
    for (FXint i = 0; i < count; ++i) {
        // An id is built for each cell and compared through equals, so cells match by what they
        // identify and not by address. No match gives -1.
        std::unique_ptr<FXQPartitionItemId> mine(createItemId(i));
        if (mine && mine->equals(id)) return i;
    }
    return -1;
}

FXint FXQBasePartitionView::nextSelectedItem(FXint index) const {
    // The search begins after index, so pass -1 to include the first cell and the last result to
    // go on.
    for (FXint i = index + 1; i < count; ++i)
        if (items[i]->isSelected()) return i;
    return -1;
}

FXbool FXQBasePartitionView::isSelectable(FXuint options, const FXQPartitionViewItem* item) const {
    // The mark is a further condition: a marked cell must still be of a kind the options allow. A
    // cell that is neither a partition nor free space is refused whatever the options.
    if ((options & PARTITIONVIEW_MARKEDONLY) && !item->marked) return FALSE;
    if (item->describesPartition())
        return (options & ((item->flags & PI_PRIMARY) ? PARTITIONVIEW_PRIMARY : PARTITIONVIEW_LOGICAL)) != 0;
    return (item->flags & PI_FREE) && (options & PARTITIONVIEW_FREE);
}

void FXQBasePartitionView::readColors() {
    for (FXint i = 0; i < 3; ++i) setPartitionColor(i, readPartitionColor(i));
    // Also needed when no colour changed, because setPartitionColor then returns early and cells
    // with an outdated colour would keep it.
    recolorItems();
}

void FXQBasePartitionView::setPartitionColor(FXint which, FXColor color) {
    if (which < 0 || which > 2 || colors[which] == color) return;
    colors[which] = color;
    recolorItems();
}

std::vector<FXint> FXQBasePartitionView::recolorItems() {
    std::vector<FXint> changed;
    for (FXint i = 0; i < count; ++i) {
        FXQPartitionViewItem* item = items[i];
        // The kind is used directly as an index into the three colours, so partitionColorKind has
        // to stay within 0 to 2.
        const FXColor c = colors[partitionColorKind(*item)];
        if (c == item->color) continue;
        item->setColor(c);
        updateItem(i);
        changed.push_back(i);
    }
    return changed;
}
