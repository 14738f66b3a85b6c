// The rules every file and directory of the layer follows: one error word per
// object, sticky transfers, seeks that always run, defaults of the optional
// operations, and the two sides of a read/write directory.
#include "files/layer/dir.h"
#include "files/posix/posix_dir.h"
#include "files/tests/file_test_support.h"
#include "tools/testsupport/temp_dir.h"

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

using file_test::bare_dir;
using file_test::write_file;

// Reads and writes share one error word and one position here, so each step sets up the state that
// the next one checks, and the order of the steps matters.
TEST(FileLayer, OneStickyWordPerReadWriteFile) {
    testsupport::temp_dir t;
    write_file(t.file("f"), std::string(1000, 'x'));
    posix_dir d(t.path());
    std::unique_ptr<rio_file> f(d.open_rw(u"f"));
    ASSERT_TRUE(f);

    // The size leaves the position alone.
    EXPECT_EQ(f->seek_set(100), 100u);
    EXPECT_EQ(f->size(), 1000u);
    EXPECT_EQ(f->seek_cur(0), 100u);

    // A failed truncate silences the read side too, the seeks still move.
    static_cast<ro_file*>(f.get())->truncate(std::uint64_t{1} << 63);
    // The size asked for, 1 << 63, is one more than the largest signed 64-bit offset, so the
    // truncate is bound to fail.
    EXPECT_EQ(f->error, 3u);
    char buf[10];
    // Starts at 99 so that the 0 expected below must have been written by the read itself.
    std::uint32_t done = 99;
    // The truncate went through ro_file and this read goes through i_file, which shows that both
    // bases look at the same error word.
    static_cast<i_file*>(f.get())->read(buf, sizeof buf, done);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(f->seek_set(7), 7u);
    EXPECT_EQ(f->seek_cur(0), 7u);
    EXPECT_EQ(f->error, 3u);
    // Cleared, transfers work again; a seek before the start records 5.
    f->error = 0;
    // The position is still 7 of 1000 bytes, so all 10 bytes can be delivered.
    static_cast<i_file*>(f.get())->read(buf, sizeof buf, done);
    EXPECT_EQ(done, 10u);
    EXPECT_EQ(f->seek_set(-1), 0u);
    EXPECT_EQ(f->error, 5u);
    // Without this reset the 5 would stay, since command keeps an earlier code, and 14 would not
    // appear.
    f->error = 0;
    f->command(nullptr);
    EXPECT_EQ(f->error, 14u);
}

TEST(FileLayer, DefaultsOfOptionalOperations) {
    bare_dir d;
    // Non-zero starting values make the zero sum below show that space wrote its outputs even
    // though it failed.
    std::uint64_t total = 1, free = 1, avail = 1;
    d.space(total, free, avail);
    EXPECT_EQ(d.error, 14u);
    EXPECT_EQ(total + free + avail, 0u);

    d.error = 0;
    char16_t label[4] = {u'x', u'x', u'x', u'x'};
    // A capacity of 0 leaves no room even for the terminator, so the buffer must stay untouched
    // while the error is still recorded.
    d.label(label, 0);
    EXPECT_EQ(label[0], u'x');
    EXPECT_EQ(d.error, 14u);
    // With room for 4 units only the terminator is written; label[1] keeps its x.
    d.label(label, 4);
    EXPECT_EQ(label[0], 0);
    EXPECT_EQ(label[1], u'x');

    EXPECT_EQ(d.kind(), 15u);
    EXPECT_EQ(d.path(), nullptr);
    EXPECT_EQ(d.open_self(), nullptr);
    EXPECT_TRUE(d.is_separator(u'/'));
    EXPECT_TRUE(d.is_separator(u'\\'));
    EXPECT_FALSE(d.is_separator(u':'));
    EXPECT_EQ(d.separator(), u'\\');

    // A command on an object that already failed keeps the first code.
    d.error = 7;
    d.command(nullptr);
    EXPECT_EQ(d.error, 7u);
}

TEST(FileLayer, IteratorStaysAtItsEnd) {
    testsupport::temp_dir t;
    write_file(t.file("only"), "1");
    posix_dir d(t.path());
    std::unique_ptr<i_dir::iterator> it(d.entries());
    ASSERT_TRUE(it);
    EXPECT_EQ(it->error, 0u);
    // The directory holds one file, so a single step passes the last entry. If "." or ".." were
    // listed, error would still be 0 here.
    it->next();
    EXPECT_EQ(it->error, 2u);
    for (int i = 0; i < 3; ++i) {
        it->next();
        EXPECT_EQ(it->error, 2u);
        EXPECT_EQ(it->name(), nullptr);
        EXPECT_EQ(it->identifier(), nullptr);
        EXPECT_EQ(it->size(), 0u);
        EXPECT_EQ(it->mode(), 0xFFFFFFFFu);
        EXPECT_EQ(it->user(), 0xFFFFFFFFu);
        EXPECT_EQ(it->group(), 0xFFFFFFFFu);
        EXPECT_EQ(it->links(), 1u);
        EXPECT_TRUE(it->is_hidden());
        EXPECT_EQ(it->error, 2u);
    }
}

TEST(FileLayer, OpenParentTakesAllButTheLastComponent) {
    testsupport::temp_dir t;
    posix_dir d(t.path());
    const std::u16string base = file_test::wide(t.path() + "/");
    struct {
        const char16_t* path;
        std::u16string dir;
        std::size_t cursor;
    } cases[] = {
        {u"a/b/c", base + u"a/b/", 4},
        {u"c", base, 0},
    };
    for (const auto& c : cases) {
        const char16_t* cursor = c.path;
        // The object has an open_parent on both its readable and its writable side; the pointer's
        // type picks which one is tested. For "a/b/c" the cursor moves 4 units to the c. Nobody
        // creates a/b, so the call must succeed without the directory being there.
        i_dir* readable = &d;
        std::unique_ptr<i_dir> p(readable->open_parent(cursor));
        ASSERT_TRUE(p);
        EXPECT_EQ(std::u16string(p->path()), c.dir);
        EXPECT_EQ(cursor, c.path + c.cursor);
        // The first call moved the cursor, so the writable side needs it back at the start of the
        // path.
        cursor = c.path;
        o_dir* writable = &d;
        std::unique_ptr<o_dir> w(writable->open_parent(cursor));
        ASSERT_TRUE(w);
        EXPECT_EQ(cursor, c.path + c.cursor);
        EXPECT_EQ(std::u16string(dynamic_cast<i_dir*>(w.get())->path()), c.dir);
    }
}

TEST(FileLayer, WritableSideIsTheSameObject) {
    testsupport::temp_dir t;
    ::mkdir(t.file("sub").c_str(), 0755);
    posix_dir d(t.path());
    o_dir* writable = &d;
    std::unique_ptr<o_dir> sub(writable->open_dir(u"sub"));
    ASSERT_TRUE(sub);
    // This cast goes sideways from one base to the other and gives null if the object has no
    // readable side. sub remains the owner, so readable is good only as long as sub lives.
    auto* readable = dynamic_cast<i_dir*>(sub.get());
    ASSERT_TRUE(readable);
    std::unique_ptr<o_file> f(sub->create(u"made"));
    ASSERT_TRUE(f);
    std::uint32_t done = 0;
    f->write("abc", 3, done);
    // The file object is destroyed first, so that the lookup sees the size after writing has
    // ended.
    f.reset();
    std::unique_ptr<i_dir::iterator> it(readable->find(u"made"));
    ASSERT_TRUE(it);
    EXPECT_EQ(it->size(), 3u);

    // open_self gives a new object on the same directory.
    std::unique_ptr<i_dir> self(d.open_self());
    ASSERT_TRUE(self);
    // The new object has its own owner, while a relation of 0 says that both stand for the same
    // directory.
    EXPECT_NE(self.get(), &d);
    EXPECT_EQ(d.relation(self.get()), 0u);
}
