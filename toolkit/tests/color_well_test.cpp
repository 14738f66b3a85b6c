// Colour wells: compositing over white and black, the setters, the colour
// data of the exchange, the well as drop target and as drag source, clicks
// and the selection, middle-button paste, the colour dialog run from a
// double click or Return, painting, keys and the disabled state, tip and
// help, drag-type registration and the stream.
#include "files/messages/message_file.h"
#include "files/messages/message_profiles.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXComposite.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXShell.h"
#include "toolkit/FXSlider.h"
#include "toolkit/FXText.h"
#include "toolkit/FXTextField.h"
#include "toolkit/fox/FXColorDialog.h"
#include "toolkit/fxkeysyms.h"
#include "toolkit/fxmemory.h"
#include "toolkit/testsupport/headless_app.h"
#include "toolkit/tests/shipped_font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace color_well_test {

using tktest::headless_app;
using tktest::LoggedWindow;

namespace {

constexpr FXuint WELL_ID = 77;
constexpr FXint KEY_space = 0x20;
constexpr FXColor RED = 0xFF0000FF;
constexpr FXColor BLUE = 0xFFFF0000;
constexpr FXColor GREEN = 0xFF00FF00;

void* asData(FXColor c) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(c)); }

// The well's composited colours, which nothing public shows.
struct WellPeek : FXColorWell {
    static FXColor overWhite(const FXColorWell* w) { return (w->*(&WellPeek::wellColor))[0]; }
    static FXColor overBlack(const FXColorWell* w) { return (w->*(&WellPeek::wellColor))[1]; }
};

// A well that counts its paints.
struct CountingWell : FXColorWell {
    FXint paints = 0;
    using FXColorWell::FXColorWell;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override {
        ++paints;
        return FXColorWell::paint(dc, rect);
    }
};

// Notes every message but the update queries, the colour as the data
// value; handles the types it is told to take.
struct Recorder : FXObject {
    struct note {
        FXuint type, id;
        FXColor color;
    };
    std::vector<note> notes;
    std::set<FXuint> takes;
    FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
        const FXuint type = FXSELTYPE(sel);
        if (type == SEL_UPDATE) return 0;
        notes.push_back({type, FXSELID(sel), FXColor(reinterpret_cast<std::uintptr_t>(ptr))});
        return takes.count(type) ? 1 : 0;
    }
    // The colour messages in order: (type, colour).
    std::vector<std::pair<FXuint, FXColor>> colors() const {
        std::vector<std::pair<FXuint, FXColor>> out;
        for (const note& n : notes)
            if (n.type == SEL_CHANGED || n.type == SEL_COMMAND || n.type == SEL_CLICKED ||
                n.type == SEL_DOUBLECLICKED || n.type == SEL_TRIPLECLICKED)
                out.push_back({n.type, n.color});
        return out;
    }
    size_t count(FXuint type) const {
        size_t n = 0;
        for (const note& x : notes) n += x.type == type;
        return n;
    }
    void clear() { notes.clear(); }
};

using colors = std::vector<std::pair<FXuint, FXColor>>;

// The data a test drag source hands out, by type.
struct Offer : FXObject {
    std::map<FXDragType, std::vector<FXuchar>> data;
    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override {
        if (FXSELTYPE(sel) != SEL_DND_REQUEST) return 0;
        auto it = data.find(static_cast<FXEvent*>(ptr)->target);
        if (it == data.end()) return 0;
        void* buffer = NULL;
        fxmalloc(&buffer, it->second.size());
        std::memcpy(buffer, it->second.data(), it->second.size());
        static_cast<FXWindow*>(sender)->setDNDData(FROM_DRAGNDROP, it->first, static_cast<FXuchar*>(buffer),
                                                  FXuint(it->second.size()));
        return 1;
    }
    std::vector<FXDragType> types() const {
        std::vector<FXDragType> out;
        for (const auto& [t, d] : data) out.push_back(t);
        return out;
    }
};

std::vector<FXuchar> colorBytes(FXushort r, FXushort g, FXushort b, FXushort a) {
    const FXushort v[4] = {r, g, b, a};
    std::vector<FXuchar> out(8);
    std::memcpy(out.data(), v, 8);
    return out;
}

std::vector<FXuchar> textBytes(const std::u16string& s) {
    std::vector<FXuchar> out((s.size() + 1) * 2, 0);
    std::memcpy(out.data(), s.data(), s.size() * 2);
    return out;
}

std::vector<FXushort> channels(const FXuchar* data, FXuint size) {
    std::vector<FXushort> out(size / 2);
    std::memcpy(out.data(), data, out.size() * 2);
    return out;
}

FXEvent keyEvent(FXint code) {
    FXEvent ev;
    ev.code = code;
    return ev;
}

// A shell on the 16-bit screen holding two wells, A (red) and B (blue),
// side by side, each telling a recorder of its own.
class ColorWellTest : public testing::Test {
protected:
    // The programs' font, chosen before the application is made, for the
    // colour dialog's screenshot.
    int font = (tktest::use_shipped_font(), 0);
    headless_app h{{"16", 480, 360}};
    FXShell* shell;
    Recorder recA, recB;
    FXColorWell* a;
    FXColorWell* b;

    ColorWellTest() {
        h.app().setAnimSpeed(0);
        shell = new FXShell(&h.app(), 0, 0, 0, 480, 360);
        a = new FXColorWell(shell, RED, &recA, WELL_ID, LAYOUT_EXPLICIT, 20, 20, 23, 23);
        b = new FXColorWell(shell, BLUE, &recB, WELL_ID, LAYOUT_EXPLICIT, 80, 20, 23, 23);
        tktest::bring_up(*shell);
        h.run_until_idle();
    }
    ~ColorWellTest() override { delete shell; }

    void click(FXint x, FXint y, FXuint time) {
        h.motion(x, y);
        h.press(1, x, y, time);
        h.release(1, x, y);
    }
    void doubleClick(FXint x, FXint y, FXuint time) {
        click(x, y, time);
        h.press(1, x, y, time + 100);
        h.release(1, x, y);
    }
};

// Compositing rounds each channel to the nearest value; the triangles on the
// screen show the two results.
TEST_F(ColorWellTest, TheColourIsShownOverWhiteAndOverBlack) {
    struct row {
        FXColor rgba, overWhite, overBlack;
    } rows[] = {
        {0x80FF0000, 0xFFFF7F7F, 0xFF800000},
        {0xFF00FF00, 0xFF00FF00, 0xFF00FF00},
        {0x00FFFFFF, 0xFFFFFFFF, 0xFF000000},
    };
    // Reference fills of the expected colours, read through the same screen.
    auto* refWhite = new FXFrame(shell, FRAME_NONE | LAYOUT_EXPLICIT, 200, 100, 10, 10);
    auto* refBlack = new FXFrame(shell, FRAME_NONE | LAYOUT_EXPLICIT, 220, 100, 10, 10);
    tktest::settle(h, *shell, *refWhite);
    tktest::settle(h, *shell, *refBlack);
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.rgba);
        FXColorWell made(shell, r.rgba);
        EXPECT_EQ(WellPeek::overWhite(&made), r.overWhite) << "from the constructor";
        EXPECT_EQ(WellPeek::overBlack(&made), r.overBlack);
        a->setRGBA(r.rgba);
        EXPECT_EQ(WellPeek::overWhite(a), r.overWhite) << "from setRGBA";
        EXPECT_EQ(WellPeek::overBlack(a), r.overBlack);
        refWhite->setBackColor(r.overWhite);
        refBlack->setBackColor(r.overBlack);
        h.run_until_idle();
        EXPECT_EQ(grtest::screen_pixel(h.screen(), 20 + 2 + 6, 20 + 2 + 6), grtest::screen_pixel(h.screen(), 205, 105))
            << "upper-left triangle";
        EXPECT_EQ(grtest::screen_pixel(h.screen(), 20 + 2 + 13, 20 + 2 + 13),
                  grtest::screen_pixel(h.screen(), 225, 105))
            << "lower-right triangle";
    }
}

TEST_F(ColorWellTest, SettersChangeRepaintAndTellNobody) {
    auto* well = new CountingWell(shell, 0x80FF0000, &recA, WELL_ID, LAYOUT_EXPLICIT, 150, 20, 23, 23);
    tktest::settle(h, *shell, *well);
    const FXint painted = well->paints;
    well->setRGBA(0x80FF0000);
    h.run_until_idle();
    EXPECT_EQ(well->paints, painted) << "the same colour repaints nothing";
    well->setRGBA(GREEN);
    h.run_until_idle();
    EXPECT_GT(well->paints, painted);
    EXPECT_EQ(well->getRGBA(), GREEN);
    EXPECT_TRUE(recA.colors().empty());

    // Opaque-only: the constructor's colour is kept until the next setRGBA
    // or setOpaqueOnly(true); clearing the option keeps the colour.
    FXColorWell opaque(shell, 0x80FF0000, NULL, 0, COLORWELL_OPAQUEONLY);
    EXPECT_TRUE(opaque.isOpaqueOnly());
    EXPECT_EQ(opaque.getRGBA(), 0x80FF0000u);
    opaque.setRGBA(0x80FF0000);
    EXPECT_EQ(opaque.getRGBA(), 0xFFFF0000u);
    opaque.setOpaqueOnly(FALSE);
    EXPECT_FALSE(opaque.isOpaqueOnly());
    EXPECT_EQ(opaque.getRGBA(), 0xFFFF0000u);
    opaque.setRGBA(0x40123456);
    EXPECT_EQ(opaque.getRGBA(), 0x40123456u);
    opaque.setOpaqueOnly(TRUE);
    EXPECT_EQ(opaque.getRGBA(), 0xFF123456u);

    // The value messages: the colour as the data value, except for the
    // integer pair, which go through a pointer.
    EXPECT_EQ(opaque.handle(&h.app(), FXSEL(SEL_COMMAND, ID_SETVALUE), asData(0x10203040)), 1);
    EXPECT_EQ(opaque.getRGBA(), 0xFF203040u);
    FXColor value = 0x00ABCDEF;
    opaque.setOpaqueOnly(FALSE);
    EXPECT_EQ(opaque.handle(&h.app(), FXSEL(SEL_COMMAND, FXColorWell::ID_SETINTVALUE), &value), 1);
    EXPECT_EQ(opaque.getRGBA(), 0x00ABCDEFu);
    FXColor out = 0;
    opaque.setRGBA(0x11223344);
    EXPECT_EQ(opaque.handle(&h.app(), FXSEL(SEL_COMMAND, FXColorWell::ID_GETINTVALUE), &out), 1);
    EXPECT_EQ(out, 0x11223344u);
}

// A click makes A the selection owner: another window asking for colour
// data gets the four widened channels, one asking for a string the name.
TEST_F(ColorWellTest, ColourDataIsFourWidenedChannels) {
    a->setRGBA(0x80FF8040);
    click(25, 25, 1000);
    ASSERT_TRUE(a->hasSelection());
    FXuchar* data = NULL;
    FXuint size = 0;
    ASSERT_TRUE(b->getDNDData(FROM_SELECTION, FXColorWell::colorType, data, size));
    EXPECT_EQ(channels(data, size), (std::vector<FXushort>{0x4040, 0x8080, 0xFFFF, 0x8080}));
    fxfree(reinterpret_cast<void**>(&data));
    FXWString name;
    a->setRGBA(RED);
    ASSERT_TRUE(b->getDNDData(FROM_SELECTION, FXColorWell::stringType, name));
    EXPECT_EQ(name, FXWString(u"Red"));
    FXEvent other;
    other.target = FXColorWell::textType;
    EXPECT_EQ(a->handle(b, FXSEL(SEL_SELECTION_REQUEST, 0), &other), 0) << "not a selection type";

    // Reading rounds each 16-bit value to the nearest 8-bit one.
    struct row {
        FXushort v;
        FXuint channel;
    } rows[] = {{0x8080, 128}, {0x4040, 64}, {0xFFFF, 255}, {0x8000, 128}, {0x0000, 0}};
    LoggedWindow source(&h.app(), nullptr, 250, 200, 40, 30);
    tktest::bring_up(source);
    Offer offer;
    source.setTarget(&offer);
    for (const row& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.v);
        offer.data = {{FXColorWell::colorType, colorBytes(r.v, 0xFFFF, 0, 0xFFFF)}};
        b->setRGBA(BLUE);
        const std::vector<FXDragType> types = offer.types();
        source.beginDrag(types.data(), FXuint(types.size()));
        source.handleDrag(90, 30);
        EXPECT_EQ(b->getRGBA(), FXRGBA(r.channel, 255, 0, 255));
        source.endDrag(FALSE);
    }
    source.setTarget(nullptr);
}

// Drags from a test source at (250, 200) onto B at (80, 20).
class ColorWellDropTest : public ColorWellTest {
protected:
    LoggedWindow source{&h.app(), nullptr, 250, 200, 40, 30};
    Offer offer;
    ColorWellDropTest() {
        tktest::bring_up(source);
        source.setTarget(&offer);
        h.run_until_idle();
    }
    ~ColorWellDropTest() override {
        if (source.isDragging()) source.endDrag(FALSE);
        source.setTarget(nullptr);
    }
    void begin() {
        const std::vector<FXDragType> types = offer.types();
        ASSERT_TRUE(source.beginDrag(types.data(), FXuint(types.size())));
    }
};

TEST_F(ColorWellDropTest, ADraggedColourIsPreviewedAndKeptOnlyOnADrop) {
    offer.data = {{FXColorWell::colorType, colorBytes(0xFFFF, 0, 0, 0xFFFF)}};

    // Entering stops the update queries and the motion shows the colour.
    begin();
    source.handleDrag(90, 30);
    EXPECT_FALSE(b->getFlags() & FLAG_UPDATE);
    EXPECT_EQ(b->getRGBA(), RED);
    EXPECT_EQ(source.didAccept(), DRAG_COPY);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, RED}}));

    // Leaving without a drop puts the old colour back, once.
    recB.clear();
    source.handleDrag(200, 150);
    EXPECT_EQ(b->getRGBA(), BLUE);
    EXPECT_TRUE(b->getFlags() & FLAG_UPDATE);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, BLUE}}));
    EXPECT_EQ(recB.count(SEL_DND_LEAVE), 1u) << "offered to the target first";

    // A drop sends one command and makes the colour the one to fall back to.
    recB.clear();
    source.handleDrag(90, 30);
    source.endDrag(TRUE);
    EXPECT_EQ(b->getRGBA(), RED);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, RED}, {SEL_COMMAND, RED}}));
    EXPECT_TRUE(b->getFlags() & FLAG_UPDATE);

    // Dropping the colour the well already has answers 0 and tells nobody.
    recB.clear();
    begin();
    source.handleDrag(90, 30);
    EXPECT_EQ(b->handle(&source, FXSEL(SEL_DND_DROP, 0), NULL), 0);
    source.endDrag(FALSE);
    EXPECT_TRUE(recB.colors().empty());
    EXPECT_EQ(b->getRGBA(), RED);
}

TEST_F(ColorWellDropTest, ColourNamesAreTakenButPlainTextIsNot) {
    struct row {
        const char* what;
        FXDragType type;
        std::u16string text;
        FXbool accepted;
        FXColor shown;
    } rows[] = {
        {"a colour name", FXColorWell::stringType, u"red", TRUE, RED},
        {"an unknown name", FXColorWell::stringType, u"nonsense", FALSE, BLUE},
        {"plain text only", FXColorWell::textType, u"red", FALSE, BLUE},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        recB.clear();
        offer.data = {{r.type, textBytes(r.text)}};
        begin();
        source.handleDrag(90, 30);
        EXPECT_EQ(source.didAccept(), r.accepted ? DRAG_COPY : DRAG_REJECT);
        EXPECT_EQ(b->getRGBA(), r.shown);
        source.endDrag(FALSE);
        EXPECT_EQ(b->getRGBA(), BLUE);
    }
}

// The well asks for no further motion while the pointer stays on it; the
// well sits in a box away from the shell's origin, so a rectangle taken in
// the wrong coordinates shows.
TEST_F(ColorWellDropTest, NoFurtherMotionWhileThePointerStaysOnTheWell) {
    auto* box = new FXComposite(shell, LAYOUT_EXPLICIT, 100, 100, 100, 100);
    Recorder rec;
    auto* well = new FXColorWell(box, BLUE, &rec, WELL_ID, LAYOUT_EXPLICIT, 10, 10, 30, 30);
    tktest::settle(h, *shell, *box);
    offer.data = {{FXColorWell::colorType, colorBytes(0xFFFF, 0, 0, 0xFFFF)}};
    begin();
    source.handleDrag(111, 111);
    EXPECT_EQ(rec.count(SEL_DND_MOTION), 1u);
    source.handleDrag(125, 125);
    source.handleDrag(139, 139);
    EXPECT_EQ(rec.count(SEL_DND_MOTION), 1u) << "still on the well";
    EXPECT_EQ(well->getRGBA(), RED);
    source.endDrag(FALSE);
}

// A drag from A (red) to B (blue) with the pointer.
TEST_F(ColorWellTest, DraggingAColourFromOneWellToAnother) {
    const FXint d = h.app().getDragDelta();
    h.motion(25, 25);
    h.press(1, 25, 25, 1000);
    EXPECT_TRUE(a->getFlags() & 0x20000) << "a drag may begin";
    h.motion(25 + d, 25);
    EXPECT_EQ(recA.count(SEL_BEGINDRAG), 1u) << "offered to the target";
    EXPECT_TRUE(a->isDragging());
    EXPECT_TRUE(a->getFlags() & 0x40000);
    FXDragType* types = NULL;
    FXuint count = 0;
    ASSERT_TRUE(b->inquireDNDTypes(FROM_DRAGNDROP, types, count));
    EXPECT_EQ(std::vector<FXDragType>(types, types + count),
              (std::vector<FXDragType>{FXColorWell::colorType, FXColorWell::textType}));
    fxfree(reinterpret_cast<void**>(&types));

    // The source answers requests for its colour and its name, nothing else.
    FXuchar* data = NULL;
    FXuint size = 0;
    ASSERT_TRUE(b->getDNDData(FROM_DRAGNDROP, FXColorWell::colorType, data, size));
    EXPECT_EQ(channels(data, size), (std::vector<FXushort>{0xFFFF, 0, 0, 0xFFFF}));
    fxfree(reinterpret_cast<void**>(&data));
    FXWString name;
    ASSERT_TRUE(b->getDNDData(FROM_DRAGNDROP, FXColorWell::textType, name));
    EXPECT_EQ(name, FXWString(u"Red"));
    FXEvent other;
    other.target = FXColorWell::stringType;
    EXPECT_EQ(a->handle(b, FXSEL(SEL_DND_REQUEST, 0), &other), 0);

    h.motion(60, 100);
    EXPECT_EQ(a->getDragCursor(), h.app().getDefaultCursor(11)) << "nothing takes the colour here";
    h.motion(90, 30);
    EXPECT_EQ(a->getDragCursor(), h.app().getDefaultCursor(5));
    EXPECT_EQ(b->getRGBA(), RED) << "B shows the colour while the pointer is over it";
    recA.clear();
    h.release(1, 90, 30);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, RED}, {SEL_COMMAND, RED}}));
    EXPECT_EQ(a->getRGBA(), RED);
    EXPECT_FALSE(a->isDragging());
    EXPECT_FALSE(a->getFlags() & 0x60000);
    EXPECT_EQ(a->getDragCursor(), h.app().getDefaultCursor(0));
    // The pointer moved: a click without a command.
    EXPECT_EQ(recA.colors(), (colors{{SEL_CLICKED, RED}}));
    EXPECT_EQ(recA.count(SEL_ENDDRAG), 1u);
}

// A grab lost in the middle of a drag ends it without a drop.
TEST_F(ColorWellTest, ALostGrabEndsTheDragWithoutADrop) {
    const FXint d = h.app().getDragDelta();
    h.motion(25, 25);
    h.press(1, 25, 25, 1000);
    h.motion(25 + d, 25);
    h.motion(90, 30);
    ASSERT_EQ(b->getRGBA(), RED);
    recB.clear();
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_UNGRABBED, 0), NULL), 1);
    EXPECT_FALSE(a->isDragging());
    EXPECT_FALSE(a->getFlags() & 0x60000);
    EXPECT_TRUE(a->getFlags() & FLAG_UPDATE);
    EXPECT_EQ(b->getRGBA(), BLUE);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, BLUE}}));
    EXPECT_EQ(recA.count(SEL_UNGRABBED), 1u) << "passed on to the target";
}

TEST_F(ColorWellTest, ASecondClickArmsNoDrag) {
    recA.takes = {SEL_DOUBLECLICKED};
    click(25, 25, 1000);
    h.press(1, 25, 25, 1100);
    EXPECT_FALSE(a->getFlags() & 0x20000);
    h.motion(40, 40);
    EXPECT_EQ(recA.count(SEL_BEGINDRAG), 0u);
    EXPECT_FALSE(a->isDragging());
    h.release(1, 40, 40);
    EXPECT_EQ(recA.count(SEL_DOUBLECLICKED), 1u);
}

TEST_F(ColorWellTest, AClickTellsTheColourAndTakesTheSelection) {
    auto px = [&](FXint x, FXint y) { return grtest::screen_pixel(h.screen(), uint32_t(x), uint32_t(y)); };
    // The outline runs one pixel inside the pads: A spans 20..42, its pads
    // are 2, so the outline's corners are (23, 23) and (39, 39).
    const uint32_t back = px(20, 20), border = px(20 + 2 + 4, 20 + 2 + 10);
    EXPECT_EQ(px(23, 30), back);
    click(25, 25, 1000);
    EXPECT_EQ(recA.colors(), (colors{{SEL_CLICKED, RED}, {SEL_COMMAND, RED}}));
    EXPECT_TRUE(a->hasSelection());
    h.run_until_idle();
    EXPECT_NE(border, back);
    for (const auto& [x, y] : std::vector<std::pair<FXint, FXint>>{{23, 23}, {23, 39}, {39, 23}, {39, 39}, {31, 23}})
        EXPECT_EQ(px(x, y), border) << x << "," << y;
    EXPECT_EQ(px(22, 30), back);
    EXPECT_EQ(px(40, 30), back);

    // Space acts as a click on its release.
    recB.clear();
    b->setFocus();
    FXEvent space = keyEvent(KEY_space);
    EXPECT_EQ(b->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &space), 1);
    EXPECT_EQ(b->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &space), 1);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CLICKED, BLUE}, {SEL_COMMAND, BLUE}}));
    EXPECT_TRUE(b->hasSelection());
    EXPECT_FALSE(a->hasSelection());

    // A target that takes the click keeps the selection where it was.
    recA.clear();
    recA.takes = {SEL_CLICKED};
    click(25, 25, 5000);
    EXPECT_EQ(recA.colors(), (colors{{SEL_CLICKED, RED}, {SEL_COMMAND, RED}}));
    EXPECT_TRUE(b->hasSelection());
}

TEST_F(ColorWellTest, TheSelectionPastesIntoATextField) {
    auto* field = new FXTextField(shell, 10, NULL, 0, TEXTFIELD_NORMAL | LAYOUT_EXPLICIT, 20, 100, 120, 24);
    tktest::settle(h, *shell, *field);
    click(25, 25, 1000);
    h.motion(30, 110);
    h.press(2, 30, 110);
    h.release(2, 30, 110);
    EXPECT_EQ(field->getText(), FXWString(u"Red"));
}

TEST_F(ColorWellTest, TheMiddleButtonPastesTheSelection) {
    // From another well: the colour data.
    a->setRGBA(0x80FF8040);
    click(25, 25, 1000);
    h.motion(90, 30);
    h.press(2, 90, 30);
    h.release(2, 90, 30);
    EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, 0x80FF8040}, {SEL_COMMAND, 0x80FF8040}}));

    // From a text field: the name; one that names no colour gives 0.
    auto* field = new FXTextField(shell, 10, NULL, 0, TEXTFIELD_NORMAL | LAYOUT_EXPLICIT, 20, 100, 120, 24);
    tktest::settle(h, *shell, *field);
    struct row {
        const char16_t* text;
        FXColor pasted;
    } rows[] = {{u"blue", BLUE}, {u"xyz", 0}};
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.text, r.text + std::char_traits<char16_t>::length(r.text)));
        field->setText(r.text);
        ASSERT_TRUE(field->setSelection(0, field->getText().length()));
        b->setRGBA(GREEN);
        recB.clear();
        h.press(2, 90, 30);
        h.release(2, 90, 30);
        EXPECT_EQ(recB.colors(), (colors{{SEL_CHANGED, r.pasted}, {SEL_COMMAND, r.pasted}}));
        EXPECT_EQ(b->getRGBA(), r.pasted);
    }
}

// The colour dialog runs modally; a chore inside its loop plays the user.
class ColorWellDialogTest : public ColorWellTest {
protected:
    struct Step : FXObject {
        std::function<void()> run;
        FXint onDefault(FXObject*, FXSelector, void*) override {
            run();
            return 1;
        }
    } step;
    FXColorDialog* dialog = nullptr;
    FXWString title;
    FXColor shownColor = 0;
    FXbool shownOpaque = FALSE;
    FXWindow* owner = nullptr;
    std::vector<FXSlider*> sliders;
    FXChore* pending = nullptr;

    static FXColorDialog* find(FXWindow* w) {
        for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
            if (auto* d = dynamic_cast<FXColorDialog*>(c)) return d;
            if (FXColorDialog* d = find(c)) return d;
        }
        return nullptr;
    }
    static void collect(FXWindow* w, std::vector<FXSlider*>& out) {
        for (FXWindow* c = w->getFirst(); c; c = c->getNext()) {
            if (auto* s = dynamic_cast<FXSlider*>(c)) out.push_back(s);
            collect(c, out);
        }
    }
    // Once the dialog runs: notes what it shows and runs act.
    void whenOpen(std::function<void()> act) {
        step.run = [this, act] {
            dialog = find(h.root());
            // Showing the dialog may run loop passes of its own: wait for
            // its modal loop.
            if (!dialog || !h.app().isModal(dialog)) {
                pending = h.app().addChore(&step);
                return;
            }
            title = dialog->getTitle();
            shownColor = dialog->getRGBA();
            shownOpaque = dialog->isOpaqueOnly();
            owner = dialog->getOwner();
            sliders.clear();
            collect(dialog, sliders);
            act();
        };
        pending = h.app().addChore(&step);
    }
    // A loop pass that ends in a chore goes on to wait for input, so a
    // timer due at once brings the ended loop back to its check.
    FXObject wake;
    void end(FXuint id) {
        dialog->handle(dialog, FXSEL(SEL_COMMAND, id), NULL);
        h.app().addTimeout(0, &wake);
    }
    void accept() { end(FXDialogBox::ID_ACCEPT); }
    void cancel() { end(FXDialogBox::ID_CANCEL); }
    // Drags the red slider's head right in two steps and lets it go.
    FXint slideRed() {
        FXSlider* red = sliders.at(0);
        auto send = [&](FXuint type, FXint x) {
            FXEvent ev;
            ev.win_x = x;
            ev.win_y = red->getHeight() / 2;
            red->handle(&h.app(), FXSEL(type, 0), &ev);
        };
        const FXint grab = red->getHeadPosition() + red->getHeadSize() / 2;
        send(SEL_LEFTBUTTONPRESS, grab);
        send(SEL_MOTION, grab + 20);
        send(SEL_MOTION, grab + 40);
        send(SEL_LEFTBUTTONRELEASE, grab + 40);
        return red->getValue();
    }
};

// The program's message table: scourwell's title is entry 178, recover's
// 180.
struct titles {
    std::vector<const char16_t*> table = std::vector<const char16_t*>(1600, nullptr);
    const message_profile* saved = program_message_profile;
    titles() {
        table[178] = u"Pick a colour";
        table[180] = u"Farbe";
        message_table = table.data();
    }
    ~titles() {
        message_table = nullptr;
        program_message_profile = saved;
    }
};

TEST_F(ColorWellDialogTest, ADoubleClickOpensTheDialogTitledByTheProgram) {
    titles texts;
    struct row {
        const message_profile* profile;
        FXWString title;
        bool missing;
    } rows[] = {
        {&scourwell_messages, u"Pick a colour", false},
        {&recover_messages, u"Farbe", false},
        {&scourwell_messages, u"", true},
    };
    a->setRGBA(0x80FF0000);
    a->setOpaqueOnly(FALSE);
    FXuint t = 1000;
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.profile->file_name) + (r.missing ? " without the entry" : ""));
        program_message_profile = r.profile;
        texts.table[178] = r.missing ? nullptr : u"Pick a colour";
        recA.clear();
        whenOpen([&] { cancel(); });
        doubleClick(25, 25, t += 5000);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(title, r.title);
        EXPECT_EQ(owner, a);
        EXPECT_EQ(shownColor, 0x80FF0000u);
        EXPECT_FALSE(shownOpaque);
        EXPECT_EQ(find(h.root()), nullptr) << "the dialog is gone after it ran";
        EXPECT_EQ(recA.count(SEL_DOUBLECLICKED), 1u) << "offered to the target first";
    }

    // The opaque-only setting goes with the colour.
    a->setOpaqueOnly(TRUE);
    whenOpen([&] { cancel(); });
    doubleClick(25, 25, t += 5000);
    EXPECT_TRUE(shownOpaque);
    EXPECT_EQ(shownColor, 0xFFFF0000u);
}

TEST_F(ColorWellDialogTest, EachSliderStepReachesTheTargetAndAcceptKeepsTheColour) {
    titles texts;
    program_message_profile = &scourwell_messages;
    a->setRGBA(0x80FF0000);
    FXint red = 0;
    whenOpen([&] {
        recA.clear();
        red = slideRed();
        // Dialogs sit in frames on the desktop, under the test's shell.
        shell->hide();
        h.run_until_idle();
        grtest::save_screenshot(h.screen());
        shell->show();
        accept();
    });
    doubleClick(25, 25, 1000);
    ASSERT_GT(red, 0);
    const FXColor picked = 0x80FF0000u | FXColor(red);
    const colors heard = recA.colors();
    ASSERT_GE(heard.size(), 3u);
    for (size_t i = 0; i + 1 < heard.size(); ++i) {
        EXPECT_EQ(heard[i].first, FXuint(SEL_CHANGED));
        EXPECT_EQ(heard[i].second & 0xFFFFFF00, 0x80FF0000u);
    }
    EXPECT_EQ(heard.back(), (std::pair<FXuint, FXColor>{SEL_COMMAND, picked}));
    for (const auto& n : recA.notes) {
        if (n.type == SEL_CHANGED || n.type == SEL_COMMAND) {
            EXPECT_EQ(n.id, WELL_ID);
        }
    }
    EXPECT_EQ(a->getRGBA(), picked);
    EXPECT_TRUE(a->getFlags() & FLAG_UPDATE);
}

TEST_F(ColorWellDialogTest, CancelPutsTheColourFromBeforeBack) {
    a->setRGBA(0x80FF0000);
    FXint red = 0;
    whenOpen([&] {
        red = slideRed();
        recA.clear();
        cancel();
    });
    doubleClick(25, 25, 1000);
    ASSERT_GT(red, 0);
    EXPECT_EQ(recA.colors(), (colors{{SEL_CHANGED, 0x80FF0000}, {SEL_COMMAND, 0x80FF0000}}));
    EXPECT_EQ(a->getRGBA(), 0x80FF0000u);
}

TEST_F(ColorWellDialogTest, ReturnAndKeypadEnterOpenTheDialogOnRelease) {
    for (FXint key : {FXint(KEY_Return), FXint(KEY_KP_Enter)}) {
        SCOPED_TRACE(key);
        dialog = nullptr;
        a->setFocus();
        FXEvent press = keyEvent(key);
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &press), 1);
        EXPECT_EQ(find(h.root()), nullptr) << "nothing opens on the press";
        EXPECT_FALSE(a->getFlags() & FLAG_UPDATE);
        whenOpen([&] { accept(); });
        FXEvent release = keyEvent(key);
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &release), 1);
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(a->getFlags() & FLAG_UPDATE);
    }
    EXPECT_TRUE(a->getFlags() & FLAG_WANTRETURN) << "the well takes Return itself";
}

TEST_F(ColorWellDialogTest, NoDialogWithTheOption) {
    FXColorWell well(shell, GREEN, &recB, WELL_ID, COLORWELL_NODIALOG | LAYOUT_EXPLICIT, 150, 20, 23, 23);
    tktest::settle(h, *shell, well);
    recB.clear();
    // A dialog would block here; a chore left over would show it.
    whenOpen([&] { cancel(); });
    doubleClick(155, 25, 1000);
    FXEvent release = keyEvent(KEY_Return);
    EXPECT_EQ(well.handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &release), 1);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(recB.count(SEL_DOUBLECLICKED), 2u);
    h.app().removeChore(pending);
}

TEST_F(ColorWellTest, ADisabledWellAndUnknownKeys) {
    a->disable();
    FXEvent ev;
    ev.click_count = 1;
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_LEFTBUTTONPRESS, 0), &ev), 1);
    EXPECT_FALSE(a->grabbed());
    EXPECT_FALSE(a->getFlags() & 0x20000);
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_LEFTBUTTONRELEASE, 0), &ev), 1);
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONPRESS, 0), &ev), 0);
    EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_MIDDLEBUTTONRELEASE, 0), &ev), 0);
    for (FXint key : {FXint(KEY_Return), FXint(KEY_KP_Enter), KEY_space}) {
        FXEvent k = keyEvent(key);
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &k), 0) << key;
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &k), 0) << key;
    }
    EXPECT_TRUE(recA.colors().empty());
    EXPECT_FALSE(a->hasSelection());

    a->enable();
    for (FXint key : {FXint('a'), FXint(KEY_Tab), FXint(KEY_Left)}) {
        FXEvent k = keyEvent(key);
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYPRESS, 0), &k), 0) << key;
        EXPECT_EQ(a->handle(&h.app(), FXSEL(SEL_KEYRELEASE, 0), &k), 0) << key;
    }
    EXPECT_TRUE(recA.colors().empty());
}

// A tooltip or status line asks; the well answers only with its flag armed
// and a text to give.
TEST_F(ColorWellTest, TipAndHelpAnswerOnlyWhenArmedAndNotEmpty) {
    struct Asker : FXObject {
        std::vector<FXWString> heard;
        FXint onDefault(FXObject*, FXSelector sel, void* ptr) override {
            if (sel == FXSEL(SEL_COMMAND, ID_SETSTRINGVALUE)) heard.push_back(*static_cast<FXWString*>(ptr));
            return 1;
        }
    };
    struct row {
        FXuint query, flag;
        const char16_t* text;
        FXbool armed;
        FXint answer;
    } rows[] = {
        {FXColorWell::ID_QUERY_TIP, FLAG_TIP, u"Tip", TRUE, 1},
        {FXColorWell::ID_QUERY_TIP, FLAG_TIP, u"Tip", FALSE, 0},
        {FXColorWell::ID_QUERY_TIP, FLAG_TIP, u"", TRUE, 0},
        {ID_QUERY_HELP, FLAG_HELP, u"Help", TRUE, 1},
        {ID_QUERY_HELP, FLAG_HELP, u"Help", FALSE, 0},
        {ID_QUERY_HELP, FLAG_HELP, u"", TRUE, 0},
    };
    for (const row& r : rows) {
        Asker asker;
        a->setTipText(FXWString());
        a->setHelpText(FXWString());
        if (r.query == ID_QUERY_HELP)
            a->setHelpText(r.text);
        else
            a->setTipText(r.text);
        a->clearFlags(FLAG_TIP | FLAG_HELP);
        if (r.armed) a->addFlags(r.flag);
        EXPECT_EQ(a->handle(&asker, FXSEL(SEL_UPDATE, r.query), NULL), r.answer) << r.query << " " << r.armed;
        EXPECT_EQ(asker.heard, r.answer ? std::vector<FXWString>{r.text} : std::vector<FXWString>{});
    }
}

TEST_F(ColorWellTest, CreateRegistersTheDragTypesOnceDetachForgetsThem) {
    struct TextPeek : FXText {
        static FXuint& type() { return textType; }
        static FXuint& deletion() { return deleteType; }
    };
    FXColorWell::colorType = 0;
    FXColorWell::textType = 0;
    TextPeek::type() = 0;
    FXColorWell well(shell, RED);
    well.create();
    const FXDragType color = FXColorWell::colorType, text = FXColorWell::textType;
    EXPECT_NE(color, 0u);
    EXPECT_NE(text, 0u);
    EXPECT_NE(color, text);
    EXPECT_EQ(h.app().getDragTypeName(color), FXWString(u"application/x-color"));
    EXPECT_EQ(h.app().getDragTypeName(text), FXWString(u"text/plain"));
    auto* editor = new FXText(shell, NULL, 0, LAYOUT_EXPLICIT, 0, 150, 100, 50);
    editor->create();
    EXPECT_EQ(TextPeek::type(), text) << "one name, one number";
    // Detaching a window forgets its graphics window, so it is destroyed
    // first.
    well.destroy();
    well.detach();
    EXPECT_EQ(FXColorWell::colorType, 0u);
    EXPECT_EQ(FXColorWell::textType, 0u);
    well.create();
    EXPECT_EQ(FXColorWell::colorType, color);
    EXPECT_EQ(FXColorWell::textType, text);
    // The numbers belong to this application: the next one registers anew.
    FXColorWell::colorType = FXColorWell::textType = 0;
    TextPeek::type() = TextPeek::deletion() = 0;
}

TEST_F(ColorWellTest, TheStreamKeepsColoursTipAndHelp) {
    a->setRGBA(0x80FF0000);
    a->setTipText(u"pick");
    a->setHelpText(u"Drag a colour here");
    // The targets are the test's and do not travel.
    a->setTarget(nullptr);
    b->setTarget(nullptr);
    auto* loaded = dynamic_cast<FXColorWell*>(tktest::stream_round_trip(h.app(), a));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getRGBA(), 0x80FF0000u);
    EXPECT_EQ(WellPeek::overWhite(loaded), 0xFFFF7F7Fu);
    EXPECT_EQ(WellPeek::overBlack(loaded), 0xFF800000u);
    EXPECT_EQ(loaded->getTipText(), FXWString(u"pick"));
    EXPECT_EQ(loaded->getHelpText(), FXWString(u"Drag a colour here"));
    EXPECT_EQ(loaded->getDefaultWidth(), 23);
    tktest::delete_loaded(loaded);
}

// Painting with no pads, on the 8- and 16-bit screens: a 19 x 19 square,
// the margin in the back colour, the triangles, the double sunken border
// and the focus rectangle.
class ColorWellPaint : public testing::TestWithParam<const char*> {};

TEST_P(ColorWellPaint, MarginTrianglesBorderAndFocus) {
    headless_app h({GetParam(), 320, 240});
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 320, 240);
    shell->setBackColor(RED);
    auto* well = new FXColorWell(shell, 0x80FF0000, NULL, 0, LAYOUT_EXPLICIT, 20, 20, 19, 19, 0, 0, 0, 0);
    EXPECT_EQ(well->getDefaultWidth(), 19);
    EXPECT_EQ(well->getDefaultHeight(), 19);
    well->setBackColor(GREEN);
    // The windowless well leaves its margin to the red box it sits on.
    auto* box = new FXComposite(shell, LAYOUT_EXPLICIT, 60, 20, 40, 40);
    box->addFlags(FLAG_WINDOWLESS_CHILDREN);
    box->setBackColor(RED);
    auto* bare = new FXColorWell(box, 0x80FF0000, NULL, 0, LAYOUT_EXPLICIT, 0, 0, 19, 19, 0, 0, 0, 0);
    bare->setBackColor(GREEN);
    auto* refs = new FXComposite(shell, LAYOUT_EXPLICIT, 200, 20, 100, 20);
    auto* whiteRef = new FXFrame(refs, FRAME_NONE | LAYOUT_EXPLICIT, 0, 0, 10, 10);
    auto* blackRef = new FXFrame(refs, FRAME_NONE | LAYOUT_EXPLICIT, 20, 0, 10, 10);
    auto* greenRef = new FXFrame(refs, FRAME_NONE | LAYOUT_EXPLICIT, 40, 0, 10, 10);
    auto* redRef = new FXFrame(refs, FRAME_NONE | LAYOUT_EXPLICIT, 60, 0, 10, 10);
    whiteRef->setBackColor(0xFFFF7F7F);
    blackRef->setBackColor(0xFF800000);
    greenRef->setBackColor(GREEN);
    redRef->setBackColor(RED);
    tktest::bring_up(*shell);
    tktest::settle(h, *shell, *box);
    tktest::settle(h, *shell, *refs);
    ASSERT_TRUE(bare->isWindowless());
    auto at = [&](FXWindow* w, FXint x, FXint y) {
        FXint rx = 0, ry = 0;
        w->translateCoordinatesTo(rx, ry, h.root(), x, y);
        return grtest::screen_pixel(h.screen(), uint32_t(rx), uint32_t(ry));
    };
    const uint32_t white = at(whiteRef, 1, 1), black = at(blackRef, 1, 1), green = at(greenRef, 1, 1),
                   red = at(redRef, 1, 1);
    const uint32_t shadow = at(well, 3, 3), border = at(well, 4, 4), hilite = at(well, 15, 15),
                   base = at(well, 14, 14);
    // The margin, in the back colour, and the triangles between.
    for (FXint i : {0, 1, 2, 16, 17, 18}) {
        EXPECT_EQ(at(well, i, 9), green) << i;
        EXPECT_EQ(at(well, 9, i), green) << i;
    }
    EXPECT_EQ(at(well, 5, 5), white);
    EXPECT_EQ(at(well, 5, 13), white) << "the diagonal belongs to the upper-left triangle";
    EXPECT_EQ(at(well, 13, 13), black);
    EXPECT_EQ(at(well, 13, 6), black);
    // The double sunken border around them.
    EXPECT_EQ(at(well, 9, 3), shadow);
    EXPECT_EQ(at(well, 3, 9), shadow);
    EXPECT_EQ(at(well, 9, 4), border);
    EXPECT_EQ(at(well, 9, 15), hilite);
    EXPECT_EQ(at(well, 15, 9), hilite);
    EXPECT_EQ(at(well, 9, 14), base);
    EXPECT_NE(shadow, hilite);
    EXPECT_NE(border, white);
    // Windowless: the margin is the parent's.
    for (FXint i : {0, 1, 2, 16, 17, 18}) EXPECT_EQ(at(bare, i, 9), red) << i;
    EXPECT_EQ(at(bare, 6, 6), white);

    // The focus rectangle runs around the whole well, dotted.
    shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    well->setFocus();
    h.run_until_idle();
    ASSERT_TRUE(well->hasFocus());
    FXint dots = 0;
    for (FXint x = 0; x < 19; ++x) dots += at(well, x, 0) != green;
    EXPECT_GE(dots, 8);
    EXPECT_LE(dots, 11);
    EXPECT_NE(at(well, 0, 0) != green, at(well, 1, 0) != green) << "every other pixel";
    EXPECT_NE(at(well, 18, 1) != green, at(well, 18, 2) != green) << "down the right edge";
    well->killFocus();
    h.run_until_idle();
    for (FXint x = 0; x < 19; ++x) EXPECT_EQ(at(well, x, 0), green) << x;
    delete shell;
}

INSTANTIATE_TEST_SUITE_P(Depths, ColorWellPaint, testing::Values("16", "8"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("bpp") + info.param;
                         });

// For people: opaque, translucent and selected wells, one with the focus,
// at the default size and larger, on the 16-bit screen.
TEST(ColorWellScreenshot, OpaqueTranslucentSelectedAndFocused) {
    tktest::use_shipped_font();
    headless_app h({"16", 320, 120});
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 320, 120);
    const FXColor shown[] = {0xFF0000FF, 0xFF00C000, 0x80FF0000, 0x40000000, 0x00FFFFFF};
    std::vector<FXColorWell*> small, large;
    for (int i = 0; i < 5; ++i) {
        small.push_back(new FXColorWell(shell, shown[i], NULL, 0, LAYOUT_EXPLICIT, 20 + 40 * i, 10, 23, 23));
        large.push_back(new FXColorWell(shell, shown[i], NULL, 0, LAYOUT_EXPLICIT, 20 + 56 * i, 50, 48, 48));
    }
    auto* whiteRef = new FXFrame(shell, FRAME_NONE | LAYOUT_EXPLICIT, 300, 100, 10, 10);
    whiteRef->setBackColor(0xFFFFFFFF);
    tktest::bring_up(*shell);
    shell->handle(&h.app(), FXSEL(SEL_FOCUSIN, 0), NULL);
    h.run_until_idle();
    large[2]->setFocus();
    small[1]->handle(&h.app(), FXSEL(SEL_CLICKED, 0), NULL);  // owns the selection
    h.run_until_idle();
    ASSERT_TRUE(large[2]->hasFocus());
    grtest::save_screenshot(h.screen());

    auto at = [&](FXWindow* w, FXint x, FXint y) {
        return grtest::screen_pixel(h.screen(), uint32_t(w->getX() + x), uint32_t(w->getY() + y));
    };
    EXPECT_EQ(at(small[0], 8, 8), at(small[0], 14, 14)) << "opaque: one colour";
    EXPECT_NE(at(large[2], 10, 10), at(large[2], 36, 36)) << "translucent: two shades";
    EXPECT_EQ(at(large[4], 10, 10), at(whiteRef, 5, 5));
    EXPECT_EQ(at(large[4], 36, 36), 0x000000u);
    EXPECT_NE(at(small[1], 3, 12), at(small[0], 3, 12)) << "the selection outline";
    EXPECT_TRUE(at(large[2], 2, 20) != at(large[1], 2, 20) || at(large[2], 2, 21) != at(large[1], 2, 21))
        << "the focus rectangle";
    delete shell;
}

}  // namespace

}  // namespace color_well_test
