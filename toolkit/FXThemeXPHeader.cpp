// The XP look of a horizontal column header: each shown item on its own
// stretch of the header skin, the rest of the bar on the filler skin.
// Vertical headers keep their classic look.
#include "toolkit/FXDCWindow.h"
#include "toolkit/FXHeader.h"
#include "toolkit/FXImage.h"
#include "toolkit/FXThemeXP.h"
#include "toolkit/fxskin.h"

namespace {

// The header skin is a column of frames of this height: 0 normal, 2 the
// pressed button, 4 disabled.
constexpr FXint kHeaderFrameHeight = 18;
constexpr FXint kFrameNormal = 0;
constexpr FXint kFramePressed = 2;
constexpr FXint kFrameDisabled = 4;

}  // namespace

FXbool FXThemeXP::drawHeader(FXDCWindow& dc, FXHeader* header) {
    if (header->getHeaderStyle() & HEADER_VERTICAL) return FALSE;
    FXRectangle clip;
    dc.getClipRectangle(clip);
    dc.setForeground(header->getBackColor());
    FXImage* itemSkin = skins[SKIN_HEADER_ITEM];
    FXImage* fillerSkin = skins[SKIN_HEADER_FILLER];
    const FXint w = header->getWidth(), h = header->getHeight();
    const FXbool button = (header->getHeaderStyle() & HEADER_BUTTON) != 0;
    FXint x = 0;
    for (FXint i = 0; i < header->getNumItems(); ++i) {
        if (!header->isItemShown(i)) continue;
        FXHeaderItem* item = header->retrieveItem(i);
        const FXint iw = item->getWidth(header);
        // An item of no width shows nothing; an image is at least a pixel.
        if (iw > 0 && clip.x < x + iw && x < clip.x + clip.w) {
            FXint frame = kFrameNormal;
            if (!header->isEnabled())
                frame = kFrameDisabled;
            else if (button && header->getActiveItem() == i && header->isActivePressed())
                frame = kFramePressed;
            // The item draws at the image's origin, not at its place in the bar.
            FXImage image(app, NULL, 0, iw, h);
            image.create();
            {
                FXDCWindow idc(&image);
                fxdrawskin(idc, FXRectangle(0, 0, FXshort(iw), FXshort(h)), itemSkin,
                           FXRectangle(0, FXshort(frame * kHeaderFrameHeight), FXshort(itemSkin->getWidth()),
                                       FXshort(kHeaderFrameHeight)),
                           SKIN_ALL);
                item->draw(header, idc, 0, 0, iw, h);
            }
            dc.drawImage(&image, x, 0);
        }
        x += iw;
    }
    if (x < w)
        fxdrawskin(dc, FXRectangle(FXshort(x), 0, FXshort(w - x), FXshort(h)), fillerSkin,
                   FXRectangle(0, 0, FXshort(fillerSkin->getWidth()), FXshort(fillerSkin->getHeight())), SKIN_ALL);
    return TRUE;
}
