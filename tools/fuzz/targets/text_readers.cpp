/*
 * Feeds arbitrary bytes to parsers and checks what must hold of whatever they accept. Settings and
 * registry texts are judged by a round trip: read, write, read again, then compare the two written
 * texts. Fonts and key layouts are walked through their own lookups, so that sizes and indexes
 * taken from the input get used. Form texts are judged by the ranges of the values taken from
 * them. Input that a parser refuses is no fault and gives an empty string.
 */
#include "tools/fuzz/targets/text_readers.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bootexec/nt/nt_api.h"
#include "diskeditor/fat_datetime_text.h"
#include "diskeditor/field_values.h"
#include "diskeditor/goto_checks.h"
#include "diskeditor/sve_globals.h"
#include "files/tests/memory_file.h"
#include "files/text/icu_setup.h"
#include "graphics/fonts/qmf_container.h"
#include "graphics/input/key_layout.h"
#include "graphics/input/smart_keyboard.h"
#include "platform/ntnative/registry_store.h"
#include "toolkit/FXSettings.h"
#include "toolkit/tests/settings_files.h"

namespace fuzzing {

namespace {

using Store = settings_test::Recording<FXSettings>;

// Reads every entry of the store through each typed read; a name the store
// holds empty would be fatal to read, and is a fault of the reader.
std::string typed_reads(Store& store) {
    for (FXint p = store.first(); p < store.size(); p = store.next(p)) {
        const FXWString section = store.key(p);
        if (section.isEmpty()) return "a section of empty name was read";
        FXStringDict* entries = store.data(p);
        for (FXint e = entries->first(); e < entries->size(); e = entries->next(e)) {
            const FXWString key = entries->key(e);
            if (key.isEmpty()) return "an entry of empty name was read";
            store.readStringEntry(section, key, FXWString());
            store.readIntEntry(section, key, 0);
            store.readUnsignedEntry(section, key, 0);
            store.readRealEntry(section, key, 0.0);
            store.readColorEntry(section, key, 0);
        }
    }
    return {};
}

std::string written_texts(const Store& store) {
    // The length 3 is given explicitly because a plain C string would end before its 0 byte.
    for (const std::string& t : store.texts)
        if (t.empty() || t.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            return "a written piece is empty or holds a line end or a 0 byte";
    return {};
}

}  // namespace

std::string fuzz_settings_text(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (bool keep_line_feed : {false, true}) {
        Store first;
        first.keepLineFeed = keep_line_feed;
        first.files["in"] = text;
        // TRUE marks the entries as they are read, and unparseFile writes marked entries only;
        // without it there would be nothing to compare.
        first.parseFile(u"in", TRUE);
        if (std::string fault = typed_reads(first); !fault.empty()) return fault;
        first.unparseFile(u"out");
        if (std::string fault = written_texts(first); !fault.empty()) return fault;
        // What was written reads back to what writes the same text again.
        Store second;
        second.keepLineFeed = keep_line_feed;
        second.files["in"] = first.files["out"];
        second.parseFile(u"in", TRUE);
        second.unparseFile(u"out");
        if (second.files["out"] != first.files["out"])
            return "the written settings read back differently:\n" + first.files["out"] + "\n--- then ---\n" +
                   second.files["out"];
    }
    return {};
}

std::string fuzz_registry_text(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ntnative::registry_store store;
    // Refusing arbitrary bytes is a proper answer, but the store's own output must be accepted, so
    // the second parse below treats a refusal as a fault.
    if (!store.parse(text)) return {};
    const std::string written = store.text();
    ntnative::registry_store again;
    int line = 0;
    if (!again.parse(written, &line)) return "the written registry does not read, line " + std::to_string(line);
    if (again.text() != written) return "the written registry reads back differently";
    return {};
}

std::string fuzz_font_file(const std::uint8_t* data, std::size_t size) {
    QMF_Container container;
    container.load(data, uint32_t(size));
    // The pixel sum is tested in the return only so that the reads count as used and are not
    // optimised away.
    std::uint32_t ink = 0;
    for (auto* n = container.faces.head; n; n = n->next) {
        const QMF_Font* face = n->value;
        for (std::uint32_t block = 0; block < 256; ++block) {
            const QMF_Set* set = face->sets[block].get();
            if (!set) continue;
            for (std::uint32_t i = 0; i < set->count; ++i) {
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
    // Ten chosen combinations, not every subset of the bits: AltGr comes with Alt, while Ctrl
    // comes with Alt but without AltGr.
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
                // translate works on a copy of the shared constant state, and keysym starts at 0
                // so that the lookups below get a defined value even if it is left unset.
                std::uint32_t state = s, keysym = 0;
                layout->translate(code, state, &keysym);
                layout->findKey(keysym);
                // -1 means no dead table for this keysym; other answers index the tables, so they
                // must lie from 0 to kbd_max_dead_tables - 1.
                const std::int32_t table = layout->findDeadTable(keysym);
                if (table < -1 || table >= std::int32_t(kbd_max_dead_tables))
                    return "a dead table index outside the tables";
                if (table >= 0) {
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

namespace {

// The editor's calendar and formats, made once as the editor makes them.
void prepare_calendar() {
    static bool done = false;
    if (done) return;
    done = true;
    prepare_icu();
    UErrorCode status = U_ZERO_ERROR;
    sve_calendar = icu::Calendar::createInstance(status);
    if (U_FAILURE(status)) {
        delete sve_calendar;
        sve_calendar = nullptr;
    }
    if (sve_calendar) {
        sve_calendar->clear();
        // A strict calendar refuses 31 February instead of rolling it over into March.
        sve_calendar->setLenient(false);
    }
    sve_date_format = icu::DateFormat::createDateInstance(icu::DateFormat::kShort);
    sve_time_format = icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium);
}

std::string check_goto(const goto_area& area, const goto_result& r) {
    if (!r.accept) return {};
    // Both ends count: in the area from 10 to 20 of a disk ending at 99, sector 50 is on the disk
    // yet outside the area, which is a fault.
    if (r.value > area.disk_last || r.value < area.first || r.value > area.last)
        return "the go-to form accepts sector " + std::to_string(r.value) + " outside its area";
    return {};
}

}  // namespace

std::string fuzz_form_text(const std::uint8_t* data, std::size_t size) {
    prepare_calendar();
    std::vector<std::u16string> texts(1);
    // Units are read low byte first: 3A 26 gives U+263A. An odd last byte is ignored, and empty
    // input leaves the single empty text made above.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | data[i + 1] << 8);
        if (unit == 0)
            texts.emplace_back();
        else
            texts.back().push_back(unit);
    }
    // The first row fits together: 1024 cylinders of 255 heads and 63 sectors make 16450560
    // sectors, the last numbered 16450559. The last row pushes the CHS product past 32 bits.
    static const goto_area areas[] = {
        {{63, 254, 1023}, 16450559, 0, 16450559},
        {{0, 0, 0}, 99, 10, 20},  // no geometry: no CHS address
        {{1, 0, 0}, 0, 0, 0},
        {{63, 255, 0xFFFFFFFF}, 0xFFFFFFFF, 0, 0xFFFFFFFF},
    };
    // Kept open for the life of the process; if ucnv_open fails it gives null, and the code-page
    // check below is skipped.
    static UConverter* converter = [] {
        UErrorCode status = U_ZERO_ERROR;
        return ucnv_open("ibm-437", &status);
    }();
    for (std::size_t t = 0; t < texts.size(); ++t) {
        const char16_t* text = texts[t].c_str();
        std::uint64_t value = 0;
        field_parse(text, 0, 0, value);
        // With these bounds 1 and 65536 must be refused. The value is looked at only after a
        // success, since it may still hold an earlier result.
        if (field_parse(text, 2, 0xFFFF, value) && (value < 2 || value > 0xFFFF))
            return "a number outside its range was taken";
        for (const goto_area& area : areas) {
            if (std::string fault = check_goto(area, goto_from_sector(area, text)); !fault.empty()) return fault;
            // Three texts in a row serve as the CHS fields, the window moving one text at a time:
            // five texts give windows starting at 0, 1 and 2.
            if (t + 2 < texts.size()) {
                const goto_result r = goto_from_chs(area, text, texts[t + 1].c_str(), texts[t + 2].c_str());
                if (std::string fault = check_goto(area, r); !fault.empty()) return fault;
            }
        }
        const icu::UnicodeString typed(text);
        std::uint16_t date = 0, time = 0;
        if (fat_date_parse(typed, date)) {
            // The day is bits 0 to 4 and the month bits 5 to 8: 0x2A21 gives day 1, month 1. Five
            // bits cannot exceed 31, so only a zero day is tested; the length of the month is not.
            const unsigned day = date & 0x1F, month = (date >> 5) & 0x0F;
            if (day == 0 || month == 0 || month > 12) return "an impossible FAT date was taken";
        }
        if (fat_time_parse(typed, time)) {
            // Seconds are stored halved, so 29 is the largest value: 0x6B5D holds 13, 26 and 29,
            // which is 13:26:58.
            if ((time >> 11) > 23 || ((time >> 5) & 0x3F) > 59 || (time & 0x1F) > 29)
                return "an impossible FAT time was taken";
        }
        // Eleven bytes is the length of a FAT short name or label, so shorter text has to be
        // padded and longer text cut.
        if (converter && codepage_bytes(typed, 11, ' ', converter).size() != 11)
            return "a code-page text is not the field's length";
        // A long-name entry holds 13 UTF-16 units of 2 bytes, hence 26 whatever the length of the
        // text.
        if (lfn_bytes(typed).size() != 26) return "a long-name text is not 26 bytes";
    }
    return {};
}

}  // namespace fuzzing
