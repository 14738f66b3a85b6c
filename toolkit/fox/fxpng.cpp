/*
 * Moves images between an FXStream and 8-bit pixel buffers through libpng. Each public function
 * keeps a png_job on its own stack and passes it to libpng as error and I/O pointer, so the
 * callbacks find the stream and the message buffer through it. decode and encode hold the setjmp
 * that a libpng error jumps back to; their caller then destroys the libpng structs and, after a
 * failed load, frees the buffers. Loading goes through RGBA first and drops the alpha bytes
 * afterwards when three channels are wanted.
 */
#include "toolkit/fox/fxpng.h"

#include "toolkit/fox/FXStream.h"
#include "toolkit/fxmessages.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Largest side accepted: a hostile header cannot make us allocate much.
constexpr png_uint_32 max_side = 16384;

// Everything the decoder's error path must free lives here, as plain data:
// libpng leaves through longjmp, which runs no destructor.
struct png_job {
    FXStream* store;
    char message[200];
    png_bytep pixels;
    png_bytepp rows;
    png_uint_32 width, height;
};

// libpng requires its error handler not to return. The text is copied into the job, cut at 199
// characters, before the jump makes setjmp return a second time.
[[noreturn]] void on_error(png_structp png, png_const_charp text) {
    png_job* job = static_cast<png_job*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof(job->message), "%s", text ? text : "error");
    png_longjmp(png, 1);
}

// libpng's warnings are about ancillary chunks it skips: not failures.
void on_warning(png_structp, png_const_charp) {}

// libpng takes a return as proof that all n bytes arrived, so a stream error has to leave through
// png_error instead.
void read_bytes(png_structp png, png_bytep out, png_size_t n) {
    png_job* job = static_cast<png_job*>(png_get_io_ptr(png));
    job->store->load(out, FXuint(n));
    if (job->store->status() != FXStreamOK) png_error(png, "truncated data");
}

void write_bytes(png_structp png, png_bytep in, png_size_t n) {
    png_job* job = static_cast<png_job*>(png_get_io_ptr(png));
    job->store->save(in, FXuint(n));
    if (job->store->status() != FXStreamOK) png_error(png, "stream full");
}

void flush_bytes(png_structp) {}

// Decodes into job->pixels as RGBA; false with job->message on failure. No
// object with a destructor lives in this frame.
bool decode(png_structp png, png_infop info, png_job* job) {
    // Errors in the calls below come back here as a nonzero result, so this must precede them.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, job, read_bytes);
    png_set_user_limits(png, max_side, max_side);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, NULL, NULL);
    // Together these steps bring every colour type to 8-bit RGBA: palettes, small greys and
    // transparency chunks are expanded, 16-bit samples cut to 8, and 255 added where no alpha came
    // out.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != png_size_t(w) * 4) png_error(png, "unexpected row layout");
    // Both pointers go straight into the job, so an error during png_read_image still leaves them
    // for fxloadPNG to free. At the largest sides, 16384 x 16384 x 4 bytes is 1 GiB.
    job->pixels = static_cast<png_bytep>(std::malloc(size_t(w) * h * 4));
    job->rows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * h));
    if (!job->pixels || !job->rows) png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < h; ++y) job->rows[y] = job->pixels + size_t(y) * w * 4;
    png_read_image(png, job->rows);
    png_read_end(png, NULL);
    job->width = w;
    job->height = h;
    return true;
}

bool encode(png_structp png, png_infop info, png_job* job, const FXuchar* data, FXint channels) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, job, write_bytes, flush_bytes);
    png_set_IHDR(png, info, job->width, job->height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < job->height; ++y)
        png_write_row(png, const_cast<png_bytep>(data + size_t(y) * job->width * FXuint(channels)));
    png_write_end(png, info);
    return true;
}

}  // namespace

FXbool fxloadPNG(FXStream& store, FXuchar*& data, FXint& width, FXint& height, FXint channels) {
    data = NULL;
    png_job job{};
    job.store = &store;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    bool ok = info && decode(png, info, &job);
    if (!info) std::snprintf(job.message, sizeof(job.message), "out of memory");
    png_destroy_read_struct(png ? &png : NULL, info ? &info : NULL, NULL);
    std::free(job.rows);
    if (!ok) {
        std::free(job.pixels);
        fxwarning("fxloadPNG: unable to read PNG image: %s.\n", job.message);
        return FALSE;
    }
    if (channels == 3) {
        size_t count = size_t(job.width) * job.height;
        // Packs in place from the front: pixel 1 moves from bytes 4-6 to 3-5, which overlap, hence
        // memmove. Each write ends before the next unread pixel. The allocation keeps its
        // four-byte size.
        for (size_t i = 0; i < count; ++i) std::memmove(job.pixels + i * 3, job.pixels + i * 4, 3);
    }
    // The caller owns the pixels from here on; width and height are written only on success.
    data = job.pixels;
    width = FXint(job.width);
    height = FXint(job.height);
    return TRUE;
}

FXbool fxsavePNG(FXStream& store, const FXuchar* data, FXint width, FXint height, FXint channels) {
    if (!data || width < 1 || height < 1 || (channels != 3 && channels != 4)) return FALSE;
    png_job job{};
    job.store = &store;
    job.width = png_uint_32(width);
    job.height = png_uint_32(height);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : NULL;
    bool ok = info && encode(png, info, &job, data, channels);
    png_destroy_write_struct(png ? &png : NULL, info ? &info : NULL);
    return ok;
}
