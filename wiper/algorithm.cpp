/*
 * Builds the patterns of one wipe method and keeps the passes that use them. The creating methods
 * hand back a pattern that is not yet listed. The caller passes it to addPattern, which makes it
 * visible to findPattern and keeps it alive for the passes that point to it. A pass holds only a
 * plain pointer to its pattern, so the pattern list has to outlive the pass list. Complements are
 * resolved while text is parsed, against what is listed at that moment, so the order of adding
 * matters.
 */
#include "wiper/algorithm.h"
#include "wiper/ascii_words.h"
#include "wiper/number_text.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Constructing a std::string from a null pointer is undefined, so null becomes the empty text
// here.
std::string zero_terminated(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

WAlgorithm::WAlgorithm(std::int8_t number, const char* name, WRandom* random)
    : number_(number), name_(zero_terminated(name)), random_(random) {}

// Members are destroyed in reverse order of declaration, which would take patterns_ before
// passes_. The explicit clearing turns that round.
WAlgorithm::~WAlgorithm() {
    // Passes borrow patterns: they go first.
    passes_.clear();
    patterns_.clear();
}

// The other creating methods all get their object here, so an override changes the pattern type
// for each of them.
std::unique_ptr<WPattern> WAlgorithm::newPattern(const char* name, int length, WRandom* random) {
    return std::make_unique<WPattern>(name, length, random);
}

std::unique_ptr<WPattern> WAlgorithm::patternFromNumber(std::uint32_t value, const char* name) {
    auto p = newPattern(name, 1, nullptr);
    std::uint8_t byte = static_cast<std::uint8_t>(value);
    p->setData(&byte, 1);
    return p;
}

std::unique_ptr<WPattern> WAlgorithm::patternFromText(const char* text, const char* name, WPass* previous) {
    auto p = newPattern(name, 1, nullptr);
    if (text[0] == '!') {
        const char* rest = text + 1;
        std::size_t n = std::strlen(rest);
        WPattern* source = nullptr;
        // Without a previous pass even "!previous" is looked up as a pattern name.
        if (previous && begins_word(rest, n, "previous")) {
            source = previous->pattern();
            // With the passes Write A, Verify and previous being that Verify, the search finds the
            // Verify, steps past it and takes A's pattern.
            if (!source) {
                // A Verify pass: the nearest pass before it that writes.
                auto at = std::find_if(passes_.rbegin(), passes_.rend(),
                                       [&](const auto& pass) { return pass.get() == previous; });
                // One not yet in the list comes after every listed pass.
                if (at == passes_.rend())
                    at = passes_.rbegin();
                else
                    ++at;
                for (; at != passes_.rend() && !source; ++at) source = (*at)->pattern();
            }
        }
        // Also reached when no earlier pass had a pattern. A lone "!" has n = 0 here and so
        // matches the first listed pattern.
        if (!source) source = findPattern(rest, n);
        if (!source) return nullptr;
        p->setSource(source);
        return p;
    }
    // Each item gives one byte, even an empty one, so "1::2" makes three bytes and the list is
    // never empty. Only the low 8 bits are kept: a converted value of 300 is stored as 44.
    std::vector<std::uint8_t> bytes;
    for (const char* item = text;;) {
        const char* colon = std::strchr(item, ':');
        std::size_t n = colon ? static_cast<std::size_t>(colon - item) : std::strlen(item);
        bytes.push_back(static_cast<std::uint8_t>(convert_number(item, n).value));
        if (!colon) break;
        item = colon + 1;
    }
    p->setData(bytes.data(), static_cast<int>(bytes.size()));
    return p;
}

std::unique_ptr<WPattern> WAlgorithm::randomPattern(int length, const char* name) {
    // A pattern of no bytes cannot be repeated over a range.
    return newPattern(name, std::clamp(length, 1, WPattern::max_random_length), random_);
}

std::uint32_t WAlgorithm::nextRandom() { return random_ ? random_->next() : 0; }

bool WAlgorithm::isValid() {
    if (totalPasses() == 0 || passes_.empty()) return false;
    const WPass& first = *passes_.front();
    if (first.kind() == WPassKind::Verify || !first.pattern()) return false;
    return first.pattern()->kind() != WPatternKind::Complement;
}

WPattern* WAlgorithm::findPattern(const char* name, std::size_t n) const {
    // Only the first n bytes count and list order decides: with "zeros2" listed ahead of "zeros",
    // looking up "zeros" returns "zeros2".
    for (const auto& p : patterns_)
        if (std::strncmp(p->name(), name, n) == 0) return p.get();
    return nullptr;
}

void WAlgorithm::addPattern(std::unique_ptr<WPattern> pattern) { patterns_.push_back(std::move(pattern)); }

void WAlgorithm::addPass(std::unique_ptr<WPass> pass) { passes_.push_back(std::move(pass)); }

void WAlgorithm::removePassesFrom(int position) {
    // Position 2 of 5 keeps the passes at 0 and 1. The erased passes are destroyed, so pointers to
    // them die, while their patterns stay listed because other passes or complements may use them.
    if (position >= 0 && position < passCount()) passes_.erase(passes_.begin() + position, passes_.end());
}

WPass* WAlgorithm::getPass(int number) const {
    for (const auto& p : passes_)
        if (p->number() == number) return p.get();
    return nullptr;
}

int WAlgorithm::totalPasses() const {
    // Summed in 64 bits and then capped: two passes of 2000000000 runs each report INT_MAX instead
    // of overflowing.
    long long total = 0;
    for (const auto& p : passes_)
        if (p->kind() == WPassKind::Write || p->kind() == WPassKind::Verify) total += p->repeatCount();
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

void WAlgorithm::setName(const char* text) { name_ = zero_terminated(text); }

void WAlgorithm::setDescription(const char* text) {
    if (text)
        description_ = text;
    else
        description_.reset();
}

void WAlgorithm::setCodePage(const char* text) {
    if (text)
        code_page_ = text;
    else
        code_page_.reset();
}

void WAlgorithm::appendDescription(const char* text, std::size_t n) {
    // Even an empty line makes the description present, so description() stops returning null.
    if (!description_) description_.emplace();
    std::string& d = *description_;
    for (std::size_t i = 0; i < n; ++i) {
        // The test i + 1 < n keeps the look-ahead inside the line, so a backslash as the last byte
        // is copied as it is.
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == 'n') {
            d += '\n';
            ++i;
        } else {
            d += text[i];
        }
    }
    if (text[n] != ' ') d += ' ';
    // The description is a zero-terminated text: a zero byte in a line ends it.
    d.resize(std::strlen(d.c_str()));
}
