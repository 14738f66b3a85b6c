// fsctl: the file-system engine on image files.
//
//   fsctl info  VOL [--kind K]           analyse (quick check) and describe
//   fsctl check VOL [--kind K]           analyse with a full check and describe
//   fsctl check VOL --snapshot[=ORDER]   the same through a snapshot drive
//   fsctl copy  SRC DST [options]        copy, move or resize SRC into DST
//   fsctl format VOL --kind K [options]  make a new file system
//   fsctl label VOL TEXT                 set the volume label
//
// A volume is IMG[@BEGIN[+SIZE]] in sectors (default: the whole image).
// Exit status: 0 done, 1 the engine failed (its message is printed), 2 usage.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "resizer/generic/iface.h"
#include "resizer/generic/kinds.h"
#include "resizer/processors.h"
#include "tools/fsctl/disks.h"
#include "tools/fsctl/snapshot_check.h"
#include "tools/progress/progress_line.h"

using namespace resizer;

namespace {

// Set by the SIGINT handler; describe_volume puts its address into the descriptors it makes, which
// is how an engine call gets to see the interrupt. Nothing here clears it again.
CancelFlag g_cancel{0};

void on_interrupt(int) { g_cancel = 1; }

// The engine's progress of the one operation of the run, in sectors.
progress_line* g_progress = nullptr;

// Handed to the engine as a plain function pointer, hence the global behind it. While main has no
// progress line in place the call does nothing.
void show_progress(std::uint32_t done, std::uint32_t total) {
    if (g_progress) g_progress->update(done, total);
}

// Marks a mistake in the command line. main catches it ahead of std::exception, its base class,
// and prints the usage text after the message.
struct usage_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

FileSystemKind parse_kind(const std::string& text) {
    FileSystemKind kind = kKindNone;
    if (!KindFromName(text, kind)) throw usage_error("unknown kind: " + text);
    return kind;
}

// FAT12 and FAT16 share one kind number and differ in an option bit, so the table of names alone
// cannot tell them apart. A kind without a name is given as its decimal number.
std::string kind_text(const PartitionDescriptor& d) {
    if (d.fs == kKindFAT16) return (d.options & kOptionFat12) ? "fat12" : "fat16";
    for (const KindName& k : KindNames())
        if (k.kind == d.fs) return k.name;
    return std::to_string(d.fs);
}

// Base 0 takes the C prefixes: 64, 0x40 and 0100 all give 64. Trailing text such as "12k" is
// refused through the count of characters used, and "-1" because stoull wraps it to a value far
// above 32 bits. The out_of_range thrown here and the exceptions of stoull are all logic_errors,
// so one handler turns them into a usage error.
std::uint32_t parse_number(const std::string& text, const char* what) {
    try {
        std::size_t used = 0;
        unsigned long long v = std::stoull(text, &used, 0);
        if (used != text.size() || v > 0xFFFFFFFFull) throw std::out_of_range(text);
        return static_cast<std::uint32_t>(v);
    } catch (const std::logic_error&) {
        throw usage_error(std::string("bad ") + what + ": " + text);
    }
}

// A volume as the user wrote it. An absent size stays absent, because the commands treat it
// differently from a given one: it may be filled in from --size or from the rest of the image.
struct volume_spec {
    std::string path;
    std::uint32_t begin = 0;
    std::optional<std::uint32_t> size;
};

// "disk.img@63+1000" gives path "disk.img", begin 63 and size 1000. The last '@' splits the text,
// so a path that itself contains one must be followed by a range: "a@b@0" names the image "a@b".
volume_spec parse_volume(const std::string& text) {
    volume_spec v;
    const auto at = text.rfind('@');
    v.path = text.substr(0, at);
    if (at == std::string::npos) return v;
    std::string rest = text.substr(at + 1);
    const auto plus = rest.find('+');
    v.begin = parse_number(rest.substr(0, plus), "begin");
    if (plus != std::string::npos) v.size = parse_number(rest.substr(plus + 1), "size");
    if (v.path.empty()) throw usage_error("no image in " + text);
    return v;
}

// The command line after the command word. Fields are optional where a command must tell "not
// given" from a value; sector_size serves source and destination alike unless dst_sector_size is
// given.
struct options {
    std::vector<std::string> args;
    std::optional<FileSystemKind> kind, source_kind;
    std::uint32_t sector_size = 512;
    std::optional<std::uint32_t> dst_sector_size, size, block;
    std::uint32_t hidden_base = 0;
    bool minimal = false, new_identity = false, nofit = false, quiet = false, estimates = false;
    std::uint32_t inode_bytes = 0;
    std::uint32_t ext2_options = 0, ext2_options_mask = 0;
    std::optional<std::string> label;
    std::optional<SnapshotOrder> snapshot;
};

// "[+|-]name,..." over the ext2 option names: '-' clears, '+' or no sign
// sets; every named option joins the mask of the options given.
void parse_ext2_options(const std::string& text, options& o) {
    static const struct {
        const char* name;
        std::uint32_t bit;
    } kNames[] = {
        {"sparse_super", kOptionExt2SparseSuper},
        {"filetype", kOptionExt2Filetype},
        {"large_file", kOptionExt2LargeFile},
    };
    std::size_t at = 0;
    // With <= an empty text or a trailing comma still yields one empty item, which is then refused
    // as an unknown option. The last item sets at to size + 1, which ends the loop.
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        at = comma + 1;
        bool on = true;
        if (!item.empty() && (item[0] == '+' || item[0] == '-')) {
            on = item[0] == '+';
            item.erase(0, 1);
        }
        std::uint32_t bit = 0;
        for (const auto& n : kNames)
            if (item == n.name) bit = n.bit;
        if (bit == 0) throw usage_error("unknown ext2 option: " + item);
        // For "filetype,-large_file" the mask gets both bits and the options get the filetype bit
        // alone, so an option switched off can be told from one not named. When a name is repeated
        // the last sign wins.
        o.ext2_options_mask |= bit;
        if (on)
            o.ext2_options |= bit;
        else
            o.ext2_options &= ~bit;
    }
}

options parse_options(int argc, char** argv) {
    options o;
    // argv[1] is the command, so options start at 2. They may stand before, between or after the
    // volumes, which are collected in args in their order.
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument and moves the loop's own index past it, so a value is not looked
        // at again as an option, even when it starts with "--".
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw usage_error(a + " needs a value");
            return argv[++i];
        };
        if (a == "--kind")
            o.kind = parse_kind(value());
        else if (a == "--source-kind")
            o.source_kind = parse_kind(value());
        else if (a == "--sector-size")
            o.sector_size = parse_number(value(), "sector size");
        else if (a == "--dst-sector-size")
            o.dst_sector_size = parse_number(value(), "sector size");
        else if (a == "--size")
            o.size = parse_number(value(), "size");
        else if (a == "--block")
            o.block = parse_number(value(), "block");
        else if (a == "--hidden-base")
            o.hidden_base = parse_number(value(), "hidden base");
        else if (a == "--minimal")
            o.minimal = true;
        else if (a == "--new-identity")
            o.new_identity = true;
        else if (a == "--nofit")
            o.nofit = true;
        else if (a == "--quiet")
            o.quiet = true;
        else if (a == "--estimates")
            o.estimates = true;
        else if (a == "--inode-bytes")
            o.inode_bytes = parse_number(value(), "inode bytes");
        else if (a == "--ext2")
            parse_ext2_options(value(), o);
        else if (a == "--label")
            o.label = value();
        else if (a == "--snapshot" || a.rfind("--snapshot=", 0) == 0) {
            // 11 is the length of "--snapshot=". The bare option means the order "none".
            o.snapshot = ParseSnapshotOrder(a == "--snapshot" ? "none" : a.substr(11));
            if (!o.snapshot) throw usage_error("unknown snapshot order: " + a.substr(11));
        } else if (a.rfind("--", 0) == 0)
            throw usage_error("unknown option " + a);
        else
            o.args.push_back(a);
    }
    if (o.sector_size == 0 || (o.dst_sector_size && *o.dst_sector_size == 0))
        throw usage_error("sector size 0");
    // parameters() narrows the block to one byte; a larger number would lose its high bits there
    // without notice.
    if (o.block && *o.block > 0xFF) throw usage_error("block above 255");
    return o;
}

// Opens the image and fills in the part of the descriptor that says where the volume lies; kind
// and detection are left to the caller. The descriptor borrows its disk from the disk set, which
// therefore has to outlive it.
PartitionDescriptor describe_volume(disk_set& disks, const volume_spec& v, std::uint32_t sector_size,
                                    bool read_only) {
    image_disk& disk = disks.open(v.path, sector_size, read_only);
    PartitionDescriptor d;
    d.drive = &disk;
    d.sector_size = sector_size;
    d.begin = v.begin;
    // This has to come before the subtraction, which is unsigned and would wrap to a huge
    // remainder. A begin equal to the image's size passes and leaves a remainder of 0.
    if (v.begin > disk.sectors()) throw usage_error("begin beyond the end of " + v.path);
    const std::uint64_t rest = disk.sectors() - v.begin;
    // Without a size the volume runs to the end of the image, capped at what 32 bits hold. In an
    // image of 1000 sectors with begin 100, the default is 900 and a given size of 901 is refused
    // below.
    d.size = static_cast<std::uint32_t>(v.size ? *v.size : std::min<std::uint64_t>(rest, 0xFFFFFFFFu));
    if (d.size > rest) throw usage_error("volume beyond the end of " + v.path);
    d.cancel = &g_cancel;
    return d;
}

std::string hex(const std::uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The label as text for the terminal. Kinds with Unicode labels hold UTF-16LE, which is turned
// into UTF-8; for the others the bytes go out as stored. Both forms end at the first zero
// character or, if the label fills its field, at the end of the field.
std::string label_text(const PartitionDescriptor& d) {
    std::string out;
    if (IsUnicodeLabelKind(d.fs)) {
        for (std::size_t i = 0; i + 1 < sizeof d.label; i += 2) {
            std::uint32_t c = d.label[i] | (d.label[i + 1] << 8);
            if (c == 0) break;
            if (c < 0x80)
                out += char(c);
            else if (c < 0x800) {
                // Two bytes: the stored pair E9 00 is 0xE9 and becomes C3 A9.
                out += char(0xC0 | (c >> 6));
                out += char(0x80 | (c & 63));
            } else {
                // Three bytes: the stored pair AC 20 is 0x20AC and becomes E2 82 AC.
                out += char(0xE0 | (c >> 12));
                out += char(0x80 | ((c >> 6) & 63));
                out += char(0x80 | (c & 63));
            }
        }
        return out;
    }
    for (std::uint8_t c : d.label) {
        if (c == 0) break;
        out += char(c);
    }
    return out;
}

void print_descriptor(const PartitionDescriptor& d) {
    std::cout << "kind=" << kind_text(d) << "\n";
    // Widening the fields to 64 bits also makes the one-byte ones print as numbers; a stream would
    // write a std::uint8_t as a character.
    const struct {
        const char* name;
        std::uint64_t value;
    } figures[] = {
        {"begin", d.begin},
        {"size", d.size},
        {"sector_size", d.sector_size},
        {"fs_size", d.fs_size},
        {"block", d.block},
        {"blocks", d.blocks},
        {"blocks_free", d.blocks_free},
        {"blocks_bad", d.blocks_bad},
        {"used", std::uint64_t{d.blocks} - d.blocks_free},
        {"boot", d.boot},
        {"options", d.options},
        {"fat", d.fat},
        {"fats", d.fats},
        {"root_entries", d.root_entries},
        {"root_used", d.root_used},
        {"inode", d.inode},
        {"inodes", d.inodes},
        {"inode_bytes", d.inode_bytes},
        {"inodes_free", d.inodes_free},
        {"files", d.files},
        {"dirs", d.dirs},
        {"useful", d.useful},
        {"links_hard", d.links_hard},
        {"links_sym", d.links_sym},
        {"devs_blk", d.devs_blk},
        {"devs_char", d.devs_char},
        {"sockets", d.sockets},
        {"fifos", d.fifos},
        {"journal", d.journal},
        {"safe_shrink_size", d.safe_shrink_size},
        {"fs_warnings", d.fs_warnings},
        {"check", d.check},
        {"align", d.align},
        {"boot_copy", d.boot_copies[0]},
    };
    for (const auto& f : figures) std::cout << f.name << "=" << f.value << "\n";
    if (d.fs == kKindNTFS) {
        // NTFS keeps its used-cluster count and the middle-cluster backup flag in the
        // kind's private words.
        std::cout << "used_clusters=" << d.kind_private[0] << "\n";
        // The backup flag is the low byte of its word, so the rest is masked off.
        std::cout << "middle_backup=" << (d.kind_private[1] & 0xFF) << "\n";
    }
    std::cout << "label=" << label_text(d) << "\n";
    std::cout << "sernum=" << hex(d.sernum, sizeof d.sernum) << "\n";
    if (d.message) std::cout << "message=" << int(d.message->code) << " " << d.message->text << "\n";
}

// The message goes to standard output in the name=value form print_descriptor uses, for scripts,
// and to standard error for people. It must not be null; callers come here after testing it.
int engine_failure(const EngineMessage* m) {
    std::cout << "message=" << int(m->code) << " " << m->text << "\n";
    std::cerr << "fsctl: " << m->text << "\n";
    return 1;
}

// A run that wrote reports success only once its writes are durable.
int sync_failure(disk_set& disks) {
    // The strerror below relies on disk_set::sync leaving errno at the cause of the first failure,
    // so no call that may change errno belongs in between.
    const std::string failed = disks.sync();
    if (failed.empty()) return 0;
    std::cerr << "fsctl: the writes to " << failed << " could not be made durable: " << std::strerror(errno)
              << "\n";
    return 1;
}

// Serves both info and check; full picks the thorough one. The volume is opened read-only either
// way.
int cmd_info(disk_set& disks, const options& o, bool full) {
    if (o.args.size() != 1) throw usage_error("expects one volume");
    PartitionDescriptor d = describe_volume(disks, parse_volume(o.args[0]), o.sector_size, true);
    d.fs = o.kind.value_or(kKindNone);
    // A kind given by the user is taken as it is; detection is asked for when there is none.
    d.detect = o.kind ? 0 : 1;
    if (o.snapshot && !full) throw usage_error("--snapshot goes with check");
    // A null result means success, here as in the other engine calls. A snapshot order implies the
    // full check, since the test above refuses it for info.
    const EngineMessage* m = o.snapshot ? check_through_snapshot(d, *o.snapshot)
                             : full     ? RepairPartition(&d)
                                        : CheckPartition(&d);
    // The quick check of a FAT volume reads the root directory only and
    // counts what lies below it by its chains (a deeper directory as a
    // file); the counts people read must be those of the tree, as check
    // and mtools give them.
    if (!m && !full && !o.estimates && IsFatKind(d.fs)) {
        // The walk works on a copy, so if it fails the figures of the quick check stand untouched.
        // The kind is known by now, hence no second detection.
        PartitionDescriptor walked = d;
        walked.detect = 0;
        if (!RepairPartition(&walked)) {
            d.files = walked.files;
            d.dirs = walked.dirs;
            d.useful = walked.useful;
        }
    }
    // Printed after a failure too, so that whatever the analysis found out can still be read,
    // along with its message.
    print_descriptor(d);
    if (m) {
        std::cerr << "fsctl: " << m->text << "\n";
        return 1;
    }
    return 0;
}

std::vector<std::uint8_t> utf16le(const std::string& text);

// Turns the options into the engine's parameters for copy and format. The kind is passed
// separately because a copy may take it from its source instead of --kind.
FormatParameters parameters(const options& o, FileSystemKind kind) {
    FormatParameters p;
    p.kind = kind;
    if (o.block) p.block = static_cast<std::uint8_t>(*o.block);
    p.minimal = o.minimal;
    p.new_identity = o.new_identity;
    p.hidden_base = o.hidden_base;
    // As a partition's run does: 128-sector clusters unless FAT16 chooses
    // its own cluster size.
    p.block128 = (kind == kKindFAT16 && !o.block) ? 0 : 1;
    p.nofit = o.nofit;
    p.inode_bytes = o.inode_bytes;
    p.ext2_options = o.ext2_options;
    p.ext2_options_mask = o.ext2_options_mask;
    if (o.label) {
        // Unicode labels are stored as UTF-16.
        const std::vector<std::uint8_t> bytes =
            IsUnicodeLabelKind(kind) ? utf16le(*o.label)
                                     : std::vector<std::uint8_t>(o.label->begin(), o.label->end());
        // This bound keeps the memcpy inside the label field. A label of the full length leaves no
        // room for a terminating zero.
        if (bytes.size() > sizeof p.label) throw usage_error("label longer than 64 bytes");
        // Given and empty is different from not given, so the flag is set even when there are no
        // bytes to copy.
        p.label_given = 1;
        if (!bytes.empty()) std::memcpy(p.label, bytes.data(), bytes.size());
    }
    p.progress = &show_progress;
    return p;
}

// An image file this run made: removed again unless the run succeeds, so
// that a failed copy or format leaves nothing behind it did not find.
class made_image {
public:
    // The path stays empty unless made() was called, so an image that existed before the run is
    // not removed. The destructor also covers the ways out by exception, such as a usage error
    // found after the image was made.
    ~made_image() {
        if (!path_.empty() && !keep_) std::remove(path_.c_str());
    }
    void made(const std::string& path) { path_ = path; }
    void keep() { keep_ = true; }

private:
    std::string path_;
    bool keep_ = false;
};

// A path that stat cannot reach for some other reason counts as missing too, the same test
// open_sized applies before it makes an image.
bool exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

int cmd_copy(disk_set& disks, const options& o) {
    if (o.args.size() != 2) throw usage_error("expects a source and a destination volume");
    const volume_spec src_spec = parse_volume(o.args[0]);
    volume_spec dst_spec = parse_volume(o.args[1]);
    // The source is opened for writing as well: when both volumes lie in one image they share one
    // disk object, and the disk set refuses to hand out a read-only disk for writing.
    PartitionDescriptor source = describe_volume(disks, src_spec, o.sector_size, false);
    if (o.source_kind) {
        source.fs = *o.source_kind;  // recorded, not detected
    } else {
        source.detect = 1;
        // Detection fills in source.fs, which is the kind of the destination when --kind is not
        // given.
        if (const EngineMessage* m = CheckPartition(&source)) return engine_failure(m);
    }
    const std::uint32_t dst_sector_size = o.dst_sector_size.value_or(o.sector_size);
    made_image made;
    // A size written in the destination itself skips this block, so that image must already exist
    // and be large enough. With --size an existing image may be lengthened; with neither, an
    // existing one is used from begin to its end.
    if (!dst_spec.size && (o.size || !exists(dst_spec.path))) {
        // A missing destination is made as large as the source volume.
        const std::uint64_t bytes = std::uint64_t{source.size} * o.sector_size;
        // Rounded up, so that the last part of a sector still fits: 1001 sectors of 512 bytes are
        // 512512 bytes and need 251 sectors of 2048.
        const std::uint64_t sectors = o.size ? *o.size : (bytes + dst_sector_size - 1) / dst_sector_size;
        if (sectors > 0xFFFFFFFFu) throw usage_error("the destination would exceed 2^32 sectors");
        dst_spec.size = static_cast<std::uint32_t>(sectors);
        bool created = false;
        // The image has to reach the end of the volume, not just hold its size; the sum is made in
        // 64 bits because two 32-bit values can exceed 32.
        disks.open_sized(dst_spec.path, dst_sector_size, std::uint64_t{dst_spec.begin} + *dst_spec.size,
                         &created);
        // Noted at once, before the steps that can throw or fail, so that from here on a failure
        // removes the new image.
        if (created) made.made(dst_spec.path);
    }
    // Finds the disk that open_sized has just put into the set, or opens an existing image. The
    // sector size must be the same in both calls, or the set refuses.
    PartitionDescriptor out = describe_volume(disks, dst_spec, dst_sector_size, false);
    const FormatParameters p = parameters(o, o.kind.value_or(source.fs));
    std::uint8_t changed = 0;
    g_progress->begin("copy", dst_sector_size);
    const EngineMessage* m = CopyPartition(&out, &source, &p, &changed);
    g_progress->end();
    if (m) {
        // Tells a script that the failed run has altered the source, which the engine's message
        // alone need not say.
        if (changed) std::cout << "source_changed=1\n";
        return engine_failure(m);
    }
    // The order matters: a sync that fails must return before keep(), so that a new image whose
    // data may not be on the medium is removed.
    if (const int status = sync_failure(disks)) return status;
    made.keep();
    print_descriptor(out);
    return 0;
}

int cmd_format(disk_set& disks, const options& o) {
    if (o.args.size() != 1) throw usage_error("expects one volume");
    if (!o.kind) throw usage_error("format needs --kind");
    volume_spec spec = parse_volume(o.args[0]);
    made_image made;
    // A size in the volume text wins over --size, and then the image must already exist. With
    // --size a missing image is made and one that is too short is lengthened; with neither size
    // the volume is the rest of an existing image.
    if (!spec.size && o.size) {
        spec.size = o.size;
        bool created = false;
        disks.open_sized(spec.path, o.sector_size, std::uint64_t{spec.begin} + *o.size, &created);
        if (created) made.made(spec.path);
    }
    PartitionDescriptor out = describe_volume(disks, spec, o.sector_size, false);
    const FormatParameters p = parameters(o, *o.kind);
    g_progress->begin("format", o.sector_size);
    const EngineMessage* m = FormatPartition(&out, &p);
    g_progress->end();
    if (m) return engine_failure(m);
    // As in cmd_copy, the image is kept once its writes are durable and not before.
    if (const int status = sync_failure(disks)) return status;
    made.keep();
    print_descriptor(out);
    return 0;
}

// UTF-8 to UTF-16LE (characters of the basic plane).
std::vector<std::uint8_t> utf16le(const std::string& text) {
    // The bytes C3 A9 show the way through: the lead byte announces one more byte and leaves 3,
    // shifting in the low six bits 0x29 gives 0xE9, and the output is E9 00.
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t c = static_cast<std::uint8_t>(text[i]);
        int extra = c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (c >= 0xF0) throw usage_error("label character outside the basic plane");
        c &= extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
        // The last byte of the character must lie inside the text, so a label cut off in the
        // middle of a character is refused before the loop below reads past its end. For a
        // one-byte character the test cannot be true.
        if (i + extra >= text.size() + (extra ? 0 : 1)) throw usage_error("label is not UTF-8");
        for (int k = 1; k <= extra; ++k) c = (c << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
        i += 1 + extra;
        // Low byte first, whatever the byte order of the machine.
        out.push_back(std::uint8_t(c));
        out.push_back(std::uint8_t(c >> 8));
    }
    return out;
}

int cmd_label(disk_set& disks, const options& o) {
    if (o.args.size() != 2) throw usage_error("expects a volume and a label");
    PartitionDescriptor d = describe_volume(disks, parse_volume(o.args[0]), o.sector_size, false);
    d.fs = o.kind.value_or(kKindNone);
    d.detect = o.kind ? 0 : 1;
    // The check comes before the label is encoded, because the kind it finds decides between
    // UTF-16 and plain bytes and sets the length allowed.
    if (const EngineMessage* m = CheckPartition(&d)) return engine_failure(m);
    std::vector<std::uint8_t> bytes = IsUnicodeLabelKind(d.fs)
                                          ? utf16le(o.args[1])
                                          : std::vector<std::uint8_t>(o.args[1].begin(), o.args[1].end());
    // A limit of 0 stands for a kind without one of its own; the 64 bytes then apply, and they
    // bound the other kinds as well. The limit counts encoded bytes, so a Unicode label uses two
    // for each character.
    const std::uint32_t limit = LabelLength(d.fs);
    if ((limit != 0 && bytes.size() > limit) || bytes.size() > 64)
        throw usage_error("label longer than " + std::to_string(limit ? limit : 64) + " bytes");
    // Nothing but the label is filled in: a label change has no size, block or progress to pass
    // on.
    FormatParameters p;
    p.label_given = 1;
    if (!bytes.empty()) std::memcpy(p.label, bytes.data(), bytes.size());
    std::uint8_t changed = 0;
    const EngineMessage* m = SetPartitionLabel(&d, &p, &changed);
    if (m) {
        if (changed) std::cout << "source_changed=1\n";
        return engine_failure(m);
    }
    if (const int status = sync_failure(disks)) return status;
    print_descriptor(d);
    return 0;
}

const char kUsage[] =
    "usage: fsctl info|check VOL [--kind K] [--estimates]\n"
    "       fsctl check VOL --snapshot[=ORDER]  through a snapshot drive; ORDER none (default),\n"
    "                          mft-first, bitmaps-first, reverse or random:N\n"
    "       fsctl copy SRC DST [--kind K] [--source-kind K] [--minimal] [--block N]\n"
    "                          [--hidden-base N] [--new-identity] [--size N] [--dst-sector-size N]\n"
    "                          [--nofit] [--inode-bytes N] [--ext2 OPTS] [--label TEXT] [--quiet]\n"
    "       fsctl format VOL --kind K [--minimal] [--block N] [--size N] [--inode-bytes N]\n"
    "                             [--ext2 OPTS] [--label TEXT] [--quiet]\n"
    "       fsctl label VOL TEXT [--kind K]\n"
    "       fsctl --help\n"
    "info     the quick check: kind, sizes, space, counts (of the tree; --estimates: the\n"
    "         quick check's own figures, as the partition model's analysis reports them)\n"
    "check    the full check of every directory and file (nothing is written)\n"
    "copy     copies, moves, resizes or converts SRC into DST; a missing DST image is\n"
    "         made as large as SRC (or --size N sectors) and removed if the copy fails\n"
    "format   makes a new file system (a missing image needs --size)\n"
    "label    sets the volume label\n"
    "VOL is IMG[@BEGIN[+SIZE]] in sectors; --sector-size N applies to every image;\n"
    "kinds:%KINDS%\n"
    "OPTS: [+|-]filetype,[+|-]large_file,[+|-]sparse_super (ext2 and ext3 options)\n"
    "--quiet: no progress line (on a terminal one line is rewritten, elsewhere at most\n"
    "one line a second goes to standard error)\n"
    "Exit status: 0 done, 1 the engine failed (its message is printed), 2 usage.\n";

// The usage with the names of the engine's kinds.
std::string usage() {
    // The names come from the engine's own table, the one kind_text searches, so the help text
    // follows it without an edit here. The text must keep its %KINDS% slot: without it find
    // returns npos and replace throws.
    std::string kinds;
    for (const KindName& k : KindNames()) kinds += std::string(" ") + k.name;
    std::string text = kUsage;
    const std::string slot = "%KINDS%";
    return text.replace(text.find(slot), slot.size(), kinds);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << usage();
        return 2;
    }
    // With a handler in place Ctrl-C no longer ends the process. The engine call can return, the
    // command unwinds as after another failure, and made_image gets to remove an unfinished image.
    struct sigaction sa {};
    sa.sa_handler = &on_interrupt;
    sigaction(SIGINT, &sa, nullptr);
    resizer::RegisterAllProcessors();

    // Help is recognised as the command word alone and answered before a disk is opened; further
    // arguments are ignored.
    const std::string command = argv[1];
    if (command == "--help" || command == "-h") {
        std::cout << usage();
        return 0;
    }
    // Declared outside the try block, so that the disks outlive the descriptors pointing to them
    // and their counters can still be printed after an exception.
    disk_set disks;
    int status = 2;
    try {
        // Options are parsed before the command word is looked at, so with both wrong the option
        // is the one reported.
        const options o = parse_options(argc, argv);
        progress_line progress(stderr, progress_line::mode_for(stderr, o.quiet));
        g_progress = &progress;
        // Declared after progress and therefore destroyed before it: the global is cleared while
        // the line still exists, also when a command throws.
        struct release {
            ~release() { g_progress = nullptr; }
        } release_progress;
        // From here g_progress is set, which cmd_copy and cmd_format depend on, since they use it
        // without a test.
        if (command == "info")
            status = cmd_info(disks, o, false);
        else if (command == "check")
            status = cmd_info(disks, o, true);
        else if (command == "copy")
            status = cmd_copy(disks, o);
        else if (command == "format")
            status = cmd_format(disks, o);
        else if (command == "label")
            status = cmd_label(disks, o);
        else
            throw usage_error("unknown command " + command);
    } catch (const usage_error& e) {
        std::cerr << "fsctl: " << e.what() << "\n" << usage();
        status = 2;
    } catch (const std::exception& e) {
        // Other exceptions, such as an image that cannot be found or is refused by the fence,
        // share status 2 but come without the usage text.
        std::cerr << "fsctl: " << e.what() << "\n";
        status = 2;
    }
    // Written to standard error, apart from the name=value lines on standard output, and after
    // failed commands as well.
    std::cerr << disks.counters();
    return status;
}
