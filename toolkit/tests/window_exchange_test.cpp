// Selection, clipboard and drag and drop between windows of one process:
// ownership with its lost and gained messages, data handed over through
// the owner's request handler, and the drag source's messages to the drop
// target.
#include "graphics/windows/gr_window.h"
#include "toolkit/FXWindow.h"
#include "toolkit/fxmemory.h"
#include "toolkit/testsupport/headless_app.h"

#include <gtest/gtest.h>

#include <vector>

using tktest::bring_up;
using tktest::headless_app;
using tktest::LoggedWindow;
using tktest::message_log;

namespace {

using windows = std::vector<FXWindow*>;

// Hands out "AB" for every request its window forwards, or nothing.
class Provider : public FXObject {
    FXDECLARE(Provider)
public:
    // When false, the handler still reports the request as handled but sets no data.
    bool answers = true;
    FXuint askedType = 0;
    // Must name the exchange the request belongs to, since it is passed on to setDNDData. The
    // default suits the selection; the drag test changes it.
    FXDNDOrigin origin = FROM_SELECTION;
    // The sender is the window asked for its data, and the answer is stored in that window during
    // the call. The result is 1 with or without data, so the return value does not tell the
    // requester whether anything was handed over.
    FXint onRequest(FXObject* sender, FXSelector, void* ptr) {
        askedType = static_cast<FXEvent*>(ptr)->target;
        if (answers) static_cast<FXWindow*>(sender)->setDNDData(origin, askedType, FXWString(u"AB"));
        return 1;
    }
};
FXDEFMAP(Provider)
ProviderMap[] = {
    FXMAPTYPE(SEL_SELECTION_REQUEST, Provider::onRequest),
    FXMAPTYPE(SEL_CLIPBOARD_REQUEST, Provider::onRequest),
    FXMAPTYPE(SEL_DND_REQUEST, Provider::onRequest),
};
FXIMPLEMENT(Provider, FXObject, ProviderMap, ARRAYNUMBER(ProviderMap))

class Exchange : public testing::Test {
protected:
    headless_app h;
    message_log log;
    // The two shells are top-level windows that do not overlap: this one spans 10..109 across the
    // screen and the requester 150..249.
    LoggedWindow owner{&h.app(), &log, 10, 10, 100, 100};
    LoggedWindow requester{&h.app(), &log, 150, 10, 100, 100};
    const FXDragType types[2] = {7, 9};
    void SetUp() override {
        bring_up(owner);
        bring_up(requester);
        h.run_until_idle();
        log.clear();
    }
};

TEST_F(Exchange, AcquiringTheSelectionAgainLosesItFirst) {
    EXPECT_TRUE(owner.acquireSelection(types, 2));
    EXPECT_EQ(log.receivers(SEL_SELECTION_GAINED), (windows{&owner}));
    EXPECT_TRUE(owner.hasSelection());
    log.clear();
    // A window that already owns the selection still gets the loss first and then the gain, so a
    // handler that drops its old data on the loss cannot drop the new.
    EXPECT_TRUE(owner.acquireSelection(types, 1));
    ASSERT_EQ(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].type, FXuint(SEL_SELECTION_LOST));
    EXPECT_EQ(log.entries[1].type, FXuint(SEL_SELECTION_GAINED));
    EXPECT_EQ(log.entries[0].window, &owner);
    EXPECT_EQ(log.entries[1].window, &owner);

    log.clear();
    // Taking the selection from another window tells the old owner of its loss, without a release
    // on its side.
    EXPECT_TRUE(requester.acquireSelection(types, 2));
    EXPECT_EQ(log.receivers(SEL_SELECTION_LOST), (windows{&owner}));
    EXPECT_FALSE(owner.releaseSelection()) << "no longer the owner";
    EXPECT_TRUE(requester.releaseSelection());
    EXPECT_EQ(h.app().getSelectionWindow(), nullptr);

    // Without create() the window has nothing on the screen that could own a selection, so both
    // calls answer false.
    LoggedWindow uncreated(&h.app(), &log, 0, 0, 5, 5);
    EXPECT_FALSE(uncreated.acquireSelection(types, 1));
    EXPECT_FALSE(uncreated.acquireClipboard(types, 1));
}

TEST_F(Exchange, DataPassesThroughTheOwnersRequestHandler) {
    // Both results start with values that are plainly wrong, so the checks below show that a
    // failed call clears them and does not just leave them alone.
    FXuchar* data = reinterpret_cast<FXuchar*>(1);
    FXuint size = 99;
    EXPECT_FALSE(requester.getDNDData(FROM_SELECTION, 7, data, size)) << "no owner";
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0u);

    Provider provider;
    // The owner forwards its request messages to this target, which is how the handler of the
    // provider comes to supply the data.
    owner.setTarget(&provider);
    owner.acquireSelection(types, 2);
    ASSERT_TRUE(requester.getDNDData(FROM_SELECTION, 9, data, size));
    EXPECT_EQ(provider.askedType, 9u);
    // The string travels as UTF-16 with its terminator: three units of two bytes each.
    ASSERT_EQ(size, 6u) << "two units and the 0 unit";
    const FXwchar* units = reinterpret_cast<const FXwchar*>(data);
    EXPECT_EQ(units[0], u'A');
    EXPECT_EQ(units[1], u'B');
    EXPECT_EQ(units[2], 0);
    // The data handed over belongs to the requester, who frees it. fxfree takes the address of the
    // pointer.
    fxfree(reinterpret_cast<void**>(&data));

    FXWString text(u"old");
    // The string form replaces the old text on success and needs no freeing by the caller.
    EXPECT_TRUE(requester.getDNDData(FROM_SELECTION, 7, text));
    EXPECT_EQ(text, FXWString(u"AB"));

    provider.answers = false;
    text = FXWString(u"kept");
    EXPECT_FALSE(requester.getDNDData(FROM_SELECTION, 7, text)) << "the owner handed nothing over";
    // Unlike the raw form, which clears its results when there is no owner, the string form leaves
    // the text as it was.
    EXPECT_EQ(text, FXWString(u"kept"));
    // The provider is local and ends before the window does, so the owner must not keep pointing
    // to it.
    owner.setTarget(nullptr);
}

TEST_F(Exchange, OfferedTypesAreCopiesOfTheOwnersList) {
    EXPECT_FALSE(requester.offeredDNDType(FROM_CLIPBOARD, 7));
    owner.acquireClipboard(types, 2);
    EXPECT_EQ(log.receivers(SEL_CLIPBOARD_GAINED), (windows{&owner}));
    EXPECT_TRUE(requester.offeredDNDType(FROM_CLIPBOARD, 9));
    EXPECT_FALSE(requester.offeredDNDType(FROM_CLIPBOARD, 8));
    FXDragType* list = nullptr;
    FXuint n = 0;
    ASSERT_TRUE(requester.inquireDNDTypes(FROM_CLIPBOARD, list, n));
    EXPECT_EQ(n, 2u);
    // The list is the requester's own allocation, so freeing it below leaves the types held for
    // the owner intact.
    EXPECT_NE(list, types);
    EXPECT_EQ(list[1], 9u);
    fxfree(reinterpret_cast<void**>(&list));
    EXPECT_TRUE(owner.releaseClipboard());
    EXPECT_EQ(log.receivers(SEL_CLIPBOARD_LOST), (windows{&owner}));
    EXPECT_FALSE(requester.inquireDNDTypes(FROM_CLIPBOARD, list, n));
}

// The requester drags onto the owner, which spans 10..109 on the screen.
TEST_F(Exchange, ADragEntersMovesAndLeavesOrDropsOnTheTarget) {
    ASSERT_TRUE(requester.beginDrag(types, 1));
    // Only one drag can run at a time; the refused second call does not disturb the first, as the
    // next line shows.
    EXPECT_FALSE(requester.beginDrag(types, 1)) << "already dragging";
    EXPECT_TRUE(requester.isDragging());

    // The first move over a target sends the enter and a motion at the same point.
    EXPECT_TRUE(requester.handleDrag(50, 50, DRAG_MOVE));
    EXPECT_EQ(log.receivers(SEL_DND_ENTER), (windows{&owner}));
    EXPECT_EQ(log.receivers(SEL_DND_MOTION), (windows{&owner}));
    EXPECT_EQ(owner.inquireDNDAction(), DRAG_MOVE);

    // The target asks for no further motion inside (40..59, 40..59), given
    // in its parent's coordinates: the root's are the screen's.
    owner.setDragRectangle(40, 40, 20, 20);
    log.clear();
    requester.handleDrag(55, 45, DRAG_MOVE);
    EXPECT_TRUE(log.entries.empty()) << "inside the drag rectangle";
    // The rectangle starts at 40 and is 20 wide, so 59 is the last column inside and 60 already
    // lies outside it.
    requester.handleDrag(60, 45, DRAG_MOVE);
    EXPECT_EQ(log.receivers(SEL_DND_MOTION), (windows{&owner})) << "leaving it: one motion";
    owner.clearDragRectangle();
    log.clear();
    // With the rectangle cleared, a step of a single pixel is reported again.
    requester.handleDrag(61, 45, DRAG_MOVE);
    EXPECT_EQ(log.receivers(SEL_DND_MOTION), (windows{&owner}));

    // Not accepted: the drop ends as a leave.
    log.clear();
    // TRUE asks for a drop, but the target has not called acceptDrop during this drag, so endDrag
    // answers false.
    EXPECT_FALSE(requester.endDrag(TRUE));
    EXPECT_EQ(log.receivers(SEL_DND_LEAVE), (windows{&owner}));
    EXPECT_TRUE(log.receivers(SEL_DND_DROP).empty());
    EXPECT_FALSE(requester.isDragging());

    // Accepted: a drop.
    requester.beginDrag(types, 1);
    requester.handleDrag(50, 50, DRAG_COPY);
    // The acceptance has to follow the move that brought the drag over the target, and it holds
    // for this drag only; the one before ended without any.
    owner.acceptDrop(DRAG_ACCEPT);
    EXPECT_EQ(owner.didAccept(), DRAG_COPY) << "accept takes the drag's action";
    log.clear();
    requester.endDrag(TRUE);
    EXPECT_EQ(log.receivers(SEL_DND_DROP), (windows{&owner}));
    EXPECT_TRUE(log.receivers(SEL_DND_LEAVE).empty());

    // Leaving the target for the root window.
    requester.beginDrag(types, 1);
    requester.handleDrag(50, 50, DRAG_COPY);
    log.clear();
    // The point lies outside both shells: to the right of the owner, left of the requester and
    // below the two.
    requester.handleDrag(130, 200, DRAG_COPY);
    EXPECT_EQ(log.receivers(SEL_DND_LEAVE), (windows{&owner}));
    // The target was already left, so the drag is just ended with FALSE, which asks for no drop.
    requester.endDrag(FALSE);
}

TEST_F(Exchange, DragDataComesFromTheDragSource) {
    Provider provider;
    // The answer must be filed under the drag's origin and not under the default of the selection,
    // or the request below would find nothing.
    provider.origin = FROM_DRAGNDROP;
    // Here the roles are swapped: the requester is the drag source and supplies the data, and the
    // owner window asks for it.
    requester.setTarget(&provider);
    requester.beginDrag(types, 2);
    FXWString text;
    EXPECT_TRUE(owner.getDNDData(FROM_DRAGNDROP, 7, text));
    EXPECT_EQ(text, FXWString(u"AB"));
    EXPECT_TRUE(owner.offeredDNDType(FROM_DRAGNDROP, 9));
    // The drag ends while its source can still answer requests; after that the local provider is
    // detached.
    requester.endDrag(FALSE);
    requester.setTarget(nullptr);
}

TEST(ExchangeDeathTest, IllegalActionsAndMissingTypesAreFatal) {
    // The threadsafe style runs the test program anew for the child process instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (FXuint action : {1u, 6u}) {
        // The application and the window are built inside the statement, so they exist only in the
        // child that dies. The message starts with the class name of the window, and the pattern
        // is anchored there.
        EXPECT_DEATH(
            {
                headless_app h;
                LoggedWindow w(&h.app(), nullptr, 0, 0, 10, 10);
                w.create();
                FXDragType t = 1;
                w.beginDrag(&t, 1);
                w.handleDrag(1, 1, FXDragAction(action));
            },
            "^LoggedWindow::handleDrag: illegal drag action.\n");
    }
    // An empty list of types is treated as a programming error and ends the process; it is not
    // answered with false like an uncreated window.
    EXPECT_DEATH(
        {
            headless_app h;
            LoggedWindow w(&h.app(), nullptr, 0, 0, 10, 10);
            w.create();
            w.acquireSelection(nullptr, 0);
        },
        "^LoggedWindow::acquireSelection: should have at least one type to select.\n");
    // The window is deliberately left without create(), so the call must stop before it looks for
    // an owner or touches the unset results.
    EXPECT_DEATH(
        {
            headless_app h;
            LoggedWindow w(&h.app(), nullptr, 0, 0, 10, 10);
            FXuchar* d;
            FXuint n;
            w.getDNDData(FROM_SELECTION, 1, d, n);
        },
        "^LoggedWindow::getDNDData: window has not yet been created.\n");
}

}  // namespace
