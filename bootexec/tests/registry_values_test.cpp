// Registry values through the support layer, judged by the registry file.

#include "bootexec/support/registry_values.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ntnative;

namespace {

// Writes a registry file into a test root, calls the support layer's read, write and delete
// functions on it, and checks the returned status, the output variable and, at the end, the file
// itself. The registry_root or test_root object has to exist before the first call, since it
// supplies the registry being read. The constants split a key path into a root that ends in a
// backslash and a relative part, as the functions take them.
const char* const machine = "\\Registry\\Machine\\";
const char* const memory_management =
    "System\\CurrentControlSet\\Control\\Session Manager\\Memory Management";
const char* const saved_paging = "QuenmarDisablePagingExecutive";

std::string memory_key(const std::string& value_line) {
    return "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager\\Memory Management]\n" +
           value_line + "\n";
}

TEST(SupportRegistry, ReadsOnlyTheNamedTypeAndLength) {
    struct row {
        const char* name;
        const char* stored;
        NTSTATUS status;
        ULONG value;
    };
    // The type is compared before the length: two bytes of type binary give a type mismatch, while
    // the same two bytes as hex(4) give a length mismatch. Data that is too long has two outcomes,
    // a length mismatch at six bytes and a buffer overflow at eleven, so a caller must treat both
    // as failure.
    const row rows[] = {
        {"a dword", "QuenmarDisablePagingExecutive = dword:0x00000001", STATUS_SUCCESS, 1},
        {"a text of the same length", "QuenmarDisablePagingExecutive = sz:\"1\"", STATUS_OBJECT_TYPE_MISMATCH,
         0xDEADBEEF},
        {"two bytes", "QuenmarDisablePagingExecutive = binary:01 00", STATUS_OBJECT_TYPE_MISMATCH,
         0xDEADBEEF},
        {"two bytes of the type", "QuenmarDisablePagingExecutive = hex(4):01 00", STATUS_INFO_LENGTH_MISMATCH,
         0xDEADBEEF},
        {"six bytes of the type", "QuenmarDisablePagingExecutive = hex(4):01 00 00 00 00 00",
         STATUS_INFO_LENGTH_MISMATCH, 0xDEADBEEF},
        {"far too long", "QuenmarDisablePagingExecutive = hex(4):01 00 00 00 00 00 00 00 00 00 00",
         STATUS_BUFFER_OVERFLOW, 0xDEADBEEF},
        {"missing", "Other = dword:0x00000001", STATUS_OBJECT_NAME_NOT_FOUND, 0xDEADBEEF},
    };
    for (const row& r : rows) {
        registry_root registry(memory_key(r.stored));
        // The marker shows that a failed read leaves the caller's variable as it was; just the
        // valid dword replaces it, with 1.
        ULONG out = 0xDEADBEEF;
        EXPECT_EQ(registry_read_value(machine, memory_management, saved_paging, REG_DWORD, &out, sizeof out),
                  r.status)
            << r.name;
        EXPECT_EQ(out, r.value) << r.name;
    }
}

TEST(SupportRegistry, MissingKeyFailsToRead) {
    test_root root;
    ULONG out = 7;
    EXPECT_EQ(registry_read_value(machine, "Software\\Nothing", "x", REG_DWORD, &out, sizeof out),
              STATUS_OBJECT_NAME_NOT_FOUND);
    EXPECT_EQ(out, 7u);
}

TEST(SupportRegistry, WriteCreatesTheKeyAndDeleteRemovesTheValue) {
    registry_root registry(memory_key("QuenmarDisablePagingExecutive = dword:0x00000001"));
    ULONG saved = 0;
    ASSERT_EQ(registry_read_value(machine, memory_management, saved_paging, REG_DWORD, &saved, sizeof saved),
              0);
    // The key "...\Session Manager\Memory Management\Restored" is missing.
    std::string restored = std::string(memory_management) + "\\Restored";
    ASSERT_EQ(registry_write_value(machine, restored.c_str(), "DisablePagingExecutive", REG_DWORD, &saved,
                                   sizeof saved),
              0);
    ASSERT_EQ(registry_delete_value(machine, memory_management, saved_paging), 0);
    EXPECT_EQ(registry_delete_value(machine, memory_management, saved_paging), STATUS_OBJECT_NAME_NOT_FOUND);
    // Deleting the last value leaves the key's own section in place but empty, and the new key
    // follows after a blank line.
    EXPECT_EQ(
        registry.root.read("registry.txt"),
        "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager\\Memory Management]\n"
        "\n"
        "[\\Registry\\Machine\\System\\CurrentControlSet\\Control\\Session Manager\\Memory "
        "Management\\Restored]\n"
        "DisablePagingExecutive = dword:0x00000001\n");
}

}  // namespace
