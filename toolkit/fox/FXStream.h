#pragma once
// Persistent store of primitives and object graphs. Primitives are written
// little-endian, or big-endian with swapBytes(TRUE). An object reference is
// written once in full (class name, then the object's own save) and after
// that as its number in this stream, so shared objects and cycles load back
// as they were. A stream reports the first failure in its status; from then
// on every operation does nothing, and a load that delivers nothing stores 0.
#include "toolkit/fxdefs.h"

#include <unordered_map>
#include <vector>

class FXObject;

enum FXStreamDirection {
    FXStreamDead = 0,  // not open
    FXStreamSave = 1,
    FXStreamLoad = 2
};

enum FXStreamStatus {
    FXStreamOK = 0,
    FXStreamEnd = 1,      // a load went past the end
    FXStreamFull = 2,     // a save found no room
    FXStreamNoWrite = 3,  // could not open for saving
    FXStreamNoRead = 4,   // could not open for loading
    FXStreamFormat = 5,   // the bytes are not a valid stream
    FXStreamUnknown = 6,  // an object of a class that cannot be made by name
    FXStreamAlloc = 7,    // memory ran out
    FXStreamFailure = 8   // any other failure
};

class FXStream {
public:
    // The container is taken as already written: references to it are
    // stored as its number, and it is never saved or loaded itself.
    explicit FXStream(const FXObject* cont = NULL);
    FXStream(const FXStream&) = delete;
    FXStream& operator=(const FXStream&) = delete;
    virtual ~FXStream();

    // Ends the stream; answers whether it ended without a failure.
    virtual FXbool close();

    FXStreamStatus status() const { return code; }
    // Records a failure; the first one recorded stays.
    void setError(FXStreamStatus err);
    FXStreamDirection direction() const { return dir; }
    const FXObject* container() const { return parent; }

    FXuint position() const { return pos; }
    // Moves to a byte offset; FALSE when the stream cannot go there.
    virtual FXbool position(FXuint p);

    void swapBytes(FXbool s) { swap = s; }
    FXbool swapBytes() const { return swap; }

    FXStream& operator<<(const FXuchar& v);
    FXStream& operator<<(const FXchar& v);
    FXStream& operator<<(const FXushort& v);
    FXStream& operator<<(const FXshort& v);
    FXStream& operator<<(const FXuint& v);
    FXStream& operator<<(const FXint& v);
    FXStream& operator<<(const FXfloat& v);
    FXStream& operator<<(const FXdouble& v);
    FXStream& operator<<(const FXlong& v);
    FXStream& operator<<(const FXulong& v);

    FXStream& operator>>(FXuchar& v);
    FXStream& operator>>(FXchar& v);
    FXStream& operator>>(FXushort& v);
    FXStream& operator>>(FXshort& v);
    FXStream& operator>>(FXuint& v);
    FXStream& operator>>(FXint& v);
    FXStream& operator>>(FXfloat& v);
    FXStream& operator>>(FXdouble& v);
    FXStream& operator>>(FXlong& v);
    FXStream& operator>>(FXulong& v);

    // n items in a row.
    FXStream& save(const FXuchar* p, FXuint n);
    FXStream& save(const FXchar* p, FXuint n);
    FXStream& save(const FXushort* p, FXuint n);
    FXStream& save(const FXshort* p, FXuint n);
    FXStream& save(const FXuint* p, FXuint n);
    FXStream& save(const FXint* p, FXuint n);
    FXStream& save(const FXfloat* p, FXuint n);
    FXStream& save(const FXdouble* p, FXuint n);
    FXStream& save(const FXlong* p, FXuint n);
    FXStream& save(const FXulong* p, FXuint n);

    FXStream& load(FXuchar* p, FXuint n);
    FXStream& load(FXchar* p, FXuint n);
    FXStream& load(FXushort* p, FXuint n);
    FXStream& load(FXshort* p, FXuint n);
    FXStream& load(FXuint* p, FXuint n);
    FXStream& load(FXint* p, FXuint n);
    FXStream& load(FXfloat* p, FXuint n);
    FXStream& load(FXdouble* p, FXuint n);
    FXStream& load(FXlong* p, FXuint n);
    FXStream& load(FXulong* p, FXuint n);

    // An object reference, in one of three forms (32-bit words in the
    // stream's byte order):
    //   0                      no object;
    //   0x80000000 | number    an object already in this stream, numbered
    //                          from 0 in the order first written;
    //   name length, 0, name   a new object: the class name's length with its
    //                          zero, an escape word 0, the name with its zero,
    //                          then whatever the object's save writes.
    // A refused load leaves the reference NULL and the status set.
    FXStream& saveObject(const FXObject* v);
    FXStream& loadObject(FXObject*& v);

protected:
    // Opens for one direction: status cleared, object numbers restarted.
    FXbool open(FXStreamDirection save_or_load);

    // The device: move exactly n raw bytes at the position, or none and set
    // the status. The base stream has no device and fails.
    virtual FXbool writeBytes(const FXuchar* p, FXuint n);
    virtual FXbool readBytes(FXuchar* p, FXuint n);

    // Objects met in this stream, by number: while saving their numbers,
    // while loading the objects made or referenced so far. Objects a refused
    // load had made stay listed here; the stream never deletes them, since
    // their classes may own one another.
    std::unordered_map<const FXObject*, FXuint> numbers;
    std::vector<FXObject*> objects;

    const FXObject* parent;
    FXuint pos = 0;
    FXStreamDirection dir = FXStreamDead;
    FXStreamStatus code = FXStreamOK;
    FXbool swap = FALSE;

private:
    template <class T>
    FXStream& saveItems(const T* p, FXuint n);
    template <class T>
    FXStream& loadItems(T* p, FXuint n);
    FXbool canSave();
    FXbool canLoad();

    FXuint depth = 0;  // objects being loaded inside one another
};
