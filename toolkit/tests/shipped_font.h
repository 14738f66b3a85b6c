#pragma once
// The programs' own bitmap font for screenshots meant for people: the
// text reads as text. Tests that measure glyphs keep the hand-made face of
// test_font.h, whose metrics are fixed.
#include "graphics/fonts/gr_font.h"
#include "graphics/fonts/gr_font_testing.h"
#include "graphics/fonts/qmf_container.h"
#include "tools/testsupport/tool_path.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

namespace tktest {

inline void use_shipped_font() {
    const std::string font = testsupport::beside_program(QUENCODE_FONT);
    std::ifstream in(font, std::ios::binary);
    ASSERT_TRUE(in) << font << " cannot be read";
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    gr_font_reset_for_tests();
    gr_font_container_create();
    ASSERT_TRUE(gr_font_container->load(bytes.data(), uint32_t(bytes.size())));
}

}  // namespace tktest
