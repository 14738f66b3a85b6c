// The colour subitems: what their wells show, what picking a colour writes
// into the settings and their file, and which partition widgets see it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "graphics/testsupport/screenshot.h"
#include "framework/FXQRegistry.h"
#include "recovery/FXQPartitionSizer.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/FXQWizardSetColor.h"
#include "recovery/partition_colors.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXColorWell.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/fox/FXHorizontalFrame.h"
#include "toolkit/fox/FXVerticalFrame.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace list_test;

// The fixed width is what the 20-pixel check relies on, and the opaque-only option is why a colour
// picked with alpha 0x80 comes back from the well with alpha 0xff.
constexpr FXuint WELL_OPTIONS = COLORWELL_OPAQUEONLY | LAYOUT_FIX_WIDTH | LAYOUT_SIDE_LEFT;

FXWString text(const char16_t* s) { return FXWString(icu::UnicodeString(s)); }

// Each test gets a world of its own with an empty SETTINGS section; tests that need the three
// wells call build() first. The items are declared after the world, so they are destroyed while it
// still stands.
struct WizardSetColor : testing::Test {
    std::unique_ptr<app_world> world;
    std::unique_ptr<FXQWizardSetColor> items[3];
    FXHorizontalFrame* row = nullptr;

    void SetUp() override {
        tktest::use_shipped_font();
        world = std::make_unique<app_world>("32", 640, 480, testsupport::beside_program(RECOVER_MESSAGES));
        // settingsFile() really writes the registry to disk, so entries left by another test could
        // otherwise stand in for the defaults expected here.
        world->app().reg().deleteSection(text(u"SETTINGS"));
    }
    // The three subitems of the search page, in one row.
    void build() {
        // The order must match the index of partitionColorKey(): 0 is COLOR_PRIMARY and 2 is
        // COLOR_UNALLOC, and the tests address the items by these numbers.
        const char16_t* const labels[3] = {u"Primary partitions", u"Logical partitions", u"Unallocated space"};
        row = new FXHorizontalFrame(world->shell(), LAYOUT_EXPLICIT, 10, 10, 600, 30);
        for (FXint i = 0; i < 3; ++i) {
            // The null first argument means no bound colour, so the item works on the registry
            // entry and falls back to the default passed here.
            items[i] = std::make_unique<FXQWizardSetColor>(nullptr, text(partitionColorKey(i)),
                                                           partitionDefaultColor(i), text(labels[i]), WELL_OPTIONS);
            FXComposite* frame = items[i]->createFrame(row);
            items[i]->createControl(frame, NULL, 100 + FXuint(i));
        }
        world->settle(*row);
        // Filling the wells needs their controls, so this comes after createControl() has run for
        // the whole row.
        for (auto& item : items) item->showValue();
    }
    // Flushes the registry and reads the file back, so that callers check the text on disk and not
    // the entries in memory. A file that cannot be opened gives an empty string.
    std::string settingsFile() {
        // The settings file beside the program, in the test's own directory.
        EXPECT_TRUE(world->app().reg().write());
        const FXWString name = FXQRegistry::fileName();
        std::string path;
        // Narrows character by character, which keeps the name intact only while it is plain
        // ASCII.
        for (FXint i = 0; i < name.length(); ++i) path.push_back(char(name.text()[i]));
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(WizardSetColor, WithoutEntriesTheWellsShowTheDefaultsAndStoringWritesNothing) {
    build();
    // Red is the lowest byte and alpha the highest, so these are yellow, light blue and green.
    const FXColor defaults[3] = {0xff00ffff, 0xffffaaaa, 0xff00ff00};
    for (FXint i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i]->well()->getRGBA(), defaults[i]) << i;
        EXPECT_FALSE(items[i]->readValue(NULL)) << i;
        EXPECT_FALSE(world->app().reg().existingEntry(text(u"SETTINGS"), text(partitionColorKey(i)))) << i;
    }
    EXPECT_EQ(items[0]->well()->getWidth(), 20) << "the well keeps its fixed width";
}

TEST_F(WizardSetColor, APickedColourIsWrittenAtOnceAsASignedDecimal) {
    build();
    FXRegistry& reg = world->app().reg();
    // This is the item's own default: readValue() compares with the colour in effect, even when
    // that comes from no entry, and reports no change.
    items[1]->well()->setRGBA(0xffffaaaa);
    EXPECT_FALSE(items[1]->readValue(NULL)) << "the colour already stored";

    items[0]->well()->setRGBA(0xff00ffff);
    EXPECT_FALSE(items[0]->readValue(NULL));
    items[2]->well()->setRGBA(0xff00ff00);
    EXPECT_FALSE(items[2]->readValue(NULL));

    // The user picks half-transparent red: the well holds it opaque.
    items[0]->well()->setRGBA(0x800000ff);
    EXPECT_TRUE(items[0]->readValue(NULL));
    // The entry is a signed int, and the cast brings the colour's bits back. The fallback 0
    // differs from the expected colour, so a missing entry fails here too.
    EXPECT_EQ(FXColor(reg.readIntEntry(text(u"SETTINGS"), text(u"COLOR_PRIMARY"), 0)), 0xff0000ffu);
    EXPECT_TRUE(reg.isModified());
    items[0]->showValue();
    EXPECT_EQ(items[0]->well()->getRGBA(), 0xff0000ffu);

    // Yellow is the default for primary partitions but not for unallocated space, so here it
    // counts as a change.
    items[2]->well()->setRGBA(0xff00ffff);
    EXPECT_TRUE(items[2]->readValue(NULL));
    const std::string file = settingsFile();
    // 0xff0000ff is 4278190335, which as a signed 32-bit number is 4278190335 - 4294967296 =
    // -16776961.
    EXPECT_NE(file.find("COLOR_PRIMARY=-16776961"), std::string::npos) << file;
    EXPECT_NE(file.find("COLOR_UNALLOC=-16711681"), std::string::npos) << file;
    // The logical colour was only ever set to its default, so no entry may appear for it.
    EXPECT_EQ(file.find("COLOR_LOGICAL"), std::string::npos) << file;
}

TEST_F(WizardSetColor, ABoundColourIsShownAndNeverWritten) {
    FXColor bound = 0xff112233;
    FXQWizardSetColor item(&bound, text(u"COLOR_PRIMARY"), 0xff00ffff, FXWString(), WELL_OPTIONS);
    FXComposite* frame = item.createFrame(world->shell());
    EXPECT_EQ(frame, world->shell()) << "no label: no frame of its own";
    item.createControl(frame, NULL, 1);
    world->settle(*item.control);
    item.showValue();
    EXPECT_EQ(item.well()->getRGBA(), 0xff112233u);
    item.well()->setRGBA(0xff445566);
    EXPECT_TRUE(item.readValue(NULL));
    EXPECT_EQ(bound, 0xff112233u) << "the bound colour is only read";
    // The pick goes to the registry under the item's key even though the item shows a bound
    // colour.
    EXPECT_EQ(FXColor(world->app().reg().readIntEntry(text(u"SETTINGS"), text(u"COLOR_PRIMARY"), 0)), 0xff445566u);
}

TEST_F(WizardSetColor, WidgetsBuiltAfterAChangeUseTheNewColour) {
    build();
    // Both widgets are built while no entry exists, so they start with the default green.
    auto* before = new FXQPartitionView(world->shell(), NULL, 0, 0);
    auto* sizerBefore = new FXQPartitionSizer(world->shell());
    items[2]->well()->setRGBA(0xff808080);
    ASSERT_TRUE(items[2]->readValue(NULL));
    auto* after = new FXQPartitionView(world->shell(), NULL, 0, 0);
    auto* sizerAfter = new FXQPartitionSizer(world->shell());
    EXPECT_EQ(before->colors[PARTITION_COLOR_UNALLOC], 0xff808080u) << "a view built before follows the change";
    EXPECT_EQ(sizerBefore->kindColors[PARTITION_COLOR_UNALLOC], 0xff00ff00u) << "a sizer keeps its colour";
    EXPECT_EQ(after->colors[PARTITION_COLOR_UNALLOC], 0xff808080u);
    EXPECT_EQ(sizerAfter->kindColors[PARTITION_COLOR_UNALLOC], 0xff808080u);
}

// The search page's views and wells together: a colour picked in a well
// shows at once on every partition view on the screen, and the screen is
// kept before and after.
TEST_F(WizardSetColor, APickedColourShowsAtOnceOnEveryViewOnTheScreen) {
    // Declared before the model, so the directory with the image is removed only after the model
    // is gone.
    testsupport::temp_dir dir;
    const std::string image = dir.file("disk.img");
    make_fixture_disk(image);
    model_on_images model({image});
    build();
    FXQPartitionView* views[2] = {};
    for (FXint i = 0; i < 2; ++i) {
        views[i] = new FXQPartitionView(world->shell(), NULL, 0,
                                        PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE);
        views[i]->setDisk(disk_at(1));
        // The row of wells ends at y = 40; the views start at 60 and 170, clear of it.
        views[i]->position(10, 60 + 110 * i, 600, views[i]->getDefaultHeight(600));
        world->settle(*views[i]);
    }
    world->run_until_idle();
    // The middle of the free area's colour band, along the cell's top.
    const auto freePixel = [&](FXQPartitionView* v) {
        for (FXint i = 0; i < v->count; ++i) {
            const FXQPartitionViewItem* c = v->items[i];
            if (!c->isShown() || c->begin != free_begin || !(c->flags & PI_FREE)) continue;
            FXint sx = 0, sy = 0;
            // The pixel is read from the whole screen, so the cell's position has to be turned
            // into root coordinates.
            v->translateCoordinatesTo(sx, sy, v->getRoot(), c->x + c->width / 2, c->y + 7);
            return grtest::screen_pixel(world->screen(), std::uint32_t(sx), std::uint32_t(sy)) & 0xffffffu;
        }
        // The 0 returned after this is black, which matches neither colour the test expects.
        ADD_FAILURE() << "no free cell";
        return 0u;
    };
    // Green here and magenta below have equal red and blue bytes, so the comparison holds
    // whichever of the two the screen stores first.
    const std::uint32_t green = 0x00ff00;
    for (FXQPartitionView* v : views) EXPECT_EQ(freePixel(v), green) << std::hex << freePixel(v);
    EXPECT_FALSE(grtest::save_screenshot(world->screen(), "-before").empty());

    // The user picks magenta for unallocated space.
    items[2]->well()->setRGBA(0xffff00ff);
    ASSERT_TRUE(items[2]->readValue(NULL));
    // Lets pending repaints run; the pixels could otherwise still show the old colour.
    world->run_until_idle();
    for (FXQPartitionView* v : views) {
        // Checked apart from the pixel, to tell a view that missed the new colour from one that
        // took it but did not repaint.
        EXPECT_EQ(v->colors[PARTITION_COLOR_UNALLOC], 0xffff00ffu);
        EXPECT_EQ(freePixel(v), 0xff00ffu) << std::hex << freePixel(v) << ": the cell was not repainted";
    }
    EXPECT_FALSE(grtest::save_screenshot(world->screen(), "-after").empty());
}

TEST_F(WizardSetColor, Screenshot) {
    build();
    items[1]->well()->setRGBA(0xffcc6633);  // a blue the user picked
    // Stores the pick as the page would; the result is not checked, since this test is only after
    // the picture.
    items[1]->readValue(NULL);
    world->run_until_idle();
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

}  // namespace
