// File browser items over a real temporary tree: lazy lookups, links,
// extensions, copies and identity.
#include "files/posix/posix_dir.h"
#include "tools/testsupport/temp_dir.h"
#include "views/FXQFileBrowserItem.h"
#include "views/tests/counting_dir.h"
#include "views/tests/text_helpers.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {


// A directory whose entries can be listed but not opened as directories.
class unopenable_dir : public counting_dir {
public:
    using counting_dir::counting_dir;
    // Answers null for whatever entry is asked for, while find() is inherited unchanged, so a test
    // can build an item from an entry listed as a directory whose directory cannot be had.
    i_dir* open_dir(iterator*) override { return nullptr; }
};

// The tree holds a two-step link chain, a link to a directory, a dangling link and two files named
// notes.txt in different directories. Items read it through a directory that counts into calls, so
// a test can take the count before some queries and prove that they caused no further lookup.
class FileItem : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"notes.txt", "server.log", "README", ".profile", "archive.tar.gz", "File.TXT"})
            touch(t.file(name), name);
        ::mkdir(t.file("sub").c_str(), 0755);
        touch(t.file("sub/notes.txt"));
        ASSERT_EQ(::symlink("sub", t.file("link-sub").c_str()), 0);
        // c1 leads to notes.txt by way of c2, so an item that followed just one link would stop at
        // another link. symlink does not need its target to exist, so c1 may be made before c2.
        ASSERT_EQ(::symlink("c2", t.file("c1").c_str()), 0);
        ASSERT_EQ(::symlink("notes.txt", t.file("c2").c_str()), 0);
        ASSERT_EQ(::symlink("missing", t.file("dangling").c_str()), 0);
        root = std::make_unique<counting_dir>(new posix_dir(t.path()), &calls);
    }

    // The entry as a listing finds it.
    std::unique_ptr<FXQFileBrowserItem> found(const char16_t* name) {
        // The caller owns what find() answers. The iterator dies when this returns while the item
        // lives on in the test, so the item has to take what it needs in its constructor.
        std::unique_ptr<i_dir::iterator> it(root->find(name));
        EXPECT_TRUE(it) << bytes(FXWString(name));
        if (!it) return nullptr;
        return std::make_unique<FXQFileBrowserItem>(root.get(), it.get());
    }

    testsupport::temp_dir t;
    int calls = 0;
    std::unique_ptr<counting_dir> root;
};

// The extension starts at the last dot, dot included: archive.tar.gz gives .gz. A dot in front, as
// in .profile, starts no extension. A name without a dot gives a lone dot, unless the item is
// flagged as typed, when it gives nothing; README is tried both ways.
TEST_F(FileItem, ExtensionsByTheLastDot) {
    struct {
        const char16_t* name;
        bool typed;
        const char* extension;
    } cases[] = {
        {u"archive.tar.gz", false, ".gz"}, {u"README", false, "."}, {u"README", true, ""},
        {u".profile", false, ""},          {u"notes.txt", false, ".txt"},
    };
    for (const auto& c : cases) {
        FXQFileBrowserItem item(root.get(), FXWString(c.name));
        if (c.typed) item.setFlags(FXQFileBrowserItem::TYPED);
        EXPECT_EQ(bytes(item.getExtension()), c.extension) << bytes(FXWString(c.name)) << " typed " << c.typed;
    }
}

TEST_F(FileItem, LinksAreAnsweredByTheirFinalTarget) {
    auto c1 = found(u"c1");
    ASSERT_TRUE(c1);
    // ownKind() and ownName() speak of the link, while getKind(), getName() and getPath() speak of
    // what lies at the end of the chain.
    EXPECT_EQ(c1->ownKind(), ek_symlink);
    EXPECT_EQ(bytes(c1->getName()), "notes.txt");
    EXPECT_TRUE(c1->isFile());
    EXPECT_TRUE(c1->exists());
    EXPECT_EQ(bytes(c1->getPath()), t.file("notes.txt"));
    EXPECT_EQ(bytes(c1->ownName()), "c1");
    EXPECT_NE(c1->getLocation(), nullptr) << "the link's own directory";

    auto sub = found(u"link-sub");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->isDirectory());
    EXPECT_EQ(sub->getKind(), ek_directory);
    EXPECT_EQ(bytes(sub->getPath()), t.file("sub") + "/");
    std::unique_ptr<i_dir::iterator> children(sub->linkTarget()->iterateChildren());
    ASSERT_TRUE(children);
    EXPECT_EQ(children->error, 0u);
    EXPECT_EQ(sub->iterateChildren(), nullptr) << "the link itself has no own directory";
}

TEST_F(FileItem, DanglingLinkIsResolvedOnce) {
    auto dangling = found(u"dangling");
    ASSERT_TRUE(dangling);
    EXPECT_FALSE(dangling->exists());
    EXPECT_EQ(bytes(dangling->getName()), "");
    EXPECT_EQ(dangling->getDirectory(), nullptr);
    EXPECT_EQ(dangling->getKind(), ek_file);

    int before = calls;
    EXPECT_FALSE(dangling->exists());
    EXPECT_FALSE(dangling->isContainer());
    EXPECT_EQ(calls, before) << "a failed resolution is not tried again";

    EXPECT_TRUE(dangling->refresh()) << "the link itself is still there";
    EXPECT_FALSE(dangling->exists());
    EXPECT_EQ(bytes(dangling->getName()), "");
    EXPECT_EQ(dangling->getDirectory(), nullptr);
}

TEST_F(FileItem, MissingItemIsNotLookedUpUntilRefresh) {
    // The third argument marks the item as missing, and the item believes it without looking:
    // notes.txt is on the disk, yet exists() is false until refresh() reads the directory.
    FXQFileBrowserItem present(root.get(), FXWString(u"notes.txt"), true);
    FXQFileBrowserItem absent(root.get(), FXWString(u"nothing.txt"), true);
    int before = calls;
    EXPECT_FALSE(present.exists());
    EXPECT_EQ(present.getIdentifier(), nullptr);
    EXPECT_EQ(present.getKind(), FXQFileBrowserItem::KIND_UNKNOWN);
    EXPECT_FALSE(absent.exists());
    EXPECT_EQ(calls, before);

    EXPECT_TRUE(present.refresh());
    EXPECT_TRUE(present.exists());
    EXPECT_TRUE(present.isFile());
    EXPECT_NE(present.getIdentifier(), nullptr);
    EXPECT_FALSE(absent.refresh());
    EXPECT_FALSE(absent.exists());

    // Without the flag the first query looks the name up.
    FXQFileBrowserItem lazy(root.get(), FXWString(u"sub"));
    // ownKind() reports what is known so far and starts no lookup; getKind() does. The order
    // matters: asked after getKind(), this line would no longer show that.
    EXPECT_EQ(lazy.ownKind(), FXQFileBrowserItem::KIND_UNKNOWN);
    EXPECT_EQ(lazy.getKind(), ek_directory);
    EXPECT_TRUE(lazy.exists());
}

TEST_F(FileItem, RefreshDropsTheInformationRecord) {
    auto notes = found(u"notes.txt");
    notes->setInfo(std::make_unique<FXQFileItemInfo>());
    ASSERT_NE(notes->getInfo(), nullptr);
    notes->refresh();
    EXPECT_EQ(notes->getInfo(), nullptr);
}

TEST_F(FileItem, CopyOutlivesItsOriginal) {
    auto c1 = found(u"c1");
    ASSERT_TRUE(c1->exists());
    auto info = std::make_unique<FXQFileItemInfo>();
    info->displayName = u"shown";
    c1->setInfo(std::move(info));
    std::unique_ptr<FXQFileBrowserItem> copy(c1->clone());
    auto sub = found(u"sub");
    FXQFileBrowserItem subCopy(*sub);
    // With both originals gone, the checks below would read freed memory if a copy had borrowed
    // the target, the information record or the directory of its original.
    c1.reset();
    sub.reset();

    EXPECT_EQ(bytes(copy->getName()), "notes.txt");
    EXPECT_EQ(bytes(copy->ownName()), "c1");
    EXPECT_EQ(bytes(copy->getInfo()->displayName), "shown");
    EXPECT_NE(copy->getIdentifier(), nullptr);
    EXPECT_TRUE(subCopy.isDirectory());
    std::unique_ptr<i_dir::iterator> children(subCopy.iterateChildren());
    ASSERT_TRUE(children);
    EXPECT_EQ(children->error, 0u);
}

TEST_F(FileItem, ListedDirectoryThatCannotBeOpenedIsAFile) {
    int other = 0;
    unopenable_dir dir(new posix_dir(t.path()), &other);
    std::unique_ptr<i_dir::iterator> it(dir.find(u"sub"));
    ASSERT_TRUE(it);
    FXQFileBrowserItem item(&dir, it.get());
    EXPECT_EQ(item.getKind(), ek_file);
    EXPECT_TRUE(item.isFile());
    EXPECT_EQ(item.iterateChildren(), nullptr);
}

TEST_F(FileItem, EqualityByOwnDirectoryNameOrIdentity) {
    auto fileTxt = found(u"File.TXT");
    auto notes = found(u"notes.txt");
    auto server = found(u"server.log");
    std::unique_ptr<i_dir::iterator> it(root->find(u"notes.txt"));
    std::unique_ptr<i_dir::identifier> notesId(it->identifier());
    FXQFileBrowserItem notesById(root.get(), notesId.get());
    // Marked as missing, the by-name items hold no identifier, so comparing them with a found item
    // falls back on directory and name, where letter case does not count.
    FXQFileBrowserItem upperByName(root.get(), FXWString(u"FILE.txt"), true);
    FXQFileBrowserItem notesByName(root.get(), FXWString(u"notes.txt"), true);
    std::unique_ptr<i_dir> subDir(root->open_dir(u"sub"));
    FXQFileBrowserItem otherNotes(subDir.get(), FXWString(u"notes.txt"), true);
    FXQFileBrowserItem driveUpper(nullptr, FXWString(u"C:"));
    FXQFileBrowserItem driveLower(nullptr, FXWString(u"c:"));
    FXQFileBrowserItem driveAgain(nullptr, FXWString(u"C:"));
    // Built from the directory alone, with no containing directory or name given, this item can
    // match the listed sub through the directory itself.
    FXQFileBrowserItem subItself(subDir.get());
    auto subListed = found(u"sub");

    struct {
        const char* what;
        const FXQFileBrowserItem& a;
        const FXQFileBrowserItem& b;
        bool equal;
    } cases[] = {
        {"names differing in case only", *fileTxt, upperByName, true},
        {"found and by name", *notes, notesByName, true},
        {"both with identifiers, same entry", *notes, notesById, true},
        {"both with identifiers, other entry", *notes, *server, false},
        {"same name, other directory", notesByName, otherNotes, false},
        {"no containing directory, case differs", driveUpper, driveLower, true},
        {"no containing directory, same name", driveUpper, driveAgain, true},
        {"same own directory", subItself, *subListed, true},
    };
    // Each pair is compared both ways round, because the two sides can hold different knowledge,
    // such as an identifier on one side only, and the answer must not depend on which is asked.
    for (const auto& c : cases) {
        EXPECT_EQ(bool(c.a.equals(c.b)), c.equal) << c.what;
        EXPECT_EQ(bool(c.b.equals(c.a)), c.equal) << c.what << " (swapped)";
        EXPECT_EQ(bool(c.a.differs(c.b)), !c.equal) << c.what;
    }
}

}  // namespace
