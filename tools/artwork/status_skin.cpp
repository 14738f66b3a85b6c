#include "tools/artwork/status_skin.h"

namespace artwork {

palette_picture status_skin() {
    palette_picture p;
    p.width = 68;
    p.height = 15;
    // Red and blue multiples of 8, green of 4.
    p.palette = {248, 248, 240,   // top edge
                 224, 220, 208,   // face
                 168, 164, 152,   // bottom edge
                 200, 196, 184};  // the row above the bottom edge
    p.rows.assign(p.height, std::vector<uint8_t>(p.width, STATUS_FACE));
    p.rows[0].assign(p.width, STATUS_TOP);
    p.rows[p.height - 2].assign(p.width, STATUS_SHADE);
    p.rows[p.height - 1].assign(p.width, STATUS_BOTTOM);
    return p;
}

}  // namespace artwork
