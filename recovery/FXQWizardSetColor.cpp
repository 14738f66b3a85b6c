/*
 * Ties one colour well to a bound colour or to an entry of the settings. storedColor picks the
 * source, and both showValue and readValue compare the well with it, so they agree on what counts
 * as a change. A changed colour goes to the registry and then to the partition views, which read
 * their colours again; the bound colour itself is left as it was.
 */
#include "recovery/FXQWizardSetColor.h"

#include "recovery/FXQBasePartitionView.h"

#include "toolkit/FXApp.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXLabel.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/FXRegistry.h"

namespace {

const FXWString& section() {
    static const FXWString name(icu::UnicodeString(u"SETTINGS"));
    return name;
}

constexpr FXuint LABEL_OPTIONS = JUSTIFY_LEFT | LAYOUT_FILL_X | LAYOUT_RIGHT;
constexpr FXint WELL_WIDTH = 20;

}  // namespace

FXQWizardSetColor::FXQWizardSetColor(FXColor* bound, const FXWString& k, FXColor def, const FXWString& lab,
                                     FXuint opts)
    : FXQWizardBaseSubitem(-1, lab, FXWString(), opts, bound), key(k), defaultColor(def) {}

FXComposite* FXQWizardSetColor::createFrame(FXComposite* parent) {
    // The caller gets its own parent back, so the well joins that frame directly.
    if (label.isEmpty()) return parent;
    return new FXHorizontalFrame(parent, labelFrameLayout, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

void FXQWizardSetColor::createControl(FXComposite* parent, FXObject* target, FXuint selector) {
    new FXLabel(parent, label, NULL, LABEL_OPTIONS, 0, 0, 0, 0, 2, 2, 2, 2);
    control = new FXColorWell(parent, 0, target, selector, options, 0, 0, WELL_WIDTH, 0, 0, 0, 0, 0);
}

FXColorWell* FXQWizardSetColor::well() const { return static_cast<FXColorWell*>(control); }

FXColor FXQWizardSetColor::storedColor() const {
    if (value) return *static_cast<const FXColor*>(value);
    if (key.isEmpty()) return 0;
    // Colours pass through a signed integer: opaque yellow 0xff00ffff is kept as -16711681, and
    // the cast back to FXColor restores the same bits.
    return FXColor(FXApp::instance()->reg().readIntEntry(section(), key, FXint(defaultColor)));
}

void FXQWizardSetColor::showValue() {
    if (!control) return;
    const FXColor stored = storedColor();
    if (stored != well()->getRGBA()) well()->setRGBA(stored);
}

FXbool FXQWizardSetColor::readValue(void*) {
    if (!control) return FALSE;
    const FXColor now = well()->getRGBA();
    // The settings take no entry without a key.
    if (now == storedColor() || key.isEmpty()) return FALSE;
    FXApp::instance()->reg().writeIntEntry(section(), key, FXint(now));
    // The partition views on the screen show the new colour at once.
    FXQBasePartitionView::readColorsEverywhere();
    return TRUE;
}
