/*
 * Lets the user mix a colour from four components and reports slider changes to the target. The
 * packed value rgba is what everything else is set from: a moved slider is merged into it by
 * takeSlider, and showColor then sets the sliders, the number labels and the swatch from the
 * result. Slider moves and setOpaqueOnly both go through setRGBA, so the opaque rule is applied
 * before anything is shown or sent. The widgets must exist before showColor runs, which is why the
 * constructor builds first and load checks its pointers.
 */
#include "toolkit/fox/FXColorDialog.h"

#include <cstdint>

#include "toolkit/FXButton.h"
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXFrame.h"
#include "toolkit/FXLabel.h"
#include "toolkit/FXSlider.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXStream.h"

// The colour over white on the left half and over black on the right, so
// its opacity shows.
class FXColorSwatch : public FXFrame {
    FXDECLARE(FXColorSwatch)
protected:
    FXColorSwatch() {}

public:
    FXColorSwatch(FXComposite* p, FXuint opts) : FXFrame(p, opts, 0, 0, 0, 0, 0, 0, 0, 0) {}
    // Assigning this does not repaint; the owner calls update() afterwards. The initial 0 has
    // alpha 0, so the halves show plain white and plain black.
    FXColor color = 0;
    FXint getDefaultHeight(FXint) override { return 40 + 2 * border; }
    FXint getDefaultWidth() override { return 80 + 2 * border; }
    FXint paint(FXDCWindow& dc, FXRectangle&) override {
        // The right part takes w - half, so an odd width leaves no gap: 81 pixels split into 40
        // and 41.
        const FXint w = width - 2 * border, h = height - 2 * border, half = w / 2;
        dc.setForeground(over(0xFFFFFFFF));
        dc.fillRectangle(border, border, half, h);
        dc.setForeground(over(0xFF000000));
        dc.fillRectangle(border + half, border, w - half, h);
        drawFrame(dc, 0, 0, width, height);
        return 1;
    }
    void save(FXStream& store) const override {
        FXFrame::save(store);
        store << color;
    }
    void load(FXStream& store) override {
        FXFrame::load(store);
        store >> color;
    }

private:
    FXColor over(FXColor back) const {
        const FXuint a = FXALPHAVAL(color);
        // Adding 127 makes the division by 255 round to nearest. A component of 0 at alpha 128
        // over white gives (0 + 255 * 127 + 127) / 255 = 127; alpha 255 gives the colour itself
        // and alpha 0 the background.
        auto mix = [a](FXuint fg, FXuint bg) { return (fg * a + bg * (255 - a) + 127) / 255; };
        return FXRGB(mix(FXREDVAL(color), FXREDVAL(back)), mix(FXGREENVAL(color), FXGREENVAL(back)),
                     mix(FXBLUEVAL(color), FXBLUEVAL(back)));
    }
};

FXIMPLEMENT(FXColorSwatch, FXFrame, NULL, 0)

FXDEFMAP(FXColorDialog) FXColorDialogMap[] = {
    FXMAPFUNCS(SEL_CHANGED, FXColorDialog::ID_RED, FXColorDialog::ID_ALPHA, FXColorDialog::onChgSlider),
    FXMAPFUNCS(SEL_COMMAND, FXColorDialog::ID_RED, FXColorDialog::ID_ALPHA, FXColorDialog::onCmdSlider),
};

FXIMPLEMENT(FXColorDialog, FXDialogBox, FXColorDialogMap, ARRAYNUMBER(FXColorDialogMap))

namespace {

constexpr FXint SHIFTS[4] = {0, 8, 16, 24};  // red, green, blue, alpha in 0xAABBGGRR
// Alt and the marked letter takes the focus to the component's slider.
const char16_t* const NAMES[4] = {u"&Red", u"&Green", u"&Blue", u"A&lpha"};

// The colour's bits themselves travel in the pointer: a receiver converts them back and must not
// dereference it.
void* asData(FXColor c) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(c)); }

}  // namespace

FXColorDialog::FXColorDialog() : rgba(0), opaqueOnly(FALSE), sliders{}, values{}, swatch(NULL) {}

FXColorDialog::FXColorDialog(FXWindow* owner, const FXWString& name, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXDialogBox(owner, name, opts | DECOR_TITLE | DECOR_BORDER | DECOR_CLOSE, x, y, w, h, 10, 10, 10, 10, 4, 4),
      rgba(FXRGB(255, 255, 255)),
      opaqueOnly(FALSE),
      sliders{},
      values{},
      swatch(NULL) {
    build();
    showColor();
}

// Built in the order the focus walks: the four sliders from red to alpha,
// then Accept and Cancel; the red slider has the focus first.
void FXColorDialog::build() {
    // The index ties the parts together: ID_RED + i, NAMES[i], SHIFTS[i], sliders[i] and values[i]
    // must keep the same component order.
    for (int i = 0; i < 4; ++i) {
        auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(row, NAMES[i], NULL, LABEL_NORMAL | JUSTIFY_LEFT | LAYOUT_FIX_WIDTH, 0, 0, 50, 0);
        sliders[i] = new FXSlider(
            row, this, ID_RED + i,
            FXuint(SLIDER_HORIZONTAL) | LAYOUT_FILL_X | LAYOUT_FIX_WIDTH | LAYOUT_CENTER_Y, 0, 0, 200);
        sliders[i]->setRange(0, 255);
        values[i] =
            new FXLabel(row, u"0", NULL, LABEL_NORMAL | JUSTIFY_RIGHT | LAYOUT_FIX_WIDTH, 0, 0, 36, 0);
    }
    auto* buttons = new FXHorizontalFrame(this, LAYOUT_SIDE_BOTTOM | LAYOUT_RIGHT | PACK_UNIFORM_WIDTH, 0, 0,
                                          0, 0, 0, 0, 0, 0);
    new FXButton(buttons, u"&Accept", NULL, this, ID_ACCEPT, BUTTON_NORMAL | BUTTON_DEFAULT);
    new FXButton(buttons, u"&Cancel", NULL, this, ID_CANCEL, BUTTON_NORMAL);
    swatch = new FXColorSwatch(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void FXColorDialog::showColor() {
    for (int i = 0; i < 4; ++i) {
        const FXint v = (rgba >> SHIFTS[i]) & 0xFF;
        sliders[i]->setValue(v);
        FXWString text;
        text.format(u"%d", v);
        values[i]->setText(text);
    }
    if (opaqueOnly)
        sliders[3]->disable();
    else
        sliders[3]->enable();
    swatch->color = rgba;
    swatch->update();
}

// Sends nothing to the target; only the slider handlers do.
void FXColorDialog::setRGBA(FXColor clr) {
    if (opaqueOnly) clr |= 0xFF000000;
    rgba = clr;
    showColor();
}

void FXColorDialog::setOpaqueOnly(FXbool forceopaque) {
    // Turning this on overwrites the stored alpha with 255. Turning it off only enables the slider
    // again, since the earlier alpha is not kept.
    opaqueOnly = forceopaque;
    setRGBA(rgba);
}

void FXColorDialog::takeSlider(FXSelector sel, void* ptr) {
    const FXint i = FXSELID(sel) - ID_RED;
    FXint v = static_cast<FXint>(reinterpret_cast<std::intptr_t>(ptr));
    // Without the clamp a value above 255 would spill into the next component's bits once shifted.
    if (v < 0) v = 0;
    if (v > 255) v = 255;
    // Clears the component's byte, then puts the new one in: green set to 0x40 in 0xFFFFFFFF gives
    // 0xFFFF00FF, then 0xFFFF40FF.
    FXColor c = (rgba & ~(0xFFu << SHIFTS[i])) | (static_cast<FXColor>(v) << SHIFTS[i]);
    setRGBA(c);
}

FXint FXColorDialog::onChgSlider(FXObject*, FXSelector sel, void* ptr) {
    takeSlider(sel, ptr);
    // Sent after takeSlider, so the target gets the merged colour with any forced alpha, not the
    // raw slider position.
    if (target) target->handle(this, FXSEL(SEL_CHANGED, message), asData(rgba));
    return 1;
}

FXint FXColorDialog::onCmdSlider(FXObject*, FXSelector sel, void* ptr) {
    takeSlider(sel, ptr);
    if (target) target->handle(this, FXSEL(SEL_COMMAND, message), asData(rgba));
    return 1;
}

void FXColorDialog::save(FXStream& store) const {
    FXDialogBox::save(store);
    store << rgba << opaqueOnly;
    // Slider and label alternate in the stream; load must read them in the same order.
    for (int i = 0; i < 4; ++i) store << sliders[i] << values[i];
    store << swatch;
}

void FXColorDialog::load(FXStream& store) {
    FXDialogBox::load(store);
    store >> rgba >> opaqueOnly;
    for (int i = 0; i < 4; ++i) store >> sliders[i] >> values[i];
    store >> swatch;
    // The widgets' states are not in the stream: shown again from the colour.
    if (sliders[3] && values[3] && swatch) showColor();
}
