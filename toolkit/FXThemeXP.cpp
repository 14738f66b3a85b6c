#include "toolkit/FXThemeXP.h"

#include "files/resources/resource_opener.h"
#include "toolkit/FXApp.h"
#include "toolkit/fox/FXPNGImage.h"
#include "toolkit/fxskinart.h"

FXImage** FXThemeXP::skins = nullptr;
FXint FXThemeXP::skinUsers = 0;

namespace {

// Image options of each skin: opaque sheets blend onto the background
// colour, the others keep their alpha plane for what lies beneath.
constexpr FXuint skin_options[SKIN_COUNT] = {
    IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE,
    IMAGE_OPAQUE | IMAGE_ALPHA, IMAGE_OPAQUE | IMAGE_ALPHA,  // radio, check
    IMAGE_ALPHA,                                             // arrow glyphs
    IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE,
    IMAGE_ALPHA, IMAGE_ALPHA,                                // thumb grips
    IMAGE_OPAQUE | IMAGE_ALPHA,                              // logo
    IMAGE_OPAQUE | IMAGE_ALPHA, IMAGE_OPAQUE | IMAGE_ALPHA,  // progress block and frame
    0, 0,                                                    // header item and filler
    IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE, IMAGE_OPAQUE,
    IMAGE_OPAQUE | IMAGE_ALPHA,                              // drag corner
    IMAGE_OPAQUE,                                            // menu button
    IMAGE_ALPHA,
    IMAGE_OPAQUE | IMAGE_ALPHA,                              // slider channel
    IMAGE_OPAQUE | IMAGE_ALPHA, IMAGE_OPAQUE | IMAGE_ALPHA,
    IMAGE_OPAQUE | IMAGE_ALPHA, IMAGE_OPAQUE | IMAGE_ALPHA,  // slider heads
};

// XP colours by getColor index; the others keep the application's.
constexpr FXColor xp_base = 0xffe6f6f8;
constexpr FXColor xp_border = 0xff743c00;
constexpr FXColor xp_hilite = 0xffffffff;
constexpr FXColor xp_packer_border = 0xffb99d7f;

}  // namespace

FXThemeXP::FXThemeXP(FXApp* a) : app(a) {
    if (skinUsers == 0) {
        skins = new FXImage*[SKIN_COUNT];
        for (FXint i = 0; i < SKIN_COUNT; ++i) {
            const void* data = fxSkinArt[i].data;
            FXuint size = fxSkinArt[i].size;
            // The logo was read at start-up; its length bounds the decoder,
            // and a missing or unreadable logo leaves an empty 1 x 1 image.
            if (i == SKIN_LOGO) {
                data = startup_logo_data;
                size = startup_logo_data ? startup_logo_size : 0;
            }
            skins[i] = new FXPNGImage(app, data, size, skin_options[i]);
        }
    }
    ++skinUsers;
}

FXThemeXP::~FXThemeXP() {
    if (--skinUsers > 0) return;
    for (FXint i = 0; i < SKIN_COUNT; ++i) delete skins[i];
    delete[] skins;
    skins = nullptr;
}

void FXThemeXP::createImages() {
    for (FXint i = 0; i < SKIN_COUNT; ++i) skins[i]->create();
}

void FXThemeXP::destroyImages() {
    for (FXint i = 0; i < SKIN_COUNT; ++i) skins[i]->destroy();
}

FXbool FXThemeXP::getColor(FXColor& color, FXint index) {
    switch (index) {
        case 0:
            color = xp_base;
            return TRUE;
        case 1:
            color = xp_border;
            return TRUE;
        case 2:
            color = xp_hilite;
            return TRUE;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
            return TRUE;
        case 8:
            color = xp_packer_border;
            return TRUE;
        default:
            return FALSE;
    }
}

FXbool FXThemeXP::getCheckSize(FXint& size, FXint kind) {
    size = skins[kind == 0 ? SKIN_RADIO : SKIN_CHECK]->getWidth();
    return TRUE;
}

FXbool FXThemeXP::getScrollbarWidth(FXint&) { return TRUE; }

FXbool FXThemeXP::drawFrame(FXDCWindow&, FXint, FXint, FXint, FXint) { return FALSE; }

FXbool FXThemeXP::hotTracking(FXint) { return TRUE; }
