// reiserfs-fixture: writes populated trees into empty ReiserFS volumes and
// lists trees by walking them, for the tests of the engine's ReiserFS code.
//
//   build IMG --seed N --files N --dirs N --max-size BYTES --height H
//             --scatter none|half|random [--format 3.5|3.6] [--fault NAME]
//       fills the volume and prints the listing of what it wrote
//   manifest IMG [--blocks]
//       walks the tree and prints the same listing (with block numbers)
//   journal IMG --last-flushed N --trans-id N [--offset N] [--no-commit]
//       writes a one-block transaction into the journal
#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>

#include "tools/reiserfs-fixture/builder.h"
#include "tools/reiserfs-fixture/manifest.h"

using namespace fixture;
using namespace resizer::reiserfs;

namespace {

struct Args {
    std::string command, image;
    std::map<std::string, std::string> opts;
    bool has(const std::string& k) const { return opts.count(k) > 0; }
    std::string get(const std::string& k, const std::string& def) const {
        auto it = opts.find(k);
        return it == opts.end() ? def : it->second;
    }
    // Base 0 lets the prefix pick the radix, so 0x10 is 16 and 010 is 8. Trailing characters are
    // rejected through the used count, as in 12k. A value without digits also ends as
    // invalid_argument and exit code 2, while one too large for 64 bits throws out_of_range and
    // ends with 1.
    uint64_t num(const std::string& k, uint64_t def) const {
        auto it = opts.find(k);
        if (it == opts.end()) return def;
        size_t used = 0;
        uint64_t v = std::stoull(it->second, &used, 0);
        if (used != it->second.size()) throw std::invalid_argument("bad number for --" + k);
        return v;
    }
};

int usage() {
    std::fprintf(
        stderr,
        "usage: reiserfs-fixture build IMG --seed N --files N --dirs N --max-size BYTES --height H\n"
        "                        --scatter none|half|random [--format 3.5|3.6] [--fault NAME]\n"
        "       reiserfs-fixture manifest IMG [--blocks]\n"
        "       reiserfs-fixture journal IMG --last-flushed N --trans-id N [--offset N] [--no-commit]\n");
    return 2;
}

int build(const Args& a) {
    Image img(a.image, true);
    std::string format = a.get("format", img.old_format ? "3.5" : "3.6");
    // The option only confirms what the volume already is; it can't convert it. Leaving it out
    // accepts either format.
    if (format != (img.old_format ? "3.5" : "3.6"))
        throw std::runtime_error("the volume is not in the " + format + " format");
    PlanOptions po;
    po.seed = a.num("seed", 1);
    po.files = static_cast<uint32_t>(a.num("files", 0));
    po.dirs = static_cast<uint32_t>(a.num("dirs", 0));
    po.max_size = a.num("max-size", 65536);
    po.block_size = img.block_size;
    po.old_format = img.old_format;
    Plan plan = make_plan(po);
    BuildOptions bo;
    bo.height = static_cast<uint32_t>(a.num("height", 2));
    bo.seed = po.seed;
    bo.fault = a.get("fault", "");
    std::string scatter = a.get("scatter", "none");
    if (scatter == "none")
        bo.scatter = Scatter::None;
    else if (scatter == "half")
        bo.scatter = Scatter::Half;
    else if (scatter == "random")
        bo.scatter = Scatter::Random;
    else
        throw std::invalid_argument("--scatter takes none, half or random");
    // The listing is made from the same plan object after build_tree has worked on it, and nothing
    // is printed if the build throws.
    build_tree(img, plan, bo);
    std::fputs(plan_manifest(plan).text(false).c_str(), stdout);
    return 0;
}

int journal(const Args& a) {
    Image img(a.image, true);
    Superblock sb = img.sb();
    uint32_t size = sb.journal_size, first = sb.journal_first;
    uint32_t offset = static_cast<uint32_t>(a.num("offset", 0));
    // Keeps the descriptor inside the journal's ring of size blocks. It also rejects a journal of
    // size 0, so the remainders below never divide by zero.
    if (offset >= size) throw std::invalid_argument("--offset beyond the journal");
    uint32_t trans = static_cast<uint32_t>(a.num("trans-id", 1));
    const uint32_t bs = img.block_size;
    std::vector<uint8_t> buf(bs, 0);
    // The logged block is the root as it is, so that a replay changes nothing.
    uint32_t target = sb.root_block;
    // The descriptor block holds this head, then the list of home block numbers, here just one,
    // and the magic near the end of the block.
    JournalBlockHead jh{};
    jh.trans_id = trans;
    jh.length = 1;
    jh.mount_id = 1;
    store(buf.data(), 0, jh);
    le32 real;
    real = target;
    store(buf.data(), sizeof jh, real);
    // Eight magic bytes go at the start of the last twelve: offset 4084 in a 4096-byte block.
    std::memcpy(buf.data() + bs - 12, kJournalDescMagic, 8);
    img.write(first + offset, buf.data());
    img.read(target, buf.data());
    // The three blocks follow each other around the ring. With size 8192 and offset 8191, the
    // descriptor lands in slot 8191, the copy in slot 0 and the commit block in slot 1.
    img.write(first + (offset + 1) % size, buf.data());
    std::fill(buf.begin(), buf.end(), 0);
    // A commit block repeats the descriptor's transaction id and length. With no-commit the slot
    // is still written, but as zeros, so an older commit block there can't complete the
    // transaction.
    if (!a.has("no-commit")) {
        le32 w;
        w = trans;
        store(buf.data(), 0, w);
        w = 1;
        store(buf.data(), 4, w);
    }
    img.write(first + (offset + 2) % size, buf.data());
    std::fill(buf.begin(), buf.end(), 0);
    // The header lies just past the ring, at first + size, and points at the descriptor by its
    // offset in the ring, not by volume block number. Its mount_id equals the one in the
    // descriptor.
    JournalHeader h{};
    h.last_flushed = static_cast<uint32_t>(a.num("last-flushed", 0));
    h.first_unflushed = offset;
    h.mount_id = 1;
    store(buf.data(), 0, h);
    img.write(first + size, buf.data());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    Args a;
    a.command = argv[1];
    a.image = argv[2];
    for (int i = 3; i < argc; ++i) {
        std::string s = argv[i];
        if (s.rfind("--", 0) != 0) return usage();
        s = s.substr(2);
        // These two are flags and take no value. Any other name consumes the next argument, even
        // one that begins with dashes, and a repeated option keeps its last value.
        if (s == "blocks" || s == "no-commit")
            a.opts[s] = "1";
        else if (i + 1 < argc)
            a.opts[s] = argv[++i];
        else
            return usage();
    }
    try {
        if (a.command == "build") return build(a);
        if (a.command == "manifest") {
            Image img(a.image, false);
            std::fputs(walk_manifest(img).text(a.has("blocks")).c_str(), stdout);
            return 0;
        }
        if (a.command == "journal") return journal(a);
        // invalid_argument derives from std::exception, so it has to be caught first. Bad
        // arguments give exit code 2 and other failures give 1.
        return usage();
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "reiserfs-fixture: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reiserfs-fixture: %s\n", e.what());
        return 1;
    }
}
