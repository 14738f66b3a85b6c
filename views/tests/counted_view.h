#pragma once
// A browser view that counts how often it was filled anew for the item it
// shows.
#include "views/FXQBrowserView.h"

template <class View>
class Counted : public View {
public:
    using View::View;
    int populated = 0;
    void populate(const FXQBrowserItem* parent, FXbool recursive) override {
        if (parent == this->getShownItem()) ++populated;
        View::populate(parent, recursive);
    }
};
