#include "graphics/testsupport/screen_fixture.h"

#include "graphics/regions/gr_region.h"

namespace grtest {

fbdev_config standard_config(const std::string& layout, uint32_t width, uint32_t height) {
    fbdev_config config;
    auto l = fbdev_layout(layout, width, height);
    EXPECT_TRUE(l) << layout;
    // Without a layout the expectation has failed, but the test goes on with the default one.
    if (l) config.layout = *l;
    return config;
}

open_outcome open_screen() {
    open_outcome o;
    testing::internal::CaptureStderr();
    o.ok = gr_open_screen(o.width, o.height, o.depth);
    o.err = testing::internal::GetCapturedStderr();
    return o;
}

void fill_rect(GrContext& context, const GrRect& rect, uint32_t colour) {
    GrRegion region;
    region.setRect(rect);
    context.setForeground(colour);
    context.fillRegion(region);
}

}  // namespace grtest
