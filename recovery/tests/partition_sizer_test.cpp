// The partition sizer over the model's create context on the fixture disk:
// what a refresh reads, what the setters and drags write, its colours, and
// what a person sees.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "diskmodel/diskmodel.h"
#include "tools/testsupport/model_calls.h"
#include "graphics/testsupport/screenshot.h"
#include "recovery/FXQPartitionSizer.h"
#include "recovery/FXQPartitionView.h"
#include "recovery/partition_colors.h"
#include "recovery/tests/list_fixture.h"
#include "toolkit/FXApp.h"
#include "toolkit/FXEvent.h"
#include "toolkit/FXFont.h"
#include "toolkit/FXRegistry.h"
#include "toolkit/tests/shipped_font.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace list_test;

// The model answers in 64 bits while the sizer counts in 32-bit sectors, so both sides are
// compared at the same width. It asks the model directly and is not affected by the substitutes
// below.
std::uint32_t get(std::uint32_t code) { return std::uint32_t(da_get(code)); }

// The real model, with every size and begin written through the
// framework's model access recorded.
struct write_log {
    // Static because the port takes plain functions, which have no object to keep the list in. All
    // logs therefore share one list, so only one may be in use at a time.
    static inline std::vector<std::pair<std::uint32_t, std::uint64_t>> writes;
    static std::uint64_t getter(std::uint32_t code) { return da_get(code); }
    static std::uint64_t setter(std::uint32_t code, std::uint64_t value) {
        // Only these two codes are logged, but every write is still passed on to the model. What a
        // test writes through da_set directly does not show up here.
        if (code == api_begin || code == api_size) writes.emplace_back(code, value);
        return da_set(code, value);
    }
    write_log() { writes.clear(); }
    testsupport::model_calls port{getter, setter};
};

// A scripted model: the codes in `values`, 0 for the rest.
struct scripted_model {
    static inline std::map<std::uint32_t, std::uint64_t> values;
    static std::uint64_t getter(std::uint32_t code) {
        auto it = values.find(code);
        return it == values.end() ? 0 : it->second;
    }
    // Accepts every write and stores nothing, so a later read still gives the scripted value.
    static std::uint64_t setter(std::uint32_t, std::uint64_t) { return 1; }
    explicit scripted_model(std::map<std::uint32_t, std::uint64_t> v) { values = std::move(v); }
    testsupport::model_calls port{getter, setter};
};

// The world is declared after the model and the directory, so it is destroyed before them. It is a
// pointer because it can only be built in SetUp, once the font has been chosen.
struct PartitionSizer : testing::Test {
    testsupport::temp_dir dir;
    std::unique_ptr<model_on_images> model;
    std::unique_ptr<app_world> world;
    std::uint32_t disk = 0;

    void SetUp() override {
        const std::string image = dir.file("disk.img");
        make_fixture_disk(image);
        model = std::make_unique<model_on_images>(std::vector<std::string>{image});
        disk = disk_at(1);
        // Texts in the programs' own font, for the screenshot.
        tktest::use_shipped_font();
        world = std::make_unique<app_world>("32", 640, 480, testsupport::beside_program(RECOVER_MESSAGES));
    }
    // A new partition planned in the unallocated rest of the extended
    // partition (logical), or in the free area before the first partition.
    void openCreate(std::uint32_t freeBegin, std::uint32_t size) {
        // The free row has to be selected first, since the create context is opened on the current
        // selection. The size is written once creation has begun, and the last check makes sure
        // that the context really holds a plan.
        ASSERT_TRUE(select_sorted(disk, freeBegin));
        da_set(api_tmp, 0);
        da_set(api_create, 0);
        da_set(api_fs, 0);
        da_set(api_size, size);
        ASSERT_EQ(get(api_is_context_filled), 1u);
    }
    FXQPartitionSizer* make(FXint width = 600) {
        auto* s =
            new FXQPartitionSizer(world->shell(), NULL, 0, FRAME_NORMAL | FOLLOWBOX_BEGIN | FOLLOWBOX_END);
        world->settle(*s);
        // Placed by hand after settling, then run until idle, so that the bar has its final
        // geometry before a test works out pixel positions from it.
        s->position(10, 10, width, s->getDefaultHeight());
        world->run_until_idle();
        return s;
    }
    // Hands the event straight to the window's handler without going through the screen. Only x
    // varies, as the handles are told apart along the bar; y stays at a fixed height.
    FXint send(FXWindow* w, FXuint type, FXint x) {
        FXEvent ev;
        ev.win_x = x;
        ev.win_y = 20;
        return w->handle(&world->app(), FXSEL(type, 0), &ev);
    }
    // The sizer's bar against the model's context.
    static void expectShowsTheModel(const FXQPartitionSizer* s, const char* when) {
        // The model counts sectors from the start of the disk, the sizer from the start of the
        // free area, so the area's begin is subtracted. With an area at 50000, a partition at
        // 70000 shows as 20000. The end is exclusive, so end minus begin is the full size.
        const std::uint32_t freeBegin = get(api_free_begin);
        EXPECT_EQ(s->getBegin(), get(api_full_begin) - freeBegin) << when;
        EXPECT_EQ(s->getEnd() - s->getBegin(), get(api_full_size)) << when;
        EXPECT_EQ(s->getRange(), get(api_free_size)) << when;
    }
};

TEST_F(PartitionSizer, ARefreshReadsTheCreateContext) {
    openCreate(free_begin, 8192);
    FXQPartitionSizer* s = make();
    EXPECT_EQ(s->getBegin(), 10000u) << "the follow box's defaults until the first refresh";
    s->propagateChanges(~0u);
    EXPECT_EQ(s->getRange(), get(api_free_size));
    EXPECT_EQ(s->getBegin(), get(api_full_begin) - get(api_free_begin));
    EXPECT_EQ(s->getEnd(), s->getBegin() + get(api_full_size));
    FXuint lo = 0, hi = 0;
    s->getLengthRange(lo, hi);
    EXPECT_EQ(lo, get(api_minimum));
    EXPECT_EQ(hi, get(api_maximum));
    EXPECT_EQ(s->sectorsPerStep, 1);
    EXPECT_EQ(s->cell->size, get(api_full_size));
    EXPECT_EQ(s->getMinBarWidth(), 24);
    EXPECT_EQ(s->getDefaultHeight(), 2 * world->app().getNormalFont()->getFontHeight() + 24);
    EXPECT_FALSE(s->cell->flags & PI_PRIMARY) << "a partition in the extended one is logical";
    EXPECT_EQ(s->cell->color, partitionDefaultColor(PARTITION_COLOR_LOGICAL));
}

TEST_F(PartitionSizer, SettersWriteTheModelAndShowWhatItHolds) {
    openCreate(free_begin, 8192);
    FXQPartitionSizer* s = make();
    s->propagateChanges(~0u);
    // Started after the first refresh, so the first entry is the one setBegin writes.
    write_log log;
    const std::uint32_t freeBegin = get(api_free_begin);

    EXPECT_TRUE(s->setBegin(20000));
    ASSERT_EQ(log.writes.size(), 1u);
    EXPECT_EQ(log.writes[0], std::make_pair(std::uint32_t(api_begin), std::uint64_t(freeBegin + 20000)));
    expectShowsTheModel(s, "after setBegin");

    const FXuint begin = s->getBegin();
    // The model has no end to write: the end is turned into a size, here begin + 16384 - begin =
    // 16384, while the begin stays put.
    EXPECT_TRUE(s->setEnd(begin + 16384));
    EXPECT_EQ(log.writes.back(), std::make_pair(std::uint32_t(api_size), std::uint64_t(16384)));
    expectShowsTheModel(s, "after setEnd");

    // An end equal to begin would give a size of 0, and one sector less would wrap round to
    // 4294967295 in unsigned arithmetic; both have to come out as 1.
    for (FXuint at : {begin, begin - 1}) {
        s->setEnd(at);
        EXPECT_EQ(log.writes.back(), std::make_pair(std::uint32_t(api_size), std::uint64_t(1)))
            << "an end at or before begin asks for one sector";
        expectShowsTheModel(s, "after an end before begin");
    }

    s->setLength(4096);
    EXPECT_EQ(log.writes.back(), std::make_pair(std::uint32_t(api_size), std::uint64_t(4096)));
    expectShowsTheModel(s, "after setLength");

    // Finishing a drag writes exactly one value, even though the bar has not moved since the last
    // setter.
    const size_t before = log.writes.size();
    EXPECT_TRUE(s->finishDrag());
    ASSERT_EQ(log.writes.size(), before + 1);
    EXPECT_EQ(log.writes.back(),
              std::make_pair(std::uint32_t(api_begin), std::uint64_t(freeBegin + s->getBegin())))
        << "the current begin once more";
}

TEST_F(PartitionSizer, DragsMoveThePartitionInTheModel) {
    openCreate(free_begin, 8192);
    FXQPartitionSizer* s = make();
    s->propagateChanges(~0u);
    world->run_until_idle();
    s->layout();
    // The end handle, dragged right.
    // Hits are measured inside the border.
    const FXint right = s->getBarX() + s->getBarWidth() + s->getBorderWidth() + 1;
    // A motion with no button pressed decides which part lies under the pointer, and the press
    // then takes hold of that part. Without this step the press would have no handle to drag.
    send(s, SEL_MOTION, right);
    ASSERT_EQ(s->getPart(), FXQFollowBox::PART_RIGHTGRIP);
    send(s, SEL_LEFTBUTTONPRESS, right);
    send(s, SEL_MOTION, right + 60);
    expectShowsTheModel(s, "end drag");
    send(s, SEL_LEFTBUTTONRELEASE, right + 60);
    expectShowsTheModel(s, "end drag released");
    // The begin handle, dragged right past end - minimum length: it stops
    // there.
    world->run_until_idle();
    // The first drag moved the bar's right edge, so the geometry is brought up to date before the
    // left handle is located.
    s->layout();
    const FXint left = s->getBarX() + s->getBorderWidth() - 1;
    send(s, SEL_MOTION, left);
    ASSERT_EQ(s->getPart(), FXQFollowBox::PART_LEFTGRIP);
    // Noted before the drag, because the begin is limited by this end and the minimum length.
    const FXuint end = s->getEnd();
    FXuint lo = 0, hi = 0;
    s->getLengthRange(lo, hi);
    send(s, SEL_LEFTBUTTONPRESS, left);
    // 2000 pixels is far beyond the 600 pixel sizer, so the pointer is sure to ask for more than
    // the limit allows.
    send(s, SEL_MOTION, left + 2000);
    EXPECT_LE(s->getBegin(), end - lo);
    expectShowsTheModel(s, "begin drag");
    send(s, SEL_LEFTBUTTONRELEASE, left + 2000);
    expectShowsTheModel(s, "begin drag released");
}

TEST_F(PartitionSizer, NothingChangesWhileTheContextIsNotFilledAndAnEmptyAreaPlacesNoBar) {
    FXQPartitionSizer* s = make();
    s->propagateChanges(~0u);
    FXuint lo = 0, hi = 0;
    s->getLengthRange(lo, hi);
    // All five values are still the defaults, which shows that a refresh with no filled context
    // changes nothing.
    EXPECT_EQ(std::vector<FXuint>({s->getRange(), s->getBegin(), s->getEnd(), lo, hi}),
              std::vector<FXuint>({20000, 10000, 15000, 4000, 20000}));
    EXPECT_FALSE(s->setBegin(5)) << "no context: the setter answers false";
    EXPECT_EQ(s->getBegin(), 10000u);

    // The context now counts as filled, but its sizes are not listed and so read as 0, giving an
    // area with no sectors.
    scripted_model empty(
        {{api_is_context_filled, 1}, {api_free_begin, 500}, {api_is_free, 1}, {api_holder, 7}});
    s->propagateChanges(~0u);
    EXPECT_EQ(s->getRange(), 0u);
    // The repaint has to finish before the pixel is read, or the screen would still show the
    // earlier bar.
    s->update();
    world->run_until_idle();
    // The band of a bar would show the unallocated colour (0x00BBGGRR on
    // screen) near the bar's top left.
    const std::uint32_t band =
        grtest::screen_pixel(world->screen(), std::uint32_t(10 + s->getBarX() + 8), 10 + 6);
    // The mask drops the top byte of the colour, which a pixel read from the screen is not
    // compared on.
    EXPECT_NE(band, partitionDefaultColor(PARTITION_COLOR_UNALLOC) & 0xffffff) << "no bar over an empty area";
    EXPECT_NE(band, partitionDefaultColor(PARTITION_COLOR_LOGICAL) & 0xffffff);
}

TEST_F(PartitionSizer, ColoursComeFromTheSettingsWhenBuilt) {
    scripted_model freePrimary({{api_is_context_filled, 1},
                                {api_free_size, 1000},
                                {api_full_size, 100},
                                {api_is_free, 1},
                                {api_primary, 1},
                                {api_holder, 7},
                                {api_sector_size, 512}});
    FXRegistry& reg = world->app().reg();
    const FXWString section(icu::UnicodeString(u"SETTINGS"));
    // The registry stores signed integers, so the colour is cast; its bits come back unchanged
    // when read as unsigned.
    reg.writeIntEntry(section, FXWString(icu::UnicodeString(u"COLOR_UNALLOC")), FXint(0xff123456));
    FXQPartitionSizer* s = make();
    s->propagateChanges(~0u);
    EXPECT_EQ(s->cell->flags & (PI_FREE | PI_PRIMARY), PI_FREE | PI_PRIMARY);
    EXPECT_EQ(s->cell->color, 0xff123456u) << "free space takes the unallocated colour even when primary";
    // Changed only after the first sizer was built. A refresh reads the model again but not the
    // settings, so a new colour shows only in sizers made afterwards.
    reg.writeIntEntry(section, FXWString(icu::UnicodeString(u"COLOR_UNALLOC")), FXint(0xff654321));
    s->propagateChanges(~0u);
    EXPECT_EQ(s->cell->color, 0xff123456u) << "a built sizer keeps its colours";
    FXQPartitionSizer* later = make();
    later->propagateChanges(~0u);
    EXPECT_EQ(later->cell->color, 0xff654321u) << "a new one reads them";
}

// The disk's row of cells, and below it the sizer placing a new logical
// partition of 8 MiB a little way into the free rest of the extended one.
TEST_F(PartitionSizer, Screenshot) {
    auto* view = new FXQPartitionView(world->shell(), NULL, 0,
                                      PARTITIONVIEW_PRIMARY | PARTITIONVIEW_LOGICAL | PARTITIONVIEW_FREE);
    view->setDisk(disk);
    view->position(10, 10, 600, view->getDefaultHeight(600));
    world->settle(*view);
    openCreate(free_begin, 16384);
    FXQPartitionSizer* s = make(600);
    // Puts the sizer 10 pixels below the view, whose top is at 10.
    s->move(10, 20 + view->getHeight());
    s->propagateChanges(~0u);
    world->run_until_idle();
    s->setBegin(8192);
    world->run_until_idle();
    // Asks only that a picture was saved; its contents are not compared with anything.
    EXPECT_FALSE(grtest::save_screenshot(world->screen()).empty());
}

}  // namespace
