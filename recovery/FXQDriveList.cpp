/*
 * Reads the disks of the current computer out of the disk model and shows them as list rows whose
 * capacities share one unit. Reading a disk means making it the model's current one, so the code
 * that walks pushes the model values it will move and pops them at the end. Filling takes two
 * walks: the first settles unit and digits for the whole column, the second makes the rows and
 * replaces the unit each row chose for itself. The rows borrow one icon, which the lists share
 * through a count.
 */
#include "recovery/FXQDriveList.h"

#include "diskmodel/diskmodel.h"
#include "files/text/formatting.h"
#include "framework/FXQList.h"
#include "recovery/partition_icons.h"
#include "recovery/recovery_texts.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXImage.h"

FXIMPLEMENT(FXQDriveListItem, FXQListViewItem, NULL, 0)
FXIMPLEMENT(FXQDriveList, FXQListView, NULL, 0)

namespace {

constexpr FXint NO_DIGIT_LIMIT = -1;  // all bits set: compared unsigned, no limit

// The model gives one less than the sector count. Widening to 64 bits before adding one matters
// for the largest disk: 0xFFFFFFFF becomes 2^32 sectors, which at 512 bytes each is 2 TiB, where
// 32-bit arithmetic would wrap to 0.
std::uint64_t currentCapacity() {
    return (std::uint64_t(std::uint32_t(model_get(api_disk_size1))) + 1) * std::uint32_t(model_get(api_sector_size));
}

// Steps through the disks of the current computer in its own order. The
// walk goes on from the disk it visited, wherever the visit left the
// model's selection.
template <class Visit>
void eachDisk(Visit visit) {
    // Disk 0 stands for "before the first": stepping on from it gives the first disk, and getting
    // 0 back after a step ends the walk. With no disks the visit is not called.
    model_set(api_cur_disk, 0);
    for (;;) {
        model_set(api_disk_next, 0);
        const std::uint64_t disk = model_get(api_cur_disk);
        if (disk == 0) return;
        visit();
        model_set(api_cur_disk, disk);
    }
}

}  // namespace

FXQDriveItem::FXQDriveItem()
    : number(0), disk(0), sectors(0), sectorSize(0), diskMark(0), sizeUnit(0), sizeDigits(0) {}

FXQDriveItem::~FXQDriveItem() {}

void FXQDriveItem::fill() {
    // The current disk is kept as well: giving back a holder of another
    // disk would make that disk current.
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_holder);
    number = FXint(model_get(api_disk_num));
    disk = FXuint(model_get(api_cur_disk));
    // Letters are gathered as bits first, so that the text lists each letter once and in
    // alphabetical order, whatever order the walk meets them in. D followed by C sets bits 3 and
    // 2, mask 0xC, and gives "C:, D:".
    FXuint mask = 0;
    model_set(api_holder, 0);
    for (;;) {
        model_set(api_next_disk, 0);
        if (model_get(api_holder) == 0) break;
        // The subtraction is unsigned, so one test rejects values on both sides of the alphabet: a
        // letter of 0 gives 0xFFFFFFBF, which is not below 26. Without the test the shift could
        // run past the width of the mask.
        const FXuint bit = FXuint(FXuchar(model_get(api_letter))) - 'A';
        if (bit < 26) mask |= 1u << bit;
    }
    FXWString text;
    for (FXuint bit = 0; bit < 26; bit++) {
        if (!(mask & (1u << bit))) continue;
        if (!text.isEmpty()) text.append(u", ", 2);
        text.append(char16_t(u'A' + bit));
        text.append(u':');
    }
    // Sector size and count must both be stored before the unit is chosen, because capacity()
    // multiplies these two fields.
    sectorSize = FXuint(model_get(api_sector_size));
    sectors = std::uint64_t(std::uint32_t(model_get(api_disk_size1))) + 1;
    sizeUnit = size_unit_for_value(double(capacity()), 0);
    sizeDigits = size_fraction_digits(double(capacity()), sizeUnit, 1000);
    diskMark = FXuint(model_get(api_disk_flag)) & 0xFF;
    model_set(api_pop, api_stack_mark);
    letters = text;
}

FXQDriveListItem::FXQDriveListItem(FXIcon* icon) : diskIcon(icon) {}

FXbool FXQDriveListItem::getCellText(FXint id, FXWString& text, FXint) {
    switch (id) {
    case DCOL_NUMBER: text = FXStringVal(number); return TRUE;
    case DCOL_CAPACITY: {
        icu::UnicodeString out;
        format_size(out, double(capacity()), sizeUnit, sizeDigits);
        text = FXWString(out);
        return TRUE;
    }
    case DCOL_LETTERS: text = letters; return TRUE;
    default: return FALSE;
    }
}

FXbool FXQDriveListItem::getCellIcon(FXint id, FXIcon*& icon) {
    if (id != DCOL_NUMBER) return FALSE;
    icon = diskIcon;
    return TRUE;
}

// Sizes are compared in bytes, not by the text shown, so two disks that round to the same text
// still sort by their true size. A row of another class counts as equal.
FXint FXQDriveListItem::compare(FXQListViewItem* other, FXint id) {
    const auto* o = dynamic_cast<FXQDriveListItem*>(other);
    if (!o) return 0;
    switch (id) {
    case DCOL_NUMBER: return number > o->number ? 1 : (number < o->number ? -1 : 0);
    case DCOL_CAPACITY: return capacity() > o->capacity() ? 1 : (capacity() < o->capacity() ? -1 : 0);
    case DCOL_LETTERS: return ::compare(letters, o->letters);
    default: return 0;
    }
}

// The icon is not deleted here, since the other rows and the list still use it; the pointer is
// only made unusable.
FXQDriveListItem::~FXQDriveListItem() { diskIcon = fxInvalidPointer<FXIcon>(); }

FXIcon* FXQDriveList::diskIcon = NULL;
FXint FXQDriveList::listCount = 0;

FXQDriveList::FXQDriveList() {}

FXQDriveList::FXQDriveList(FXComposite* p, FXObject* tgt, FXSelector sel, FXuint opts, FXint x, FXint y, FXint w,
                           FXint h)
    : FXQListView(p, tgt, sel, opts, x, y, w, h) {
    if (listCount++ == 0) {
        diskIcon = getApp()->createIcon(fxqDiskIconPicture.data, fxqDiskIconPicture.size,
                                        IMAGE_THREESTATE | IMAGE_OPAQUE, 0xff000000);
        // A list made while the application is already running gets its icon realised at once;
        // otherwise create() does it later.
        if (diskIcon && getApp()->isInitialized()) diskIcon->create();
    }
}

void FXQDriveList::create() {
    if (diskIcon) diskIcon->create();
    FXQListView::create();
}

FXQListViewItem* FXQDriveList::createItem(const FXWString&, FXIcon*, void*) { return new FXQDriveListItem(diskIcon); }

FXbool FXQDriveList::describeColumn(FXQColumnDescription& desc) {
    struct column {
        std::uint32_t caption;
        FXint width;
        FXuint flags;
    };
    // Indexed directly by column id, so the entries must stay in the order of the DCOL_ values.
    static const column columns[3] = {
        {recovery_message::drive_number, 40, COLUMN_SORTABLE | COLUMN_ALWAYS_SHOWN},
        {recovery_message::drive_capacity, 6, COLUMN_TEXT_RIGHT | COLUMN_STRETCH | COLUMN_SORTABLE},
        {recovery_message::drive_letters, 10, COLUMN_STRETCH},
    };
    if (desc.id >= 0 && desc.id < 3) {
        const column& c = columns[desc.id];
        desc.caption = recoveryText(c.caption);
        desc.width = c.width;
        desc.icon = NULL;
        desc.flags = c.flags;
    }
    return TRUE;
}

void FXQDriveList::fillItems() {
    model_set(api_push, api_stack_mark);
    model_set(api_push, api_cur_disk);
    model_set(api_push, api_sort_disk);
    FXint unit = 0;
    FXint digits = NO_DIGIT_LIMIT;
    eachDisk([&] {
        const double bytes = double(currentCapacity());
        unit = size_unit_for_value(bytes, unit);
        // The limit is compared unsigned: all bits set is no limit.
        const FXint mine = size_fraction_digits(bytes, unit, 1000);
        // The column takes the fewest digits wanted by a disk: answers of 2, 0 and 1 leave 0.
        if (FXuint(mine) < FXuint(digits)) digits = mine;
    });
    eachDisk([&] {
        auto* row = static_cast<FXQDriveListItem*>(createItem(FXWString(), NULL, NULL));
        // fill() sets a unit and digits that suit this disk alone, so the shared values have to be
        // written after it.
        row->fill();
        row->sizeUnit = unit;
        row->sizeDigits = digits;
        appendItem(row);
        // Enabling goes by list index, so the row must be appended first; it is then the last one.
        const FXint index = list->getNumItems() - 1;
        if (row->diskMark == 0)
            list->enableItem(index);
        else
            list->disableItem(index);
    });
    model_set(api_pop, api_stack_mark);
    recalc();
}

void FXQDriveList::createColumns() {
    for (FXint id = DCOL_NUMBER; id <= DCOL_LETTERS; id++) addColumn(id);
}

// An index out of range gives NULL before the list is asked for the item. getItemId and
// selectInModel depend on this to answer "no row".
FXQDriveListItem* FXQDriveList::driveItem(FXint index) const {
    if (index < 0 || index >= list->getNumItems()) return NULL;
    return dynamic_cast<FXQDriveListItem*>(retrieveItem(index));
}

FXQListViewItemId* FXQDriveList::getItemId(FXint index) {
    const FXQDriveListItem* row = driveItem(index);
    return row ? new FXQListViewItemId(FXint(row->disk)) : NULL;
}

// Nothing is pushed here, unlike in fillItems: the moved current disk is the result the caller
// wants. Without a row the model stays as it was.
FXbool FXQDriveList::selectInModel(FXint index) const {
    const FXQDriveListItem* row = driveItem(index);
    if (!row) return FALSE;
    model_set(api_cur_disk, row->disk);
    return TRUE;
}

// The icon belongs to the application's cache: the last list forgets it, so
// that a later application makes its own.
FXQDriveList::~FXQDriveList() {
    if (--listCount == 0 && diskIcon) {
        getApp()->releaseImage(diskIcon);
        diskIcon = NULL;
    }
}
