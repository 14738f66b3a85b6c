/*
 * Feeds arbitrary bytes to the font container and to the keyboard layout parser, then drives the
 * lookups that work on whatever was read. The font half has no rule to check beyond getting
 * through the reads. The layout half also checks the dead table index and reports a bad one as a
 * non-empty string. An empty string means no fault, which includes a layout file the parser turned
 * down.
 */
#include "tools/fuzz/targets/text_readers.h"

#include <string>

#include "files/tests/memory_file.h"
#include "graphics/fonts/qmf_container.h"
#include "graphics/input/key_layout.h"
#include "graphics/input/smart_keyboard.h"

namespace fuzzing {

std::string fuzz_font_file(const std::uint8_t* data, std::size_t size) {
    QMF_Container container;
    container.load(data, uint32_t(size));
    std::uint32_t ink = 0;
    // The result of load is not looked at: the faces the container holds afterwards are walked,
    // and an empty list skips the loop.
    for (auto* n = container.faces.head; n; n = n->next) {
        const QMF_Font* face = n->value;
        for (std::uint32_t block = 0; block < 256; ++block) {
            const QMF_Set* set = face->sets[block].get();
            if (!set) continue;
            for (std::uint32_t i = 0; i < set->count; ++i) {
                // Asks by character code instead of reading the set directly, so the lookup is
                // exercised too; a code in the set's range without a glyph is skipped.
                const QMF_Glyph* g = face->findGlyph(set->firstCode + i);
                if (!g) continue;
                for (std::uint32_t y = 0; y < g->height; ++y)
                    for (std::uint32_t x = 0; x < g->width; ++x)
                        ink += QMF_Glyph::getPixel(g->bitmap, face->bitsPerPixel(), false, g->width, x, y);
            }
        }
        face->findGlyph(face->defaultChar());
    }
    QMF_FontKey fixed{true, 400}, bold{false, 700};
    container.findFont(fixed);
    container.findFont(bold);
    // Making the result depend on the sum keeps the optimizer from dropping the pixel reads as
    // unused.
    return ink == 0xFFFFFFFFu ? "unreachable" : std::string();
}

namespace {

// The keyboard without a console: the lights and the terminal are not asked.
class bare_keyboard : public GrSmartKeyboard {
public:
    uint8_t getLeds() override { return 0; }
    void setLeds(uint8_t) override {}
    bool hasInput() override { return false; }
    void readEvent(GrEvent&) override {}
};

}  // namespace

std::string fuzz_layout_file(const std::uint8_t* data, std::size_t size) {
    bare_keyboard keyboard;
    memory_file file(std::string(reinterpret_cast<const char*>(data), size));
    if (!keyboard.parseLayouts(&file)) return {};
    static const std::uint32_t states[] = {0,
                                           gr_state_shift,
                                           gr_state_caps_lock,
                                           gr_state_caps_lock | gr_state_shift,
                                           gr_state_alt | gr_state_alt_gr,
                                           gr_state_alt | gr_state_alt_gr | gr_state_shift,
                                           gr_state_alt | gr_state_alt_gr | gr_state_caps_lock,
                                           gr_state_num_lock,
                                           gr_state_num_lock | gr_state_shift,
                                           gr_state_ctrl | gr_state_alt};
    for (GrKeyLayout* l = keyboard.firstLayout(); l; l = l->next) {
        auto* layout = static_cast<GrSmartKeyLayout*>(l);
        layout->getName();
        for (std::uint32_t code = 0; code < 130; ++code) {
            for (std::uint32_t s : states) {
                // Both are set afresh for each call, so nothing translate does to them carries
                // over to the next state or key code.
                std::uint32_t state = s, keysym = 0;
                layout->translate(code, state, &keysym);
                layout->findKey(keysym);
                const std::int32_t table = layout->findDeadTable(keysym);
                // Accepted answers are -1, which skips the composing below, and 0 to
                // kbd_max_dead_tables - 1. The cast keeps the comparison signed; against an
                // unsigned limit -1 would turn into a huge value.
                if (table < -1 || table >= std::int32_t(kbd_max_dead_tables))
                    return "a dead table index outside the tables";
                if (table >= 0) {
                    // The last base is keysym itself, so a dead key is also composed with itself.
                    for (std::uint32_t base : {0x20u, 0x41u, 0x61u, 0x65u, keysym}) {
                        std::uint32_t composed = base;
                        layout->composeDead(table, composed);
                    }
                }
            }
        }
    }
    keyboard.keysymToKey(0x61);
    return {};
}

}  // namespace fuzzing
