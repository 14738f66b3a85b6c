// Makes the toolkit's cursor pictures, the XP look's skins and the PNG test
// pictures at build time:
//   artwork SOURCE DIR [SKINS MANIFEST]
// writes SOURCE, a C++ file with the stock cursor pictures and the default
// cursors' PNG data and bits, and into DIR the PNG test pictures
// ("<name>.png") and every cursor as a PNG for a person to look at
// ("cursor-<index>.png", "cursor-wait.png", "stock-<shape>.png").
// With SKINS and MANIFEST it also writes SKINS, a C++ file with the PNG
// data of the embedded skins, MANIFEST, a header for tests with a probe
// point and the corner colours of every skin frame, and into DIR each skin
// ("skin-<index>.png"), the push button's two strips ("button_skin.png",
// "toolbar_skin.png"), the status bar's skin ("statusbar-skin.png"), the
// arrow button's eight pictures
// ("arrow-<direction>-background.png", "arrow-<direction>-glyph.png") and
// the desktop logo ("quenmar_logo.png", and again as "quenmar.png", the
// dialogs' logo, beside their side banner "banner.png"). SOURCE
// also holds the tree list's expand box as PNG data ("tree-box.png" in DIR)
// and the window menu's four icons ("mdi-<name>.png" in DIR).
//   artwork --file-icons SOURCE DIR
// writes SOURCE, a C++ file with the file browser's built-in icon strips,
// and each strip into DIR ("file-icon-<index>.png").
//   artwork --check-boxes SOURCE DIR
// writes SOURCE, a C++ file with the icon list's check-box strip, and into
// DIR the strip ("check-strip.png") and the list's test icons
// ("list-icon-small.png", "list-icon-large.png", "list-icon-medium.png").
//   artwork --partition-icons SOURCE DIR
// writes SOURCE, a C++ file with the partition lists' six row icons and
// the disk lists' disk icon, the disk tile's five pictures, the partition
// cells' eight pictures, and each into DIR ("partition-icon-<index>.png",
// "disk-icon.png", "drive-tile-<index>.png", "partition-cell-<index>.png").
//   artwork --map-images SOURCE DIR MANIFEST
// writes SOURCE, a C++ file with the graphical disk map's nine pictures,
// each picture into DIR ("map-<index>.png") and MANIFEST, a header for tests
// with the pictures' sizes and the colours of their faces.
//   artwork --box-icons SOURCE DIR
// writes SOURCE, a C++ file with the message box's four pictures, and each
// picture into DIR ("box-icon-<kind>.png").
//   artwork --editor-pictures DIR
// writes into DIR the sector editor's pictures under their resource names
// (the window icon "main16.png", the command icons, the logo button's
// "quenmar_link_old.png" and the about box's "about_sve.png").
//   artwork --recovery-pictures DIR
// writes into DIR the recovery program's pictures under their resource
// names ("main16.png", "smallico.png", "aboutico.png", "welcome.png",
// "attention.png").
//   artwork --wiper-pictures DIR
// writes into DIR the wiper program's pictures under their resource names
// ("main16.png", "smallico.png", "aboutico.png", "welcome.png",
// "attention.png", "stop.png", "icon_file_algorithm_16.png").
//   artwork --dialog-pictures SOURCE DIR
// writes SOURCE, a C++ file with the password dialog's picture and the lock
// dialog's button icons, and into DIR that picture ("password-picture.png"),
// the icons ("lock-icon-<index>.png"), the finish dialog's band
// ("congratulation.png") and the disk programs' splash ("splash.png").
//   artwork --disk-browser-icons SOURCE DIR
// writes SOURCE, a C++ file with the disk browser's 27 icons, each icon
// into DIR ("disk-browser-icon-<index>.png") and the manifest of their
// sizes ("disk-browser-icons.txt": index, width, height, frames a line).
#include "tools/artwork/arrow_pictures.h"
#include "tools/artwork/banner_picture.h"
#include "tools/artwork/box_icons.h"
#include "tools/artwork/check_boxes.h"
#include "tools/artwork/cursor_pictures.h"
#include "tools/artwork/disk_browser_icons.h"
#include "tools/artwork/dialog_pictures.h"
#include "tools/artwork/disk_tile_pictures.h"
#include "tools/artwork/editor_pictures.h"
#include "tools/artwork/file_icons.h"
#include "tools/artwork/map_images.h"
#include "tools/artwork/mdi_icons.h"
#include "tools/artwork/partition_cell_pictures.h"
#include "tools/artwork/partition_icons.h"
#include "tools/artwork/recovery_pictures.h"
#include "tools/artwork/wiper_pictures.h"
#include "tools/artwork/skin_pictures.h"
#include "tools/artwork/status_skin.h"
#include "tools/artwork/test_pictures.h"
#include "tools/artwork/tree_box.h"

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace artwork;

void append_bytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void no_flush(png_structp) {}

// Rows of samples already in the PNG's own layout.
std::vector<uint8_t> encode(uint32_t w, uint32_t h, int colourType, int depth, bool interlaced,
                            const std::vector<std::vector<uint8_t>>& rows, const std::vector<png_color>& palette = {},
                            const std::vector<png_byte>& trns = {}) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        std::cerr << "artwork: libpng failed\n";
        std::exit(1);
    }
    png_set_write_fn(png, &out, append_bytes, no_flush);
    png_set_IHDR(png, info, w, h, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!trns.empty()) png_set_tRNS(png, info, trns.data(), int(trns.size()), nullptr);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (const auto& r : rows) pointers.push_back(const_cast<png_bytep>(r.data()));
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> rgba_png(const picture& p) {
    std::vector<uint8_t> pixels = rgba_of(p);
    uint32_t w = uint32_t(p[0].size()), h = uint32_t(p.size());
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t y = 0; y < h; ++y) rows.emplace_back(pixels.begin() + y * w * 4, pixels.begin() + (y + 1) * w * 4);
    return encode(w, h, PNG_COLOR_TYPE_RGBA, 8, false, rows);
}

std::vector<uint8_t> test_png(const test_picture& t) {
    std::vector<std::vector<uint8_t>> rows;
    for (uint32_t y = 0; y < t.height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < t.width; ++x) {
            uint8_t px[4];
            test_pixel(t, x, y, px);
            switch (t.colourType) {
                case 3: row.push_back(uint8_t((x + y) % 4)); break;
                case 0: row.push_back(px[0]); break;
                case 4: row.insert(row.end(), {px[0], px[3]}); break;
                case 6: row.insert(row.end(), {px[0], px[1], px[2], px[3]}); break;
                default:
                    for (int c = 0; c < 3; ++c) {
                        row.push_back(px[c]);
                        // 16-bit samples: the high byte is the 8-bit value.
                        if (t.bitDepth == 16) row.push_back(0x7F);
                    }
            }
        }
        rows.push_back(row);
    }
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    if (t.colourType == 3) {
        for (int i = 0; i < 4; ++i)
            palette.push_back({test_palette()[i * 3], test_palette()[i * 3 + 1], test_palette()[i * 3 + 2]});
        trns = {255, 255, 255, 0};
    }
    return encode(t.width, t.height, t.colourType, t.bitDepth, t.interlaced, rows, palette, trns);
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

std::string byte_array(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ostringstream s;
    s << "const FXuchar " << name << "[" << bytes.size() << "] = {";
    for (size_t i = 0; i < bytes.size(); ++i) s << (i % 16 ? " " : "\n    ") << unsigned(bytes[i]) << ",";
    s << "\n};\n";
    return s.str();
}

// Rows of (width + 7) / 8 bytes, pixel x in bit x & 7 of byte x >> 3.
std::vector<uint8_t> bits_of(const picture& p, bool (*set)(char)) {
    size_t rowbytes = (p[0].size() + 7) / 8;
    std::vector<uint8_t> out(rowbytes * p.size(), 0);
    for (size_t y = 0; y < p.size(); ++y)
        for (size_t x = 0; x < p[y].size(); ++x)
            if (set(p[y][x])) out[y * rowbytes + x / 8] |= uint8_t(1 << (x & 7));
    return out;
}

std::string cursor_row(const default_cursor& c, const std::string& data, const std::string& size,
                       const std::string& mask) {
    const char* kind = c.kind == cursor_kind::png ? "FXCURSORART_PNG"
                       : c.kind == cursor_kind::bitmap ? "FXCURSORART_BITMAP"
                                                       : "FXCURSORART_STOCK";
    std::ostringstream s;
    s << "{" << kind << ", " << c.width << ", " << c.height << ", " << c.shape << ", " << c.hotX << ", " << c.hotY
      << ", " << data << ", " << size << ", " << mask << "}";
    return s.str();
}

std::vector<uint8_t> sheet_png(const sheet& s) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < s.width; ++x) {
            const rgba& c = s.at(x, y);
            row.insert(row.end(), {c.r, c.g, c.b});
            if (s.alpha) row.push_back(c.a);
        }
        rows.push_back(row);
    }
    return encode(uint32_t(s.width), uint32_t(s.height), s.alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, 8,
                  false, rows);
}

// 0xAABBGGRR, the toolkit's colour word.
std::string colour_word(const rgba& c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%02x%02x%02x%02xu", c.a, c.b, c.g, c.r);
    return buf;
}

constexpr size_t logo_index = 17;

// The manifest's rows of one sheet: per frame its probe and corners.
void probe_rows(std::ostream& manifest, size_t index, const sheet& s) {
    const int fh = s.frameHeight();
    for (int f = 0; f < s.frames; ++f) {
        probe p = frame_probe(s, f);
        const int top = f * fh, right = s.width - 1, bottom = top + fh - 1;
        manifest << "    {" << index << ", " << f << ", " << p.x << ", " << p.y << ", " << colour_word(p.colour)
                 << ", {" << colour_word(s.at(0, top)) << ", " << colour_word(s.at(right, top)) << ", "
                 << colour_word(s.at(0, bottom)) << ", " << colour_word(s.at(right, bottom)) << "}},\n";
    }
}

// A 2-bit palette picture, four pixels a byte, the first in the high bits.
std::vector<uint8_t> glyph_png(const arrow_glyph& g) {
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < g.height; ++y) {
        std::vector<uint8_t> row(size_t((g.width + 3) / 4), 0);
        for (int x = 0; x < g.width; ++x)
            row[size_t(x / 4)] |= uint8_t(g.indexes[size_t(y * g.width + x)] << (6 - 2 * (x % 4)));
        rows.push_back(row);
    }
    std::vector<png_color> palette;
    std::vector<png_byte> trns;
    for (const rgba& c : g.palette) {
        palette.push_back({c.r, c.g, c.b});
        trns.push_back(c.a);
    }
    return encode(uint32_t(g.width), uint32_t(g.height), PNG_COLOR_TYPE_PALETTE, 2, false, rows, palette, trns);
}

// The arrow button's pictures into the skins' source, with their probes
// (skin = the picture's index, frame = the row) into the manifest.
bool write_arrows(std::ostream& src, std::ostream& manifest, const std::string& dir) {
    const char* const directions[4] = {"down", "up", "left", "right"};
    const std::vector<arrow_pair> pairs = arrow_pairs();
    std::ostringstream table;
    manifest << "\n// The arrow button's pictures: 2 x direction (down, up, left, right) the\n"
             << "// background, + 1 the glyph; frames are the four rows.\n"
             << "inline constexpr skin_frame_probe arrow_probes[] = {\n";
    src << "\n#include \"toolkit/fxarrowart.h\"\n";
    for (size_t i = 0; i < pairs.size(); ++i) {
        const std::string base = std::string("arrow-") + directions[i];
        const std::vector<uint8_t> background = sheet_png(pairs[i].background);
        const std::vector<uint8_t> glyph = glyph_png(pairs[i].glyph);
        if (!write_file(dir + "/" + base + "-background.png", background)) return false;
        if (!write_file(dir + "/" + base + "-glyph.png", glyph)) return false;
        const std::string name = "arrow_" + std::string(directions[i]);
        src << byte_array(name + "_background", background) << byte_array(name + "_glyph", glyph);
        table << "    {" << name << "_background, " << background.size() << "},\n    {" << name << "_glyph, "
              << glyph.size() << "},\n";
        probe_rows(manifest, 2 * i, pairs[i].background);
        probe_rows(manifest, 2 * i + 1, pairs[i].glyph.as_sheet());
    }
    src << "const FXSkinArt fxArrowArt[8] = {\n" << table.str() << "};\n";
    manifest << "};\n";
    return true;
}

std::vector<uint8_t> palette_png(const palette_picture& p) {
    std::vector<png_color> pal;
    for (size_t i = 0; i + 2 < p.palette.size(); i += 3) pal.push_back({p.palette[i], p.palette[i + 1], p.palette[i + 2]});
    return encode(p.width, p.height, PNG_COLOR_TYPE_PALETTE, 8, false, p.rows, pal);
}

// The status bar's skin into the skins' source, its colours into the
// manifest.
bool write_status_skin(std::ostream& src, std::ostream& manifest, const std::string& dir) {
    const palette_picture skin = status_skin();
    const std::vector<uint8_t> png = palette_png(skin);
    if (!write_file(dir + "/statusbar-skin.png", png)) return false;
    src << "\n#include \"toolkit/fxstatusart.h\"\n" << byte_array("fxStatusbarSkinPNG", png)
        << "const FXuint fxStatusbarSkinPNGSize = " << png.size() << ";\n";
    auto colour = [&](uint8_t index) {
        const size_t i = size_t(index) * 3;
        return colour_word({skin.palette[i], skin.palette[i + 1], skin.palette[i + 2], 255});
    };
    manifest << "\n// The status bar's skin: its size, its top row, face, the row above the\n"
             << "// bottom row and the bottom row.\n"
             << "inline constexpr int statusbar_skin_width = " << skin.width << ";\n"
             << "inline constexpr int statusbar_skin_height = " << skin.height << ";\n"
             << "inline constexpr unsigned statusbar_skin_top = " << colour(STATUS_TOP) << ";\n"
             << "inline constexpr unsigned statusbar_skin_face = " << colour(STATUS_FACE) << ";\n"
             << "inline constexpr unsigned statusbar_skin_shade = " << colour(STATUS_SHADE) << ";\n"
             << "inline constexpr unsigned statusbar_skin_bottom = " << colour(STATUS_BOTTOM) << ";\n";
    return true;
}

bool write_skins(const std::string& sourcePath, const std::string& manifestPath, const std::string& dir) {
    const std::vector<sheet> sheets = skin_sheets();
    std::ostringstream src, manifest, table;
    src << "// Made by tools/artwork; do not edit.\n#include \"toolkit/fxskinart.h\"\n\n";
    manifest << "// Made by tools/artwork; do not edit.\n#pragma once\n\n"
             << "// Per skin frame: a point of its top-left quarter, the colour there and the\n"
             << "// colours of its corners (top-left, top-right, bottom-left, bottom-right),\n"
             << "// each as 0xAABBGGRR.\n"
             << "struct skin_frame_probe {\n    int skin, frame, x, y;\n    unsigned colour;\n"
             << "    unsigned corners[4];\n};\n\ninline constexpr skin_frame_probe skin_probes[] = {\n";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const sheet& s = sheets[i];
        std::vector<uint8_t> png = sheet_png(s);
        if (i == logo_index) {
            if (!write_file(dir + "/quenmar_logo.png", png)) return false;
            if (!write_file(dir + "/quenmar.png", png)) return false;
            if (!write_file(dir + "/banner.png", sheet_png(dialog_banner()))) return false;
            table << "    {NULL, 0},\n";
        } else {
            if (!write_file(dir + "/skin-" + std::to_string(i) + ".png", png)) return false;
            std::string name = "skin_" + std::to_string(i);
            src << byte_array(name, png);
            table << "    {" << name << ", " << png.size() << "},\n";
        }
        probe_rows(manifest, i, s);
    }
    src << "\n// The logo is read at start-up, not embedded.\nconst FXSkinArt fxSkinArt[" << sheets.size()
        << "] = {\n" << table.str() << "};\n";
    manifest << "};\n\n// The push button's strips: skin 0 the button's, 1 the toolbar's.\n"
             << "inline constexpr skin_frame_probe button_probes[] = {\n";
    const std::vector<sheet> buttons = button_sheets();
    const char* const names[2] = {"button_skin", "toolbar_skin"};
    src << "\n";
    for (size_t i = 0; i < buttons.size(); ++i) {
        const sheet& s = buttons[i];
        std::vector<uint8_t> png = sheet_png(s);
        if (!write_file(dir + "/" + names[i] + ".png", png)) return false;
        src << byte_array(names[i], png);
        probe_rows(manifest, i, s);
    }
    src << "const FXSkinArt fxButtonArt = {button_skin, sizeof button_skin};\n"
        << "const FXSkinArt fxToolbarButtonArt = {toolbar_skin, sizeof toolbar_skin};\n";
    manifest << "};\n";
    if (!write_arrows(src, manifest, dir)) return false;
    if (!write_status_skin(src, manifest, dir)) return false;
    std::ofstream out(sourcePath, std::ios::trunc), man(manifestPath, std::ios::trunc);
    out << src.str();
    man << manifest.str();
    return out && man;
}

bool write_file_icons(const std::string& sourcePath, const std::string& dir) {
    const std::vector<sheet> sheets = file_icon_sheets();
    std::ostringstream src, table;
    src << "// Made by tools/artwork; do not edit.\n#include \"views/FXQFileBrowser.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(sheets[i]);
        if (!write_file(dir + "/file-icon-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "file_icon_" + std::to_string(i);
        src << byte_array(name, png);
        table << "    {" << name << ", sizeof " << name << "},\n";
    }
    src << "\n}  // namespace\n\nFXQFileBrowser::IconPicture FXQFileBrowser::iconPictures[" << sheets.size()
        << "] = {\n" << table.str() << "};\n";
    std::ofstream out(sourcePath, std::ios::trunc);
    out << src.str();
    return bool(out);
}

// An opaque sheet written with a palette of its colours.
std::vector<uint8_t> palette_png(const sheet& s) {
    std::vector<png_color> palette;
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < s.height; ++y) {
        std::vector<uint8_t> row;
        for (int x = 0; x < s.width; ++x) {
            const rgba& c = s.at(x, y);
            size_t i = 0;
            while (i < palette.size() && !(palette[i].red == c.r && palette[i].green == c.g && palette[i].blue == c.b))
                ++i;
            if (i == palette.size()) palette.push_back(png_color{c.r, c.g, c.b});
            row.push_back(uint8_t(i));
        }
        rows.push_back(row);
    }
    return encode(uint32_t(s.width), uint32_t(s.height), PNG_COLOR_TYPE_PALETTE, 8, false, rows, palette);
}

bool write_map_images(const std::string& sourcePath, const std::string& dir, const std::string& manifestPath) {
    const std::vector<sheet> sheets = map_images();
    std::ostringstream src, table, manifest;
    src << "// Made by tools/artwork; do not edit.\n#include \"views/graph_map_pictures.h\"\n\nnamespace {\n\n";
    manifest << "// Made by tools/artwork; do not edit.\n#pragma once\n#include <cstdint>\n\nnamespace map_manifest {\n\n"
             << "struct size { int w, h; };\ninline constexpr size sizes[" << sheets.size() << "] = {";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::vector<uint8_t> png = i == 2 ? palette_png(sheets[i]) : sheet_png(sheets[i]);
        if (!write_file(dir + "/map-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "map_picture_" + std::to_string(i);
        src << byte_array(name, png);
        table << "    {" << name << ", sizeof " << name << "},\n";
        manifest << (i ? ", " : "") << "{" << sheets[i].width << ", " << sheets[i].height << "}";
    }
    const map_colours c = map_image_colours();
    manifest << "};\n\n// Face colours, 0xAABBGGRR.\n"
             << "inline constexpr std::uint32_t box_face = " << colour_word(c.boxFace) << ";\n"
             << "inline constexpr std::uint32_t box_face_disabled = " << colour_word(c.boxFaceDisabled) << ";\n"
             << "inline constexpr std::uint32_t used_face = " << colour_word(c.usedFace) << ";\n"
             << "inline constexpr std::uint32_t band_face = " << colour_word(c.bandFace) << ";\n"
             << "inline constexpr std::uint32_t disk_face = " << colour_word(c.diskFace) << ";\n"
             << "\n}  // namespace map_manifest\n";
    src << "\n}  // namespace\n\nconst FXQMapPicture fxqGraphMapPictures[" << sheets.size() << "] = {\n"
        << table.str() << "};\n";
    std::ofstream out(sourcePath, std::ios::trunc), man(manifestPath, std::ios::trunc);
    out << src.str();
    man << manifest.str();
    return bool(out) && bool(man);
}

bool write_box_icons(const std::string& sourcePath, const std::string& dir) {
    const std::vector<sheet> sheets = box_icon_sheets();
    std::ostringstream src, table;
    src << "// Made by tools/artwork; do not edit.\n#include \"framework/message_box_icons.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(sheets[i]);
        if (!write_file(dir + "/box-icon-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "box_icon_" + std::to_string(i);
        src << byte_array(name, png);
        table << "    {" << name << ", sizeof " << name << "},\n";
    }
    src << "\n}  // namespace\n\nconst FXQBoxIconPicture fxqBoxIconPictures[" << sheets.size() << "] = {\n"
        << table.str() << "};\n";
    std::ofstream out(sourcePath, std::ios::trunc);
    out << src.str();
    return bool(out);
}

bool write_partition_icons(const std::string& sourcePath, const std::string& dir) {
    const std::vector<sheet> sheets = partition_row_icons();
    std::ostringstream src, table;
    src << "// Made by tools/artwork; do not edit.\n#include \"recovery/partition_icons.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(sheets[i]);
        if (!write_file(dir + "/partition-icon-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "partition_icon_" + std::to_string(i);
        src << byte_array(name, png);
        table << "    {" << name << ", sizeof " << name << "},\n";
    }
    const std::vector<uint8_t> disk = sheet_png(disk_icon());
    if (!write_file(dir + "/disk-icon.png", disk)) return false;
    src << byte_array("disk_icon", disk);
    const sheet tiles[5] = {disk_tile_skin(), disk_tile_cross(), disk_tile_tick(), local_disk_picture(),
                            image_disk_picture()};
    std::ostringstream tileTable;
    for (size_t i = 0; i < 5; ++i) {
        const std::vector<uint8_t> png = sheet_png(tiles[i]);
        if (!write_file(dir + "/drive-tile-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "drive_tile_" + std::to_string(i);
        src << byte_array(name, png);
        tileTable << "    {" << name << ", sizeof " << name << "},\n";
    }
    const std::vector<sheet> cells = partition_cell_pictures();
    std::ostringstream cellTable;
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(cells[i]);
        if (!write_file(dir + "/partition-cell-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "partition_cell_" + std::to_string(i);
        src << byte_array(name, png);
        cellTable << "    {" << name << ", sizeof " << name << "},\n";
    }
    src << "\n}  // namespace\n\nconst FXQIconPicture fxqPartitionIconPictures[" << sheets.size() << "] = {\n"
        << table.str() << "};\n\n"
        << "const FXQIconPicture fxqDiskIconPicture = {disk_icon, sizeof disk_icon};\n\n"
        << "const FXQIconPicture fxqDriveTilePictures[5] = {\n" << tileTable.str() << "};\n\n"
        << "const FXQIconPicture fxqPartitionCellPictures[" << cells.size() << "] = {\n" << cellTable.str() << "};\n";
    std::ofstream out(sourcePath, std::ios::trunc);
    out << src.str();
    return bool(out);
}

bool write_disk_browser_icons(const std::string& sourcePath, const std::string& dir) {
    const std::vector<sheet> icons = disk_browser_icons();
    std::ostringstream src, table, manifest;
    src << "// Made by tools/artwork; do not edit.\n#include \"views/FXQDaBrowser.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < icons.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(icons[i]);
        if (!write_file(dir + "/disk-browser-icon-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "disk_browser_icon_" + std::to_string(i);
        src << byte_array(name, png);
        table << "    {" << name << ", sizeof " << name << "},\n";
        manifest << i << ' ' << icons[i].width << ' ' << icons[i].height << ' ' << icons[i].frames << '\n';
    }
    src << "\n}  // namespace\n\nconst FXQDaBrowser::IconPicture FXQDaBrowser::iconPictures[FXQDaBrowser::ICON_COUNT] = {\n"
        << table.str() << "};\n";
    const std::string text = manifest.str();
    if (!write_file(dir + "/disk-browser-icons.txt", std::vector<uint8_t>(text.begin(), text.end()))) return false;
    std::ofstream out(sourcePath, std::ios::trunc);
    out << src.str();
    return bool(out);
}

bool write_dialog_pictures(const std::string& sourcePath, const std::string& dir) {
    const std::vector<uint8_t> password = sheet_png(password_picture());
    if (!write_file(dir + "/password-picture.png", password)) return false;
    if (!write_file(dir + "/congratulation.png", sheet_png(finish_congratulation()))) return false;
    if (!write_file(dir + "/splash.png", sheet_png(splash_picture()))) return false;
    std::ostringstream src, table;
    src << "// Made by tools/artwork; do not edit.\n#include \"framework/dialog_pictures.h\"\n\nnamespace {\n\n"
        << byte_array("password_picture", password);
    const std::vector<sheet> locks = lock_button_icons();
    for (size_t i = 0; i < locks.size(); ++i) {
        const std::vector<uint8_t> png = sheet_png(locks[i]);
        if (!write_file(dir + "/lock-icon-" + std::to_string(i) + ".png", png)) return false;
        const std::string name = "lock_icon_" + std::to_string(i);
        src << byte_array(name.c_str(), png);
        table << "    {" << name << ", sizeof " << name << "},\n";
    }
    src << "\n}  // namespace\n\n"
        << "const FXQDialogPicture fxqPasswordPicture = {password_picture, sizeof password_picture};\n"
        << "const FXQDialogPicture fxqLockButtonIcons[" << locks.size() << "] = {\n" << table.str() << "};\n";
    std::ofstream out(sourcePath, std::ios::trunc);
    out << src.str();
    return bool(out);
}

bool write_check_boxes(const std::string& sourcePath, const std::string& dir) {
    const std::vector<uint8_t> strip = sheet_png(check_box_strip());
    if (!write_file(dir + "/check-strip.png", strip)) return false;
    const char* names[] = {"small", "large", "medium"};
    const std::vector<sheet> icons = list_test_icons();
    for (size_t i = 0; i < icons.size(); ++i)
        if (!write_file(dir + "/list-icon-" + names[i] + ".png", sheet_png(icons[i]))) return false;
    std::ofstream out(sourcePath, std::ios::trunc);
    out << "// Made by tools/artwork; do not edit.\n#include \"views/FXQIconList.h\"\n\n"
        << byte_array("fxqCheckStripPng", strip) << "const unsigned fxqCheckStripPngSize = " << strip.size()
        << ";\n";
    return bool(out);
}

bool write_named_sheets(const std::string& dir, const std::vector<named_sheet>& pictures) {
    for (const named_sheet& p : pictures)
        if (!write_file(dir + "/" + p.name, sheet_png(p.picture))) return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--editor-pictures")
        return write_named_sheets(argv[2], editor_pictures()) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--recovery-pictures")
        return write_named_sheets(argv[2], recovery_pictures()) ? 0 : 1;
    if (argc == 3 && std::string(argv[1]) == "--wiper-pictures")
        return write_named_sheets(argv[2], wiper_pictures()) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--check-boxes") return write_check_boxes(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--partition-icons")
        return write_partition_icons(argv[2], argv[3]) ? 0 : 1;
    if (argc == 5 && std::string(argv[1]) == "--map-images") return write_map_images(argv[2], argv[3], argv[4]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--disk-browser-icons")
        return write_disk_browser_icons(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--box-icons") return write_box_icons(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--dialog-pictures")
        return write_dialog_pictures(argv[2], argv[3]) ? 0 : 1;
    if (argc == 4 && std::string(argv[1]) == "--file-icons") return write_file_icons(argv[2], argv[3]) ? 0 : 1;
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: artwork SOURCE DIR [SKINS MANIFEST]\n";
        return 2;
    }
    const std::string dir = argv[2];
    std::ostringstream src;
    src << "// Made by tools/artwork; do not edit.\n#include \"toolkit/fxcursorart.h\"\n\n";

    src << "const FXStockCursorArt fxStockCursorArt[12] = {\n    {0, 0, 0, 0, \"\"},\n";
    for (const stock_shape& s : stock_shapes()) {
        picture p = draw_shape(s.shape, s.width, s.height, s.hotX, s.hotY);
        src << "    {" << s.width << ", " << s.height << ", " << s.hotX << ", " << s.hotY << ",\n";
        for (const std::string& row : p) src << "     \"" << row << "\"\n";
        src << "    },\n";
        if (!write_file(dir + "/stock-" + std::to_string(s.shape) + ".png", rgba_png(p))) return 1;
    }
    src << "};\n\n";

    std::vector<std::string> rows;
    auto png_cursor = [&](const default_cursor& c, const std::string& name) {
        std::vector<uint8_t> png = rgba_png(draw_shape(c.shape, c.width, c.height, c.hotX, c.hotY));
        src << byte_array(name, png);
        write_file(dir + "/" + name + ".png", png);
        return cursor_row(c, name, std::to_string(png.size()), "NULL");
    };
    const std::vector<default_cursor>& all = default_cursors();
    for (size_t i = 0; i < all.size(); ++i) {
        const default_cursor& c = all[i];
        std::string name = "cursor_" + std::to_string(i);
        if (c.kind == cursor_kind::png) {
            rows.push_back(png_cursor(c, name));
        } else if (c.kind == cursor_kind::bitmap) {
            picture p = draw_bitmap_cursor(int(i), c);
            write_file(dir + "/" + name + ".png", rgba_png(p));
            std::vector<uint8_t> source = bits_of(p, [](char ch) { return ch == '#' || ch == '%'; });
            std::vector<uint8_t> mask = bits_of(p, [](char ch) { return ch != ' '; });
            src << byte_array(name + "_source", source) << byte_array(name + "_mask", mask);
            rows.push_back(cursor_row(c, name + "_source", std::to_string(source.size()), name + "_mask"));
        } else {
            rows.push_back(cursor_row(c, "NULL", "0", "NULL"));
        }
    }
    std::string wait = png_cursor(wait_cursor(), "cursor_wait");
    src << "\nconst FXDefaultCursorArt fxDefaultCursorArt[22] = {\n";
    for (const std::string& r : rows) src << "    " << r << ",\n";
    src << "};\n\nconst FXDefaultCursorArt fxWaitCursorArt = " << wait << ";\n";

    // The move cursor of range bars: the four-way arrow on a taller canvas.
    const std::vector<uint8_t> movePng = rgba_png(draw_shape(9, 23, 31, 10, 10));
    src << "\n#include \"toolkit/fxmoveart.h\"\n" << byte_array("fxMoveCursorPNG", movePng)
        << "const FXuint fxMoveCursorPNGSize = " << movePng.size() << ";\n";
    if (!write_file(dir + "/cursor-move.png", movePng)) return 1;

    // The tree list's expand box, an 8-bit palette picture.
    const std::vector<uint8_t> boxPng = palette_png(tree_box());
    src << "\n#include \"toolkit/fxtreeart.h\"\n" << byte_array("fxTreeBoxPNG", boxPng)
        << "const FXuint fxTreeBoxPNGSize = " << boxPng.size() << ";\n";
    if (!write_file(dir + "/tree-box.png", boxPng)) return 1;

    // The window menu's icons, two-entry palette pictures.
    src << "\n#include \"toolkit/fxmdiart.h\"\n";
    std::vector<std::string> iconRows;
    for (const named_icon& icon : mdi_menu_icons()) {
        const std::vector<uint8_t> png = palette_png(icon.picture);
        const std::string name = "fxMDI_" + icon.name + "_png";
        src << byte_array(name, png);
        iconRows.push_back("{" + name + ", " + std::to_string(png.size()) + "}");
        if (!write_file(dir + "/mdi-" + icon.name + ".png", png)) return 1;
    }
    src << "const FXMDIIconArt fxMDIMenuIconArt[4] = {";
    for (const std::string& r : iconRows) src << r << ", ";
    src << "};\n";

    for (const test_picture& t : test_pictures())
        if (!write_file(dir + "/" + t.name + ".png", test_png(t))) return 1;

    if (argc == 5 && !write_skins(argv[3], argv[4], dir)) return 1;

    std::ofstream out(argv[1], std::ios::trunc);
    out << src.str();
    return out ? 0 : 1;
}
