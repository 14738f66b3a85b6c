#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/statfs.h>
#include <linux/magic.h>
#include <unistd.h>

#include "files/mounter/mounter_dir.h"
#include "files/mounter/network_shares.h"
#include "files/mounter/run_program.h"
#include "files/mounter/tests/network_rig.h"

namespace {

using namespace mounter_test;
namespace fs = std::filesystem;

// argv must end with a null pointer. The callback gets `got` back through its context pointer and
// copies each line, so nothing depends on how long the line's buffer lives.
std::vector<std::string> collect(const char* const* argv, int& status) {
    std::vector<std::string> got;
    status = run_program(
        argv, [](const char* line, void* c) { static_cast<std::vector<std::string>*>(c)->push_back(line); },
        &got);
    return got;
}

std::vector<std::string> entries_of(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file system type alone would not do, since a directory inside a tmpfs reports it as well;
// mountpoint confirms that a mount sits on the path itself.
bool is_tmpfs(const std::string& path) {
    struct statfs s {};
    return statfs(path.c_str(), &s) == 0 && s.f_type == TMPFS_MAGIC && fs::exists(path) &&
           std::system(("mountpoint -q '" + path + "'").c_str()) == 0;
}

class Network : public network_rig {};

TEST(RunProgram, StatusLinesAndWhatTheChildGets) {
    const char* exit3[] = {"/bin/sh", "-c", "exit 3", nullptr};
    EXPECT_EQ(run_program(exit3, nullptr, nullptr), 3);
    const char* missing[] = {"/nonexistent/program", nullptr};
    EXPECT_EQ(run_program(missing, nullptr, nullptr), 127);

    // A line longer than one read arrives whole; a last piece without '\n'
    // is dropped.
    const char* long_line[] = {"/bin/sh", "-c",
                               "head -c 10000 /dev/zero | tr '\\0' a; echo; echo b; printf tail", nullptr};
    int status = -1;
    // The output is 10000 times 'a', then "b", then "tail" without a newline, hence two lines.
    auto lines = collect(long_line, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(10000, 'a'));
    EXPECT_EQ(lines[1], "b");
    struct sigaction now {};
    // With a null new action sigaction changes nothing and just reads the setting, which is
    // "ignore" in this process after the runs above.
    sigaction(SIGPIPE, nullptr, &now);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
}

TEST_F(Network, TheChildKeepsOnlyItsStandardDescriptors) {
    int ours = open("/dev/null", O_RDONLY);  // inheritable
    ASSERT_GE(ours, 3);
    scenario("> qsamba status PC9\n= 0\n");
    std::string qsamba = testsupport::tool_path("qsamba");
    const char* argv[] = {qsamba.c_str(), "status", "PC9", nullptr};
    EXPECT_EQ(run_program(argv, parse_master_line, nullptr), 0);
    close(ours);
    // The child sees 0, 1 and 2 but not `ours`, although that one is inheritable, and its stdin is
    // empty.
    EXPECT_EQ(log(), "run: qsamba status PC9\nfds: 0 1 2\nstdin: \n");
}

// An escape needs two hex digits after \x: "\x4" and "\xZZ" stay as they are, and so does a lone
// backslash at the end.
TEST(UnescapeField, HexEscapesOnly) {
    struct row {
        std::string in, out;
    };
    for (const row& r : {row{"a\\x20b", "a b"}, row{"\\x41\\x42", "AB"}, row{"\\xZZ", "\\xZZ"},
                         row{"a\\", "a\\"}, row{"\\x4", "\\x4"}, row{"\\x2f", "/"}, row{"plain", "plain"}})
        EXPECT_EQ(unescape_field(r.in), r.out) << r.in;
}

// Feeds the parsers directly. The context pointer differs between them: a slot to fill for a
// master line, the master browser for a host line, the owning host for a share line.
TEST_F(Network, OutputLinesMakeHostsSharesAndServers) {
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    parse_master_line("10.0.0.3 PC3 HOME", nullptr);  // no flag: ignored
    host_record* pc1 = find_host("HOME", "PC1");
    ASSERT_TRUE(pc1);
    EXPECT_EQ(pc1->address, "10.0.0.2");
    EXPECT_EQ(pc1->master_state, 1u);
    EXPECT_EQ(host_list().size(), 1u);
    EXPECT_TRUE(fs::is_directory("/mnt/net/HOME/PC1"));

    host_record* slot = nullptr;
    parse_master_line("10.0.0.9 PC1 HOME -", &slot);
    EXPECT_EQ(slot, pc1);
    // A second line for a known host updates its record instead of adding one, so the pointer
    // stays the same.
    EXPECT_EQ(pc1->address, "10.0.0.9");
    EXPECT_EQ(pc1->master_state, 1u);  // only rises

    parse_host_line("PC2 HOME The file server", pc1);
    host_record* pc2 = find_host("HOME", "PC2");
    ASSERT_TRUE(pc2);
    // The comment is the rest of the line after the second blank, its own blanks included.
    EXPECT_EQ(pc2->comment, u"The file server");
    EXPECT_EQ(pc2->master, pc1);
    EXPECT_TRUE(pc2->address.empty());
    parse_host_line("PC2 HOME ", nullptr);
    // An empty comment does not wipe out a known one, but a new text replaces it.
    EXPECT_EQ(pc2->comment, u"The file server");
    parse_host_line("PC2 HOME new", nullptr);
    EXPECT_EQ(pc2->comment, u"new");
    parse_host_line("PC4 HOME", nullptr);  // one blank: ignored
    EXPECT_FALSE(find_host("HOME", "PC4"));

    parse_share_line("DOCS Documents of PC1", pc1);
    parse_share_line("NOBLANK", pc1);
    ASSERT_EQ(pc1->shares.size(), 1u);
    EXPECT_EQ(pc1->shares.front().name, "DOCS");
    EXPECT_EQ(pc1->shares.front().comment, u"Documents of PC1");
    EXPECT_TRUE(fs::is_directory("/mnt/net/HOME/PC1/DOCS"));

    parse_pump_line("Winsservers: 10.0.0.5 10.0.0.6", nullptr);
    parse_pump_line("Winsservers: 10.0.0.5 10.0.0.6", nullptr);
    parse_pump_line("Gateway: 10.0.0.1", nullptr);
    // The repeated line added nothing: each server is kept once, in the order given.
    EXPECT_EQ(wins_servers(), (std::list<std::string>{"10.0.0.5", "10.0.0.6"}));
}

// Names turn into directory names, so they are judged after unescaping: a slash, backslash or zero
// byte written as \x2F, \x5C or \x00 counts. An empty name, ".", ".." and more than 255 bytes are
// refused too.
TEST_F(Network, NamesThatCouldLeaveTheTreeRefuseTheirLine) {
    const std::string long_name(256, 'n');
    for (const std::string& name :
         {std::string(""), std::string("."), std::string(".."), std::string("..\\x2Fescape"),
          std::string("a\\x5Cb"), std::string("a\\x00b"), long_name}) {
        SCOPED_TRACE(name);
        // Each bad name is tried as host and as workgroup. "..\x2Fescape" as a workgroup would
        // make /mnt/net/../escape, that is /mnt/escape; as a host in HOME it would make
        // /mnt/net/escape.
        parse_master_line(("10.0.0.2 " + name + " HOME M").c_str(), nullptr);
        parse_master_line(("10.0.0.2 PC1 " + name + " M").c_str(), nullptr);
        parse_host_line((name + " HOME comment").c_str(), nullptr);
        parse_host_line(("PC1 " + name + " comment").c_str(), nullptr);
    }
    EXPECT_TRUE(host_list().empty());
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    host_record* pc1 = find_host("HOME", "PC1");
    ASSERT_TRUE(pc1);
    // The same rule for shares: from /mnt/net/HOME/PC1 the first of these would reach
    // /mnt/net/escape.
    for (const char* line : {"..\\x2F..\\x2Fescape x", ".. x", "a\\x2Fb x", "\\x00 x"})
        parse_share_line(line, pc1);
    EXPECT_TRUE(pc1->shares.empty());
    EXPECT_FALSE(fs::exists("/mnt/escape"));
    EXPECT_FALSE(fs::exists("/mnt/net/escape"));
    EXPECT_EQ(entries_of("/mnt"), std::vector<std::string>{"net"});
    EXPECT_EQ(entries_of("/mnt/net"), std::vector<std::string>{"HOME"});
    EXPECT_EQ(entries_of("/mnt/net/HOME/PC1"), std::vector<std::string>{});
    // 255 bytes is still a name.
    parse_master_line(("10.0.0.2 " + std::string(255, 'n') + " HOME M").c_str(), nullptr);
    EXPECT_EQ(host_list().size(), 2u);
}

// A link sits where the workgroup's directory belongs. The shares are still queried, but the mount
// is refused with 11 before "qsamba mount" is run, and nothing appears behind the link.
TEST_F(Network, APlantedLinkIsNotFollowed) {
    fs::create_directory("/mnt/elsewhere");
    fs::create_directory_symlink("/mnt/elsewhere", "/mnt/net/HOME");
    scenario(
        "> qsamba shares 10.0.0.2 PC1\nDOCS Documents\n= 0\n"
        "> qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS\n= 0 mount\n");
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    EXPECT_EQ(mount_share(u"HOME", u"PC1", u"DOCS"), 11u);
    EXPECT_EQ(runs(), lines{"qsamba shares 10.0.0.2 PC1"});
    EXPECT_TRUE(fs::is_empty("/mnt/elsewhere"));
}

TEST_F(Network, WorkgroupsComeFromTheMasterBrowsersOnce) {
    scenario(
        "> pump\n= 0\n> pump -s\nWinsservers: 10.0.0.5\n= 0\n"
        "> qsamba masters\n10.0.0.2 PC1 HOME M\n10.0.0.3 PC5 WORK M\n= 0\n");
    EXPECT_EQ(list_workgroups(), 0u);
    lines expected{"pump", "pump -s"};
    // The masters query is run eight times even though the first run already answers; the repeated
    // lines add no further hosts.
    for (int i = 0; i < 8; ++i) expected.push_back("qsamba masters");
    EXPECT_EQ(runs(), expected);
    // The result is remembered: the second call runs nothing.
    EXPECT_EQ(list_workgroups(), 0u);
    EXPECT_TRUE(runs().empty());
    EXPECT_EQ(host_list().size(), 2u);
    EXPECT_EQ(entries_of("/mnt/net"), (std::vector<std::string>{"HOME", "WORK"}));
}

TEST_F(Network, AFailedNetworkStartIsNotRetried) {
    scenario("> pump\n= 1\n");
    std::unique_ptr<i_dir::iterator> top(mounter_root()->entries());
    while (top->error == 0 && std::u16string(top->name()) != u"net") top->next();
    ASSERT_EQ(top->error, 0u);
    EXPECT_EQ(top->kind(), 17u);
    std::unique_ptr<mounter_dir> net(mounter_root()->open_dir(top.get()));
    ASSERT_TRUE(net);
    EXPECT_EQ(net->kind(), 11u);
    std::unique_ptr<i_dir::iterator> groups(net->entries());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->error, 2u);  // nothing
    EXPECT_EQ(list_workgroups(), 0u);
    // One pump run for two listings, and no "pump -s" after the failure.
    EXPECT_EQ(runs(), lines{"pump"});
}

TEST_F(Network, HostsOfAWorkgroup) {
    scenario(
        "> qsamba master WG\n= 0\n> qsamba master HOME\n= 0\n"
        "> qsamba hosts 10.0.0.2 PC1\nPC2 HOME The file server\n= 0\n");
    // No host of this group is known even after the query, hence 7. For HOME below, a known host
    // is enough for 0, even without a master browser.
    EXPECT_EQ(list_hosts(u"WG"), 7u);
    EXPECT_EQ(runs(), lines{"qsamba master WG"});

    parse_host_line("PC2 HOME comment", nullptr);  // known, no master browser
    EXPECT_EQ(list_hosts(u"HOME"), 0u);
    EXPECT_EQ(runs(), lines{"qsamba master HOME"});

    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    EXPECT_EQ(list_hosts(u"HOME"), 0u);
    EXPECT_EQ(runs(), lines{"qsamba hosts 10.0.0.2 PC1"});
    // A master browser's state rises from 1 to 2 once its hosts were listed, and the next call
    // does not repeat the query.
    EXPECT_EQ(find_host("HOME", "PC1")->master_state, 2u);
    EXPECT_EQ(find_host("HOME", "PC2")->comment, u"The file server");
    EXPECT_EQ(list_hosts(u"HOME"), 0u);
    EXPECT_TRUE(runs().empty());
}

TEST_F(Network, AHostWithoutAddressIsResolvedInTurn) {
    parse_pump_line("Winsservers: 10.0.0.5 10.0.0.6", nullptr);
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    parse_host_line("PC2 HOME", nullptr);
    parse_host_line("PC2 HOME x", find_host("HOME", "PC1"));
    host_record* pc1 = find_host("HOME", "PC1");
    host_list().back().master = pc1;
    // The scenario is still empty, so each way is tried in turn: the WINS servers in order, a
    // query without a server, then the address of the host's master browser.
    EXPECT_EQ(list_shares(u"HOME", u"PC2"), 11u);
    EXPECT_EQ(runs(), (lines{"qsamba resolve 10.0.0.5 PC2", "qsamba resolve 10.0.0.6 PC2",
                             "qsamba resolve PC2", "qsamba resolve 10.0.0.2 PC2"}));

    scenario(
        "> qsamba resolve 10.0.0.6 PC2\n10.0.0.7 PC2 HOME -\n= 0\n"
        "> qsamba shares 10.0.0.7 PC2\nPUB Public\n= 0\n");
    // The failure was not remembered: the search starts over and stops at the second server, which
    // answers.
    EXPECT_EQ(list_shares(u"HOME", u"PC2"), 0u);
    EXPECT_EQ(runs(), (lines{"qsamba resolve 10.0.0.5 PC2", "qsamba resolve 10.0.0.6 PC2",
                             "qsamba shares 10.0.0.7 PC2"}));
    EXPECT_EQ(list_shares(u"HOME", u"NOBODY"), 7u);
}

// The framework's credentials dialog as scripted answers.
struct dialog {
    // Static, because the hook is a bare function without a context pointer; the test sets
    // `confirm` and reads `shown`.
    static inline bool confirm = true;
    static inline std::vector<std::u16string> shown;
    // Takes the host from the directory's own entry and the workgroup from its parent's. A
    // confirmed answer goes back through command(), and the result is true when the directory
    // accepted it, after which the refused program is run again with the credentials.
    static bool answer(i_dir* directory, const char16_t* user) {
        std::unique_ptr<i_dir::iterator> own(directory->self_entry());
        std::unique_ptr<i_dir> parent(directory->open_dir(u".."));
        std::unique_ptr<i_dir::iterator> up(parent ? parent->self_entry() : nullptr);
        // A missing entry or name shows as "?", so no string is built from a null pointer.
        shown = {own && own->name() ? own->name() : u"?", up && up->name() ? up->name() : u"?", user};
        if (!confirm) return false;
        credentials_request r{request_credentials, u"alice", u"s3cret"};
        directory->command(&r);
        return directory->error == 0;
    }
};

TEST_F(Network, SharesThatAskForCredentials) {
    // Status 5 is the answer that leads to credentials; both commands are scripted without and
    // with them.
    scenario(
        "> qsamba shares 10.0.0.2 PC1\nOLD first run\n= 5\n"
        "> qsamba shares 10.0.0.2 PC1 alice s3cret\nDOCS Documents\n= 0\n"
        "> qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS\n= 5\n"
        "> qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS alice s3cret\n= 0 mount\n");
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    EXPECT_EQ(list_shares(u"HOME", u"PC1"), 15u);  // no dialog installed
    set_credentials_hook(dialog::answer);
    dialog::confirm = false;
    // A cancelled dialog gives the same 15 as no dialog, and no credentials are stored, so the
    // next call asks again.
    EXPECT_EQ(list_shares(u"HOME", u"PC1"), 15u);
    EXPECT_EQ(dialog::shown, (std::vector<std::u16string>{u"PC1", u"HOME", u""}));
    dialog::confirm = true;
    log();
    EXPECT_EQ(list_shares(u"HOME", u"PC1"), 0u);
    host_record* pc1 = find_host("HOME", "PC1");
    EXPECT_EQ(pc1->user, "alice");
    EXPECT_EQ(pc1->shares.back().name, "DOCS");
    std::vector<std::string> share_runs;
    for (const std::string& r : runs())
        if (r.rfind("qsamba shares", 0) == 0) share_runs.push_back(r);
    // The password reaches the program in its argument slot.
    EXPECT_EQ(share_runs, (lines{"qsamba shares 10.0.0.2 PC1", "qsamba shares 10.0.0.2 PC1 alice s3cret"}));

    // Stored credentials serve the mount without asking again.
    dialog::shown.clear();
    EXPECT_EQ(mount_share(u"HOME", u"PC1", u"DOCS"), 0u);
    EXPECT_TRUE(dialog::shown.empty());
    // The mount is first tried without credentials and repeated with the stored ones after status
    // 5.
    EXPECT_EQ(runs(), (lines{"qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS",
                             "qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS alice s3cret"}));
    EXPECT_TRUE(is_tmpfs("/mnt/net/HOME/PC1/DOCS"));
    EXPECT_EQ(mount_share(u"HOME", u"PC1", u"DOCS"), 0u);
    EXPECT_TRUE(runs().empty());
    // The hook is global and would otherwise stay for the next test.
    set_credentials_hook(nullptr);

    release_all_mounts();
    EXPECT_FALSE(fs::exists("/mnt/net"));
    EXPECT_TRUE(host_list().empty());
}

TEST_F(Network, ShareAndHostPathsOfTheMounterDirectories) {
    scenario(
        "> qsamba shares 10.0.0.2 PC1\nDOCS Documents of PC1\n= 0\n"
        "> qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS\n= 0 mount\n"
        "> qsamba shares 10.0.0.8 PC7\nPUB Public\n= 0\n"
        "> pump\n= 0\n");
    // PC1 exists in two workgroups, and a \\host path names none, so which one is meant depends on
    // the directory that is asked.
    parse_master_line("10.0.0.2 PC1 HOME M", nullptr);
    parse_master_line("10.0.0.4 PC1 WORK -", nullptr);
    parse_master_line("10.0.0.8 PC7 WORK -", nullptr);
    find_host("HOME", "PC1")->comment = u"Home server";
    parse_pump_line("Winsservers: 10.0.0.5", nullptr);
    ASSERT_EQ(list_shares(u"HOME", u"PC1"), 0u);
    ASSERT_EQ(list_shares(u"WORK", u"PC7"), 0u);
    runs();

    mounter_dir* root = mounter_root();
    std::u16string p;
    ASSERT_TRUE(root->to_posix_path(p, u"\\\\PC1\\DOCS\\"));
    // The top has no workgroup of its own to prefer, and the answer is the PC1 of HOME.
    EXPECT_EQ(p, u"/mnt/net/HOME/PC1/DOCS/");
    std::unique_ptr<mounter_dir> pub(root->open_dir(u"\\\\PC7\\PUB\\"));
    ASSERT_TRUE(pub);
    EXPECT_EQ(std::u16string(pub->path()), u"\\\\PC7\\PUB\\");
    ASSERT_TRUE(pub->to_posix_path(p, u"\\\\PC1\\"));
    EXPECT_EQ(p, u"/mnt/net/WORK/PC1/");  // the workgroup of the asking share first
    ASSERT_TRUE(pub->to_posix_path(p, u"\\\\PC7\\PUB\\x"));
    EXPECT_EQ(p, u"/mnt/net/WORK/PC7/PUB/x/");

    EXPECT_EQ(runs(), (lines{"pump", "pump -s"}));  // the network started on the first share path
    // An unknown host: each WINS server, broadcast, then the status query
    // once per name.
    EXPECT_FALSE(root->to_posix_path(p, u"\\\\GHOST\\"));
    EXPECT_FALSE(root->to_posix_path(p, u"\\\\GHOST\\S\\"));
    EXPECT_EQ(runs(), (lines{"qsamba resolve 10.0.0.5 GHOST", "qsamba resolve GHOST", "qsamba status GHOST",
                             "qsamba resolve 10.0.0.5 GHOST", "qsamba resolve GHOST"}));

    // Kinds of the levels, labels from the comments.
    std::unique_ptr<mounter_dir> home(root->open_dir(u"\\\\PC1\\"));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->kind(), 11u);
    char16_t label[32];
    home->label(label, 32);
    EXPECT_EQ(std::u16string(label), u"Home server");
    std::unique_ptr<mounter_dir> docs(root->open_dir(u"\\\\PC1\\DOCS\\"));
    docs->label(label, 32);
    EXPECT_EQ(std::u16string(label), u"Documents of PC1");
    uint64_t total = 1, free = 1, available = 1;
    home->space(total, free, available);
    EXPECT_EQ(home->error, 7u);
    EXPECT_EQ(total + free + available, 0u);
    delete home->create(u"X.TXT");
    EXPECT_EQ(home->error, 10u);
    std::unique_ptr<i_dir::iterator> shares(home->entries());
    ASSERT_TRUE(shares);
    EXPECT_EQ(std::u16string(shares->name()), u"DOCS");
    // The entry kinds go down the tree: 18 for a workgroup, 19 for a host, 20 for a share.
    EXPECT_EQ(shares->kind(), 20u);

    std::unique_ptr<posix_dir> raw_net(new posix_dir("/mnt/net"));
    // release() gives up the pointer, so the unique_ptr will not delete the posix_dir that net_dir
    // now works with.
    mounter_dir net_dir(raw_net.release());
    std::unique_ptr<i_dir::iterator> groups(net_dir.entries());
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->kind(), 18u);
    mounter_dir home_group(new posix_dir("/mnt/net/HOME"));
    EXPECT_EQ(home_group.kind(), 11u);
    std::unique_ptr<i_dir::iterator> hosts(home_group.entries());
    ASSERT_TRUE(hosts);
    EXPECT_EQ(hosts->kind(), 19u);

    // Creating in a share mounts it first.
    runs();
    std::unique_ptr<o_file> f(docs->create(u"NOTE.TXT"));
    ASSERT_TRUE(f) << docs->error;
    f.reset();
    EXPECT_EQ(runs(), lines{"qsamba mount 10.0.0.2 PC1 DOCS /mnt/net/HOME/PC1/DOCS"});
    EXPECT_TRUE(is_tmpfs("/mnt/net/HOME/PC1/DOCS"));
    EXPECT_TRUE(fs::exists("/mnt/net/HOME/PC1/DOCS/NOTE.TXT"));

    // Credentials are kept only for hosts and their shares.
    credentials_request r{request_credentials, u"bob", u"pw"};
    // A workgroup directory refuses credentials with 14, while a share stores them in the record
    // of its host.
    home_group.command(&r);
    EXPECT_EQ(home_group.error, 14u);
    docs->command(&r);
    EXPECT_EQ(docs->error, 0u);
    EXPECT_EQ(find_host("HOME", "PC1")->user, "bob");
    EXPECT_EQ(find_host("HOME", "PC1")->password, "pw");

    f.reset();
    docs.reset();
    // The file and the share's directory object are dropped first; the release then unmounts the
    // share, removes /mnt/net and forgets the hosts.
    release_all_mounts();
    EXPECT_FALSE(fs::exists("/mnt/net"));
    EXPECT_TRUE(host_list().empty());
}

}  // namespace
