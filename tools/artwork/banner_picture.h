#pragma once
// The dialogs' side-panel banner ("banner.png", shown by the pending-operations
// dialog, the finish dialog and the wizard): 120 x 300, opaque, a
// blue fall from dark to light with a disk drawn low in it. Its logo is the
// desktop logo of the skins.
#include "tools/artwork/skin_pictures.h"

namespace artwork {

sheet dialog_banner();

}  // namespace artwork
