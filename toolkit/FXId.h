#pragma once
// A toolkit resource made in two stages: the constructor records the
// description, create makes the graphics-layer object once the screen is
// open, detach forgets it and destroy frees it.
#include "toolkit/FXObject.h"

class FXApp;

class FXId : public FXObject {
    FXDECLARE_ABSTRACT(FXId)
protected:
    FXApp* app;
    FXuint data;  // cleared at construction, read by nothing here
    void* xid;    // the graphics-layer object, none until created

    FXId();  // for loading: app becomes the invalid marker
    explicit FXId(FXApp* a);

public:
    FXApp* getApp() const { return app; }
    void* id() const { return xid; }
    virtual void create();
    virtual void detach();
    virtual void destroy();
    void save(FXStream& store) const override;
    void load(FXStream& store) override;
    ~FXId() override;
};

// The marker written into links of an object being torn down or not yet
// loaded; the GUI-update walk recognises a deleted target by it.
template <class T>
inline T* fxInvalidPointer() {
    return reinterpret_cast<T*>(static_cast<std::intptr_t>(-1));
}
