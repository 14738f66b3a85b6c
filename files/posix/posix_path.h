#pragma once
#include <string>
#include <string_view>

// Combines an absolute directory path with a name or relative path, all in
// bytes: an absolute name starts again at "/", empty components and "." are
// skipped, ".." drops the last component but never climbs above "/".
std::string combine_posix_path(std::string_view dir, std::string_view name);

// The text after the last '/', and the directory before it ("/" when the
// '/' is the first byte). False when the path has no '/'.
bool split_posix_path(std::string_view path, std::string& dir, std::string& last);
