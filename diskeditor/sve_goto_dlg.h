#pragma once
// The sector to go to, named by its number or by cylinder, head and
// sector. Each form fills the other while the user types; "?" stands for
// what cannot be computed. Accept is offered only for a sector of the disk
// inside the edited area.
#include <cstdint>

#include "diskeditor/goto_checks.h"
#include "toolkit/FXDialogBox.h"

class FXButton;
class FXTextField;
class stddisk;
struct sve_position;

class sve_goto_dlg : public FXDialogBox {
    FXDECLARE(sve_goto_dlg)
protected:
    sve_goto_dlg() {}

public:
    enum : FXuint {
        ID_SECTOR = 61,
        ID_CYLINDER = 62,
        ID_HEAD = 63,
        ID_TRACK_SECTOR = 64,
        ID_HELP = 65,
    };

    // The place gives the disk and the sector shown first; first and last
    // are the edited area's sectors.
    sve_goto_dlg(FXWindow* owner, const sve_position& place, uint32_t first, uint32_t last);
    ~sve_goto_dlg() override;
    void create() override;

    // After an accepted run: the place goes to the first byte of the chosen
    // sector, in the hex pane, on the high nibble.
    void readPosition(sve_position& place) const;

    FXTextField* getSectorField() const { return sectorField; }
    FXTextField* getCylinderField() const { return cylinderField; }
    FXTextField* getHeadField() const { return headField; }
    FXTextField* getTrackSectorField() const { return trackSectorField; }
    FXButton* getAcceptButton() const { return acceptButton; }

    FXint onChangedSector(FXObject*, FXSelector, void*);
    FXint onChangedChs(FXObject*, FXSelector, void*);
    FXint onCmdHelp(FXObject*, FXSelector, void*);

private:
    goto_area area() const;
    // Takes a checked result: the accept button and the value a run hands
    // to readPosition.
    void take(const goto_result& result);

    stddisk* targetDisk = nullptr;
    uint32_t firstSector = 0;
    uint32_t lastSector = 0;
    uint32_t chosenSector = 0;
    FXTextField* sectorField = nullptr;
    FXTextField* cylinderField = nullptr;
    FXTextField* headField = nullptr;
    FXTextField* trackSectorField = nullptr;
    FXButton* acceptButton = nullptr;
};
