// The disk browser's icons and item colours, shared by every disk browser
// of the process.
#include "toolkit/FXApp.h"
#include "toolkit/FXIcon.h"
#include "toolkit/FXRegistry.h"
#include "views/FXQDaBrowser.h"

namespace {

struct colour_setting {
    const char16_t* key;
    FXColor fallback;
};

// 0xAABBGGRR, in the order of the colour indices.
constexpr colour_setting colour_settings[FXQDaBrowser::COLOR_COUNT] = {
    {u"COLOR_PRIMARY", 0xff00ccff},
    {u"COLOR_LOGICAL", 0xffcc6666},
    {u"COLOR_UNALLOC", 0xff33cc66},
    {u"COLOR_UNSUPPORTED", 0xff666666},
};

FXColor itemColors[FXQDaBrowser::COLOR_COUNT] = {0xff00ccff, 0xffcc6666, 0xff33cc66, 0xff666666};

struct icon_table {
    FXIcon* icons[FXQDaBrowser::ICON_COUNT] = {};
    FXApp* app = nullptr;
};

icon_table& iconTable() {
    static icon_table table;
    return table;
}

// Rows of the icon table.
enum : FXint {
    row_computer = 0,
    row_disk = 1,
    row_primary = 2,
    row_active = 3,
    row_hidden_primary = 4,
    row_logical = 5,
    row_hidden_logical = 6,
    row_free = 7,
    row_extended = 8,
};

}  // namespace

void FXQDaBrowser::readColors(FXApp* a) {
    for (FXint i = 0; i < COLOR_COUNT; ++i) {
        const colour_setting& s = colour_settings[i];
        // Read as a signed number: an opaque colour is kept as a negative
        // decimal, and a larger hexadecimal text reads as the largest int.
        itemColors[i] = a && a->getRegistry()
                            ? FXColor(a->reg().readIntEntry(u"SETTINGS", s.key, FXint(s.fallback)))
                            : s.fallback;
    }
}

FXColor FXQDaBrowser::getColor(FXint index) {
    return index >= 0 && index < COLOR_COUNT ? itemColors[index] : FXColor(0);
}

void FXQDaBrowser::setItemColor(FXint index, FXColor color) {
    if (index < 0 || index >= COLOR_COUNT || itemColors[index] == color) return;
    itemColors[index] = color;
    notifyAllBrowsers(CHANGED_COLORS);
}

FXColor FXQDaBrowser::getItemColor(const FXQBrowserItem* item) {
    const FXint kind = item ? item->getKind() : 0;
    if (kind == DA_PRIMARY) return itemColors[COLOR_PRIMARY];
    if (kind >= DA_LOGICAL) return itemColors[COLOR_LOGICAL];
    if (kind == DA_FREE) return itemColors[COLOR_UNALLOCATED];
    return itemColors[COLOR_UNSUPPORTED];
}

FXIcon* FXQDaBrowser::getItemIcon(const FXQBrowserItem* item, FXint size) {
    const auto* da = dynamic_cast<const FXQDaBrowserItem*>(item);
    FXint row = row_computer;
    if (da) {
        // Whether a region is hidden or active is read when it loads.
        if (da->kind >= DA_HOLDER) const_cast<FXQDaBrowserItem*>(da)->load();
        const bool hidden = (da->flags & DAITEM_HIDDEN) != 0;
        switch (da->kind) {
        case DA_DISK: row = row_disk; break;
        case DA_PRIMARY:
            row = hidden ? row_hidden_primary : (da->flags & DAITEM_ACTIVE) ? row_active : row_primary;
            break;
        case DA_HOLDER:
        case DA_UNSUPPORTED:
        case DA_LOGICAL: row = hidden ? row_hidden_logical : row_logical; break;
        case DA_FREE: row = row_free; break;
        case DA_EXTENDED: row = row_extended; break;
        default: break;
        }
    }
    if (size < ICON_SMALL || size > ICON_LARGE) return nullptr;
    return iconFor(3 * row + size);
}

FXIcon* FXQDaBrowser::getItemOpenIcon(const FXQBrowserItem* item, FXint size) { return getItemIcon(item, size); }

FXIcon* FXQDaBrowser::iconFor(FXint index) {
    if (index < 0 || index >= ICON_COUNT) return nullptr;
    icon_table& table = iconTable();
    FXIcon*& icon = table.icons[index];
    const IconPicture& picture = iconPictures[index];
    if (!icon && picture.data && getApp()) {
        // Three-state strips whose transparent pixels are black, looked up
        // by their data; the large computer pictures hold one frame. Not
        // marked opaque: an opaque icon has an empty shape and draws as
        // nothing.
        const FXuint options = index == 1 || index == 2 ? 0u : FXuint(IMAGE_THREESTATE);
        icon = getApp()->createIcon(picture.data, picture.size, options, 0xff000000);
        table.app = getApp();
    }
    return icon;
}

void FXQDaBrowser::releaseIcons() {
    icon_table& table = iconTable();
    for (FXIcon*& icon : table.icons) {
        if (icon && table.app) table.app->releaseImage(icon);
        icon = nullptr;
    }
    table.app = nullptr;
}

// FXQDaBrowser::iconPictures is defined in the source that tools/artwork
// draws (disk_browser_icon_artwork.cpp in the build tree).
