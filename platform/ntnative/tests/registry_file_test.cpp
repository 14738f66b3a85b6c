// The registry file: the calls' changes as text, and every value shape
// surviving a write and a read.

#include "platform/ntnative/registry_store.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace ntnative;

namespace {

// An ASSERT in a helper leaves the helper and not the test, so after a failed set the test goes on
// and the comparison of the file fails as well.
void set(HANDLE key, const std::u16string& name, ULONG type, const std::vector<std::uint8_t>& data) {
    counted_name n(name);
    ASSERT_EQ(ZwSetValueKey(key, &n.counted, 0, type, data.data(), static_cast<ULONG>(data.size())), 0);
}

// Gives the bytes of the text with the low byte first, as the registry stores strings: "A" becomes
// 41 00. No terminator is added, so callers put it into the text when they want one.
std::vector<std::uint8_t> utf16(const std::u16string& text) {
    std::vector<std::uint8_t> out;
    for (char16_t c : text) {
        out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return out;
}

// Serves both as the starting file and as the beginning of the expected one, which shows that a
// key the test does not touch is written back unchanged.
const char* const memory_key =
    "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager\\Memory Management]\n"
    "QuenmarDisablePagingExecutive = dword:0x00000001\n";

TEST(NtNativeRegistry, CallsWriteTheFileByteForByte) {
    test_root root;
    root.write("registry.txt", memory_key);
    stop();
    options o;
    o.root = root.path("");
    ASSERT_TRUE(start(o));

    counted_name key(u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager");
    HANDLE k;
    ULONG disposition = 0;
    ASSERT_EQ(ZwCreateKey(&k, KEY_ALL_ACCESS, &key.attributes, 0, nullptr, 0, &disposition), 0);
    EXPECT_EQ(disposition, 2u);  // it exists as the parent of the key below it
    set(k, u"BootExecute", REG_MULTI_SZ, utf16(std::u16string(u"autocheck autochk *\0bootstep\0\0", 30)));
    set(k, u"Count", REG_DWORD, {2, 0, 0, 0});
    set(k, u"Title", REG_SZ, utf16(std::u16string(u"Quenmar \"x\"\0", 12)));
    set(k, u"Blob", REG_BINARY, {0x01, 0xFF});
    set(k, u"Odd", REG_SZ, {0x41, 0x00, 0x42});  // no terminator: kept as bytes
    set(k, u"count", REG_DWORD, {3, 0, 0, 0});   // one value, first spelling kept
    set(k, u"Gone", REG_DWORD, {1, 0, 0, 0});
    EXPECT_EQ(ZwFlushKey(k), 0);
    // The key and the value are spelled in another case than when they were set. The second call
    // uses the first spelling and finds nothing, so this one did delete the value.
    EXPECT_EQ(RtlDeleteRegistryValue(
                  RTL_REGISTRY_ABSOLUTE,
                  u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\session manager", u"GONE"),
              0);
    EXPECT_EQ(RtlDeleteRegistryValue(
                  RTL_REGISTRY_ABSOLUTE,
                  u"\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager", u"Gone"),
              STATUS_OBJECT_NAME_NOT_FOUND);
    ZwClose(k);

    // Values keep the order in which they were first set, so Count stays second although it was
    // set again later, now with 3. Strings lose their terminator in the text; the odd one is
    // written as hex with its type number, REG_SZ being 1, so that its three bytes are kept.
    const std::string expected =
        std::string(memory_key) +
        "\n"
        "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager]\n"
        "BootExecute = multi_sz:\"autocheck autochk *\",\"bootstep\"\n"
        "Count = dword:0x00000003\n"
        "Title = sz:\"Quenmar \\\"x\\\"\"\n"
        "Blob = binary:01 ff\n"
        "Odd = hex(1):41 00 42\n";
    EXPECT_EQ(root.read("registry.txt"), expected);

    // A new start reads the same values back.
    stop();
    ASSERT_TRUE(start(o));
    HANDLE again;
    ASSERT_EQ(ZwOpenKey(&again, KEY_READ, &key.attributes), 0);
    counted_name odd(u"ODD");
    unsigned char buffer[32];
    ULONG length = 0;
    ASSERT_EQ(
        ZwQueryValueKey(again, &odd.counted, KeyValuePartialInformation, buffer, sizeof buffer, &length), 0);
    KEY_VALUE_PARTIAL_INFORMATION header;
    // Copies the fixed fields out of the byte buffer, which need not be aligned for the structure.
    std::memcpy(&header, buffer, offsetof(KEY_VALUE_PARTIAL_INFORMATION, Data));
    EXPECT_EQ(header.Type, REG_SZ);
    // Still three bytes: neither writing nor reading padded the odd string or added a terminator.
    EXPECT_EQ(header.DataLength, 3u);
    // A key opened for reading cannot set values.
    counted_name name(u"x");
    EXPECT_EQ(ZwSetValueKey(again, &name.counted, 0, REG_DWORD, buffer, 4), STATUS_ACCESS_DENIED);
    ZwClose(again);
}

TEST(NtNativeRegistry, KeysNeedTheirParent) {
    test_root root;
    counted_name orphan(u"\\Registry\\Machine\\Nowhere\\Key");
    HANDLE k;
    // Creating makes the last part of the path and no parents, so a missing Nowhere fails the
    // call. The check at the end shows that a failed create does not write the file.
    EXPECT_EQ(ZwCreateKey(&k, KEY_ALL_ACCESS, &orphan.attributes, 0, nullptr, 0, nullptr),
              STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(ZwOpenKey(&k, KEY_READ, &orphan.attributes), STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_FALSE(root.exists("registry.txt"));
}

TEST(NtNativeRegistry, UnwritableFileFailsTheChange) {
    test_root root;
    // A directory where the file's temporary copy would go.
    std::filesystem::create_directory(root.path("registry.txt.new"));
    counted_name key(u"\\Registry\\Machine\\Software");
    HANDLE k;
    // The change is written to registry.txt.new first, and the directory of that name makes this
    // fail. The call has to report it, not succeed with a key that is not in the file.
    EXPECT_EQ(ZwCreateKey(&k, KEY_ALL_ACCESS, &key.attributes, 0, nullptr, 0, nullptr),
              nt_status(0xC000014D));
    EXPECT_FALSE(root.exists("registry.txt"));
}

// Works on the store directly, without the native calls: the values are written as text, parsed
// into a second store and compared.
TEST(NtNativeRegistry, EveryValueShapeSurvivesTheText) {
    struct shape {
        const char16_t* name;
        ULONG type;
        std::vector<std::uint8_t> data;
    };
    // The strings are built with explicit lengths because a plain literal would end at its first
    // null. The characters outside the basic plane count twice: "%x%", the accented letter, the
    // surrogate pair and the null make 3 + 1 + 2 + 1 = 7. The other entries pick names that look
    // like syntax and data that does not fit its type, such as a dword of three bytes.
    const std::vector<shape> shapes = {
        {u"", REG_SZ, utf16(std::u16string(u"default\0", 8))},
        {u"with = sign", REG_DWORD, {1, 2, 3, 4}},
        {u" padded ", REG_DWORD, {1, 2, 3}},
        {u"@", REG_BINARY, {}},
        {u"caf\u00e9 \U0001F600", REG_EXPAND_SZ, utf16(std::u16string(u"%x%\u00e9\U0001F600\0", 7))},
        {u"ctl", REG_SZ, utf16(std::u16string(u"a\tb\\c\0", 7))},
        {u"lone surrogate", REG_SZ, utf16(std::u16string(u"\xD800x\0", 3))},
        {u"inner zero", REG_SZ, utf16(std::u16string(u"a\0b\0", 4))},
        {u"empty multi", REG_MULTI_SZ, {0, 0}},
        {u"bad multi", REG_MULTI_SZ, utf16(std::u16string(u"a\0\0b\0\0", 6))},
        {u"qword", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
    };
    registry_store store;
    registry_key* key = store.create(u"\\Registry\\Machine\\Shapes");
    ASSERT_NE(key, nullptr);
    for (const shape& s : shapes)
        registry_store::set_value(*key, s.name, s.type, s.data.data(), s.data.size());
    registry_store again;
    ASSERT_TRUE(again.parse(store.text())) << store.text();
    // Equal texts alone would not be enough, since something lost in writing would be missing from
    // both. The loop below therefore compares with the original values.
    EXPECT_EQ(again.text(), store.text());
    registry_key* read = again.find(u"\\REGISTRY\\machine\\shapes");
    ASSERT_NE(read, nullptr);
    // Has to stop the test on a mismatch, because the loop indexes both lists by the same
    // position. It also relies on the values keeping their order.
    ASSERT_EQ(read->values.size(), shapes.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        EXPECT_EQ(read->values[i].name, shapes[i].name) << i;
        EXPECT_EQ(read->values[i].type, shapes[i].type) << i;
        EXPECT_EQ(read->values[i].data, shapes[i].data) << i;
    }
}

TEST(NtNativeRegistry, MalformedTextIsRefusedWithItsLine) {
    // The cases are a value before any key, a missing equals sign, an unclosed quote, a type that
    // is no hexadecimal number, and a dword of 2^32, one more than 32 bits can hold.
    for (const char* text :
         {"Value = dword:1\n", "[\\Registry\\Machine\\A]\nValue dword:1\n",
          "[\\Registry\\Machine\\A]\nValue = sz:\"open\n", "[\\Registry\\Machine\\A]\nV = hex(zz):00\n",
          "[\\Registry\\Machine\\A]\n\nV = dword:0x100000000\n"}) {
        registry_store store;
        int line = 0;
        EXPECT_FALSE(store.parse(text, &line)) << text;
        // Line numbers start at 1, so the preset 0 would reveal a refusal that did not set the
        // line.
        EXPECT_GT(line, 0) << text;
    }
}

}  // namespace
