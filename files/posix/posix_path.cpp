/*
 * Joins and splits paths purely as text, without asking the disk, so ".." removes the preceding
 * component even where that is a symbolic link.
 */
#include "files/posix/posix_path.h"

std::string combine_posix_path(std::string_view dir, std::string_view name) {
    std::string out;
    if (!name.empty() && name.front() == '/') {
        out.push_back('/');
        name.remove_prefix(1);
    } else {
        out = dir;
    }
    // "/a/b" with "../c//./d" goes to "/a", then "/a/c", skips the empty part and ".", and ends as
    // "/a/c/d".
    while (!name.empty()) {
        std::size_t cut = name.find('/');
        std::string_view part = name.substr(0, cut);
        name.remove_prefix(cut == std::string_view::npos ? name.size() : cut + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            std::size_t slash = out.rfind('/');
            if (slash == std::string::npos || slash == 0)
                out.assign(1, '/');
            else
                out.resize(slash);
            continue;
        }
        // At the root the slash is already there; adding another would give "//c".
        if (out.size() > 1) out += '/';
        out += part;
    }
    return out;
}

// "/a/" gives "/a" and an empty last. path must not view into last, which is overwritten before
// dir is computed.
bool split_posix_path(std::string_view path, std::string& dir, std::string& last) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return false;
    last = path.substr(slash + 1);
    dir = slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
    return true;
}
