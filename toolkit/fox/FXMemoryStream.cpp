/*
 * Reads and writes stream bytes in one block of memory, either lent by the caller or owned by the
 * stream. owns decides whether release() frees the block, and grows whether a save may enlarge it
 * through reserve(). The bounds checks rely on pos not exceeding space.
 */
#include "toolkit/fox/FXMemoryStream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

FXMemoryStream::FXMemoryStream(const FXObject* cont) : FXStream(cont) {}

FXMemoryStream::~FXMemoryStream() { release(); }

FXbool FXMemoryStream::open(FXuchar* data, FXuint sp, FXStreamDirection save_or_load) {
    // Tested before release(), so a refused second open leaves the current buffer alone.
    if (dir != FXStreamDead || save_or_load == FXStreamDead) return FALSE;
    release();
    if (data) {
        buffer = data;
        space = sp;
    } else if (save_or_load == FXStreamSave) {
        grows = TRUE;
        owns = TRUE;
        if (sp && !reserve(sp)) {
            release();
            code = FXStreamNoWrite;
            return FALSE;
        }
    }
    written = 0;
    return FXStream::open(save_or_load);
}

FXbool FXMemoryStream::open(FXuchar* data, FXStreamDirection save_or_load) {
    if (data) {
        setError(save_or_load == FXStreamSave ? FXStreamNoWrite : FXStreamNoRead);
        return FALSE;
    }
    return open(NULL, 0, save_or_load);
}

void FXMemoryStream::takeBuffer(FXuchar*& data, FXuint& sp) {
    data = buffer;
    // A save reports the bytes written, not the capacity: 10 bytes in a 4096-byte buffer give 10.
    sp = dir == FXStreamSave ? written : space;
    buffer = NULL;
    space = 0;
    written = 0;
    // Ownership has passed to the caller, so a later close() must not free the block.
    owns = FALSE;
    grows = FALSE;
    pos = 0;
}

void FXMemoryStream::giveBuffer(FXuchar* data, FXuint sp) {
    release();
    buffer = data;
    space = data ? sp : 0;
    owns = data != NULL;
    pos = 0;
    written = 0;
}

FXbool FXMemoryStream::close() {
    if (dir == FXStreamDead) return FALSE;
    // Frees an owned buffer, so takeBuffer() has to come before close().
    release();
    return FXStream::close();
}

void FXMemoryStream::release() {
    if (owns) std::free(buffer);
    buffer = NULL;
    space = 0;
    written = 0;
    owns = FALSE;
    grows = FALSE;
}

// Grows the stream's own buffer to hold at least size bytes.
FXbool FXMemoryStream::reserve(FXuint size) {
    if (size <= space) return TRUE;
    // At least doubles: needing 5000 bytes with 4096 gives 8192. The wider type keeps the doubling
    // from wrapping before the cap.
    FXulong want = std::max<FXulong>(size, std::max<FXulong>(4096, FXulong(space) * 2));
    want = std::min<FXulong>(want, 0xFFFFFFFFu);
    // On failure realloc leaves the old block valid, so buffer is replaced only on success.
    auto* grown = static_cast<FXuchar*>(std::realloc(buffer, want));
    if (!grown) return FALSE;
    buffer = grown;
    space = static_cast<FXuint>(want);
    return TRUE;
}

FXbool FXMemoryStream::position(FXuint p) {
    if (code != FXStreamOK || dir == FXStreamDead) return FALSE;
    if (p > space && !(dir == FXStreamSave && grows && reserve(p))) return FALSE;
    pos = p;
    return TRUE;
}

FXbool FXMemoryStream::writeBytes(const FXuchar* p, FXuint n) {
    if (n == 0) return TRUE;
    // Subtracting avoids the wrap that pos + n could have.
    if (n > space - pos) {
        if (!grows) {
            setError(FXStreamFull);
            return FALSE;
        }
        if (n > 0xFFFFFFFFu - pos) {
            setError(FXStreamFull);
            return FALSE;
        }
        if (!reserve(pos + n)) {
            setError(FXStreamAlloc);
            return FALSE;
        }
    }
    std::memcpy(buffer + pos, p, n);
    pos += n;
    // Rewriting earlier bytes doesn't lower the mark.
    written = std::max(written, pos);
    return TRUE;
}

FXbool FXMemoryStream::readBytes(FXuchar* p, FXuint n) {
    if (n == 0) return TRUE;
    // A read that doesn't fit copies nothing and leaves pos in place.
    if (n > space - pos) {
        setError(FXStreamEnd);
        return FALSE;
    }
    std::memcpy(p, buffer + pos, n);
    pos += n;
    return TRUE;
}
