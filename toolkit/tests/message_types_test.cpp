// The numbering of message types is fixed: maps, streams and every class
// above the toolkit are built against these numbers.
#include "toolkit/fxdefs.h"

#include <gtest/gtest.h>

// Pins the number of each named message type from 0 to 76. The static_asserts stop the build as
// soon as one value moves, so renumbering cannot get as far as a running program. The test at the
// end looks at the same names from the other side: it counts how often each number is used and so
// checks that none is shared and that the gaps stay where they are.
static_assert(SEL_NONE == 0 && SEL_KEYPRESS == 1 && SEL_KEYRELEASE == 2);
// A button's release is its press plus one, and the buttons follow two apart: 3 and 4, 5 and 6, 7
// and 8.
static_assert(SEL_LEFTBUTTONPRESS == 3 && SEL_LEFTBUTTONRELEASE == 4);
static_assert(SEL_MIDDLEBUTTONPRESS == 5 && SEL_MIDDLEBUTTONRELEASE == 6);
static_assert(SEL_RIGHTBUTTONPRESS == 7 && SEL_RIGHTBUTTONRELEASE == 8);
static_assert(SEL_MOTION == 9 && SEL_ENTER == 10 && SEL_LEAVE == 11);
static_assert(SEL_FOCUSIN == 12 && SEL_FOCUSOUT == 13);
// The sequence jumps from SEL_FOCUSOUT at 13 to 15 here. The names after the gap must not move
// down to fill it.
static_assert(SEL_UNGRABBED == 15 && SEL_CREATE == 16 && SEL_DESTROY == 17);
static_assert(SEL_UNMAP == 18 && SEL_MAP == 19 && SEL_CONFIGURE == 20);
static_assert(SEL_SELECTION_LOST == 21 && SEL_SELECTION_GAINED == 22 && SEL_SELECTION_REQUEST == 23);
// The second gap: 24 and 25 stay unused between SEL_SELECTION_REQUEST at 23 and SEL_CLOSE.
static_assert(SEL_CLOSE == 26 && SEL_CLOSEALL == 27 && SEL_DELETE == 28);
static_assert(SEL_MINIMIZE == 29 && SEL_RESTORE == 30 && SEL_MAXIMIZE == 31);
static_assert(SEL_UPDATE == 32 && SEL_COMMAND == 33 && SEL_CLICKED == 34);
static_assert(SEL_DOUBLECLICKED == 35 && SEL_TRIPLECLICKED == 36 && SEL_MOUSEWHEEL == 37);
static_assert(SEL_CHANGED == 38 && SEL_VERIFY == 39 && SEL_DESELECTED == 40 && SEL_SELECTED == 41);
static_assert(SEL_INSERTED == 42 && SEL_REPLACED == 43 && SEL_DELETED == 44);
static_assert(SEL_OPENED == 45 && SEL_CLOSED == 46 && SEL_EXPANDED == 47 && SEL_COLLAPSED == 48);
static_assert(SEL_BEGINDRAG == 49 && SEL_ENDDRAG == 50 && SEL_DRAGGED == 51 && SEL_LASSOED == 52);
static_assert(SEL_TIMEOUT == 53 && SEL_SIGNAL == 54);
static_assert(SEL_CLIPBOARD_LOST == 55 && SEL_CLIPBOARD_GAINED == 56 && SEL_CLIPBOARD_REQUEST == 57);
static_assert(SEL_CHORE == 58 && SEL_FOCUS_SELF == 59);
static_assert(SEL_FOCUS_RIGHT == 60 && SEL_FOCUS_LEFT == 61 && SEL_FOCUS_DOWN == 62 && SEL_FOCUS_UP == 63);
static_assert(SEL_FOCUS_HOME == 64 && SEL_FOCUS_END == 65 && SEL_FOCUS_NEXT == 66 && SEL_FOCUS_PREV == 67);
static_assert(SEL_DND_ENTER == 68 && SEL_DND_LEAVE == 69 && SEL_DND_DROP == 70);
static_assert(SEL_DND_MOTION == 71 && SEL_DND_REQUEST == 72);
// Message maps may cover a range of types by its two ends, so a type that moved across such an end
// would silently change handlers.
static_assert(SEL_ACTIVATE == 73 && SEL_DEACTIVATE == 74);
// 76 is the highest number, which gives the test below its array size of 77.
static_assert(SEL_UNCHECK_OTHER == 75 && SEL_UNCHECK_RADIO == 76);

TEST(MessageTypes, UnnamedNumbersStayFree) {
    // 14, 24 and 25 are the only numbers below 77 without a name.
    int named[77] = {};
    // The list has 74 names, which is 77 less the three gaps. The loop sees only what is listed,
    // so a new type has to be added here, and above 76 the array and the loop bound must grow with
    // it.
    for (int t : {SEL_NONE,
                  SEL_KEYPRESS,
                  SEL_KEYRELEASE,
                  SEL_LEFTBUTTONPRESS,
                  SEL_LEFTBUTTONRELEASE,
                  SEL_MIDDLEBUTTONPRESS,
                  SEL_MIDDLEBUTTONRELEASE,
                  SEL_RIGHTBUTTONPRESS,
                  SEL_RIGHTBUTTONRELEASE,
                  SEL_MOTION,
                  SEL_ENTER,
                  SEL_LEAVE,
                  SEL_FOCUSIN,
                  SEL_FOCUSOUT,
                  SEL_UNGRABBED,
                  SEL_CREATE,
                  SEL_DESTROY,
                  SEL_UNMAP,
                  SEL_MAP,
                  SEL_CONFIGURE,
                  SEL_SELECTION_LOST,
                  SEL_SELECTION_GAINED,
                  SEL_SELECTION_REQUEST,
                  SEL_CLOSE,
                  SEL_CLOSEALL,
                  SEL_DELETE,
                  SEL_MINIMIZE,
                  SEL_RESTORE,
                  SEL_MAXIMIZE,
                  SEL_UPDATE,
                  SEL_COMMAND,
                  SEL_CLICKED,
                  SEL_DOUBLECLICKED,
                  SEL_TRIPLECLICKED,
                  SEL_MOUSEWHEEL,
                  SEL_CHANGED,
                  SEL_VERIFY,
                  SEL_DESELECTED,
                  SEL_SELECTED,
                  SEL_INSERTED,
                  SEL_REPLACED,
                  SEL_DELETED,
                  SEL_OPENED,
                  SEL_CLOSED,
                  SEL_EXPANDED,
                  SEL_COLLAPSED,
                  SEL_BEGINDRAG,
                  SEL_ENDDRAG,
                  SEL_DRAGGED,
                  SEL_LASSOED,
                  SEL_TIMEOUT,
                  SEL_SIGNAL,
                  SEL_CLIPBOARD_LOST,
                  SEL_CLIPBOARD_GAINED,
                  SEL_CLIPBOARD_REQUEST,
                  SEL_CHORE,
                  SEL_FOCUS_SELF,
                  SEL_FOCUS_RIGHT,
                  SEL_FOCUS_LEFT,
                  SEL_FOCUS_DOWN,
                  SEL_FOCUS_UP,
                  SEL_FOCUS_HOME,
                  SEL_FOCUS_END,
                  SEL_FOCUS_NEXT,
                  SEL_FOCUS_PREV,
                  SEL_DND_ENTER,
                  SEL_DND_LEAVE,
                  SEL_DND_DROP,
                  SEL_DND_MOTION,
                  SEL_DND_REQUEST,
                  SEL_ACTIVATE,
                  SEL_DEACTIVATE,
                  SEL_UNCHECK_OTHER,
                  SEL_UNCHECK_RADIO})
        ++named[t];
    // A count of 2 means that two names share a number, and a count of 0 outside the gaps that a
    // number has lost its name. For t = 13 the count must be 1, for t = 14 it must be 0.
    for (int t = 0; t < 77; ++t) EXPECT_EQ(named[t], (t == 14 || t == 24 || t == 25) ? 0 : 1) << "type " << t;
}
