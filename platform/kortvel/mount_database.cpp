/*
 * Keeps the reserved drive letters in memory and mirrors them to a small text file. load fills the
 * entries and remembers the path, so save depends on an earlier load. Between loads only assign
 * changes the entries, and nothing reaches the disk until save is called.
 */
#include "platform/kortvel/mount_database.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace kortvel {

bool mount_database::load(const std::string& path, std::string& error) {
    path_ = path;
    entries_.clear();
    std::ifstream in(path);
    if (!in) return true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        std::string letter, signature, start;
        // Blank lines are skipped but still counted, so an error message names the line an editor
        // shows.
        if (!(words >> letter)) continue;
        unsigned long long sig = 0, first = 0;
        char* end = nullptr;
        bool ok = static_cast<bool>(words >> signature >> start) && letter.size() == 1 &&
                  std::isalpha(static_cast<unsigned char>(letter[0]));
        if (ok) {
            // Base 0 accepts decimal and 0x hex, and reads a leading zero as octal: 010 is 8. Text
            // left after the number, as in 12x, makes the line malformed.
            sig = std::strtoull(signature.c_str(), &end, 0);
            ok = *end == 0 && sig <= 0xFFFFFFFFull;
        }
        if (ok) {
            first = std::strtoull(start.c_str(), &end, 0);
            ok = *end == 0;
        }
        if (!ok) {
            error = path + " line " + std::to_string(number) + ": expected \"LETTER SIGNATURE START\"";
            return false;
        }
        entries_.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(letter[0]))),
                            static_cast<ULONG>(sig), first});
    }
    return true;
}

bool mount_database::save() const {
    // The new text goes to a neighbouring file that is then renamed over the old one, so a failed
    // write leaves the old database in place. The inner scope closes the stream before the rename.
    std::string temporary = path_ + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const mount_entry& e : entries_) {
            char line[64];
            std::snprintf(line, sizeof line, "%c 0x%08X %llu\n", e.letter, e.signature,
                          static_cast<unsigned long long>(e.start));
            out << line;
        }
        if (!out.flush()) return false;
    }
    return std::rename(temporary.c_str(), path_.c_str()) == 0;
}

char mount_database::letter_of(ULONG signature, ULONGLONG start) const {
    for (const mount_entry& e : entries_)
        if (e.signature == signature && e.start == start) return e.letter;
    return 0;
}

bool mount_database::reserved(char letter) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const mount_entry& e) { return e.letter == letter; });
}

void mount_database::assign(char letter, ULONG signature, ULONGLONG start) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [&](const mount_entry& e) {
                                      // With letter 0 the first test is off, and only the entry of
                                      // the same place goes.
                                      return (letter && e.letter == letter) ||
                                             (e.signature == signature && e.start == start);
                                  }),
                   entries_.end());
    if (letter) entries_.push_back({letter, signature, start});
    std::sort(entries_.begin(), entries_.end(),
              [](const mount_entry& a, const mount_entry& b) { return a.letter < b.letter; });
}

}  // namespace kortvel
