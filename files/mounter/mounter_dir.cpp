/*
 * Shows the mounted drives and network shares as one directory tree on top of a posix_dir that
 * works below "/mnt". A name is first turned into a POSIX path, then the drive or share behind it
 * is mounted, and then the wrapped directory does the work; this order matters, because before the
 * mount the path leads into an empty mount point. Errors are moved from the wrapped object to the
 * wrapper after a call. Directories and iterators that come back are wrapped again, and each
 * wrapper owns what it wraps.
 */
#include "files/mounter/mounter_dir.h"
#include "files/mounter/drive_mounter.h"
#include "files/mounter/network_shares.h"
#include "files/mounter/network_tree.h"
#include "files/mounter/volume_label.h"

#include "files/text/name_conversion.h"

#include <new>
#include <string.h>
#include <string_view>

namespace {

constexpr std::u16string_view mount_root = u"/mnt/";
constexpr std::size_t workgroup_at = 9;  // in "/mnt/net/WG/..."

// True for "/mnt/" and "/mnt/C:", false for "/mnt/C:/", whose '/' stands at 7.
bool at_top(std::u16string_view posix_path) { return posix_path.find(u'/', 5) == std::u16string_view::npos; }

// An 'n' after "/mnt/" marks the network, as drive letters are upper case. While the network is
// unavailable such a path is treated like a drive path.
bool network_path(std::u16string_view p) {
    return p.size() > 5 && p[5] == u'n' && mounter_network_available();
}

// The depth of a path: in "/mnt/net/WG/HOST/SHARE/" there are four slashes from 5 on and three
// from the workgroup on. Callers compare with numbers that fit their own starting point.
std::size_t count_slashes(std::u16string_view p, std::size_t from) {
    std::size_t n = 0;
    for (std::size_t i = from; i < p.size(); ++i) n += p[i] == u'/';
    return n;
}

// The components of "/mnt/net/WG/HOST/..." from the workgroup on.
std::u16string component(std::u16string_view p, std::size_t index) {
    // A component counts only with its closing '/': index 1 of "/mnt/net/WG/HOST/" is HOST, but of
    // "/mnt/net/WG/HOST" it is empty.
    std::size_t at = workgroup_at;
    for (std::size_t i = 0; i < index; ++i) {
        at = p.find(u'/', at);
        if (at == std::u16string_view::npos) return {};
        ++at;
    }
    std::size_t end = p.find(u'/', at);
    return at <= p.size() && end != std::u16string_view::npos ? std::u16string(p.substr(at, end - at))
                                                              : std::u16string();
}

}  // namespace

// Takes ownership of the posix_dir and derives wide_path from its path: "/mnt/C:/dir/" gives
// "C:\dir\", and the top gives an empty text.
mounter_dir::mounter_dir(posix_dir* posix) : posix_(posix) {
    std::u16string_view p(posix_->path() ? posix_->path() : u"");
    std::u16string rest(p.size() > mount_root.size() ? p.substr(mount_root.size()) : std::u16string_view());
    if (!rest.empty() && rest[0] == u'n' && mounter_network_available()) {
        // The workgroup is no part of a '\\HOST\SHARE\' path: "net/WG/HOST/"
        // becomes "//HOST/"; the network root and workgroups have none.
        std::size_t end = rest.size() > 4 ? rest.find(u'/', 4) : std::u16string::npos;
        if (end != std::u16string::npos && end + 1 < rest.size())
            rest = u"/" + rest.substr(end);
        else
            rest.clear();
    }
    for (char16_t& u : rest)
        if (u == u'/') u = u'\\';
    wide_path = rest;
}

mounter_dir::~mounter_dir() { delete posix_; }

// The one root object is built on first use and shared by all callers, so none of them may delete
// it.
mounter_dir* mounter_root() {
    static mounter_dir* root = new mounter_dir(new posix_dir("/mnt"));
    return root;
}

// Moves the wrapped directory's error to this object and clears it there, so that it cannot show
// up after a later call. The posix call stands in the argument and has therefore finished before
// the error is read; after a void call, forwarded(0) does the same.
template <typename T>
T mounter_dir::forwarded(T result) {
    error = posix_->error;
    posix_->error = fe_ok;
    return result;
}

// Takes mount_drive's code over as this directory's error. On success the error is left as it was.
bool mounter_dir::mounted(const char16_t* posix_path, bool write) {
    if (uint32_t e = mount_drive(posix_path, write)) {
        error = e;
        return false;
    }
    return true;
}

// Resolves a name to a path below "/mnt" without mounting anything. The result keeps the closing
// '/' of a directory path; callers that want an entry cut it off. False means that the name has no
// place in the tree, and the caller sets the error.
bool mounter_dir::to_posix_path(std::u16string& result, const char16_t* name) {
    std::u16string resolved;
    try {
        if (!resolve(resolved, name)) return false;
    } catch (file_error) {
        // A reserved device name (CON, LPT1 ...) places nothing.
        return false;
    }
    if (resolved.empty()) {
        result = mount_root;
        return true;
    }
    // The drive lookup and the network test below need the table and the flag that the scan fills.
    scan_drives();
    if (resolved.size() > 2 && resolved[0] == u'\\' && resolved[1] == u'\\' && resolved[2] != u'?')
        return share_posix_path(result, resolved);
    // "\\?\" paths have no drive here.
    if (resolved[0] == u'\\' || !drive_table().count(uint8_t(resolved[0] & 0xFF))) return false;
    // "C:\x\" becomes "C:/x/" and, with the root in front, "/mnt/C:/x/".
    for (char16_t& u : resolved)
        if (u == u'\\') u = u'/';
    result = std::u16string(mount_root) + resolved;
    return true;
}

bool mounter_dir::in_network_tree() { return network_path(posix_->path()); }

// Empty outside the network and at the network root, which has no workgroup component.
std::u16string mounter_dir::workgroup() const {
    std::u16string_view p(posix_->path());
    return network_path(p) ? component(p, 0) : std::u16string();
}

// '\\HOST\...' to "/mnt/net/WG/HOST/...": the host of this directory's own
// share path keeps its workgroup; another host is looked for among the
// known ones (this workgroup first), then resolved through each WINS
// server and by broadcast, and last asked by name once per process.
bool mounter_dir::share_posix_path(std::u16string& result, const std::u16string& resolved) {
    if (!mounter_network_available() || !start_network()) return false;
    // The backslash that ends the host name: 6 in "\\HOST\S\".
    std::size_t e = resolved.find(u'\\', 2);
    std::u16string preferred;
    // The comparison includes the closing backslash, so HOST does not match HOST2.
    if (wide_path.size() > e && wide_path.compare(0, e + 1, resolved, 0, e + 1) == 0) {
        std::u16string_view p(posix_->path());
        std::size_t end = p.find(u'/', workgroup_at);
        // From "/mnt/net/WG/HOST/" this keeps "/mnt/net/WG"; "\HOST\S\" is added, which makes
        // "/mnt/net/WG/HOST/S/".
        std::u16string r(p.substr(0, end));
        r += resolved.substr(1);
        for (char16_t& u : r)
            if (u == u'\\') u = u'/';
        result = r;
        return true;
    }
    preferred = workgroup();
    std::u16string host_name = resolved.substr(2, e - 2);
    // The host list holds byte strings, so a name that does not convert cannot be looked for.
    auto bytes = name_to_bytes(host_name.c_str());
    if (!bytes) return false;
    std::string name(bytes.get());
    std::string preferred_bytes;
    if (auto b = name_to_bytes(preferred.c_str())) preferred_bytes = b.get();

    // Prefers a host in this directory's workgroup and falls back to the first one of that name
    // elsewhere. Without a preferred workgroup the first match wins. It runs again after each
    // resolve_host to see what the list holds by then.
    auto search = [&]() -> host_record* {
        host_record* other = nullptr;
        for (host_record& h : host_list()) {
            if (h.name != name) continue;
            if (preferred_bytes.empty() || h.workgroup == preferred_bytes) return &h;
            if (!other) other = &h;
        }
        return other;
    };
    host_record* h = search();
    // Stops at the first server after which the search succeeds.
    for (auto it = wins_servers().begin(); !h && it != wins_servers().end(); ++it) {
        resolve_host(*it, &name);
        h = search();
    }
    if (!h) {
        resolve_host(name, nullptr);
        h = search();
    }
    if (!h && !host_cache_lookup(name, h)) {
        h = host_status(name);
        // The answer is entered whether or not a host was found, hence before the null test.
        host_cache_enter(name, h);
    }
    if (!h) return false;
    // The path takes the workgroup of the host that was found, which may differ from the preferred
    // one.
    auto prefix = name_from_bytes((std::string("/mnt/net/") + h->workgroup + "/" + h->name).c_str());
    if (!prefix) return false;
    std::u16string r = prefix.get();
    r += resolved.substr(e);
    for (char16_t& u : r)
        if (u == u'\\') u = u'/';
    result = r;
    return true;
}

bool mounter_dir::entry_posix_path(std::u16string& result, const char16_t* name) {
    std::u16string p;
    // Shorter than "/mnt/X:/" and one unit: not inside a drive; in the
    // network tree, not inside a share.
    if (!to_posix_path(p, name) || p.size() < 10) return false;
    // Counting starts behind the first unit of the workgroup: "/mnt/net/WG/HOST/SHARE/f/" has four
    // slashes and passes, while the share itself has three and is refused.
    if (network_path(p) && count_slashes(p, workgroup_at + 1) < 4) return false;
    // Drops the closing '/', so that the posix calls get the entry's own path: "/mnt/C:/x/"
    // becomes "/mnt/C:/x".
    p.pop_back();
    result = p;
    return true;
}

// Owns dir from the call on: it passes to the wrapper, or is deleted when the wrapper cannot be
// allocated. A null dir leaves the error that the caller has already taken over.
mounter_dir* mounter_dir::wrap_dir(posix_dir* dir) {
    if (!dir) return nullptr;
    auto* wrapped = new (std::nothrow) mounter_dir(dir);
    if (!wrapped) {
        delete dir;
        error = fe_memory;
        return nullptr;
    }
    error = fe_ok;
    return wrapped;
}

i_dir::iterator* mounter_dir::wrap_iterator(i_dir::iterator* inner) {
    if (!inner) {
        forwarded(0);
        return nullptr;
    }
    std::u16string_view p(posix_->path());
    iterator* it = nullptr;
    if (at_top(p)) {
        it = new (std::nothrow) drive_iterator(inner);
    } else if (network_path(p)) {
        // Counted from "net": one slash is the network root and lists workgroups, two a workgroup
        // with its hosts, three a host with its shares. From four on the path lies inside a share,
        // where plain entries are listed.
        switch (count_slashes(p, 5)) {
        case 1: it = new (std::nothrow) workgroup_iterator(inner); break;
        case 2: it = new (std::nothrow) host_iterator(inner); break;
        case 3: it = new (std::nothrow) share_iterator(inner); break;
        default: it = new (std::nothrow) iterator(inner); break;
        }
    } else {
        it = new (std::nothrow) iterator(inner);
    }
    if (!it) {
        // The inner iterator came with the call and has no other owner.
        delete inner;
        error = fe_memory;
        return nullptr;
    }
    error = fe_ok;
    return it;
}

// The common path of the opens by name. A name without a place in the tree gives fe_open, whereas
// a failed mount keeps the code that mounted() has set. With write set, a drive mounted read-only
// is remounted read-write before the file is opened.
template <typename Open>
auto mounter_dir::open_named(const char16_t* name, bool write, Open open) {
    std::u16string p;
    if (!entry_posix_path(p, name)) {
        error = fe_open;
        return decltype(open(p.c_str()))(nullptr);
    }
    if (!mounted(p.c_str(), write)) return decltype(open(p.c_str()))(nullptr);
    return forwarded(open(p.c_str()));
}

template <typename Open>
auto mounter_dir::open_entry(i_dir::iterator* entry, bool write, Open open) {
    // The cast turns away null and iterators of other directory classes, whose inner iterator
    // could not be reached.
    auto* it = dynamic_cast<iterator*>(entry);
    using result = decltype(open(it->inner()));
    if (!it || it->error != fe_ok) {
        error = fe_open;
        return result(nullptr);
    }
    if (!mounted_here(write)) return result(nullptr);
    // The wrapped directory gets its own iterator, not the wrapper around it.
    return forwarded(open(it->inner()));
}

// The common path of creating and removing, which needs the drive writable in each case. fail_code
// stands for a name without a place in the tree; result() is then null or 0. Void operations come
// in as lambdas that return 0, so that one template serves them all.
template <typename Change>
auto mounter_dir::change_named(const char16_t* name, uint32_t fail_code, Change change) {
    std::u16string p;
    using result = decltype(change(p.c_str()));
    if (!entry_posix_path(p, name)) {
        error = fail_code;
        return result();
    }
    if (!mounted(p.c_str(), true)) return result();
    return forwarded(change(p.c_str()));
}

si_file* mounter_dir::open_file(const char16_t* name) {
    return open_named(name, false, [this](const char16_t* p) { return posix_->open_file(p); });
}

si_file* mounter_dir::open_file(i_dir::iterator* entry) {
    return open_entry(entry, false, [this](i_dir::iterator* e) { return posix_->open_file(e); });
}

ro_file* mounter_dir::open_write(const char16_t* name) {
    return open_named(name, true, [this](const char16_t* p) { return posix_->open_write(p); });
}

ro_file* mounter_dir::open_write(i_dir::iterator* entry) {
    return open_entry(entry, true, [this](i_dir::iterator* e) { return posix_->open_write(e); });
}

rio_file* mounter_dir::open_rw(const char16_t* name) {
    return open_named(name, true, [this](const char16_t* p) { return posix_->open_rw(p); });
}

rio_file* mounter_dir::open_rw(i_dir::iterator* entry) {
    return open_entry(entry, true, [this](i_dir::iterator* e) { return posix_->open_rw(e); });
}

mounter_dir* mounter_dir::open_dir(const char16_t* name) {
    std::u16string_view n(name ? name : u"");
    posix_dir* dir = nullptr;
    // At "/mnt" the parent is the directory itself, so ".." cannot climb out of the mounted tree.
    if (n == u"." || (n == u".." && posix_->native_path() == "/mnt")) {
        dir = forwarded(posix_->open_dir(u"."));
    } else if (n == u"..") {
        dir = forwarded(posix_->open_dir(u".."));
    } else {
        std::u16string p;
        // A drive root such as "C:\" is a directory to open, so entry_posix_path, which refuses
        // paths that short, would not do here. No drive is mounted at this point; entries() does
        // that when the directory is listed.
        if (!to_posix_path(p, name)) {
            error = fe_open;
            return nullptr;
        }
        dir = forwarded(posix_->open_dir(p.c_str()));
    }
    return wrap_dir(dir);
}

mounter_dir* mounter_dir::open_dir(i_dir::iterator* entry) {
    auto* it = dynamic_cast<iterator*>(entry);
    if (!it || it->error != fe_ok) {
        error = fe_open;
        return nullptr;
    }
    return wrap_dir(forwarded(posix_->open_dir(it->inner())));
}

i_dir::iterator* mounter_dir::entries() {
    // Without the mount the listing would show the empty mount point. The top needs none, and
    // mount_drive answers 0 for it.
    if (!mounted_here(false)) return nullptr;
    return wrap_iterator(forwarded(posix_->entries()));
}

i_dir::iterator* mounter_dir::find(const char16_t* name) {
    std::u16string p;
    if (!valid_name(name) || !to_posix_path(p, name)) {
        error = fe_open;
        return nullptr;
    }
    p.pop_back();
    // The search takes the last component alone: "/mnt/C:/x" is looked for as "x" in this
    // directory.
    std::u16string last = p.substr(p.rfind(u'/') + 1);
    if (!mounted_here(false)) return nullptr;
    return wrap_iterator(forwarded(posix_->find(last.c_str())));
}

i_dir::iterator* mounter_dir::find(const i_dir::identifier* id) {
    return wrap_iterator(forwarded(posix_->find(id)));
}

i_dir::iterator* mounter_dir::self_entry() {
    // The top has an iterator of its own that wraps nothing, so its entry is not read from the
    // system's directory.
    if (posix_->native_path() == "/mnt") {
        auto* it = new (std::nothrow) root_iterator;
        error = it ? fe_ok : fe_memory;
        return it;
    }
    std::u16string p(posix_->path());
    // Without its last '/', a drive root becomes "/mnt/C:", for which mount_drive does nothing:
    // asking for its entry leaves the drive untouched. A deeper "/mnt/C:/dir" still mounts the
    // drive.
    p.pop_back();
    if (!mounted(p.c_str(), false)) return nullptr;
    return wrap_iterator(forwarded(posix_->self_entry()));
}

std::uint32_t mounter_dir::relation(i_dir* other) {
    if (!other) return 2;
    auto* o = dynamic_cast<mounter_dir*>(other);
    // Another mounter_dir is unwrapped first, so that the posix_dir compares itself with one of
    // its own kind.
    return forwarded(posix_->relation(o ? o->posix_ : other));
}

std::int32_t mounter_dir::compare(const i_dir::identifier* a, const i_dir::identifier* b) {
    return forwarded(posix_->compare(a, b));
}

std::uint32_t mounter_dir::kind() {
    std::u16string_view p(posix_->path());
    if (network_path(p)) return ek_network_dir;
    // The top has no unit at 5; letter 0 has no record and gives drive_none.
    return drive_kind_of(p.size() > 5 ? uint8_t(p[5] & 0xFF) : 0);
}

void mounter_dir::space(std::uint64_t& total, std::uint64_t& free, std::uint64_t& available) {
    // Cleared first, so that a caller finds zeros after an early return.
    total = free = available = 0;
    // The top, "/mnt/X:" itself and the network above its shares hold no
    // file system.
    std::u16string_view p(posix_->path());
    // The shortest path with a file system is "/mnt/X:/" with 8 units; in the network it takes the
    // three slashes of workgroup, host and share.
    if (p.size() < 8 || (network_path(p) && count_slashes(p, workgroup_at + 1) < 3)) {
        error = fe_open;
        return;
    }
    if (!mounted_here(false)) return;
    posix_->space(total, free, available);
    forwarded(0);
}

void mounter_dir::label(char16_t* buffer, std::uint32_t size) {
    // Each early return below reports this error; fe_ok is set once a text has been found.
    error = fe_unsupported;
    if (size != 0 && buffer) buffer[0] = 0;
    std::u16string_view p(posix_->path());
    if (p.size() < 8) return;
    std::u16string text;
    if (network_path(p)) {
        // Hosts and shares show their comments.
        std::size_t depth = count_slashes(p, workgroup_at + 1);
        if (depth != 2 && depth != 3) return;
        host_record* h = find_host_wide(component(p, 0).c_str(), component(p, 1).c_str());
        if (!h) return;
        // Depth 2 is a host directory such as "/mnt/net/WG/HOST/", depth 3 a share in it.
        if (depth == 2) {
            text = h->comment;
        } else {
            share_record* s = find_share(h, component(p, 2).c_str());
            if (!s) return;
            text = s->comment;
        }
    } else {
        // Only a drive root ("/mnt/X:/") of a partition has a label.
        if (p.size() != 8) return;
        auto& table = drive_table();
        auto it = table.find(uint8_t(p[5] & 0xFF));
        if (it == table.end() || it->second.drive_kind != drive_partition) return;
        if (!volume_label_text(it->second, mounter_code_page(), text)) return;
    }
    if (size != 0 && buffer) {
        // A longer text is cut to leave room for the end mark: a size of 4 takes three units. A
        // size of 0 copies nothing, which also keeps size - 1 from wrapping.
        std::size_t n = std::min<std::size_t>(text.size(), size - 1);
        text.copy(buffer, n);
        buffer[n] = 0;
    }
    error = fe_ok;
}

o_file* mounter_dir::create(const char16_t* name) {
    return change_named(name, fe_create, [this](const char16_t* p) { return posix_->create(p); });
}

o_file* mounter_dir::create_new(const char16_t* name) {
    return change_named(name, fe_create, [this](const char16_t* p) { return posix_->create_new(p); });
}

void mounter_dir::make_dir(const char16_t* name) {
    change_named(name, fe_create, [this](const char16_t* p) {
        posix_->make_dir(p);
        return 0;
    });
}

void mounter_dir::remove(const char16_t* name) {
    change_named(name, fe_remove, [this](const char16_t* p) {
        posix_->remove(p);
        return 0;
    });
}

void mounter_dir::remove_dir(const char16_t* name) {
    change_named(name, fe_remove, [this](const char16_t* p) {
        posix_->remove_dir(p);
        return 0;
    });
}

void mounter_dir::rename(const char16_t* old_name, const char16_t* new_name) {
    std::u16string from, to;
    // Both names on the same drive.
    if (!entry_posix_path(from, old_name) || !entry_posix_path(to, new_name) || from[5] != to[5]) {
        error = fe_rename;
        return;
    }
    // Mounting the source is enough for a drive letter, as both names then lie on the same mount.
    if (!mounted(from.c_str(), true)) return;
    posix_->rename(from.c_str(), to.c_str());
    forwarded(0);
}

void mounter_dir::command(void* request) {
    // A request starts with its code, which tells what structure follows. Null is taken as code 0.
    uint32_t code = request ? *static_cast<const uint32_t*>(request) : 0;
    switch (code) {
    case request_unmount: {
        // Media the user may take out; partitions and CDs stay mounted.
        uint32_t k = kind();
        // wide_path starts with the drive letter, as in "A:\"; it is empty at the top. The request
        // ends with fe_ok for other kinds of drive too.
        if ((k == drive_floppy || k == drive_removable) && !wide_path.empty())
            unmount_drive(uint8_t(wide_path[0] & 0xFF));
        error = fe_ok;
        return;
    }
    case request_credentials: {
        // Stored on the host of a host or share directory.
        std::u16string_view p(posix_->path());
        host_record* h = nullptr;
        // Two slashes from the workgroup on mean a host directory or something below it; the
        // network root and a workgroup have no host to store credentials on.
        if (p.size() > workgroup_at && network_path(p) && count_slashes(p, workgroup_at) >= 2)
            h = find_host_wide(component(p, 0).c_str(), component(p, 1).c_str());
        if (!h) {
            error = fe_unsupported;
            return;
        }
        const auto* r = static_cast<const credentials_request*>(request);
        // Both texts are converted before the old ones are wiped. A missing or unconvertible one
        // is stored as an empty text.
        auto user = r->user ? name_to_bytes(r->user) : nullptr;
        auto password = r->password ? name_to_bytes(r->password) : nullptr;
        // Wiped before the assignment, which would otherwise free or partly keep the old bytes.
        wipe(h->user);
        wipe(h->password);
        h->user = user ? user.get() : "";
        h->password = password ? password.get() : "";
        // The converted password would stay readable in freed memory; explicit_bzero is not
        // dropped by the optimiser as a plain memset before a free may be.
        if (password) explicit_bzero(password.get(), std::char_traits<char>::length(password.get()));
        error = fe_ok;
        return;
    }
    default: file_object::command(request);
    }
}

// --- iterators ---

mounter_dir::iterator::iterator(i_dir::iterator* inner) : inner_(inner) {
    error = inner_->error;
    inner_->error = fe_ok;
}

mounter_dir::iterator::~iterator() { delete inner_; }

// Puts a question to the inner iterator and moves its error here. Once an error is set, later
// questions return the neutral value without reaching the inner iterator, so one failure ends the
// walk until the error is cleared.
template <typename T, typename Ask>
T mounter_dir::iterator::ask(T neutral, Ask question) {
    if (error != fe_ok) return neutral;
    T answer = question(*inner_);
    error = inner_->error;
    inner_->error = fe_ok;
    return answer;
}

void mounter_dir::iterator::next() {
    // ask needs a value to return, hence the 0 for a step that has none.
    ask(0, [](i_dir::iterator& i) {
        i.next();
        return 0;
    });
}

i_dir::identifier* mounter_dir::iterator::identifier() {
    return ask<i_dir::identifier*>(nullptr, [](i_dir::iterator& i) { return i.identifier(); });
}

const char16_t* mounter_dir::iterator::name() {
    return ask<const char16_t*>(nullptr, [](i_dir::iterator& i) { return i.name(); });
}

const char16_t* mounter_dir::iterator::alt_name() {
    return ask<const char16_t*>(nullptr, [](i_dir::iterator& i) { return i.alt_name(); });
}

const char16_t* mounter_dir::iterator::shown_name() {
    return ask<const char16_t*>(nullptr, [](i_dir::iterator& i) { return i.shown_name(); });
}

std::uint64_t mounter_dir::iterator::size() {
    return ask<std::uint64_t>(0, [](i_dir::iterator& i) { return i.size(); });
}

std::uint64_t mounter_dir::iterator::allocated() {
    return ask<std::uint64_t>(0, [](i_dir::iterator& i) { return i.allocated(); });
}

std::uint32_t mounter_dir::iterator::kind() {
    return ask<std::uint32_t>(0, [](i_dir::iterator& i) { return i.kind(); });
}

std::uint64_t mounter_dir::iterator::modified() {
    return ask<std::uint64_t>(0, [](i_dir::iterator& i) { return i.modified(); });
}

std::uint64_t mounter_dir::iterator::changed() {
    return ask<std::uint64_t>(0, [](i_dir::iterator& i) { return i.changed(); });
}

std::uint64_t mounter_dir::iterator::accessed() {
    return ask<std::uint64_t>(0, [](i_dir::iterator& i) { return i.accessed(); });
}

std::uint32_t mounter_dir::iterator::attributes() {
    // All bits set stands for no answer, as 0 would read like an entry without attributes.
    return ask<std::uint32_t>(0xFFFFFFFFu, [](i_dir::iterator& i) { return i.attributes(); });
}

std::uint32_t mounter_dir::iterator::mode() {
    return ask<std::uint32_t>(0xFFFFFFFFu, [](i_dir::iterator& i) { return i.mode(); });
}

bool mounter_dir::iterator::is_hidden() {
    // After an error the entry counts as hidden.
    return ask<bool>(true, [](i_dir::iterator& i) { return i.is_hidden(); });
}

std::uint32_t mounter_dir::iterator::user() {
    return ask<std::uint32_t>(0xFFFFFFFFu, [](i_dir::iterator& i) { return i.user(); });
}

std::uint32_t mounter_dir::iterator::group() {
    return ask<std::uint32_t>(0xFFFFFFFFu, [](i_dir::iterator& i) { return i.group(); });
}

std::uint32_t mounter_dir::iterator::links() {
    return ask<std::uint32_t>(1, [](i_dir::iterator& i) { return i.links(); });
}

bool mounter_dir::iterator::assume_nonempty() {
    return ask<bool>(false, [](i_dir::iterator& i) { return i.assume_nonempty(); });
}

// An entry of the top directory gets the kind of the drive it names: "C:" is looked up under 'C'.
// The network directory is tested first, because 'n' is no drive letter and would end as
// drive_none. After an error name() is null, which gives drive_none as well.
std::uint32_t mounter_dir::drive_iterator::kind() {
    const char16_t* n = name();
    if (n && n[0] == u'n' && mounter_network_available()) return ek_network;
    return n && n[0] ? drive_kind_of(uint8_t(n[0] & 0xFF)) : drive_none;
}
