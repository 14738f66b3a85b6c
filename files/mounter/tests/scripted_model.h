/*
 * Answers model queries through two static functions, get and set, handed as a pair to the
 * model_calls member. Set moves an index-based selection of computer, disk and holder; get reads
 * whatever that selection points at, so an answer depends on the sets before it. Both reach the
 * instance through one static pointer and log the code before acting on it.
 */
#pragma once
// A partition model that answers the mounter's questions from a script:
// computers, disks with system names, holders with letters and labels. It
// keeps the selection and the saved values as the model does and records
// every call.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "diskmodel/api/api_codes.h"
#include "diskmodel/diskmodel.h"
#include "tools/testsupport/model_calls.h"

namespace mounter_test {

// The range runs from begin to end, both included. A letter of 0 reads the same as having no
// holder selected.
struct fake_holder {
    uint32_t id = 0;
    uint64_t begin = 0, end = 0;
    uint8_t letter = 0;
    uint32_t fs = 0;
    std::array<uint8_t, 64> label{};
};

struct fake_disk {
    std::wstring system_name;
    std::vector<fake_holder> holders;
};

// Indexes count from 0 and -1 means nothing selected; holder indexes into the holders of the
// selected disk, so moving the disk resets it.
struct selection {
    uint32_t computer = 0;
    int disk = -1;
    int holder = -1;
    bool operator==(const selection&) const = default;
};

// Only one instance may live at a time, since the constructor claims the static pointer and the
// destructor clears it.
class scripted_model {
public:
    bool has_computer = true;
    std::vector<fake_disk> disks;
    // Computer 7 is a value api_computer_local never sets, so a selection put back properly can be
    // told from one left behind.
    selection current{7, -1, -1};
    std::vector<std::pair<uint32_t, selection>> saved;  // code, values at the push
    std::vector<uint32_t> calls;                        // codes of every get and set

    scripted_model() { active = this; }
    ~scripted_model() { active = nullptr; }
    scripted_model(const scripted_model&) = delete;
    scripted_model& operator=(const scripted_model&) = delete;

private:
    static inline scripted_model* active = nullptr;

    const fake_holder* holder() const {
        if (current.disk < 0 || current.holder < 0) return nullptr;
        return &disks[std::size_t(current.disk)].holders[std::size_t(current.holder)];
    }

    static uint64_t get(uint32_t code) {
        scripted_model& m = *active;
        m.calls.push_back(code);
        const fake_holder* h = m.holder();
        auto pointer = [](const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); };
        switch (code) {
        case api_computer: return m.current.computer;
        // Disk numbers count from 1 outside and 0 means none: index 0 is answered as 1.
        case api_cur_disk: return m.current.disk < 0 ? 0 : uint64_t(m.current.disk + 1);
        case api_holder: return h ? pointer(h) : 0;
        case api_disk_sysname: {
            if (m.current.disk < 0) return 0;
            // The pointer handed out leads into disks, so it holds only while the test leaves that
            // vector and its strings alone.
            const std::wstring& s = m.disks[std::size_t(m.current.disk)].system_name;
            return s.empty() ? 0 : pointer(s.c_str());
        }
        case api_letter: return h ? h->letter : 0;
        case api_begin: return h ? h->begin : 0;
        case api_id: return h ? h->id : 0;
        case api_fs: return h ? h->fs : 0;
        case api_label: return h ? pointer(h->label.data()) : 0;
        default: return 0;
        }
    }

    static uint64_t set(uint32_t code, uint64_t value) {
        scripted_model& m = *active;
        m.calls.push_back(code);
        selection& s = m.current;
        switch (code) {
        // The value names the field to save; the whole selection is stored, but a pop restores
        // just that field.
        case api_push: m.saved.push_back({uint32_t(value), s}); break;
        case api_pop:
            // Entries come off newest first, up to and including the nearest mark. If one code was
            // pushed twice since the mark, the older value is applied last and wins.
            while (!m.saved.empty()) {
                auto [saved_code, was] = m.saved.back();
                m.saved.pop_back();
                if (saved_code == api_stack_mark) break;
                if (saved_code == api_computer) s.computer = was.computer;
                if (saved_code == api_cur_disk) s.disk = was.disk;
                if (saved_code == api_holder) s.holder = was.holder;
            }
            break;
        case api_computer_local: s = {m.has_computer ? 1u : 0u, -1, -1}; break;
        case api_cur_disk:
            s.disk = value == 0 ? -1 : int(value) - 1;
            s.holder = -1;
            break;
        case api_disk_next:
            // Steps from none to the first disk and from the last back to none: with two disks,
            // -1, 0, 1, -1.
            s.disk = s.disk + 1 < int(m.disks.size()) ? s.disk + 1 : -1;
            s.holder = -1;
            break;
        case api_holder: s.holder = -1; break;
        case api_next_disk:
            if (s.disk >= 0)
                s.holder =
                    s.holder + 1 < int(m.disks[std::size_t(s.disk)].holders.size()) ? s.holder + 1 : -1;
            break;
        case api_find_interior:
            s.holder = -1;
            if (s.disk >= 0) {
                const auto& hs = m.disks[std::size_t(s.disk)].holders;
                // Both ends match, and with overlapping holders the last one wins. With ranges
                // 0-99 and 100-199, value 100 selects index 1.
                for (std::size_t i = 0; i < hs.size(); ++i)
                    if (hs[i].begin <= value && value <= hs[i].end) s.holder = int(i);
            }
            break;
        default: break;
        }
        return 0;
    }
    testsupport::model_calls port_{get, set};
};

// An NTFS label field holding text.
inline std::array<uint8_t, 64> ntfs_label(const std::u16string& text) {
    std::array<uint8_t, 64> l{};
    for (std::size_t i = 0; i < text.size() && i < 32; ++i) {
        // Low byte first: u'A' is stored as 0x41, 0x00. Units past the 32nd are dropped.
        l[2 * i] = uint8_t(text[i] & 0xFF);
        l[2 * i + 1] = uint8_t(text[i] >> 8);
    }
    return l;
}

// A FAT label field: the 11 bytes, the rest zero.
inline std::array<uint8_t, 64> fat_label(const std::string& bytes) {
    std::array<uint8_t, 64> l{};
    for (std::size_t i = 0; i < bytes.size() && i < 11; ++i) l[i] = uint8_t(bytes[i]);
    return l;
}

}  // namespace mounter_test
