#pragma once
// The hex view: the whole edited area as one scrolling list of lines. Each
// sector is a separator line naming it, then lines of the byte offset, the
// bytes as hex pairs and the same bytes as characters of the current code
// page. Painting never reads the disk: sectors that are neither cached nor
// read yet are read by an idle chore into copies the view keeps while they
// are visible, and a sector whose read failed stays failed until it left
// the visible lines (or was written), so a failing disk is asked once.
#include <cstdint>
#include <map>
#include <memory>

#include "diskeditor/fx_sve_view.h"

class FXDCWindow;
class sve_sector;

class fx_sve_hex : public fx_sve_view {
    FXDECLARE_ABSTRACT(fx_sve_hex)
public:
    enum : FXSelector {
        // The chore that reads the visible sectors after a repaint.
        ID_READ_CHORE = 60,
    };

    fx_sve_hex(FXComposite* parent, sve_view_host* switcher);
    ~fx_sve_hex() override;

    // Geometry, worked out from the viewport width each time.
    FXint columns();
    uint32_t bytesPerLine();
    uint32_t linesPerSector();
    uint32_t sectorSize() const;

    FXint getDefaultWidth() override;
    FXint getContentWidth() override;
    FXlong getContentHeight() override;
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;

    void positionAt(sve_position& place, bool& separator, FXint x, FXlong y) override;
    void pointOf(FXint& x, FXlong& y, const sve_position& place) override;
    FXint setCursorAt(FXEvent* event) override;
    void cursorDown() override;
    void cursorUp() override;
    void cursorRight() override;
    void cursorLeft() override;
    void switchPane() override;
    void backspace() override;
    void cursorSectorEnd() override;
    void cursorSectorStart() override;
    void pageDown() override;
    void cursorAreaEnd() override;
    void pageUp() override;
    void cursorAreaStart() override;
    void typeByte(uint8_t byte, FXint key, FXint code) override;

    void refreshAt(const sve_position& place) override;
    int32_t scrollbarWidth() override;
    void drawCursor(bool current) override;
    void updateCursor(bool current) override;
    void ensureCursorVisible(sve_form* hint) override;
    void getSelection(sve_range& run) override;

    FXint onMotion(FXObject*, FXSelector, void*);
    FXint onReadChore(FXObject*, FXSelector, void*);

    // Forgets the view's own copy of a sector that was written.
    void forgetShown(const stddisk* on, uint32_t sector);

private:
    // A sector's bytes as painting sees them: a cached sector that was
    // read, else the view's own copy; none until a read ran.
    struct shown_bytes {
        const uint8_t* bytes = nullptr;
        bool readable = true;
        sve_sector* cached = nullptr;
    };
    struct shown_copy {
        std::unique_ptr<uint8_t[]> bytes;
        bool readable = true;
    };
    shown_bytes bytesOf(uint32_t sector);
    // The first and last sector of the visible lines.
    void visibleSectors(uint32_t& low, uint32_t& high);
    void paintLine(FXDCWindow& dc, FXlong line, FXint right, const sve_range* selection);
    // Moves the cursor by a candidate and reports the move.
    bool commit(bool moved);

    std::map<uint32_t, shown_copy> shown;
    FXChore* readChore = nullptr;
};

// Every hex view forgets its copy of that sector (after a write).
void hex_views_forget(const sve_editor& editor, const stddisk* on, uint32_t sector);
