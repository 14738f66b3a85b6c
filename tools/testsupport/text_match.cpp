/*
 * Regular-expression helpers that search, match whole strings, collect all matches or replace
 * them. They share one cache of compiled patterns, and those that return matches copy the groups
 * into plain strings, so results don't depend on the searched text staying alive.
 */
#include "tools/testsupport/text_match.h"

#include <map>
#include <mutex>
#include <regex>

namespace testsupport {

namespace {

// Tests match the same pattern against every line of a tool's output; each
// pattern is compiled on its first use and kept for the program's run.
const std::regex& compiled(const std::string& pattern) {
    static std::mutex guard;
    static std::map<std::string, std::regex> patterns;
    // The lock covers lookup and insertion. The returned reference outlives it because map entries
    // don't move and none is erased.
    const std::lock_guard<std::mutex> lock(guard);
    auto at = patterns.find(pattern);
    if (at == patterns.end()) at = patterns.emplace(pattern, std::regex(pattern)).first;
    return at->second;
}

match_groups groups_of(const std::smatch& m) {
    match_groups groups;
    // Group 0 is the whole match. A group that took no part becomes an empty string, so later
    // groups keep their numbers.
    for (const auto& group : m) groups.push_back(group.str());
    return groups;
}

}  // namespace

std::optional<match_groups> first_match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, compiled(pattern))) return std::nullopt;
    return groups_of(m);
}

std::optional<match_groups> whole_match(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_match(text, m, compiled(pattern))) return std::nullopt;
    return groups_of(m);
}

std::vector<match_groups> all_matches(const std::string& text, const std::string& pattern) {
    std::vector<match_groups> matches;
    // The iterator keeps a pointer to the regex, so it needs the cached object, not a temporary.
    // Matches don't overlap: "aa" is found twice in "aaaa".
    for (std::sregex_iterator it(text.begin(), text.end(), compiled(pattern)), end; it != end; ++it)
        matches.push_back(groups_of(*it));
    return matches;
}

std::string replace_matches(const std::string& text, const std::string& pattern,
                            const std::string& replacement) {
    // "$1" in the replacement inserts the first group; text without a match comes back unchanged.
    return std::regex_replace(text, compiled(pattern), replacement);
}

}  // namespace testsupport
