#pragma once
// The area that holds MDI children: it keeps them in a list of its own in
// creation order, knows the active one, activates, cycles, cascades and
// tiles them, answers the window menu's commands and updates, and scrolls
// over what they cover. Cycling skips what the modal loop shuts out.
// The desktop of the screen is the root MDI client: it paints through the
// theme, else in its back colour.
#include "toolkit/FXMDIMenu.h"
#include "toolkit/fox/FXScrollArea.h"

class FXMDIChild;

class FXMDIClient : public FXScrollArea {
    FXDECLARE(FXMDIClient)
    friend class FXMDIChild;

protected:
    FXint cascadex;
    FXint cascadey;
    FXint xmin, xmax, ymin, ymax;
    FXMDIChild* mdifirst;
    FXMDIChild* mdilast;
    FXMDIChild* active;

    FXMDIClient();
    void recomputeExtents();

public:
    FXMDIClient(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);

    FXint onDefault(FXObject* sender, FXSelector sel, void* ptr) override;
    void layout() override;
    void recalc() override;
    FXint getContentWidth() override;
    Pos getContentHeight() override;
    void moveContents(FXint x, Pos y) override;
    void save(FXStream& store) const override;
    void load(FXStream& store) override;

    // Answers FALSE when child is already the active one.
    FXbool setActiveChild(FXMDIChild* child = NULL, FXbool notify = TRUE);
    FXMDIChild* getActiveChild() const { return active; }
    FXMDIChild* getMDIChildFirst() const { return mdifirst; }
    FXMDIChild* getMDIChildLast() const { return mdilast; }
    // The next (forward) or previous shown child after start that the
    // modal loop lets take input; none at the end of the list.
    FXMDIChild* nextAcceptedChild(FXMDIChild* start, FXbool forward) const;
    FXbool forallWindows(FXObject* sender, FXSelector sel, void* ptr);
    FXbool forallDocuments(FXObject* document, FXObject* sender, FXSelector sel, void* ptr);
    void setCascadeX(FXint off) { cascadex = off; }
    void setCascadeY(FXint off) { cascadey = off; }
    FXint getCascadeX() const { return cascadex; }
    FXint getCascadeY() const { return cascadey; }

    FXint onChanged(FXObject*, FXSelector, void*);
    FXint onCmdActivateNext(FXObject*, FXSelector, void*);
    FXint onCmdActivatePrev(FXObject*, FXSelector, void*);
    FXint onUpdActivateNext(FXObject*, FXSelector, void*);
    FXint onUpdActivatePrev(FXObject*, FXSelector, void*);
    FXint onCmdTile(FXObject*, FXSelector, void*);
    FXint onCmdCascade(FXObject*, FXSelector, void*);
    FXint onUpdTileCascade(FXObject*, FXSelector, void*);
    FXint onUpdActiveChild(FXObject*, FXSelector, void*);
    FXint onUpdMenuActiveChild(FXObject*, FXSelector, void*);
    FXint onCmdCloseDocument(FXObject*, FXSelector, void*);
    FXint onCmdCloseAllDocuments(FXObject*, FXSelector, void*);
    FXint onUpdCloseDocument(FXObject*, FXSelector, void*);
    FXint onUpdCloseAllDocuments(FXObject*, FXSelector, void*);
    FXint onUpdAnyWindows(FXObject*, FXSelector, void*);
    FXint onUpdWindowSelect(FXObject*, FXSelector, void*);
    FXint onCmdWindowSelect(FXObject*, FXSelector, void*);

    ~FXMDIClient() override;
};

class FXRootMDIClient : public FXMDIClient {
    FXDECLARE(FXRootMDIClient)
protected:
    FXRootMDIClient() {}

public:
    FXRootMDIClient(FXComposite* p, FXuint opts = 0, FXint x = 0, FXint y = 0, FXint w = 0, FXint h = 0);
    // The theme's desktop, else the back colour.
    FXint paint(FXDCWindow& dc, FXRectangle& rect) override;
    ~FXRootMDIClient() override;
};
