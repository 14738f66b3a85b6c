#pragma once
// The toolkit's ground: fixed-width types, the selector encoding and the
// numbering of message types. Every toolkit class and every program built on
// the toolkit includes this; it depends on nothing of the toolkit.
#include <cstddef>
#include <cstdint>

typedef char FXchar;
typedef unsigned char FXuchar;
typedef FXuchar FXbool;
typedef unsigned short FXushort;
typedef short FXshort;
typedef unsigned int FXuint;
typedef int FXint;
typedef float FXfloat;
typedef double FXdouble;
typedef std::int64_t FXlong;
typedef std::uint64_t FXulong;
// A UTF-16 code unit, as the string class and ICU hold it.
typedef char16_t FXwchar;

// A selector: message type in the high 16 bits, identifier in the low 16.
typedef FXuint FXSelector;

static_assert(sizeof(FXushort) == 2 && sizeof(FXshort) == 2);
static_assert(sizeof(FXuint) == 4 && sizeof(FXint) == 4);
static_assert(sizeof(FXlong) == 8 && sizeof(FXulong) == 8);
static_assert(sizeof(FXfloat) == 4 && sizeof(FXdouble) == 8);

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// Two 16-bit halves into one 32-bit value; each half keeps only its low 16
// bits, so a 32-bit identifier contributes its low half alone.
#define MKUINT(l, h) \
    ((static_cast<FXuint>(static_cast<FXushort>(l))) | (static_cast<FXuint>(static_cast<FXushort>(h)) << 16))
#define FXSEL(type, id) MKUINT(id, type)
#define FXSELTYPE(s) (static_cast<FXushort>((s) >> 16))
#define FXSELID(s) (static_cast<FXushort>((s)&0xFFFF))

#define ARRAYNUMBER(a) (sizeof(a) / sizeof(a[0]))

// Message types. The numbers are fixed: streams, maps and every class above
// the toolkit rely on them. 14, 24 and 25 are never sent nor mapped.
enum FXSelType {
    SEL_NONE = 0,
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
    // 14: painting is a virtual operation of the window, not a message.
    SEL_UNGRABBED = 15,
    SEL_CREATE,
    SEL_DESTROY,
    SEL_UNMAP,
    SEL_MAP,
    SEL_CONFIGURE,
    SEL_SELECTION_LOST,
    SEL_SELECTION_GAINED,
    SEL_SELECTION_REQUEST,
    // 24 and 25 are unused.
    SEL_CLOSE = 26,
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
    // Menus highlight by activation rather than by focus.
    SEL_ACTIVATE,
    SEL_DEACTIVATE,
    SEL_UNCHECK_OTHER,
    SEL_UNCHECK_RADIO
};

// A colour: red in the low byte, then green, blue, and alpha in the high byte.
typedef FXuint FXColor;

#define FXRGBA(r, g, b, a)                                                                                  \
    (static_cast<FXColor>(static_cast<FXuchar>(r)) | (static_cast<FXColor>(static_cast<FXuchar>(g)) << 8) | \
     (static_cast<FXColor>(static_cast<FXuchar>(b)) << 16) |                                                \
     (static_cast<FXColor>(static_cast<FXuchar>(a)) << 24))
#define FXRGB(r, g, b) FXRGBA(r, g, b, 255)
#define FXREDVAL(rgba) (static_cast<FXuchar>((rgba)&0xFF))
#define FXGREENVAL(rgba) (static_cast<FXuchar>(((rgba) >> 8) & 0xFF))
#define FXBLUEVAL(rgba) (static_cast<FXuchar>(((rgba) >> 16) & 0xFF))
#define FXALPHAVAL(rgba) (static_cast<FXuchar>(((rgba) >> 24) & 0xFF))

// Modifier bits of key states and of the high half of hot-key codes.
enum : FXuint {
    SHIFTMASK = 0x1,
    CONTROLMASK = 0x4,
    ALTMASK = 0x8,
};
