#include "graphics/input/smart_keyboard.h"

#include "files/layer/file.h"
#include "files/resources/resource_opener.h"
#include "graphics/events/gr_event.h"
#include "graphics/input/key_layout.h"
#include "graphics/screen/screen.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t space = 0x20;
// Far above any real layout file (a few dozen layouts); a larger "layout
// file" is not one, and is not read into memory.
constexpr uint64_t largest_layout_file = 16u << 20;

}  // namespace

bool gr_layout_file_sound(const uint8_t* data, size_t size) {
    if (size < kbd_min_file) return false;
    const uint64_t count = RecordAt<kbd_file_head>(data, 0)->count;
    if (sizeof(kbd_file_head) + count * sizeof(kbd_layout_record) > size) return false;
    for (uint64_t i = 0; i < count; ++i) {
        auto record =
            RecordAt<kbd_layout_record>(data, sizeof(kbd_file_head) + i * sizeof(kbd_layout_record));
        const uint32_t tables = record->deadCount;
        if (tables > kbd_max_dead_tables) return false;
        uint64_t at = record->firstDead;
        for (uint32_t k = 0; k < tables; ++k) {
            if (at + sizeof(kbd_dead_head) > size) return false;
            auto table = RecordAt<kbd_dead_head>(data, size_t(at));
            const uint64_t length = table->size;
            const uint64_t pairs = table->pairs;
            if (length < sizeof(kbd_dead_head) || at + length > size) return false;
            if (sizeof(kbd_dead_head) + pairs * sizeof(kbd_dead_pair) > length) return false;
            at += length;
        }
    }
    return true;
}

void GrSmartKeyboard::processScancode(GrEvent& event, uint8_t byte) {
    // Medium-raw sends a code of 128 and up as three bytes: a byte with code
    // 0 (bit 7 telling press or release), then the code's high and low
    // seven bits, each with bit 7 set. Taken apart they would be a press of
    // code 0 and releases of two unrelated keys. No layout entry exists for
    // such a code, so the three bytes make no event.
    if (longCodeBytes) {
        --longCodeBytes;
        return;
    }
    const uint32_t code = byte & 0x7F;
    if (code == 0) {
        longCodeBytes = 2;
        return;
    }
    if (!current) return;
    const bool down = !(byte & 0x80);
    const uint32_t repeat = down && keyDown[code];
    keyDown[code] = down;

    // The event carries the state from before this key's own effect.
    uint32_t eventState = state;
    uint32_t keysym = 0;
    const uint32_t key = current->translate(code, eventState, &keysym);
    uint32_t count = 0;
    uint32_t text[2] = {0, 0};
    if (keysym) {
        count = 1;
        text[0] = keysym;
        auto* layout = dynamic_cast<GrSmartKeyLayout*>(current);
        if (down && layout) {
            if (deadTable < 0) {
                deadTable = layout->findDeadTable(keysym);
                if (deadTable >= 0) {
                    text[0] = 0;
                    deadKeysym = keysym;
                    deadKey = key;
                }
            } else if (keysym == space) {
                text[0] = deadKeysym;
                deadTable = -1;
            } else {
                uint32_t composed = keysym;
                if (layout->composeDead(deadTable, composed)) {
                    text[0] = composed;
                } else {
                    count = 2;
                    text[0] = deadKeysym;
                    text[1] = keysym;
                }
                deadTable = -1;
            }
        }
    }
    handleKeysym(key, down);

    event.type = down ? gr_event_key_press : gr_event_key_release;
    event.window = nullptr;
    event.key = key;
    event.textCount = count;
    event.text[0] = text[0];
    event.text[1] = text[1];
    event.repeat = repeat;
    event.state = eventState;
    event.time = 0;
}

uint32_t GrSmartKeyboard::keysymToKey(uint32_t keysym) {
    for (GrKeyLayout* layout = head; layout; layout = layout->next)
        if (uint32_t key = layout->findKey(keysym)) return key;
    return 0;
}

bool GrSmartKeyboard::open() {
    GrKeyboard::open();
    return loadLayouts("keyboard.kbd");
}

bool GrSmartKeyboard::close() {
    dropLayouts();
    return GrKeyboard::close();
}

void GrSmartKeyboard::dropLayouts() {
    // The layouts point into the file copy: they go with it.
    while (head) {
        GrKeyLayout* next = head->next;
        delete head;
        head = next;
    }
    tail = current = nullptr;
    deadTable = -1;
    layoutFile.reset();
}

void GrSmartKeyboard::handleKeysym(uint32_t key, bool down) {
    switch (key) {
    case gr_key_shift_l:
    case gr_key_shift_r:
        if (down) {
            state |= gr_state_shift;
            gesture |= 1;
        } else {
            state &= ~gr_state_shift;
            if (gesture & 2) nextLayout();
            gesture &= ~1u;
        }
        return;
    case gr_key_control_l:
    case gr_key_control_r:
        if (down) {
            state |= gr_state_ctrl;
            gesture |= 2;
        } else {
            state &= ~gr_state_ctrl;
            if (gesture & 1) nextLayout();
            gesture &= ~2u;
        }
        return;
    case gr_key_caps_lock: toggleLock(gr_state_caps_lock, down); break;
    case gr_key_insert: toggleLock(gr_state_insert, down); break;
    case gr_key_num_lock: toggleLock(gr_state_num_lock, down); break;
    case gr_key_scroll_lock: toggleLock(gr_state_scroll_lock, down); break;
    case gr_key_alt_l:
        if (down)
            state |= gr_state_alt;
        else
            state &= ~gr_state_alt;
        break;
    case gr_key_alt_r:
        if (down)
            state |= gr_state_alt | gr_state_alt_gr;
        else
            state &= ~(gr_state_alt | gr_state_alt_gr);
        break;
    default: break;
    }
    // Any key but Shift and Ctrl disarms the layout gesture.
    gesture = 0;
}

void GrSmartKeyboard::toggleLock(uint32_t bit, bool down) {
    if (!down) {
        heldLocks &= ~bit;
    } else if (!(heldLocks & bit)) {
        // Auto-repeat of a held lock key toggles nothing.
        state ^= bit;
        heldLocks |= bit;
    }
    uint8_t leds = 0;
    if (state & gr_state_caps_lock) leds |= gr_led_caps;
    if (state & gr_state_num_lock) leds |= gr_led_num;
    if (state & gr_state_scroll_lock) leds |= gr_led_scroll;
    setLeds(leds);
}

bool GrSmartKeyboard::loadLayouts(const char* name) {
    si_file* file = resource_opener(name);
    if (!file) return false;
    bool ok = parseLayouts(file);
    delete file;
    return ok;
}

bool GrSmartKeyboard::parseLayouts(si_file* file) {
    const uint64_t size = file->size();
    if (size < kbd_min_file || size > largest_layout_file) return false;
    auto data = std::make_unique<uint8_t[]>(size_t(size));
    uint32_t done = 0;
    file->read(data.get(), uint32_t(size), done);
    // Only what was read is checked and used; a short read is a shorter file.
    if (!gr_layout_file_sound(data.get(), done)) return false;

    dropLayouts();
    const uint32_t count = RecordAt<kbd_file_head>(data.get(), 0)->count;
    for (uint32_t i = 0; i < count; ++i) {
        auto record = RecordAt<kbd_layout_record>(
            data.get(), sizeof(kbd_file_head) + size_t(i) * sizeof(kbd_layout_record));
        std::vector<const kbd_dead_head*> tables;
        size_t at = record->firstDead;
        for (uint32_t k = 0; k < record->deadCount; ++k) {
            tables.push_back(RecordAt<kbd_dead_head>(data.get(), at));
            at += tables.back()->size;
        }
        appendLayout(new GrSmartKeyLayout(record, false, tables.data(), uint32_t(tables.size())));
    }
    layoutFile = std::move(data);
    return true;
}

void GrSmartKeyboard::nextLayout() {
    GrKeyLayout* before = current;
    current = current && current->next ? current->next : head;
    if (current == before) return;
    // A pending dead key belongs to the tables of the layout it was typed in.
    deadTable = -1;
    gr_beep();
}
