/*
 * Pairs a caption with a colour well for one kind of disk area and hands a colour picked there to
 * the browser class. The constructor reads the current colour and onCmdColor writes the new one
 * through static calls, so neither needs the stored browser pointer.
 */
#include "views/FXQDaColorControl.h"

#include <cstdint>

#include "framework/display_messages.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXLabel.h"
#include "views/FXQDaBrowser.h"

namespace {

// The label of each kind, by message number; unsupported areas have none.
constexpr std::uint32_t kind_labels[FXQDaBrowser::COLOR_COUNT] = {774, 773, 775, 0};

FXWString labelFor(FXint kind) {
    // The bounds test keeps an unknown kind from reading past the table.
    if (kind < 0 || kind >= FXQDaBrowser::COLOR_COUNT) return FXWString();
    return kind_labels[kind] ? displayString(kind_labels[kind]) : FXWString();
}

}  // namespace

FXDEFMAP(FXQDaColorControl) FXQDaColorControlMap[] = {
    FXMAPFUNC(SEL_COMMAND, FXQDaColorControl::ID_COLORWELL, FXQDaColorControl::onCmdColor),
};

FXIMPLEMENT(FXQDaColorControl, FXHorizontalFrame, FXQDaColorControlMap, ARRAYNUMBER(FXQDaColorControlMap))

FXQDaColorControl::FXQDaColorControl(FXComposite* p, FXQDaBrowser* b, FXint k, FXuint opts)
    : FXHorizontalFrame(p, opts, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4), browser(b), kind(k) {
    label = new FXLabel(this, labelFor(kind), nullptr, 0x8424, 0, 0, 0, 0, 2, 2, 2, 2);
    well = new FXColorWell(this, FXQDaBrowser::getColor(kind), this, ID_COLORWELL, 0x20, 0, 0, 0, 0, 2, 2, 2, 2);
}

// The well passes the colour value itself in the pointer argument, not an address.
FXint FXQDaColorControl::onCmdColor(FXObject*, FXSelector, void* ptr) {
    FXQDaBrowser::setItemColor(kind, static_cast<FXColor>(reinterpret_cast<std::uintptr_t>(ptr)));
    return 1;
}
