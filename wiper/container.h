#pragma once
#include "wiper/algorithm.h"
#include "wiper/random_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class o_file;
class si_file;

// The algorithms of one algorithm file, with the file's code page and the
// state the reader keeps between lines.
class WContainer {
public:
    static constexpr std::size_t max_code_page = 255;

    // Empty; the code page is the program's default (message 290).
    WContainer();
    virtual ~WContainer();
    WContainer(const WContainer&) = delete;
    WContainer& operator=(const WContainer&) = delete;

    // Reads an algorithm file held in memory, line by line; false at the
    // first line that fails, keeping what was read before it. Without a
    // random source the container makes its own and keeps it until clear.
    virtual bool parse(const char* text, std::size_t length, WRandom* random);
    // Reads the whole file with one read and parses it; true when the
    // parse succeeded and the container holds an algorithm. A short read
    // leaves 2 in the file's error word.
    virtual bool load(si_file& file, WRandom* random);
    // Writes the container as an algorithm file; write failures are left
    // in the file's error word (4 for a short write).
    virtual bool save(o_file& file);
    // Deletes every algorithm and forgets the random source; the code page
    // and the common-section state stay.
    virtual void clear();
    // Appends a new algorithm over the container's random source, with a
    // copy of its code page.
    virtual bool addAlgorithm(std::int8_t number, const char* name);
    void appendAlgorithm(std::unique_ptr<WAlgorithm> algorithm);

    // The first algorithm with that number.
    WAlgorithm* findAlgorithm(int number) const;
    // The algorithm at that position of the list, none past its end.
    WAlgorithm* algorithmAt(std::size_t index) const;
    std::size_t algorithmCount() const { return algorithms_.size(); }
    WAlgorithm* lastAlgorithm() const { return algorithms_.empty() ? nullptr : algorithms_.back().get(); }

    WRandom* randomSource() const { return random_; }
    const char* codePage() const { return code_page_.c_str(); }
    // At most 255 bytes, up to the first zero byte.
    void setCodePage(const char* text, std::size_t length);

    // Reader state: the number of the algorithm header read last, and
    // whether the header read last opened the common section.
    int lastNumber() const { return last_number_; }
    int advanceNumber();
    bool inCommonSection() const { return in_common_; }
    void setInCommonSection(bool in) { in_common_ = in; }

private:
    int last_number_ = 0;
    std::vector<std::unique_ptr<WAlgorithm>> algorithms_;
    WRandom* random_ = nullptr;
    // The source made by parse; algorithms may borrow it until clear.
    std::unique_ptr<WRandom> own_random_;
    std::string code_page_;
    bool in_common_ = false;
};
