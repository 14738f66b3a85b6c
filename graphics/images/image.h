#pragma once
#include <cstdint>

// Image flags; the toolkit passes its image options here unchanged.
constexpr uint32_t gr_image_no_dither = 0x4;          // direct conversion; blend without dithering
constexpr uint32_t gr_image_alpha = 0x8;              // has an alpha plane; implies gr_image_rgb
constexpr uint32_t gr_image_blend_background = 0x10;  // blend against the background colour
constexpr uint32_t gr_image_alpha_only = 0x20;        // with gr_image_alpha: no pixel buffer
constexpr uint32_t gr_image_rgb = 0x10000;            // pixels are 32-bit colours 0x00BBGGRR

// A rectangle of pixels off the screen: in the screen's pixel format (one
// colour index per byte on the 4-bit screen) or, with gr_image_rgb, as
// 32-bit colours; optionally with one alpha byte per pixel. Rows run top to
// bottom without padding.
//
// Allocation never throws: an image whose buffer cannot be had simply has
// none, and its user looks.
class GrImage {
public:
    // Buffers of its own when width and height are both at least 1: pixels
    // cleared to zero (none for alpha-only images), and an alpha plane, not
    // cleared, when gr_image_alpha is set.
    GrImage(int32_t width, int32_t height, uint32_t flags);
    // Over buffers the caller keeps owning; call detach before destruction.
    GrImage(int32_t width, int32_t height, uint8_t* pixels, uint8_t* alpha, uint32_t flags);
    ~GrImage();
    GrImage(const GrImage&) = delete;
    GrImage& operator=(const GrImage&) = delete;

    // Forgets both buffers, so that destruction frees nothing.
    void detach();
    // Takes the no-dither and blend-background bits from flags, keeps the rest.
    void setRenderFlags(uint32_t flags);
    // Colour records (red, green, blue, then alpha when the image has an
    // alpha plane), step bytes apart, converted into the image through its
    // drawing context; nothing while no screen is open.
    void setPixels(const uint8_t* colours, int32_t step);
    // The colour of every pixel, as 4-byte records step bytes apart (the
    // last one gets three bytes).
    void getPixels(uint8_t* colours, int32_t step);
    // Bytes per pixel of the pixel buffer: 4 for 32-bit colours, else the
    // screen's.
    uint32_t pixelBytes() const;

    int32_t width;
    int32_t height;
    uint32_t flags;
    uint8_t* pixels;
    uint8_t* alpha;
};
