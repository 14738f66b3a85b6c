#pragma once
#include "graphics/contexts/gr_context.h"
#include "graphics/screen/screen.h"
#include "graphics/screen/screen_testing.h"
#include "platform/fbdev/fbdev_standin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace grtest {

// A stand-in of a standard layout ("4", "8", "15", "16", "24", "32", "32a").
fbdev_config standard_config(const std::string& layout, uint32_t width, uint32_t height);

// The outcome of one gr_open_screen: the three outputs start as sentinels,
// so that a failed open shows they were left alone.
struct open_outcome {
    static constexpr uint32_t untouched = 0xDEADBEEF;
    bool ok = false;
    uint32_t width = untouched, height = untouched, depth = untouched;
    std::string err;  // what the open wrote to the error stream
    bool outputs_untouched() const { return width == untouched && height == untouched && depth == untouched; }
};
open_outcome open_screen();

// A stand-in installed for one test on a fresh, closed screen.
struct standin_screen {
    explicit standin_screen(const fbdev_config& config) : device(std::make_unique<fbdev_standin>(config)) {
        gr_screen_reset_for_tests();
        device->install();
    }
    std::unique_ptr<fbdev_standin> device;
};

// Fills the rectangle with the colour through the context's own fill; the
// context keeps the colour as its foreground.
void fill_rect(GrContext& context, const GrRect& rect, uint32_t colour);

}  // namespace grtest
