#pragma once
// The base of every editor view. Views of one window share its cursor; the
// base keeps the selection state (none, extending, marked), reacts to cursor
// moves (asking whether to save a changed sector the cursor leaves) and runs
// the auto-repeat of a held mouse button. The concrete views draw.
#include <cstdint>
#include <vector>

#include "diskeditor/sve_list.h"
#include "diskeditor/sve_position.h"
#include "diskeditor/sve_view_host.h"
#include "toolkit/fxdefs.h"

class FXObject;
class FXWindow;
class sve_editor;
class sve_form;
class sve_sector;
class stddisk;
struct FXChore;
struct FXTimer;

class sve_control : public list_element {
public:
    explicit sve_control(sve_view_host* switcher);
    ~sve_control() override;
    sve_control(const sve_control&) = delete;
    sve_control& operator=(const sve_control&) = delete;

    // Re-reads the current sector and redraws the whole view.
    virtual void refresh() = 0;
    // Redraws the selection marks after the selection changed.
    virtual void showSelection() { refresh(); }
    // Redraws what shows the byte at the place's current offset.
    virtual void refreshAt(const sve_position& place) = 0;
    virtual int32_t scrollbarWidth() = 0;
    // Whether the view has no usable selection.
    virtual bool isSelectionEmpty() { return false; }
    // Prepares a view shown again for a fresh refresh.
    virtual void resetView() {}
    virtual void releaseGrab() = 0;
    virtual FXWindow* window() = 0;
    // Redraws this view's cursor cell at the current (true) or previous place.
    virtual void drawCursor(bool current) = 0;
    // Redraws the cursor in every open view.
    virtual void updateCursor(bool current) = 0;
    // Scrolls the cursor into sight; hint: the form field to show, or null.
    virtual void ensureCursorVisible(sve_form* hint) = 0;
    // Stores pending input into the sector before a command reads or writes.
    virtual void applyEdits() {}
    // The cursor now stands on another sector.
    virtual void sectorChanged() {}
    virtual void getSelection(sve_range& run) = 0;
    virtual void getCursor(sve_position& place) { place.moveTo(*cursor); }

    // The cached sector under the cursor, created (with a reference) when
    // absent; its reference dropped.
    sve_sector* currentSector();
    void releaseCurrentSector();
    // Whether the sector under the cursor could be read (it is read now if
    // it was not yet).
    bool isSectorReadable();

    bool hasSelection() const { return extending || marked; }
    void clearSelection();
    void startExtending();
    void startMarked();
    void markedToExtending();
    void toggleMark();
    void acquireSelection();
    bool canUseSelection();
    bool foreignSelection();

    // Whether another open view's cursor stands on that sector.
    bool otherViewOn(const stddisk* on, uint32_t sector_number) const;

    // Called by the view after it moved the cursor (its previous place is
    // where it stood).
    void cursorMoved(sve_form* hint);
    // The cursor moved to another sector: false when the user kept the
    // sector being left, and the cursor was put back on it.
    bool changeSector();
    // Save (0), discard (1) or keep (2) the changes of the sector. A save
    // that fails keeps the changes and answers 2.
    int32_t askSave(sve_sector* sector);
    // The same about several sectors, in one question that lists them (the
    // one-sector question for one; none asked for none, answering 1).
    int32_t askSave(const std::vector<sve_sector*>& sectors);

    // The editor of the view's window.
    sve_editor& editor() const { return switcher->editor(); }
    // Every open view of the editor.
    static void refreshAll(sve_editor& editor);
    static void clearAllSelections(sve_editor& editor);
    void closeWindow();

    // A held button repeats at most at the timer's pace and only when the
    // event loop is idle: one timer and one chore, both pending together.
    void startRepeat(FXint milliseconds, FXObject* target, FXSelector id);
    void stopRepeat();

    stddisk* disk;
    uint32_t first;
    uint32_t last;
    uint32_t count;
    sve_position* cursor;
    sve_position anchor;
    bool dragging = false;
    bool extending = false;
    bool marked = false;
    bool shift = false;
    sve_view_host* switcher;
    FXChore* chore = nullptr;
    FXTimer* timer = nullptr;
    FXSelector timerMessage = 0;
    bool inCursorUpdate = false;
    bool asking = false;
};

// Carries out a save question's answer (0 save, 1 discard, 2 keep) over the
// sectors; false when a save failed, which keeps that sector's changes.
bool sve_carry_out_answer(const std::vector<sve_sector*>& sectors, int32_t answer);
