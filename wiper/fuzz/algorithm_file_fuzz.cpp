/*
 * Puts arbitrary bytes through the algorithm reader, checks the container they produce, saves it
 * and reads the saved text back under the same checks. The first check that fails ends the run and
 * leaves its text in fault. A text the parser refuses is no fault; what was read before the
 * failing line is still checked and saved.
 */
#include "wiper/fuzz/algorithm_file_fuzz.h"
#include "wiper/container.h"
#include "wiper/tests/string_out_file.h"

#include <cstring>
#include <memory>

namespace {

// Every pattern's length and bytes; a pattern may not exceed 512 bytes,
// since no field of a line can ask for more.
std::string check_patterns(WContainer& c) {
    for (std::size_t i = 0; i < c.algorithmCount(); ++i) {
        WAlgorithm& a = *c.algorithmAt(i);
        (void)a.isValid();
        if (a.totalPasses() < 0) return "negative pass total";
        // A pass starts with a repeat count of 0, so this also finds one that never went through
        // setPattern.
        for (const auto& pass : a.passes())
            if (pass->repeatCount() < 1 || pass->repeatCount() > 255)
                return "repeat count " + std::to_string(pass->repeatCount());
        for (const auto& p : a.patterns()) {
            if (p->length() < 0 || p->length() > 512)
                return "pattern of " + std::to_string(p->length()) + " bytes";
            if (p->kind() == WPatternKind::Random && p->length() < 1) return "random pattern of no bytes";
            const std::uint8_t* bytes = pattern_data(*p);
            // The sum reads each byte, so a sanitizer notices a buffer shorter than the pattern's
            // stated length.
            unsigned sum = 0;
            for (int k = 0; k < p->length(); ++k) sum += bytes[k];
            (void)sum;
        }
    }
    return {};
}

}  // namespace

algorithm_file_fuzz_result fuzz_algorithm_file(const std::uint8_t* data, std::size_t size) {
    algorithm_file_fuzz_result r;
    // An exactly sized copy, so that a read past the text is seen.
    std::unique_ptr<char[]> text(new char[size ? size : 1]);
    if (size) std::memcpy(text.get(), data, size);
    WContainer first;
    r.parsed = first.parse(text.get(), size, nullptr);
    for (std::size_t i = 0; i < first.algorithmCount(); ++i)
        r.passes += first.algorithmAt(i)->passes().size();
    r.fault = check_patterns(first);
    if (!r.fault.empty()) return r;
    string_out_file out;
    first.save(out);
    if (out.error) {
        r.fault = "save left error " + std::to_string(out.error);
        return r;
    }
    // Borrows the random source of first; being declared later, it is destroyed before its lender.
    WContainer second;
    second.parse(out.bytes.data(), out.bytes.size(), first.randomSource());
    r.fault = check_patterns(second);
    return r;
}
