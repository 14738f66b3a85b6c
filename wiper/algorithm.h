#pragma once
#include "wiper/pass.h"
#include "wiper/pattern.h"
#include "wiper/random_source.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class o_file;

// A numbered, named wipe method: its passes in running order and every
// pattern they use. Texts are zero-terminated 8-bit texts in the code page
// of the algorithm's file.
class WAlgorithm {
public:
    // number is a signed byte: the 128th algorithm of a file is -128.
    WAlgorithm(std::int8_t number, const char* name, WRandom* random);
    virtual ~WAlgorithm();
    WAlgorithm(const WAlgorithm&) = delete;
    WAlgorithm& operator=(const WAlgorithm&) = delete;

    // A pattern without bytes, not yet in the pattern list.
    virtual std::unique_ptr<WPattern> newPattern(const char* name, int length, WRandom* random);
    // One Fixed byte: the low 8 bits of value.
    virtual std::unique_ptr<WPattern> patternFromNumber(std::uint32_t value, const char* name);
    // "!" followed by a beginning of "previous" (a lone "!" included): the
    // complement of previous's pattern, or of the nearest earlier pass's
    // that has one; "!" followed by a name: the complement of the first
    // pattern whose name begins with it, none when there is no such
    // pattern. Any other text is a list of bytes separated by ":".
    virtual std::unique_ptr<WPattern> patternFromText(const char* text, const char* name, WPass* previous);
    // A Random pattern of 1 to 512 bytes over the algorithm's random source.
    virtual std::unique_ptr<WPattern> randomPattern(int length, const char* name);
    // The next word of the random source, 0 without one.
    virtual std::uint32_t nextRandom();
    // Whether the algorithm may run: some pass runs, and the first pass
    // writes a pattern that is no complement, so that every Verify and
    // every "previous" finds a Write before it.
    virtual bool isValid();

    // The first pattern whose name agrees with name in its first n bytes.
    WPattern* findPattern(const char* name, std::size_t n) const;
    void addPattern(std::unique_ptr<WPattern> pattern);
    void addPass(std::unique_ptr<WPass> pass);
    // Removes the passes from position on.
    void removePassesFrom(int position);
    // The first pass with that number.
    WPass* getPass(int number) const;
    int passCount() const { return static_cast<int>(passes_.size()); }
    const std::vector<std::unique_ptr<WPass>>& passes() const { return passes_; }
    const std::vector<std::unique_ptr<WPattern>>& patterns() const { return patterns_; }
    // Runs of Write and Verify passes: the progress weight of a wipe.
    int totalPasses() const;

    int number() const { return number_; }
    const char* name() const { return name_.c_str(); }
    // Null while absent.
    const char* description() const { return description_ ? description_->c_str() : nullptr; }
    const char* codePage() const { return code_page_ ? code_page_->c_str() : nullptr; }
    WRandom* randomSource() const { return random_; }

    void setName(const char* text);
    void setDescription(const char* text);
    void setCodePage(const char* text);
    // Appends n bytes as one description line, each backslash-n becoming a
    // newline, then a blank unless text[n] is a blank: the caller's byte
    // after the line decides whether lines are joined by a blank.
    void appendDescription(const char* text, std::size_t n);

    // Numbers the passes the file reader makes: 1, 2, 3 ...
    int nextPassNumber() { return ++pass_counter_; }

    // Header, description and passes as lines of an algorithm file.
    bool save(o_file& file);

private:
    int number_;
    std::string name_;
    std::optional<std::string> description_;
    std::optional<std::string> code_page_;
    WRandom* random_;
    std::vector<std::unique_ptr<WPass>> passes_;
    std::vector<std::unique_ptr<WPattern>> patterns_;
    int pass_counter_ = 0;
};
