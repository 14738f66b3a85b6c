// qmfc: makes and inspects the bitmap-font file of the GUI programs.
//
//   qmfc [--coverage] [--notice TEXT] --face ID:WEIGHT[:fixed]=FONT.bdf ... -o OUT
//        Converts BDF fonts, one face each, in the order given; --coverage
//        writes 8-bit faces (0 or 255 per pixel). Codes that no glyph set
//        can hold are named on stderr.
//   qmfc --dump FILE
//        One "face" line per face (newest first, as the programs find them)
//        and one "set" line per block.
//   qmfc --glyph CODE [--id ID] FILE
//        The glyph of CODE in face ID (default 1) as rows of '#' and '.'.
//
// Exit status: 0 done, 1 bad input (the fault on stderr), 2 bad usage.
#include "graphics/fonts/qmf_container.h"
#include "tools/qmfc/bdf_reader.h"
#include "tools/qmfc/qmf_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The notice of the shipped file: derived from a freely licensed bitmap
// font whose licence travels beside it.
const std::u16string default_notice = u"Derived font, OFL-1.1: quencode-licence.txt";

// Returns the exit code for bad usage, so a caller can print the text and leave in one statement.
int usage() {
    std::cerr << "usage: qmfc [--coverage] [--notice TEXT] --face ID:WEIGHT[:fixed]=FONT.bdf ... -o OUT\n"
                 "       qmfc --dump FILE\n"
                 "       qmfc --glyph CODE [--id ID] FILE\n";
    return 2;
}

// One --face option: parseFaceArgument fills in the id, weight, pitch and path, and compile later
// reads the metrics and glyphs from that path into the same face.
struct FaceArgument {
    qmfw::Face face;
    std::string path;
};

bool parseFaceArgument(const std::string& text, FaceArgument& arg) {
    // The first '=' ends the head, so the path may contain more of them: "1:400=a=b.bdf" names the
    // file a=b.bdf.
    size_t eq = text.find('=');
    if (eq == std::string::npos) return false;
    arg.path = text.substr(eq + 1);
    std::string head = text.substr(0, eq);
    unsigned id = 0, weight = 0;
    char rest[16] = {};
    // The count tells the forms apart: "1:700" converts two fields and "1:700:fixed" three. The
    // width of 15 leaves room in rest for the terminating zero.
    int n = std::sscanf(head.c_str(), "%u:%u:%15s", &id, &weight, rest);
    // The id is stored in one byte and the weight in two, so larger values are refused here and
    // not cut off when the header is written.
    if (n < 2 || id < 1 || id > 255 || weight > 0xFFFF) return false;
    if (n == 3 && std::strcmp(rest, "fixed") != 0) return false;
    arg.face.id = id;
    arg.face.weight = weight;
    arg.face.fixedPitch = n == 3;
    return !arg.path.empty();
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Builds the chunks of every face in memory before opening the output, so a bad font leaves an
// existing output file as it was. An output that cannot be written gives status 1 too, the same as
// bad input.
int compile(std::vector<FaceArgument>& faces, bool coverage, const std::u16string& notice, const std::string& out) {
    std::vector<std::vector<uint8_t>> chunks;
    try {
        for (FaceArgument& arg : faces) {
            std::ifstream in(arg.path);
            if (!in) {
                std::cerr << "qmfc: " << arg.path << ": cannot be read\n";
                return 1;
            }
            // The reader knows only the line of a fault, so it is caught here, where the path can
            // be put in front of it.
            try {
                qmfw::readBdf(in, arg.face);
            } catch (const qmfw::Error& e) {
                std::cerr << "qmfc: " << arg.path << ": " << e.what() << "\n";
                return 1;
            }
            // This has to come before the chunks are built, since both the face header and the
            // glyph records take the depth from bitsPerPixel. The pixels read from BDF are 0 or 1
            // and become 0 or 255.
            if (coverage) {
                arg.face.bitsPerPixel = 8;
                for (qmfw::Glyph& g : arg.face.glyphs)
                    for (uint8_t& p : g.pixels) p = p ? 255 : 0;
            }
            // The list starts empty for each face, so a dropped code is reported under the face it
            // came from.
            std::vector<uint32_t> dropped;
            std::vector<qmfw::SetPlan> sets = qmfw::planSets(arg.face, dropped);
            for (uint32_t code : dropped) {
                char name[16];
                std::snprintf(name, sizeof name, "U+%04X", code);
                std::cerr << "qmfc: face " << arg.face.id << ": dropped " << name << "\n";
            }
            // The header chunk comes first and its sets follow, the same order writeFaces uses.
            // The sets point into arg.face.glyphs, which must not change before this loop ends.
            chunks.push_back(qmfw::fontHeaderChunk(arg.face));
            for (const qmfw::SetPlan& set : sets) {
                try {
                    chunks.push_back(qmfw::glyphSetChunk(arg.face.id, set, arg.face.bitsPerPixel));
                } catch (const qmfw::Error& e) {
                    std::cerr << "qmfc: " << arg.path << ": face " << arg.face.id << ": " << e.what() << "\n";
                    return 1;
                }
            }
        }
    } catch (const qmfw::Error& e) {
        std::cerr << "qmfc: " << e.what() << "\n";
        return 1;
    }
    std::vector<uint8_t> image = qmfw::fileImage(chunks, notice);
    std::ofstream o(out, std::ios::binary | std::ios::trunc);
    o.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
    // Flushing here brings a late write error, such as a full disk, into the stream state while it
    // can still be reported. A failed open shows up here as well.
    if (!o.flush()) {
        std::cerr << "qmfc: " << out << ": cannot be written\n";
        return 1;
    }
    return 0;
}

// Reads and loads the file, printing the reason itself on failure, so dump and glyph only have to
// return 1.
bool loadContainer(const std::string& path, QMF_Container& fonts) {
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes)) {
        std::cerr << "qmfc: " << path << ": cannot be read\n";
        return false;
    }
    // load takes a 32-bit length, so the size is tested before the cast can shorten it.
    if (bytes.size() > 0xFFFFFFFFu || !fonts.load(bytes.data(), uint32_t(bytes.size()))) {
        std::cerr << "qmfc: " << path << ": not a valid font file\n";
        return false;
    }
    return true;
}

int dump(const std::string& path) {
    QMF_Container fonts;
    if (!loadContainer(path, fonts)) return 1;
    for (auto* n = fonts.faces.head; n; n = n->next) {
        const QMF_Font& f = *n->value;
        // The face line is printed before its set lines but includes their total, so the sets are
        // walked once to count and again to print.
        uint32_t glyphs = 0;
        for (int s = 0; s < 256; ++s)
            if (const QMF_Set* set = f.sets[s].get())
                for (uint32_t i = 0; i < set->count; ++i) glyphs += set->glyphs[i] ? 1 : 0;
        std::printf("face id=%u weight=%u fixed=%u height=%u ascent=%u bpp=%u default=0x%04X glyphs=%u\n",
                    unsigned(f.fontId), f.weight(), f.fixedPitch() ? 1u : 0u, f.lineHeight(), f.ascent(),
                    f.bitsPerPixel(), f.defaultChar(), glyphs);
        for (int s = 0; s < 256; ++s) {
            const QMF_Set* set = f.sets[s].get();
            if (!set) continue;
            // The set's count includes codes without a glyph, which have a null entry, so the two
            // numbers differ when the range has gaps.
            uint32_t present = 0;
            for (uint32_t i = 0; i < set->count; ++i) present += set->glyphs[i] ? 1 : 0;
            std::printf("set id=%u block=0x%02X first=0x%04X count=%u glyphs=%u bytes=%u\n", unsigned(f.fontId),
                        unsigned(set->block), set->firstCode, set->count, present, set->dataSize);
        }
    }
    return 0;
}

// The code is checked before the file is opened, so a malformed one gives the usage text and
// status 2, while a missing face or glyph gives 1.
int glyph(const std::string& codeText, uint32_t id, const std::string& path) {
    char* end = nullptr;
    // Base 0 lets the prefix choose the number base, so 65, 0x41 and 0101 all ask for the same
    // glyph. Anything left after the number is refused below.
    unsigned long code = std::strtoul(codeText.c_str(), &end, 0);
    if (!end || *end) return usage();
    QMF_Container fonts;
    if (!loadContainer(path, fonts)) return 1;
    const QMF_Font* f = fonts.findFontById(id);
    if (!f) {
        std::cerr << "qmfc: " << path << ": no face " << id << "\n";
        return 1;
    }
    const QMF_Glyph* g = f->findGlyph(uint32_t(code));
    if (!g) {
        std::cerr << "qmfc: face " << id << ": no glyph for " << codeText << "\n";
        return 1;
    }
    // Prints the bitmap box only, from the top row down; the bearing, top and advance are not
    // shown. A glyph with no rows prints nothing and still returns 0.
    for (uint32_t y = 0; y < g->height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < g->width; ++x)
            row += QMF_Glyph::getPixel(g->bitmap, f->bitsPerPixel() == 1 ? 1 : 8, false, g->width, x, y) ? '#' : '.';
        std::printf("%s\n", row.c_str());
    }
    return 0;
}

}  // namespace

// The first argument picks the mode. Dump and glyph take a fixed number of arguments in a fixed
// order, and anything else is read as a list of options for compiling.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    if (args[0] == "--dump") return args.size() == 2 ? dump(args[1]) : usage();
    if (args[0] == "--glyph") {
        if (args.size() == 3) return glyph(args[1], 1, args[2]);
        if (args.size() == 5 && args[2] == "--id") {
            char* end = nullptr;
            unsigned long id = std::strtoul(args[3].c_str(), &end, 0);
            // The same id range as in --face, so an id that no face can be given is bad usage and
            // not a failed search.
            if (!end || *end || id < 1 || id > 255) return usage();
            return glyph(args[1], uint32_t(id), args[4]);
        }
        return usage();
    }
    std::vector<FaceArgument> faces;
    bool coverage = false;
    std::u16string notice = default_notice;
    std::string out;
    // An option that takes a value matches only when another argument follows, so a trailing "-o"
    // falls through to the usage text. Compiling waits until the loop is done, so --coverage
    // applies to every face wherever it stands, and a repeated -o or --notice replaces the earlier
    // one.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--coverage") {
            coverage = true;
        } else if (args[i] == "--face" && i + 1 < args.size()) {
            FaceArgument arg;
            if (!parseFaceArgument(args[++i], arg)) return usage();
            faces.push_back(std::move(arg));
        } else if (args[i] == "--notice" && i + 1 < args.size()) {
            const std::string& n = args[++i];
            // Each byte becomes one 16-bit unit; fileImage keeps the first 45 of them.
            notice.assign(n.begin(), n.end());
        } else if (args[i] == "-o" && i + 1 < args.size()) {
            out = args[++i];
        } else {
            return usage();
        }
    }
    if (faces.empty() || out.empty()) return usage();
    return compile(faces, coverage, notice, out);
}
