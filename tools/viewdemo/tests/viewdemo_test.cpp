// viewdemo over disk images made here: one picture per view, and chosen
// pixels of them against the cells it lists (colour-bar centres in the
// kind colours, the selection band under the selected box, the dotted
// focus rectangle, the colour wells, the lists' headers, group captions,
// rules and selected row). The pictures stay in the output directory for a
// person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/testsupport/screenshot.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"
#include "views/graph_map_manifest.h"
#include "views/tests/disk_images.h"

namespace {

struct cell {
    std::string view, what;
    int kind = 0, x = 0, y = 0, w = 0, h = 0;
    std::uint32_t colour = 0;
    std::string flags;
};

struct run {
    std::vector<cell> cells;
    grtest::png_picture map, colours, lists;
};

// Runs viewdemo on the images in dir (where the font is), keeps its
// pictures as viewdemo-NAME-TAG.png in the output directory.
run view_images(const testsupport::temp_dir& dir, const std::vector<std::string>& images, const std::string& depth,
                const std::string& tag) {
    run r;
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    std::filesystem::copy_file(testsupport::beside_program(QUENCODE_FONT), dir.file("quencode.qmf"),
                               std::filesystem::copy_options::overwrite_existing);
    std::string command = "cd '" + dir.path() + "' && exec '" + testsupport::tool_path("viewdemo") + "' --out '" +
                          out + "' --depth " + depth;
    for (const std::string& i : images) command += " --disk '" + i + "'";
    auto result = testsupport::run_command({"sh", "-c", command}, "", true);
    EXPECT_EQ(result.status, 0) << result.err;
    std::istringstream lines(result.out);
    for (cell c; lines >> c.view >> c.what >> c.kind >> c.x >> c.y >> c.w >> c.h >> std::hex >> c.colour >>
                 std::dec >> c.flags;)
        r.cells.push_back(c);
    EXPECT_TRUE(std::filesystem::exists(out + "/.viewdemo-screen") == false) << "the screen file is removed";
    const char* keep = std::getenv("TEST_OUTPUT_DIR");
    for (const char* name : {"map", "colors", "lists"}) {
        const std::string png = out + "/" + name + ".png";
        if (keep)
            std::filesystem::copy_file(png, std::string(keep) + "/viewdemo-" + name + "-" + tag + ".png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
    r.map = grtest::read_png(out + "/map.png");
    r.colours = grtest::read_png(out + "/colors.png");
    r.lists = grtest::read_png(out + "/lists.png");
    EXPECT_EQ(r.map.error, "");
    EXPECT_EQ(r.colours.error, "");
    EXPECT_EQ(r.lists.error, "");
    return r;
}

bool near(std::uint32_t shown, std::uint32_t want, int tolerance) {
    for (int s = 0; s < 24; s += 8)
        if (std::abs(int((shown >> s) & 0xff) - int((want >> s) & 0xff)) > tolerance) return false;
    return true;
}

// The boxes (not disk cells) of the map, in listed order.
std::vector<cell> boxes(const run& r) {
    std::vector<cell> out;
    for (const cell& c : r.cells)
        if (c.view == "map" && c.kind > 3) out.push_back(c);
    return out;
}

// The centre of a box's colour bar shows the kind colour, on every box wide
// enough that the error marker at its left leaves the centre alone.
void expect_bar_colours(const run& r, int tolerance) {
    int checked = 0;
    for (const cell& c : boxes(r)) {
        if (c.w < 40) continue;
        EXPECT_TRUE(near(r.map.at(c.x + 2 + (c.w - 6) / 2, c.y + 8), c.colour, tolerance))
            << "box at " << c.x << "," << c.y << " shows " << std::hex << r.map.at(c.x + 2 + (c.w - 6) / 2, c.y + 8)
            << " for " << c.colour;
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// The cells of the lists view whose kind of line is `what`.
std::vector<cell> list_cells(const run& r, const std::string& what) {
    std::vector<cell> out;
    for (const cell& c : r.cells)
        if (c.view == "lists" && c.what == what) out.push_back(c);
    return out;
}

// Whether the rectangle holds a pixel of dark text.
bool has_text(const grtest::png_picture& p, const cell& c, int from_x = 0) {
    for (int y = c.y; y < c.y + c.h; ++y)
        for (int x = c.x + from_x; x < c.x + c.w && x < int(p.width); ++x)
            if (near(p.at(x, y), 0, 40)) return true;
    return false;
}

// The disk list over the partition list: the shown columns' captions in
// the headers, every disk's group under its caption and its rule, the
// selected partition's row in the focused selection colour.
void expect_lists(const run& r, std::size_t disk_count, int tolerance) {
    std::vector<int> ids;
    for (const cell& c : list_cells(r, "disk-column")) ids.push_back(c.kind);
    EXPECT_EQ(ids, (std::vector<int>{0, 2, 3, 5}));
    ids.clear();
    for (const cell& c : list_cells(r, "area-column")) ids.push_back(c.kind);
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 4, 5, 9}));
    for (const char* what : {"disk-column", "area-column"})
        for (const cell& c : list_cells(r, what)) EXPECT_TRUE(has_text(r.lists, c)) << what << " " << c.kind;

    EXPECT_EQ(list_cells(r, "disk").size(), disk_count);
    const auto rules = list_cells(r, "area-rule");
    ASSERT_EQ(rules.size(), disk_count);
    for (const cell& rule : rules) {
        EXPECT_EQ(rule.colour, 0xc80000u) << "(0, 0, 200)";
        EXPECT_TRUE(near(r.lists.at(rule.x, rule.y), rule.colour, tolerance)) << std::hex << r.lists.at(rule.x, rule.y);
        // The caption above the rule.
        cell caption = rule;
        caption.h = 14;
        caption.y = rule.y - caption.h;
        EXPECT_TRUE(has_text(r.lists, caption, 20)) << "caption over the rule at " << rule.y;
    }
    const cell* chosen = nullptr;
    int selected = 0;
    const std::vector<cell> areas = list_cells(r, "area");
    for (const cell& c : areas)
        if (c.flags.find('s') != std::string::npos) {
            chosen = &c;
            ++selected;
        }
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->kind, 7);
    EXPECT_TRUE(near(r.lists.at(chosen->x + chosen->w - 4, chosen->y + chosen->h / 2), chosen->colour, tolerance))
        << "the selected row";
    for (const cell& c : areas) {
        if (&c == chosen) continue;
        EXPECT_FALSE(near(r.lists.at(c.x + c.w - 4, c.y + c.h / 2), chosen->colour, tolerance)) << "a plain row at " << c.y;
    }
    EXPECT_EQ(selected, 1);
}

TEST(ViewDemo, MapAndColourControlsOverTwoDisks) {
    testsupport::temp_dir dir;
    const std::string a = dir.file("a.img"), b = dir.file("b.img");
    disk_images::make_disk_a(a);
    disk_images::make_disk_b(b);
    run r = view_images(dir, {a, b}, "32", "ab");
    ASSERT_EQ(r.map.width, 800u);
    ASSERT_EQ(r.map.height, 600u);
    expect_bar_colours(r, 0);

    // Two lines, the second under the first; the selected box is the first
    // partition of disk A, under the cursor.
    std::vector<cell> disks;
    for (const cell& c : r.cells)
        if (c.view == "map" && c.kind == 2) disks.push_back(c);
    ASSERT_EQ(disks.size(), 2u);
    EXPECT_EQ(disks[1].y, disks[0].h);
    std::vector<cell> all = boxes(r);
    const cell* selected = nullptr;
    const cell* plain = nullptr;
    for (const cell& c : all) {
        if (c.flags == "sc") selected = &c;
        if (!plain && c.flags == "-" && c.kind == 7 && c.w > 40) plain = &c;
    }
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(selected->kind, 7);
    EXPECT_EQ(selected->y, 0);

    // The selection band: four rows above the box's last, in the band's face.
    const std::uint32_t band = map_manifest::band_face & 0xffffffu;
    const int bh = map_manifest::sizes[2].h;
    EXPECT_EQ(r.map.at(selected->x + selected->w / 2, selected->y + selected->h - 2 - bh / 2), band);
    EXPECT_NE(r.map.at(plain->x + plain->w / 2, plain->y + plain->h - 2 - bh / 2), band);

    // The dotted focus rectangle from (3, 3): black and not black by turns
    // along its top edge and its left edge; none on the plain box.
    for (int i = 0; i < 8; ++i) {
        const std::uint32_t top = r.map.at(selected->x + 3 + i, selected->y + 3);
        const std::uint32_t left = r.map.at(selected->x + 3, selected->y + 3 + i);
        EXPECT_EQ(top == 0, i % 2 == 0) << "top " << i << " " << std::hex << top;
        EXPECT_EQ(left == 0, i % 2 == 0) << "left " << i << " " << std::hex << left;
        EXPECT_NE(r.map.at(plain->x + 3 + i, plain->y + 3), 0u) << i;
    }

    // The colour controls: each well's centre in its kind's colour.
    int wells = 0;
    for (const cell& c : r.cells) {
        if (c.view != "colors") continue;
        EXPECT_EQ(c.what, "well");
        EXPECT_EQ(r.colours.at(c.x + c.w / 2, c.y + c.h / 2), c.colour) << "kind " << c.kind;
        ++wells;
    }
    EXPECT_EQ(wells, 4);
    expect_lists(r, 2, 0);
}

TEST(ViewDemo, MapOfTheBigDiskAtSixteenBits) {
    testsupport::temp_dir dir;
    const std::string big = dir.file("big.img");
    disk_images::make_disk_big(big);
    run r = view_images(dir, {big}, "16", "big");
    expect_bar_colours(r, 8);
    // One line: boxes in order, the large partition wider than the FAT16
    // one, the last ending at the screen's right edge.
    std::vector<cell> all = boxes(r);
    ASSERT_GE(all.size(), 2u);
    const cell* large = nullptr;
    const cell* fat = nullptr;
    for (const cell& c : all) {
        EXPECT_GE(c.w, 24);
        if (c.kind == 7 && !large) large = &c;
        else if (c.kind == 7) fat = &c;
    }
    ASSERT_NE(large, nullptr);
    ASSERT_NE(fat, nullptr);
    EXPECT_LT(large->x, fat->x);
    EXPECT_GT(large->w, fat->w);
    EXPECT_EQ(all.back().x + all.back().w, 800);
    expect_lists(r, 1, 8);
}

// Only image files are taken; anything else, and bad usage, ends the run
// before a screen is made.
TEST(ViewDemo, RefusesWhatIsNotAnImageFileAndBadUsage) {
    testsupport::temp_dir dir;
    const std::string demo = testsupport::tool_path("viewdemo");
    struct row {
        std::vector<std::string> args;
        int status;
    };
    const row rows[] = {
        {{"--disk", "/dev/null", "--out", dir.path()}, 1},
        {{"--disk", dir.path(), "--out", dir.path()}, 1},
        {{"--disk", dir.file("missing.img"), "--out", dir.path()}, 1},
        {{"--out", dir.path()}, 2},
        {{"--disk", dir.file("a.img")}, 2},
        {{"--disk", dir.file("a.img"), "--out", dir.path(), "--depth", "8"}, 2},
        {{"--disk", dir.file("a.img"), "--out", dir.path(), "--size", "10x10"}, 2},
        {{"--disk"}, 2},
    };
    for (const row& r : rows) {
        std::vector<std::string> argv{demo};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        auto result = testsupport::run_command(argv, "", true);
        EXPECT_EQ(result.status, r.status) << r.args[0] << " " << r.args.size() << ": " << result.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no screen file left";
}

}  // namespace
