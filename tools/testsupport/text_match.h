#pragma once
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Text matched against patterns in std::regex's ECMAScript syntax. The
// matching is compiled in text_match.cpp alone: std::regex's templates cost
// every translation unit that instantiates them many seconds of the
// sanitizer build, and the test programs only need these few answers.

// One match: [0] the whole of it, [n] its n-th group, empty where the group
// took no part.
using match_groups = std::vector<std::string>;

// The first match of `pattern` found in `text` (std::regex_search).
std::optional<match_groups> first_match(const std::string& text, const std::string& pattern);

// The match of `pattern` with the whole of `text` (std::regex_match).
std::optional<match_groups> whole_match(const std::string& text, const std::string& pattern);

// Every match of `pattern` in `text`, in order (std::sregex_iterator).
std::vector<match_groups> all_matches(const std::string& text, const std::string& pattern);

// `text` with every match of `pattern` replaced by `replacement`, in which
// $&, $1... stand for the match and its groups (std::regex_replace).
std::string replace_matches(const std::string& text, const std::string& pattern,
                            const std::string& replacement);

}  // namespace testsupport
