#pragma once
// A stream over a buffer in memory: either the caller's buffer of a given
// size, which the stream never reads or writes beyond, or, for saving, a
// buffer the stream owns and grows, handed over with takeBuffer.
#include "toolkit/fox/FXStream.h"

class FXMemoryStream : public FXStream {
public:
    explicit FXMemoryStream(const FXObject* cont = NULL);
    ~FXMemoryStream() override;

    // A stream over sp bytes at data. Saving with data NULL makes a buffer
    // of the stream's own that grows as needed (sp is its first size);
    // loading with data NULL reads an empty stream. FALSE when already open.
    FXbool open(FXuchar* data, FXuint sp, FXStreamDirection save_or_load);
    // Only for data NULL: a size is needed to stay inside a caller's buffer,
    // so a buffer without one is refused.
    FXbool open(FXuchar* data, FXStreamDirection save_or_load);

    // Hands the stream's own buffer to the caller, who frees it with free();
    // sp is the number of bytes it holds (written so far when saving). The
    // stream is left without a buffer.
    void takeBuffer(FXuchar*& data, FXuint& sp);
    // Gives the stream a buffer of sp bytes allocated with malloc(); the
    // stream owns it from then on.
    void giveBuffer(FXuchar* data, FXuint sp);

    FXbool close() override;

    using FXStream::position;
    FXbool position(FXuint p) override;

protected:
    FXbool writeBytes(const FXuchar* p, FXuint n) override;
    FXbool readBytes(FXuchar* p, FXuint n) override;

private:
    FXbool reserve(FXuint size);
    void release();

    FXuchar* buffer = NULL;
    FXuint space = 0;    // bytes in the buffer
    FXuint written = 0;  // high-water mark of a save
    FXbool owns = FALSE;
    FXbool grows = FALSE;
};
