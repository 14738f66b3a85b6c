#pragma once
// Every drawing context over a target a test can see whole: the six screen
// members on a stand-in screen (the planar one through the VGA emulator),
// the seven image members over test memory with guard bytes on both sides.
// for_each_member hands a generic callback the member's name, its target
// and the context as its concrete type.
#include "graphics/contexts/context_members.h"
#include "graphics/cursor/cursor_bracket_testing.h"
#include "graphics/testsupport/screen_fixture.h"
#include "platform/fbdev/vga_registers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ctxtest {

// What a test may read and put back around one context.
struct target {
    virtual ~target() = default;
    // Every byte the context could reach and the bytes around them.
    virtual std::vector<uint8_t> memory() const = 0;
    virtual void restore(const std::vector<uint8_t>& bytes) = 0;
    // The stored value of a pixel, as the format holds it.
    virtual uint32_t raw(int32_t x, int32_t y) const = 0;
    virtual void putRaw(int32_t x, int32_t y, uint32_t value) = 0;
    // The bits of a stored value that the format keeps; inverting a pixel
    // flips exactly these.
    virtual uint32_t valueMask() const = 0;
    int32_t width = 0, height = 0;
};

struct screen_target : target {
    screen_target(fbdev_standin& d, int32_t w, int32_t h) : device(d) {
        width = w;
        height = h;
    }
    bool planar() const { return device.header().planes == 4; }
    size_t size() const { return size_t(device.header().smem_len) * (planar() ? 4 : 1); }
    std::vector<uint8_t> memory() const override {
        return std::vector<uint8_t>(device.memory(), device.memory() + size());
    }
    void restore(const std::vector<uint8_t>& bytes) override {
        std::memcpy(device.memory(), bytes.data(), size());
    }
    size_t offset(int32_t x, int32_t y) const {
        return size_t(y) * gr_screen.line_length +
               (planar() ? size_t(x) / 8 : size_t(x) * gr_screen.bytes_per_pixel);
    }
    uint32_t raw(int32_t x, int32_t y) const override {
        if (planar()) return device.vga().pixel(offset(x, y), unsigned(x) & 7);
        uint32_t v = 0;
        for (uint32_t i = 0; i < gr_screen.bytes_per_pixel; ++i)
            v |= uint32_t(device.memory()[offset(x, y) + i]) << (8 * i);
        return v;
    }
    void putRaw(int32_t x, int32_t y, uint32_t value) override {
        if (planar()) {
            uint8_t bit = uint8_t(0x80 >> (x & 7));
            for (unsigned p = 0; p < 4; ++p) {
                uint8_t& b = device.memory()[p * device.header().smem_len + offset(x, y)];
                b = (value >> p) & 1 ? uint8_t(b | bit) : uint8_t(b & ~bit);
            }
            return;
        }
        for (uint32_t i = 0; i < gr_screen.bytes_per_pixel; ++i)
            device.memory()[offset(x, y) + i] = uint8_t(value >> (8 * i));
    }
    uint32_t valueMask() const override {
        switch (gr_screen.format) {
        case gr_pixel_format::planar4: return 0xF;
        case gr_pixel_format::palette8: return 0xFF;
        case gr_pixel_format::rgb15:
        case gr_pixel_format::rgb16: return 0xFFFF;
        case gr_pixel_format::rgb24: return 0xFFFFFF;
        default: return 0xFFFFFFFF;
        }
    }
    fbdev_standin& device;
};

struct image_target : target {
    static constexpr size_t guard = 16;
    image_target(int32_t w, int32_t h, int bytes, uint32_t flags)
        : bpp(bytes),
          buffer(guard + size_t(w) * h * bytes + guard, 0xA5),
          image(w, h, buffer.data() + guard, nullptr, flags) {
        width = w;
        height = h;
    }
    ~image_target() override { image.detach(); }
    std::vector<uint8_t> memory() const override { return buffer; }
    void restore(const std::vector<uint8_t>& bytes) override { buffer = bytes; }
    uint8_t* at(int32_t x, int32_t y) { return buffer.data() + guard + (size_t(y) * width + x) * bpp; }
    uint32_t raw(int32_t x, int32_t y) const override {
        uint32_t v = 0;
        for (int i = 0; i < bpp; ++i)
            v |= uint32_t(buffer[guard + (size_t(y) * width + x) * bpp + i]) << (8 * i);
        return v;
    }
    void putRaw(int32_t x, int32_t y, uint32_t value) override {
        for (int i = 0; i < bpp; ++i) at(x, y)[i] = uint8_t(value >> (8 * i));
    }
    uint32_t valueMask() const override { return bpp == 4 ? 0xFFFFFFFF : (1u << (8 * bpp)) - 1; }
    int bpp;
    std::vector<uint8_t> buffer;
    GrImage image;
};

// The stand-in layout of each screen member.
template <class M>
constexpr const char* layout_of = nullptr;
template <>
constexpr const char* layout_of<GrScreenContext4> = "4";
template <>
constexpr const char* layout_of<GrScreenContext8> = "8";
template <>
constexpr const char* layout_of<GrScreenContext15> = "15";
template <>
constexpr const char* layout_of<GrScreenContext16> = "16";
template <>
constexpr const char* layout_of<GrScreenContext24> = "24";
template <>
constexpr const char* layout_of<GrScreenContext32> = "32";

// Opens a stand-in screen of the member's format and makes the member
// through the screen's factory over the whole screen at base origin (0, 0).
template <class M, class F>
void with_screen_member(int32_t w, int32_t h, F&& f) {
    SCOPED_TRACE(std::string("screen ") + layout_of<M>);
    grtest::standin_screen screen(grtest::standard_config(layout_of<M>, uint32_t(w), uint32_t(h)));
    ASSERT_TRUE(grtest::open_screen().ok);
    GrRegion whole;
    whole.setRect(GrRect{0, 0, w, h});
    std::unique_ptr<GrContext> made(gr_screen.screen_factory(whole, 0, 0));
    M* ctx = dynamic_cast<M*>(made.get());
    ASSERT_NE(ctx, nullptr);
    screen_target t(*screen.device, w, h);
    if constexpr (M::is_planar) M::selectWriteMode2();
    f(std::string("screen ") + layout_of<M>, t, *ctx);
    made.reset();
    gr_close_screen();
}

template <class M, class F>
void with_image_member(const char* name, GrContext* (*factory)(GrImage&), int bytes, uint32_t flags,
                       int32_t w, int32_t h, F&& f) {
    SCOPED_TRACE(std::string("image ") + name);
    image_target t(w, h, bytes, flags);
    std::unique_ptr<GrContext> made(factory(t.image));
    M* ctx = dynamic_cast<M*>(made.get());
    ASSERT_NE(ctx, nullptr);
    f(std::string("image ") + name, t, *ctx);
}

template <class F>
void for_each_screen_member(int32_t w, int32_t h, F&& f) {
    with_screen_member<GrScreenContext4>(w, h, f);
    with_screen_member<GrScreenContext8>(w, h, f);
    with_screen_member<GrScreenContext15>(w, h, f);
    with_screen_member<GrScreenContext16>(w, h, f);
    with_screen_member<GrScreenContext24>(w, h, f);
    with_screen_member<GrScreenContext32>(w, h, f);
}

template <class F>
void for_each_image_member(int32_t w, int32_t h, F&& f) {
    with_image_member<GrImageContext15>("15", gr_make_image_context_15, 2, 0, w, h, f);
    with_image_member<GrImageContext16>("16", gr_make_image_context_16, 2, 0, w, h, f);
    with_image_member<GrImageContext24>("24", gr_make_image_context_24, 3, 0, w, h, f);
    with_image_member<GrImageContext32>("32", gr_make_image_context_32, 4, 0, w, h, f);
    with_image_member<GrImageContextRGB>("RGB", gr_make_image_context_rgb, 4, gr_image_rgb, w, h, f);
    with_image_member<GrImageContext8>("8", gr_make_image_context_8, 1, 0, w, h, f);
    with_image_member<GrImageContext4>("4", gr_make_image_context_4, 1, 0, w, h, f);
}

template <class F>
void for_each_member(int32_t w, int32_t h, F&& f) {
    for_each_screen_member(w, h, f);
    for_each_image_member(w, h, f);
}

// Every stored value of the target, row by row.
inline std::vector<uint32_t> grid(const target& t) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x) v.push_back(t.raw(x, y));
    return v;
}

using point_set = std::set<std::pair<int32_t, int32_t>>;

// The pixels whose stored values differ from the grid taken before.
inline point_set changed(const target& t, const std::vector<uint32_t>& before) {
    point_set s;
    for (int32_t y = 0; y < t.height; ++y)
        for (int32_t x = 0; x < t.width; ++x)
            if (t.raw(x, y) != before[size_t(y) * t.width + x]) s.insert({x, y});
    return s;
}

// The red, green and blue fields of a 5:6:5 pixel.
struct fields565 {
    uint32_t r, g, b;
    friend bool operator==(const fields565&, const fields565&) = default;
    friend std::ostream& operator<<(std::ostream& o, const fields565& f) {
        return o << "(" << f.r << "," << f.g << "," << f.b << ")";
    }
};
inline fields565 of565(uint32_t p) { return {(p >> 11) & 31, (p >> 5) & 63, p & 31}; }

// Records the cursor bracket while it lives.
struct bracket_recorder : gr_cursor_bracket_observer {
    struct hide {
        GrRect bounds;
        int32_t depth;
        size_t port_writes;  // port writes logged before the hide
    };
    explicit bracket_recorder(fbdev_standin* d = nullptr) : device(d) { gr_cursor_observe(this); }
    ~bracket_recorder() override { gr_cursor_observe(nullptr); }
    void hidden(const GrRegion& region, int32_t depth) override {
        GrRect r;
        region.bounds(r);
        hides.push_back({r, depth, device ? device->log().port_writes.size() : 0});
    }
    void shown(int32_t depth) override {
        shows.push_back(depth);
        show_port_writes.push_back(device ? device->log().port_writes.size() : 0);
    }
    fbdev_standin* device;
    std::vector<hide> hides;
    std::vector<int32_t> shows;
    std::vector<size_t> show_port_writes;
};

}  // namespace ctxtest
