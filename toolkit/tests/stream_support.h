#pragma once
// Streams to and from byte vectors for the stream tests.
#include "toolkit/FXObject.h"
#include "toolkit/fox/FXMemoryStream.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace stream_test {

using bytes = std::vector<FXuchar>;

// As od -An -tx1 prints them.
inline std::string hex(const bytes& b) {
    std::string s;
    char cell[4];
    for (FXuchar c : b) {
        std::snprintf(cell, sizeof cell, " %02x", c);
        s += cell;
    }
    return s;
}

// What a growing save stream holds after `write`, handed over by takeBuffer.
template <class F>
bytes saved(F write, bool swap = false, FXStreamStatus* status = NULL) {
    FXMemoryStream s;
    s.open(NULL, FXStreamSave);
    s.swapBytes(swap);
    write(s);
    if (status) *status = s.status();
    FXuchar* data = NULL;
    FXuint size = 0;
    s.takeBuffer(data, size);
    bytes out(data, data + size);
    std::free(data);
    s.close();
    return out;
}

// A load stream over a heap copy of exactly the given bytes, so that a read
// past them is reported by the address sanitizer. Objects the stream made
// are deleted with it, whether or not the load that made them succeeded;
// the classes of these tests own nothing they refer to.
class LoadStream : public FXMemoryStream {
public:
    explicit LoadStream(const bytes& b, bool swap = false) : copy(b.empty() ? NULL : new FXuchar[b.size()]) {
        std::copy(b.begin(), b.end(), copy);
        open(copy, static_cast<FXuint>(b.size()), FXStreamLoad);
        swapBytes(swap);
    }
    ~LoadStream() override {
        for (FXObject* o : objects) delete o;
        close();
        delete[] copy;
    }
    FXuint made() const { return static_cast<FXuint>(objects.size()); }

private:
    FXuchar* copy;
};

}  // namespace stream_test
