/*
 * Turns numbers, arrays and object graphs into bytes and back, for derived streams that supply
 * writeBytes and readBytes. The typed operators and array calls meet in saveItems and loadItems,
 * which convert in chunks to a chosen byte order. saveObject and loadObject number objects in the
 * order they are first met, so a repeated pointer becomes a short reference; both sides must count
 * alike. Work happens between open and close, and the first error stops further transfers until
 * the stream is opened again.
 */
#include "toolkit/fox/FXStream.h"
#include "toolkit/FXObject.h"

#include <algorithm>
#include <cstring>

namespace {

// The longest class name a stream accepts, its zero included.
constexpr FXuint MAXCLASSNAME = 256;
// Objects loaded inside one another (an object's load loading the next)
// deeper than this are refused, so a crafted stream cannot exhaust the stack.
constexpr FXuint MAXNESTING = 1000;
// Marks a tag as a reference to an object already numbered, with the number in the low 31 bits:
// object 3 is written as 0x80000003. Other tags are 0 or a name length of at most 256, so they
// cannot be mistaken for one.
constexpr FXuint BACKREF = 0x80000000;

// Picks the unsigned integer as wide as a value, so that signed and floating-point values can be
// shifted byte by byte. A type of another size does not compile.
template <std::size_t N>
struct Bits;
template <>
struct Bits<1> {
    using type = std::uint8_t;
};
template <>
struct Bits<2> {
    using type = std::uint16_t;
};
template <>
struct Bits<4> {
    using type = std::uint32_t;
};
template <>
struct Bits<8> {
    using type = std::uint64_t;
};

// Builds the bytes by shifting, so the result does not depend on the machine's own byte order. The
// 16-bit value 0x1234 becomes 34 12, or 12 34 with bigEndian.
template <class T>
void encode(const T& v, FXuchar* out, bool bigEndian) {
    typename Bits<sizeof(T)>::type u;
    // Copies the bits as they are; a cast would turn a float into its integer part.
    std::memcpy(&u, &v, sizeof(T));
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        std::size_t at = bigEndian ? sizeof(T) - 1 - i : i;
        out[at] = static_cast<FXuchar>(u >> (8 * i));
    }
}

template <class T>
T decode(const FXuchar* in, bool bigEndian) {
    typename Bits<sizeof(T)>::type u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        std::size_t at = bigEndian ? sizeof(T) - 1 - i : i;
        u |= static_cast<typename Bits<sizeof(T)>::type>(in[at]) << (8 * i);
    }
    T v;
    std::memcpy(&v, &u, sizeof(T));
    return v;
}

}  // namespace

FXStream::FXStream(const FXObject* cont) : parent(cont) {}

FXStream::~FXStream() = default;

FXbool FXStream::open(FXStreamDirection save_or_load) {
    // An open stream must be closed before it can be opened again; a refused call changes nothing.
    if (dir != FXStreamDead || save_or_load == FXStreamDead) return FALSE;
    dir = save_or_load;
    code = FXStreamOK;
    pos = 0;
    depth = 0;
    numbers.clear();
    objects.clear();
    // The parent takes number 0 in both directions, so its contents can refer back to it. The next
    // object is then 1, but 0 when there is no parent, so a stream saved with a parent must also
    // be loaded with one.
    if (parent) {
        numbers.emplace(parent, 0);
        objects.push_back(const_cast<FXObject*>(parent));
    }
    return TRUE;
}

// Drops the numbering but keeps the status, which the next successful open resets. TRUE means no
// error was recorded since open.
FXbool FXStream::close() {
    numbers.clear();
    objects.clear();
    dir = FXStreamDead;
    return code == FXStreamOK;
}

void FXStream::setError(FXStreamStatus err) {
    // The first error is kept, since later ones tend to be its consequences.
    if (code == FXStreamOK) code = err;
}

FXbool FXStream::position(FXuint) { return FALSE; }

// The base class has nowhere to put bytes, so a stream that does not override this fails on its
// first write. readBytes does the same for loading.
FXbool FXStream::writeBytes(const FXuchar*, FXuint) {
    setError(FXStreamFailure);
    return FALSE;
}

FXbool FXStream::readBytes(FXuchar*, FXuint) {
    setError(FXStreamFailure);
    return FALSE;
}

// After an earlier error it refuses without recording another. Saving to a stream that is closed
// or open for loading is itself an error.
FXbool FXStream::canSave() {
    if (code != FXStreamOK) return FALSE;
    if (dir != FXStreamSave) {
        setError(FXStreamFailure);
        return FALSE;
    }
    return TRUE;
}

FXbool FXStream::canLoad() {
    if (code != FXStreamOK) return FALSE;
    if (dir != FXStreamLoad) {
        setError(FXStreamFailure);
        return FALSE;
    }
    return TRUE;
}

// Encodes through a 512-byte buffer: 100 doubles go out as 64 and then 36. A count of 0 writes
// nothing, and a failed write ends the loop.
template <class T>
FXStream& FXStream::saveItems(const T* p, FXuint n) {
    if (!canSave()) return *this;
    FXuchar chunk[512];
    constexpr FXuint perChunk = sizeof chunk / sizeof(T);
    for (FXuint done = 0; done < n;) {
        FXuint k = std::min(perChunk, n - done);
        for (FXuint i = 0; i < k; ++i) encode(p[done + i], chunk + i * sizeof(T), swap);
        if (!writeBytes(chunk, k * static_cast<FXuint>(sizeof(T)))) break;
        done += k;
    }
    return *this;
}

template <class T>
FXStream& FXStream::loadItems(T* p, FXuint n) {
    FXuint done = 0;
    if (canLoad()) {
        FXuchar chunk[512];
        constexpr FXuint perChunk = sizeof chunk / sizeof(T);
        while (done < n) {
            FXuint k = std::min(perChunk, n - done);
            if (!readBytes(chunk, k * static_cast<FXuint>(sizeof(T)))) break;
            for (FXuint i = 0; i < k; ++i) p[done + i] = decode<T>(chunk + i * sizeof(T), swap);
            done += k;
        }
    }
    // Whatever was not read becomes 0, so the caller gets defined values even after an error. A
    // chunk that fails counts as unread as a whole.
    std::fill(p + done, p + n, T(0));
    return *this;
}

FXStream& FXStream::operator<<(const FXuchar& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXchar& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXushort& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXshort& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXuint& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXint& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXfloat& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXdouble& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXlong& v) { return saveItems(&v, 1); }
FXStream& FXStream::operator<<(const FXulong& v) { return saveItems(&v, 1); }

FXStream& FXStream::operator>>(FXuchar& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXchar& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXushort& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXshort& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXuint& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXint& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXfloat& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXdouble& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXlong& v) { return loadItems(&v, 1); }
FXStream& FXStream::operator>>(FXulong& v) { return loadItems(&v, 1); }

FXStream& FXStream::save(const FXuchar* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXchar* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXushort* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXshort* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXuint* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXint* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXfloat* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXdouble* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXlong* p, FXuint n) { return saveItems(p, n); }
FXStream& FXStream::save(const FXulong* p, FXuint n) { return saveItems(p, n); }

FXStream& FXStream::load(FXuchar* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXchar* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXushort* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXshort* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXuint* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXint* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXfloat* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXdouble* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXlong* p, FXuint n) { return loadItems(p, n); }
FXStream& FXStream::load(FXulong* p, FXuint n) { return loadItems(p, n); }

// Writes 0 for NULL, a reference for an object already numbered, and otherwise the name length, a
// zero word, the class name with its closing zero and the object's own contents.
FXStream& FXStream::saveObject(const FXObject* v) {
    if (!canSave()) return *this;
    if (!v) return *this << FXuint(0);
    auto known = numbers.find(v);
    if (known != numbers.end()) return *this << (BACKREF | known->second);
    const FXMetaClass* mc = v->getMetaClass();
    FXuint tag = mc->getNameLength();
    // These are the loader's limits, tested before anything of the object is written. A number
    // that reached BACKREF would run into the flag bit.
    if (tag < 2 || tag > MAXCLASSNAME || numbers.size() >= BACKREF) {
        setError(FXStreamFormat);
        return *this;
    }
    // Numbered before its contents are saved, so a cycle leading back here ends in a reference and
    // not in endless recursion. With two objects known, this one gets number 2.
    numbers.emplace(v, static_cast<FXuint>(numbers.size()));
    *this << tag << FXuint(0);
    save(mc->getClassName(), tag);
    v->save(*this);
    return *this;
}

FXStream& FXStream::loadObject(FXObject*& v) {
    // Set first, so each early return below leaves the caller with NULL.
    v = NULL;
    if (!canLoad()) return *this;
    FXuint tag = 0;
    *this >> tag;
    if (code != FXStreamOK || tag == 0) return *this;
    if (tag & BACKREF) {
        // The number is the index in objects, which fills in the same order as numbers did when
        // saving.
        FXuint number = tag & ~BACKREF;
        if (number >= objects.size())
            setError(FXStreamFormat);  // not read yet
        else
            v = objects[number];
        return *this;
    }
    // A name is at least one character and its zero.
    if (tag < 2 || tag > MAXCLASSNAME) {
        setError(FXStreamFormat);
        return *this;
    }
    FXuint escape = 0;
    *this >> escape;
    if (code != FXStreamOK) return *this;
    // saveObject puts a zero word here; anything else is refused as a format error.
    if (escape != 0) {
        setError(FXStreamFormat);
        return *this;
    }
    FXchar name[MAXCLASSNAME];
    // The length was checked against the buffer's size above, so the name fits.
    load(name, tag);
    if (code != FXStreamOK) return *this;
    // The zero must end the name exactly where its length says.
    if (std::memchr(name, 0, tag) != name + tag - 1) {
        // For a name of six characters the tag is 7 and the first zero must be at index 6; an
        // earlier or missing one is refused.
        setError(FXStreamFormat);
        return *this;
    }
    const FXMetaClass* mc = FXMetaClass::getMetaClassFromName(name);
    if (!mc) {
        setError(FXStreamUnknown);
        return *this;
    }
    // depth counts the loads now under way inside one another, not the objects read, so a long run
    // of siblings does not reach the limit.
    if (depth >= MAXNESTING) {
        setError(FXStreamFormat);
        return *this;
    }
    FXObject* obj = mc->makeInstance();
    if (!obj) {
        setError(FXStreamUnknown);
        return *this;
    }
    // Numbered before its contents load, so that they may refer back to it.
    objects.push_back(obj);
    ++depth;
    obj->load(*this);
    --depth;
    // The caller receives the object only if its contents, nested objects included, loaded without
    // error.
    if (code == FXStreamOK) v = obj;
    return *this;
}
