// Object references in streams: the written form, shared objects and
// cycles, and the loads a stream refuses.
#include "toolkit/FXObject.h"
#include "toolkit/tests/stream_support.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

using stream_test::bytes;
using stream_test::hex;
using stream_test::LoadStream;
using stream_test::saved;

namespace {

// A value and two references it does not own.
class TkNode : public FXObject {
    FXDECLARE(TkNode)
public:
    FXuint value = 0;
    FXObject* left = NULL;
    FXObject* right = NULL;
    // Writes no base part, so a node is its header, the value and two references. A reference met
    // for the first time writes that whole object in place, so a save runs depth first and left is
    // finished before right starts.
    void save(FXStream& store) const override {
        store << value;
        store << left;
        store << right;
    }
    // Must read in the order save wrote. Reading left can load a whole subtree before right is
    // reached.
    void load(FXStream& store) override {
        store >> value;
        store >> left;
        store >> right;
    }
};

class TkNoFactory : public FXObject {
    FXDECLARE_ABSTRACT(TkNoFactory)
};

// Refers to a TkNode by its type.
class TkHolder : public FXObject {
    FXDECLARE(TkHolder)
public:
    // The typed pointer makes the load check the class: a plain FXObject in this place is refused
    // with FXStreamFormat.
    TkNode* node = NULL;
    void save(FXStream& store) const override { store << node; }
    void load(FXStream& store) override { store >> node; }
};

}  // namespace
// The class name is what a stream carries and a load looks up, so renaming a class here changes
// the expected bytes and lengths below.
FXIMPLEMENT(TkNode, FXObject, NULL, 0)
FXIMPLEMENT_ABSTRACT(TkNoFactory, FXObject, NULL, 0)
FXIMPLEMENT(TkHolder, FXObject, NULL, 0)

namespace {

// Low byte first whatever the host: 0x80000001 becomes 01 00 00 80.
bytes word(FXuint v) { return {FXuchar(v), FXuchar(v >> 8), FXuchar(v >> 16), FXuchar(v >> 24)}; }

// A new-object header: name length with the zero, escape 0, name, zero.
bytes header(const std::string& name, FXuint length, FXuint escape = 0) {
    // The length is given, not counted from name, so that a case can state a wrong one. A true one
    // is the letters plus the zero: TkNode has 6, so 7.
    bytes b = word(length);
    bytes e = word(escape);
    b.insert(b.end(), e.begin(), e.end());
    b.insert(b.end(), name.begin(), name.end());
    b.push_back(0);
    return b;
}

bytes cat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(ObjectStream, WrittenForm) {
    FXObject a, b;
    bytes got = saved([&](FXStream& s) {
        // Objects are numbered from 0 as they are first written, and NULL is a zero word that
        // takes no number. So a is 0 and b is 1, and a repeat is 0x80000000 plus the number.
        s.saveObject(NULL);
        s.saveObject(&a);
        s.saveObject(&a);
        s.saveObject(&b);
        s.saveObject(&b);
        s.saveObject(&a);
    });
    const bytes fxobject = {0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'F',
                            'X',  'O',  'b',  'j',  'e',  'c',  't',  0x00};
    EXPECT_EQ(hex(got), hex(cat({{0, 0, 0, 0},
                                 fxobject,
                                 {0x00, 0x00, 0x00, 0x80},
                                 fxobject,
                                 {0x01, 0x00, 0x00, 0x80},
                                 {0x00, 0x00, 0x00, 0x80}})));

    // Swapped streams swap the words but not the name.
    bytes big = saved([&](FXStream& s) { s.saveObject(&a); }, true);
    EXPECT_EQ(hex(big), hex(cat({{0, 0, 0, 9}, {0, 0, 0, 0}, {'F', 'X', 'O', 'b', 'j', 'e', 'c', 't', 0}})));

    // The object's own save follows its header.
    TkNode n;
    n.value = 0x0A0B0C0D;
    EXPECT_EQ(hex(saved([&](FXStream& s) { s << &n; })),
              hex(cat({header("TkNode", 7), {0x0d, 0x0c, 0x0b, 0x0a}, word(0), word(0)})));
}

TEST(ObjectStream, ContainerIsNumberZero) {
    FXObject doc, other;
    // The object given to the constructor holds number 0 before anything is written, so even its
    // first save is a back-reference, and other becomes number 1.
    FXMemoryStream s(&doc);
    s.open(NULL, FXStreamSave);
    s.saveObject(&doc);
    s.saveObject(&other);
    s.saveObject(&other);
    FXuchar* data = NULL;
    FXuint size = 0;
    // The buffer passes to the caller, who must release it with free; the bytes are copied out
    // first.
    s.takeBuffer(data, size);
    bytes got(data, data + size);
    std::free(data);
    EXPECT_EQ(hex(got), hex(cat({word(0x80000000), header("FXObject", 9), word(0x80000001)})));
}

TEST(ObjectStream, SharingAndCyclesLoadBack) {
    // a -> b and a -> shared; b -> a (a cycle) and b -> shared.
    TkNode a, b, shared;
    a.value = 1;
    b.value = 2;
    shared.value = 3;
    a.left = &b;
    a.right = &shared;
    b.left = &a;
    b.right = &shared;
    FXStreamStatus status = FXStreamFailure;
    bytes stream = saved([&](FXStream& s) { s << &a; }, false, &status);
    ASSERT_EQ(status, FXStreamOK);
    // a #0, b #1 refers back to #0, shared #2, then a's second reference.
    EXPECT_EQ(hex(stream),
              hex(cat({header("TkNode", 7), word(1), header("TkNode", 7), word(2), word(0x80000000),
                       header("TkNode", 7), word(3), word(0), word(0), word(0x80000002)})));

    LoadStream in(stream);
    TkNode* a2 = NULL;
    in >> a2;
    ASSERT_EQ(in.status(), FXStreamOK);
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(in.made(), 3u);
    auto* b2 = dynamic_cast<TkNode*>(a2->left);
    auto* s2 = dynamic_cast<TkNode*>(a2->right);
    ASSERT_TRUE(b2 && s2);
    EXPECT_EQ(a2->value, 1u);
    EXPECT_EQ(b2->value, 2u);
    EXPECT_EQ(s2->value, 3u);
    // b2 reads this reference while a2 is still loading, so an object must get its number before
    // its own load runs.
    EXPECT_EQ(b2->left, a2);
    EXPECT_EQ(b2->right, s2);
    EXPECT_EQ(s2->left, nullptr);
    EXPECT_EQ(in.position(), stream.size());
}

TEST(ObjectStream, RefusedLoads) {
    // Stops where the left reference is due; the cases that use it add left and right. The node
    // itself is number 0, so 0x80000001 names an object that does not exist yet.
    const bytes node = cat({header("TkNode", 7), word(5)});
    struct {
        const char* what;
        bytes stream;
        FXStreamStatus status;
    } cases[] = {
        {"unknown class", header("TkNoSuchClass", 14), FXStreamUnknown},
        {"name differing in case", header("fxobject", 9), FXStreamUnknown},
        {"class without a factory", header("TkNoFactory", 12), FXStreamUnknown},
        {"empty name", header("", 1), FXStreamFormat},
        {"name length above 256", cat({word(257), word(0), bytes(257, 'A')}), FXStreamFormat},
        {"huge name length", cat({word(0x7FFFFFFF), word(0)}), FXStreamFormat},
        {"escape word not 0", header("FXObject", 9, 1), FXStreamFormat},
        {"escape word high", header("FXObject", 9, 0x80000000), FXStreamFormat},
        {"name without its zero", cat({word(9), word(0), {'F', 'X', 'O', 'b', 'j', 'e', 'c', 't', 'X'}}),
         FXStreamFormat},
        {"zero inside the name", cat({word(9), word(0), {'F', 'X', 0, 'b', 'j', 'e', 'c', 't', 0}}),
         FXStreamFormat},
        {"length short of the name", cat({word(4), word(0), {'F', 'X', 'O', 'b', 'j', 'e', 'c', 't', 0}}),
         FXStreamFormat},
        {"back-reference first", word(0x80000000), FXStreamFormat},
        {"back-reference not yet read", cat({node, word(0x80000001), word(0)}), FXStreamFormat},
        {"back-reference far ahead", cat({node, word(0xFFFFFFFF), word(0)}), FXStreamFormat},
        {"a node where a TkNode is due", cat({header("TkHolder", 9), header("FXObject", 9)}), FXStreamFormat},
        {"nothing", {}, FXStreamEnd},
        {"name cut", cat({word(9), word(0), {'F', 'X'}}), FXStreamEnd},
    };
    for (const auto& c : cases) {
        LoadStream in(c.stream);
        FXObject before;
        FXObject* obj = &before;  // not left as it was
        in.loadObject(obj);
        // NULL is expected even where a node had been made before the error.
        EXPECT_EQ(obj, nullptr) << c.what;
        EXPECT_EQ(in.status(), c.status) << c.what;
    }
}

TEST(ObjectStream, StreamCutAnywhere) {
    TkNode a, b;
    a.value = 1;
    a.left = &b;
    a.right = &b;
    b.left = &a;
    const bytes whole = saved([&](FXStream& s) { s << &a; });
    // The stream is 50 bytes: 19 for each of the two headers with its value, and 12 for two
    // back-references and a NULL. Every shorter prefix must report the end, wherever the cut
    // falls, and none a format error.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        LoadStream in(bytes(whole.begin(), whole.begin() + cut));
        TkNode* back = &a;
        in >> back;
        EXPECT_EQ(back, nullptr) << "cut at " << cut;
        EXPECT_EQ(in.status(), FXStreamEnd) << "cut at " << cut;
    }
}

TEST(ObjectStream, NestingIsBounded) {
    // Each node's left reference is a new node: a chain far deeper than any
    // object tree, refused before it exhausts the stack.
    bytes deep;
    // The next header stands where this node's left reference is due, so each node nests in the
    // one before and no right reference is ever reached.
    for (int i = 0; i < 5000; ++i) {
        bytes n = cat({header("TkNode", 7), word(i)});
        deep.insert(deep.end(), n.begin(), n.end());
    }
    LoadStream in(deep);
    FXObject* obj = NULL;
    in.loadObject(obj);
    EXPECT_EQ(obj, nullptr);
    EXPECT_EQ(in.status(), FXStreamFormat);
    // Node 1001 is refused with bytes still left, hence a format error and not the end.
    EXPECT_EQ(in.made(), 1000u);

    // A chain of ordinary depth loads.
    TkNode nodes[50];
    // Stops one short, so the last node keeps a NULL left and 50 nodes have 49 links.
    for (int i = 0; i + 1 < 50; ++i) nodes[i].left = &nodes[i + 1];
    LoadStream ok(saved([&](FXStream& s) { s << &nodes[0]; }));
    TkNode* first = NULL;
    ok >> first;
    EXPECT_EQ(ok.status(), FXStreamOK);
    EXPECT_EQ(ok.made(), 50u);
}

}  // namespace
