#include "tools/fuzz/targets/text_readers.h"

#include <map>
#include <string>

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

// Every section and entry in name order: the store's contents, whatever
// order its table keeps them in.
std::string contents(const FXSettings& store) {
    std::map<std::string, std::map<std::string, std::string>> all;
    for (FXint p = store.first(); p < store.size(); p = store.next(p)) {
        auto& section = all[settings_test::narrow(store.key(p))];
        FXStringDict* entries = store.data(p);
        for (FXint e = entries->first(); e < entries->size(); e = entries->next(e))
            section[settings_test::narrow(entries->key(e))] = settings_test::narrow(FXWString(entries->data(e)));
    }
    std::string out;
    for (const auto& [name, entries] : all) {
        out += "[" + name + "]\n";
        for (const auto& [key, value] : entries) out += key + "=" + value + "\n";
    }
    return out;
}

std::string written_texts(const Store& store) {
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
        first.parseFile(u"in", TRUE);
        if (std::string fault = typed_reads(first); !fault.empty()) return fault;
        first.unparseFile(u"out");
        if (std::string fault = written_texts(first); !fault.empty()) return fault;
        // What was written reads back to a store that writes what reads
        // back to the same contents (in any order of sections).
        Store second, third;
        second.keepLineFeed = third.keepLineFeed = keep_line_feed;
        second.files["in"] = first.files["out"];
        second.parseFile(u"in", TRUE);
        second.unparseFile(u"out");
        third.files["in"] = second.files["out"];
        third.parseFile(u"in", TRUE);
        if (contents(second) != contents(third))
            return "the written settings read back differently:\n" + contents(second) + "--- then ---\n" +
                   contents(third);
    }
    return {};
}

}  // namespace fuzzing
