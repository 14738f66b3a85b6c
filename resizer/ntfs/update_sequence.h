#pragma once
#include <cstdint>

namespace resizer {

// Multi-sector protection of MFT records and index blocks: the last two
// bytes of every 512-byte sector hold the update sequence number, and their
// true contents live in the update sequence array near the start of the
// first sector. A sector whose tail does not carry the number was torn by
// an interrupted write.

// Checks the array geometry (count at 0x06 = sectors + 1, offset at 0x04
// between lowest_offset and 0x1FC - 2 * sectors, number not 0) and restores
// the sector tails in order. Answers false at the first mismatch; the sectors
// before it stay restored.
bool VerifyUpdateSequence(uint8_t* buffer, uint32_t lowest_offset, uint32_t sectors);

// Takes the next update sequence number (never 0), saves each sector's tail
// into the array and stamps the number there. The buffer must carry a valid
// array header.
void ApplyUpdateSequence(uint8_t* buffer);

}  // namespace resizer
