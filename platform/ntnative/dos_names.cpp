/*
 * Turns an NT-style DOS name into an entry of a host directory in two steps. parse_dos_name checks
 * the text and splits it into a drive letter and components without touching the disk;
 * resolve_dos_path then walks the directories by descriptor, using find_entry to match each
 * component to its host spelling. The result owns the last directory's descriptor, so callers can
 * open, create, rename or delete relative to it.
 */
#include "platform/ntnative/dos_names.h"

#include "platform/ntnative/names.h"
#include "platform/ntnative/state.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ntnative {

namespace {

bool valid_component(const std::u16string& c) {
    if (c.empty() || c == u"." || c == u"..") return false;
    for (char16_t u : c)
        if (u < 0x20 || u == u'/' || u == u'<' || u == u'>' || u == u':' || u == u'"' || u == u'|' ||
            u == u'?' || u == u'*')
            return false;
    return true;
}

// The host spelling of the entry of dir_fd named like name, or "".
std::string find_entry(int dir_fd, const std::u16string& name) {
    // closedir closes the descriptor it was given, so a duplicate is used and the caller's stays
    // open. Both share one read offset, hence the rewind before reading.
    int fd = ::dup(dir_fd);
    if (fd < 0) return {};
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return {};
    }
    ::rewinddir(dir);
    std::string exact = to_utf8(name), found;
    while (dirent* e = ::readdir(dir)) {
        std::string host = e->d_name;
        if (host == "." || host == "..") continue;
        if (host == exact) {
            found = host;
            break;
        }
        // The first match by folded case is only kept in reserve, as an exact spelling further on
        // wins: with "readme" and "README" present, asking for "README" finds the latter.
        if (found.empty() && same_name(from_utf8(host), name)) found = host;
    }
    ::closedir(dir);
    return found;
}

}  // namespace

dos_entry::~dos_entry() {
    if (dir_fd >= 0) ::close(dir_fd);
}

NTSTATUS parse_dos_name(const std::u16string& name, dos_path& out) {
    const std::u16string prefix = u"\\??\\";
    if (name.compare(0, prefix.size(), prefix) != 0) return STATUS_OBJECT_PATH_NOT_FOUND;
    std::u16string rest = name.substr(prefix.size());
    if (rest.find(u'/') != std::u16string::npos) return STATUS_OBJECT_NAME_INVALID;
    if (rest.size() < 2 || rest[1] != u':' || fold(rest[0]) < u'A' || fold(rest[0]) > u'Z')
        return STATUS_OBJECT_PATH_NOT_FOUND;
    out.letter = static_cast<char>(fold(rest[0]));
    out.components.clear();
    if (rest.size() < 4 || rest[2] != u'\\')
        return STATUS_OBJECT_NAME_INVALID;  // the volume or its root: no file
    // Index 3 is just past "C:\". A trailing or doubled backslash yields an empty component, which
    // valid_component refuses.
    std::size_t at = 3;
    while (true) {
        std::size_t cut = rest.find(u'\\', at);
        std::u16string c = rest.substr(at, cut == std::u16string::npos ? std::u16string::npos : cut - at);
        if (!valid_component(c)) return STATUS_OBJECT_NAME_INVALID;
        out.components.push_back(c);
        if (cut == std::u16string::npos) break;
        at = cut + 1;
    }
    return STATUS_SUCCESS;
}

// Needs at least one component, as parse_dos_name ensures, and a fresh out, since its flags are
// only ever set here.
NTSTATUS resolve_dos_path(const dos_path& path, dos_entry& out) {
    std::string drive = current().opts.root + "/dos/" + std::string(1, path.letter);
    int fd = ::open(drive.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return STATUS_OBJECT_PATH_NOT_FOUND;
    for (std::size_t i = 0; i + 1 < path.components.size(); ++i) {
        std::string host = find_entry(fd, path.components[i]);
        struct stat st;
        if (host.empty() || ::fstatat(fd, host.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            ::close(fd);
            return STATUS_OBJECT_PATH_NOT_FOUND;
        }
        if (S_ISLNK(st.st_mode)) {
            ::close(fd);
            return STATUS_ACCESS_DENIED;
        }
        // O_NOFOLLOW repeats the link test at the open itself, in case the entry was swapped after
        // fstatat. A plain file in mid-path counts as a missing path.
        int next = S_ISDIR(st.st_mode)
                       ? ::openat(fd, host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                       : -1;
        ::close(fd);
        if (next < 0) return STATUS_OBJECT_PATH_NOT_FOUND;
        fd = next;
    }
    // Handed over even if the last component is missing, so that the caller can create it there.
    out.dir_fd = fd;
    const std::u16string& last = path.components.back();
    out.host_name = find_entry(fd, last);
    struct stat st;
    if (!out.host_name.empty() && ::fstatat(fd, out.host_name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        out.exists = true;
        out.is_directory = S_ISDIR(st.st_mode);
        out.is_link = S_ISLNK(st.st_mode);
    } else {
        out.host_name = to_utf8(last);
    }
    return STATUS_SUCCESS;
}

}  // namespace ntnative
