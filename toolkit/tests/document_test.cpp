// Documents: their stored title, file name and modified flag, and the
// answers to the title and file-name queries of labels, also from a class
// derived with a message map of its own.
#include "toolkit/FXLabel.h"
#include "toolkit/FXShell.h"
#include "toolkit/fox/FXDocument.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

namespace {

// A document class with its own creation and destruction handlers, as the
// browser's model has.
class OwnMapDocument : public FXDocument {
    FXDECLARE(OwnMapDocument)
public:
    OwnMapDocument() {}
    FXint creates = 0, destroys = 0;
    FXint onCreate(FXObject*, FXSelector, void*) {
        ++creates;
        return 1;
    }
    FXint onDestroy(FXObject*, FXSelector, void*) {
        ++destroys;
        return 1;
    }
};

FXDEFMAP(OwnMapDocument) OwnMapDocumentMap[] = {
    FXMAPFUNC(SEL_CREATE, 0, OwnMapDocument::onCreate),
    FXMAPFUNC(SEL_DESTROY, 0, OwnMapDocument::onDestroy),
};
FXIMPLEMENT(OwnMapDocument, FXDocument, OwnMapDocumentMap, ARRAYNUMBER(OwnMapDocumentMap))

TEST(Document, StoresTitleFileNameAndModifiedFlag) {
    FXDocument doc;
    EXPECT_TRUE(doc.getTitle().isEmpty());
    EXPECT_TRUE(doc.getFilename().isEmpty());
    EXPECT_FALSE(doc.isModified());
    doc.setTitle(u"Disk 1");
    doc.setFilename(u"/tmp/disk1.img");
    doc.setModified();
    EXPECT_EQ(doc.getTitle(), FXWString(u"Disk 1"));
    EXPECT_EQ(doc.getFilename(), FXWString(u"/tmp/disk1.img"));
    EXPECT_TRUE(doc.isModified());
    doc.setModified(FALSE);
    EXPECT_FALSE(doc.isModified());
}

TEST(Document, AnswersTheQueriesOfLabels) {
    tktest::headless_app h;
    auto* shell = new FXShell(&h.app(), 0, 0, 0, 200, 100);
    OwnMapDocument doc;
    doc.setTitle(u"Disk 1");
    doc.setFilename(u"/tmp/disk1.img");
    auto* title = new FXLabel(shell, u"?", NULL, 0);
    auto* file = new FXLabel(shell, u"?", NULL, 0);
    EXPECT_EQ(doc.handle(title, FXSEL(SEL_UPDATE, FXDocument::ID_TITLE), nullptr), 1);
    EXPECT_EQ(doc.handle(file, FXSEL(SEL_UPDATE, FXDocument::ID_FILENAME), nullptr), 1);
    EXPECT_EQ(title->getText(), FXWString(u"Disk 1"));
    EXPECT_EQ(file->getText(), FXWString(u"/tmp/disk1.img"));
    // The derived class's own entries are still taken.
    EXPECT_EQ(doc.handle(nullptr, FXSEL(SEL_CREATE, 0), nullptr), 1);
    EXPECT_EQ(doc.handle(nullptr, FXSEL(SEL_DESTROY, 0), nullptr), 1);
    EXPECT_EQ(doc.creates, 1);
    EXPECT_EQ(doc.destroys, 1);

    // Through the update walk, with the document as the labels' target.
    doc.setTitle(u"Disk 2");
    title->setTarget(&doc);
    title->setSelector(FXDocument::ID_TITLE);
    tktest::bring_up(*shell);
    h.finish_walk();
    EXPECT_EQ(title->getText(), FXWString(u"Disk 2"));
    title->setTarget(nullptr);
}

}  // namespace
