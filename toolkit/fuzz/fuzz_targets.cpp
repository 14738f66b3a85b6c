#include "toolkit/fuzz/fuzz_targets.h"
#include "toolkit/FXObject.h"
#include "toolkit/fox/FXMemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Classes whose loads exercise every kind of item: primitives of each size,
// a counted array, references typed and untyped. They own nothing they refer
// to; the stream's list of made objects is what frees them.
class FuzzNode : public FXObject {
    FXDECLARE(FuzzNode)
public:
    FXuint value = 0;
    FXObject* left = NULL;
    FXObject* right = NULL;
    void save(FXStream& store) const override { store << value << left << right; }
    void load(FXStream& store) override { store >> value >> left >> right; }
};

class FuzzLeaf : public FXObject {
    FXDECLARE(FuzzLeaf)
public:
    FXuchar flag = 0;
    FXshort small = 0;
    FXlong big = 0;
    FXdouble real = 0;
    FXushort count = 0;
    FXushort text[32] = {};
    FuzzNode* owner = NULL;
    void save(FXStream& store) const override {
        store << flag << small << big << real << count;
        store.save(text, count);
        store << owner;
    }
    void load(FXStream& store) override {
        store >> flag >> small >> big >> real >> count;
        if (count > 32) {
            store.setError(FXStreamFormat);
            count = 0;
        }
        store.load(text, count);
        store >> owner;
    }
};

class FuzzAbstract : public FXObject {
    FXDECLARE_ABSTRACT(FuzzAbstract)
};

}  // namespace
FXIMPLEMENT(FuzzNode, FXObject, NULL, 0)
FXIMPLEMENT(FuzzLeaf, FXObject, NULL, 0)
FXIMPLEMENT_ABSTRACT(FuzzAbstract, FXObject, NULL, 0)

namespace {

// The objects of the toolkit's own classes a stream makes refer to one
// another as windows, items and their owners do, and their deletion follows
// those links (a window unlinks itself from its parent and siblings and
// deletes its accelerator table, a composite deletes its children): only a
// graph their own save wrote is deleted soundly, in the order its owner
// knows. Fuzzed links are no such graph, so those objects are kept here,
// where the leak check sees them reachable, and only the objects of the
// classes above, which own nothing, and plain objects are deleted.
std::vector<FXObject*>& kept_objects() {
    static auto* kept = new std::vector<FXObject*>;  // outlives the exit's leak check
    return *kept;
}

bool owns_nothing(const FXObject* o) {
    const FXMetaClass* mc = o->getMetaClass();
    return mc == &FuzzNode::metaClass || mc == &FuzzLeaf::metaClass || mc == &FXObject::metaClass;
}

class FuzzStream : public FXMemoryStream {
public:
    ~FuzzStream() override {
        for (FXObject* o : objects) {
            if (owns_nothing(o))
                delete o;
            else
                kept_objects().push_back(o);
        }
        close();
    }
};

}  // namespace

std::size_t fuzz_object_stream(const std::uint8_t* data, std::size_t size) {
    if (size > 0xFFFFFFFFu) return 0;
    // An exact heap copy: a read past the input is a read past the block.
    std::unique_ptr<FXuchar[]> copy(new FXuchar[size ? size : 1]);
    if (size) std::memcpy(copy.get(), data, size);
    FuzzStream s;
    s.open(copy.get(), static_cast<FXuint>(size), FXStreamLoad);
    s.swapBytes(size && (data[0] & 0x80) == 0x80 && (data[size - 1] & 1));
    std::size_t loaded = 0;
    for (int i = 0; i < 64 && s.status() == FXStreamOK && s.position() < size; ++i) {
        FXObject* obj = NULL;
        s.loadObject(obj);
        if (s.status() != FXStreamOK) break;
        if (obj) (void)obj->getClassName();
        ++loaded;
    }
    return loaded;
}

void fuzz_object_stream_seed(std::uint8_t** data, std::size_t* size) {
    FuzzNode a, b;
    FuzzLeaf leaf;
    FXObject plain;
    a.value = 1;
    a.left = &b;
    a.right = &leaf;
    b.value = 2;
    b.left = &a;
    b.right = &plain;
    leaf.flag = 1;
    leaf.small = -3;
    leaf.big = -1234567890123;
    leaf.real = 0.5;
    leaf.count = 5;
    std::memcpy(leaf.text, u"hello", 10);
    leaf.owner = &b;
    FXMemoryStream s;
    s.open(NULL, FXStreamSave);
    s << &a << &leaf << static_cast<FXObject*>(NULL) << &plain;
    FXuchar* out = NULL;
    FXuint n = 0;
    s.takeBuffer(out, n);
    s.close();
    *data = out;
    *size = n;
}
