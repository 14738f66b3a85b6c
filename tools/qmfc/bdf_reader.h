#pragma once
// Reading a BDF bitmap font into a face of the writer: the glyph's top is
// its box height plus the box's y offset, its left bearing the box's x
// offset, its advance the DWIDTH; the line height is FONT_ASCENT +
// FONT_DESCENT and the default glyph DEFAULT_CHAR. BDF rows are padded to
// whole bytes with the leftmost pixel in the high bit.
#include <istream>
#include <string>

#include "tools/qmfc/qmf_writer.h"

namespace qmfw {

// Fills the face's metrics and glyphs; unencoded glyphs (ENCODING -1) are
// skipped. Throws Error naming the line of a fault.
void readBdf(std::istream& in, Face& face);

}  // namespace qmfw
