/*
 * Keeps the key names and default colours in two arrays indexed by the same kind, so that a lookup
 * can pass an entry's own default. The index is not checked: callers must pass 0 to 2.
 */
#include "recovery/partition_colors.h"

#include "recovery/FXQPartitionItem.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXRegistry.h"

namespace {

constexpr FXColor DEFAULT_COLORS[3] = {0xff00ffff, 0xffffaaaa, 0xff00ff00};
const char16_t* const COLOR_KEYS[3] = {u"COLOR_PRIMARY", u"COLOR_LOGICAL", u"COLOR_UNALLOC"};

}  // namespace

const char16_t* partitionColorKey(FXint which) { return COLOR_KEYS[which]; }

FXColor partitionDefaultColor(FXint which) { return DEFAULT_COLORS[which]; }

FXColor readPartitionColor(FXint which) {
    return FXColor(FXApp::instance()->reg().readIntEntry(FXWString(icu::UnicodeString(u"SETTINGS")),
                                                         FXWString(icu::UnicodeString(COLOR_KEYS[which])),
                                                         FXint(DEFAULT_COLORS[which])));
}

FXint partitionColorKind(const FXQPartitionItem& item) {
    // Tested first, so a region with both flags counts as unallocated.
    if (item.flags & PI_FREE) return PARTITION_COLOR_UNALLOC;
    return (item.flags & PI_PRIMARY) ? PARTITION_COLOR_PRIMARY : PARTITION_COLOR_LOGICAL;
}
