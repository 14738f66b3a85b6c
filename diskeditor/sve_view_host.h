#pragma once
// What a view asks of the editor window part that shows it: the edited
// area, the cursor that its views share, the view shown, the status texts,
// and the application's selection, which that part holds on the view's
// behalf.
#include <cstdint>

class FXWindow;
class sve_editor;
class stddisk;
struct sve_position;

class sve_view_host {
public:
    virtual ~sve_view_host() = default;

    // The editor the window belongs to; outlives the host.
    virtual sve_editor& editor() = 0;

    virtual stddisk* editedDisk() = 0;
    virtual uint32_t firstSector() = 0;
    virtual uint32_t sectorCount() = 0;
    // Owned by the host, outlives its views.
    virtual sve_position* sharedCursor() = 0;
    // Index of the view shown (0 hex, 1 to 6 the structure forms).
    virtual int32_t currentViewIndex() = 0;

    virtual void showOffsetStatus() = 0;
    virtual void showSectorStatus() = 0;

    // The host's window takes the application's selection (text and the
    // editor's own drag type), or gives it up.
    virtual void acquireSelection() = 0;
    virtual void releaseSelection() = 0;
    // Whether some window of the application holds the selection, and to
    // have that window give it up.
    virtual bool selectionHeld() = 0;
    virtual void releaseHeldSelection() = 0;
};

// Index of the FAT directory view, whose entry moves change sectors
// themselves.
constexpr int32_t sve_fat_directory_view = 6;
