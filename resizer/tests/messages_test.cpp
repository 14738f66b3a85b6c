/*
 * Pins down the engine's message records, its error classes and the new-handler guard. Codes are
 * looked up through the list of user messages and one by one over the whole byte range. Texts are
 * compared by content and records by address, since only the address tells two records with equal
 * text apart. The last test changes the process-wide new-handler and sets it to null when it ends.
 */
#include "resizer/library/messages.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>

#include "resizer/library/error.h"
#include "resizer/generic/memory_guard.h"

namespace resizer {
namespace {

TEST(EngineMessageTest, UserMessagesByCode) {
    const std::map<int, std::string> expected = {
        {2, "Not enough memory"},
        {3, "Read error"},
        {4, "Write error"},
        {5, "Invalid format"},
        {6, "Invalid partition size"},
        {7, "Format impossible"},
        {8, "Resize impossible"},
        {9, "Unable to set volume label"},
        {10, "Unsupported FS version"},
        {11, "FAT corrupted"},
        {14, "Directory corrupted"},
        {15, "Invalid file size"},
        {17, "Group descriptor corrupted"},
        {18, "I-node corrupted"},
        {19, "Inconsistent link count"},
        {20, "Invalid block list"},
        {22, "Block bitmap corrupted"},
        {23, "I-node bitmap corrupted"},
        {24, "MFT bitmap corrupted"},
        {25, "File record corrupted"},
        {26, "Invalid file reference"},
        {27, "Attribute list corrupted"},
        {28, "Runlist corrupted"},
        {29, "Node corrupted"},
        {30, "Journal contains unfinished transactions"},
        {31, "Unsupported image version"},
        {32, "Image corrupted"},
        {33, "Unable to create volume snapshot"},
        {34, "Operation canceled by user"},
    };
    // Collecting the list into a map and comparing whole maps catches a missing or an extra code
    // as well as a wrong text.
    std::map<int, std::string> table;
    for (const EngineMessage* m : UserMessages()) table[m->code] = m->text;
    EXPECT_EQ(table, expected);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 0; code < 256; ++code) {
        const EngineMessage* m = MessageForCode(static_cast<std::uint8_t>(code));
        // Code 1 is absent from the user list but still has a record, with one general text for
        // the internal errors that share the code.
        if (code == 1) {
            ASSERT_NE(m, nullptr);
            EXPECT_STREQ(m->text, "Internal error: unhandled exception");
        } else if (expected.count(code)) {
            ASSERT_NE(m, nullptr) << code;
            EXPECT_EQ(m->text, expected.at(code));
        } else {
            EXPECT_EQ(m, nullptr) << code;  // 12, 13, 16, 21 and beyond 34
        }
    }
}

TEST(EngineMessageTest, InternalTextsNameTheUnitWithTheBuildSeparator) {
    // The inner parentheses keep the commas of the template arguments from splitting the macro's
    // arguments. The separator takes the place of the slash in the unit name but leaves the rest
    // of the text alone.
    EXPECT_STREQ((InternalText<"invalid partition information", "generic/fs", '/'>()),
                 "Internal error: invalid partition information in generic/fs");
    EXPECT_STREQ((InternalText<"invalid partition information", "generic/fs", '\\'>()),
                 "Internal error: invalid partition information in generic\\fs");
    EXPECT_STREQ(msg::SectorSizeMismatch.text, "Internal error: sector size does not match in generic/fs");
    EXPECT_STREQ(msg::UnexpectedResizeRequired.text,
                 "Internal error: unexpected ResizeRequired exception in generic/iface");
    EXPECT_STREQ(msg::NoFsInvalidPartitionInfo.text,
                 "Internal error: invalid partition information in fsnone/fs_none");
    for (const EngineMessage* m : {&msg::ReadOutsidePartition, &msg::InvalidBitmapSize, &msg::ArrayGetIndex,
                                   &msg::BitmapIndex, &msg::SnapshotNotSupported})
        EXPECT_EQ(m->code, 1);
}

TEST(EngineMessageTest, CancelAndMemoryRecordsAreSingleObjects) {
    // The entry recognises a cancel by the record's address.
    EXPECT_EQ(MessageForCode(34), &msg::Canceled);
    EXPECT_EQ(MessageForCode(2), &msg::NotEnoughMemory);
    EXPECT_NE(&msg::NotEnoughMemory, &msg::ArrayTooLarge);
    EXPECT_STREQ(msg::NotEnoughMemory.text, msg::ArrayTooLarge.text);
}

TEST(ErrorTest, SubclassesKeepTheirTypeThroughRethrow) {
    // The bare throw passes on the original object. Throwing the caught reference by name would
    // copy it as a plain Error, and the outer handler for InvalidFileSystem would not match.
    try {
        try {
            throw InvalidFileSystem();
        } catch (const Error&) {
            throw;
        }
    } catch (const InvalidFileSystem& e) {
        EXPECT_EQ(e.code(), 5);
    }
    ErrorInSuperblock sb(&msg::UnsupportedVersion);
    EXPECT_EQ(sb.kind, 0);
    EXPECT_EQ(ResizeRequired().message(), &msg::ResizeImpossible);
}

// A detailed message keeps its base's code, says more, and is one record
// per text for as long as the process runs.
TEST(EngineMessageTest, DetailedMessagesKeepTheCodeAndStay) {
    const EngineMessage* a = DetailedMessage(msg::UnsupportedVersion, "extent flex_bg");
    const EngineMessage* b = DetailedMessage(msg::UnsupportedVersion, "dir_index");
    EXPECT_EQ(a->code, msg::UnsupportedVersion.code);
    EXPECT_STREQ(a->text, "Unsupported FS version: extent flex_bg");
    EXPECT_STREQ(b->text, "Unsupported FS version: dir_index");
    EXPECT_NE(a, b);
    EXPECT_EQ(DetailedMessage(msg::UnsupportedVersion, "extent flex_bg"), a);
    // The details "0" to "99" ask for many more records; a must still point at its own text
    // afterwards, however the storage grows.
    for (int i = 0; i < 100; ++i) DetailedMessage(msg::InvalidFormat, std::to_string(i));
    EXPECT_STREQ(a->text, "Unsupported FS version: extent flex_bg");
}

void OtherHandler() { throw std::runtime_error("other"); }

TEST(OutOfMemoryGuardTest, HandlerThrowsEngineErrorAndIsPutBack) {
    // Installed first so that there is a known, non-null handler to find again. If the guard left
    // it in place, the call below would throw a std::runtime_error, which the handler for Error
    // does not catch.
    std::set_new_handler(&OtherHandler);
    {
        OutOfMemoryGuard guard;
        // ASan's allocator never calls the handler on failure: call it.
        try {
            std::get_new_handler()();
            FAIL();
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), &msg::NotEnoughMemory);
        }
    }
    EXPECT_EQ(std::get_new_handler(), &OtherHandler);
    try {
        // This guard is left by an exception, so its destructor runs during unwinding and must
        // restore the handler there too.
        OutOfMemoryGuard guard;
        throw Error(&msg::ReadError);
    } catch (const Error&) {
    }
    EXPECT_EQ(std::get_new_handler(), &OtherHandler);
    std::set_new_handler(nullptr);
}

}  // namespace
}  // namespace resizer
