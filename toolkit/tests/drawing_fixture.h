#pragma once
// An application on a stand-in screen of a chosen layout, opened, with
// helpers to read what an image or a bare window of the graphics layer
// shows.
#include "graphics/testsupport/screen_fixture.h"
#include "graphics/windows/gr_window.h"
#include "toolkit/FXDrawable.h"
#include "toolkit/tests/test_app.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace drawtest {

struct open_app {
    explicit open_app(const std::string& layout = "32", uint32_t w = 160, uint32_t h = 120)
        : screen(grtest::standard_config(layout, w, h)) {
        if (!app.openDisplay()) ADD_FAILURE() << "the stand-in screen did not open";
    }
    grtest::standin_screen screen;
    TestApp app{u"TestApp"};
};

// A drawable over a mapped window of the graphics layer: what a toolkit
// window hands its device contexts.
class WindowSurface : public FXDrawable {
public:
    WindowSurface(FXApp* a, FXint x, FXint y, FXint w, FXint h) : FXDrawable(a, w, h) {
        window = std::make_unique<GrWindow>(&gr_root_window(), x, y, w, h, nullptr);
        window->map();
        xid = window.get();
    }
    GrContext* getContext() override { return window->getContext(); }
    void releaseContext(GrContext* context) override { window->releaseContext(context); }
    ~WindowSurface() override { xid = nullptr; }

private:
    std::unique_ptr<GrWindow> window;
};

}  // namespace drawtest
