// The message catalogue, the ".nam" overrides and the format renderer.

#include "bootexec/messages/message_catalogue.h"
#include "bootexec/messages/message_format.h"
#include "files/layer/file.h"
#include "platform/ntnative/testsupport/test_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace messages_test {

namespace {

// One expected row. Its index is the key's number, so inserting or moving a message means changing
// this table at the same place.
struct catalogue_row {
    const char* key;
    // Null for a key that has no text unless an override supplies one, which isn't the same as an
    // empty text.
    const char* default_text;
};

// The catalogue as the boot screen must show it, in order.
const catalogue_row catalogue[] = {
    {"TEXT_ERROR_FDISK_1", "ERROR: Unable to %s disk %u"},
    {"TEXT_ERROR_FDISK_1_READ", "read"},
    {"TEXT_ERROR_FDISK_1_WRITE", "write"},
    {"TEXT_ERROR_FDISK_1_SYNC", "sync"},
    {"TEXT_ERROR_FDISK_1_OPERATE", "operate"},
    {"TEXT_ERROR_FDISK_2", " sector %lu"},
    {"TEXT_ERROR_FDISK_3", " (Retry, Ignore, ignore All) "},
    {"TEXT_ERROR_LOAD_CONSISTENCY", "ERROR: Partition configuration was changed"},
    {"TEXT_ERROR_LOAD_FILE_ERROR", "ERROR: Script file corrupted"},
    {"TEXT_ERROR_LOAD_VERSION_ERROR", "ERROR: Script file from another version"},
    {"TEXT_ERROR_LOAD_NO_DISK", "ERROR: Disk not found"},
    {"TEXT_ERROR_LOAD_NO_PARTITION", "ERROR: Partition not found"},
    {"TEXT_ERROR_LOAD_UNEXPECTED_EOF", "ERROR: Unexpected end of script file"},
    {"TEXT_ERROR_LOAD_OPEN_ERROR", "ERROR: Script file not found"},
    {"TEXT_ERROR_LOAD_INTERNAL_ERROR", "CHECK INTERNAL ERROR: %s\n"},
    {"TEXT_ERROR_LOAD_MEMORY_ERROR", "ERROR: Not enough memory"},
    {"TEXT_ERROR_LOAD_CHECK_ERROR", "CHECK ERROR: %s\n"},
    {"TEXT_ERROR_LOAD_UNKNOWN", "ERROR: Unknown error"},
    {"TEXT_ERROR_RESIZE", "OPERATION ERROR: %s"},
    {"TEXT_FS_NONE", "None"},
    {"TEXT_FS_FAT12", "FAT12"},
    {"TEXT_FS_FAT16", "FAT16"},
    {"TEXT_FS_FAT32", "FAT32"},
    {"TEXT_FS_NTFS", "NTFS"},
    {"TEXT_FS_EXT2FS", "Ext2"},
    {"TEXT_FS_EXT3FS", "Ext3"},
    {"TEXT_FS_REISERFS", "ReiserFS"},
    {"TEXT_FS_LINUXSWAP", "Linux Swap"},
    {"TEXT_GENERAL_END", "Completed"},
    {"TEXT_GENERAL_REBOOT", "Rebooting..."},
    {"TEXT_GENERAL_REBOOT_KEY", nullptr},
    {"TEXT_GENERAL_SHUTDOWN", "Press any key to shutdown your computer..."},
    {"TEXT_GENERAL_TURNOFF", "It's now safe to turn off your computer"},
    {"TEXT_OP_ACTIVE", "Setting active partition"},
    {"TEXT_OP_BACKUP_CLOSE", "Completing image creation"},
    {"TEXT_OP_BACKUP_DISK", "Saving partition structure"},
    {"TEXT_OP_BACKUP_PART", "Creating partition image"},
    {"TEXT_OP_CLEAR_DISK", "Clearing disk"},
    {"TEXT_OP_CONTEXT_CHANGE", "Changing partition parameters"},
    {"TEXT_OP_CONTEXT_CONVERT", "Converting partition"},
    {"TEXT_OP_CONTEXT_CONVERT_RESIZE", "Converting and resizing partition"},
    {"TEXT_OP_CONTEXT_MOVE", "Moving partition"},
    {"TEXT_OP_CONTEXT_MOVE_CONVERT", "Moving and converting partition"},
    {"TEXT_OP_CONTEXT_MOVE_NONE", "Moving partition sector by sector"},
    {"TEXT_OP_CONTEXT_MOVE_RESIZE", "Moving and resizing partition"},
    {"TEXT_OP_CONTEXT_RESIZE", "Resizing partition"},
    {"TEXT_OP_COPY", "Copying partition"},
    {"TEXT_OP_COPY_DISK", "Copying partition structure"},
    {"TEXT_OP_COPY_MBR", "Copying MBR"},
    {"TEXT_OP_COPY_NONE", "Copying partition sector by sector"},
    {"TEXT_OP_COPY_RESTORE", "Restoring partition"},
    {"TEXT_OP_COPY_RESTORE_DISK", "Restoring partition structure"},
    {"TEXT_OP_COPY_RESTORE_MBR", "Restoring MBR"},
    {"TEXT_OP_COPY_RESTORE_NONE", "Restoring partition sector by sector"},
    {"TEXT_OP_CREATE", "Creating partition"},
    {"TEXT_OP_DELETE", "Deleting partition"},
    {"TEXT_OP_FORMAT", "Formatting partition"},
    {"TEXT_OP_HIDDEN_HIDE", "Hiding partition"},
    {"TEXT_OP_HIDDEN_HIDE_NT", "Hiding partition for Windows NT/2000/XP"},
    {"TEXT_OP_HIDDEN_UNHIDE", "Unhiding partition"},
    {"TEXT_OP_INDEX", "Arranging partition in table"},
    {"TEXT_OP_LABEL", "Changing partition label"},
    {"TEXT_OP_LBA_OFF", "Clearing LBA types"},
    {"TEXT_OP_LBA_ON", "Setting LBA types"},
    {"TEXT_OP_LETTER", "Setting partition letter"},
    {"TEXT_OP_TYPE", "Changing partition type"},
    {"TEXT_OP_UNDELETE", "Undeleting partition"},
    {"TEXT_OP_WIPE_DISK", "Wiping disk"},
    {"TEXT_OP_WIPE_PARTITION", "Wiping partition"},
    {"TEXT_OP_WIPE_UNALLOCATED", "Wiping unallocated area"},
    {"TEXT_PARAM_TITLE1", "Operation "},
    {"TEXT_PARAM_TITLE2", " of %u\n  "},
    {"TEXT_PARAM_ARROW", " -> "},
    {"TEXT_PARAM_DISK", "  Hard disk:           "},
    {"TEXT_PARAM_LETTER", "  Drive letter:        "},
    {"TEXT_PARAM_TYPE", "  Type:                "},
    {"TEXT_PARAM_TYPE_NEW", "  New type:            "},
    {"TEXT_PARAM_FS", "  File system:         "},
    {"TEXT_PARAM_LABEL", "  Volume label:        "},
    {"TEXT_PARAM_LABEL_NEW", "  New volume label:    "},
    {"TEXT_PARAM_BEGIN", "  Beginning cylinder:  "},
    {"TEXT_PARAM_SIZE", "  Size:                "},
    {"TEXT_PARAM_CLUSTER", "  Cluster size:        "},
    {"TEXT_PARAM_BLOCK", "  Block size:          "},
    {"TEXT_PARAM_FATS", "  FATs:                "},
    {"TEXT_PARAM_INODE", "  Space per i-node:    "},
    {"TEXT_PARAM_ROOT", "  Root entries:        "},
    {"TEXT_PARAM_PASSES", "  Passes:              "},
    {"TEXT_PROGRESS_ANALYZE", "Analyzing partitions:"},
    {"TEXT_PROGRESS_COMMIT", " Current operation progress:                Total progress:"},
    {"TEXT_PROGRESS_CHECK", "Checking partitions:"},
    {"TEXT_PROGRESS_LETTERS", "Setting letters:"},
    {"TEXT_PROGRESS_LOCK", "Locking partitions:"},
    {"TEXT_PROGRESS_SYNC", "Synchronization with operating system:"},
    {"TEXT_VAR_TITLE", "Quenmar BOOTSTEP"},
    {"TEXT_VAR_SHUTDOWN", nullptr},
};

std::string text_of(message_key key) {
    const char* t = message_text(key);
    return t ? t : "<none>";
}

// Serves content byte by byte; after fail_after bytes every read fails.
class script_file : public i_file {
public:
    // Without fail_after the limit is the largest size, so the content runs out first and the file
    // just ends.
    explicit script_file(std::string content, std::size_t fail_after = std::string::npos)
        : content_(std::move(content)), fail_after_(fail_after) {}
    // Delivers at most size bytes and stops at the end of the content or at the failure limit,
    // whichever is nearer. With a limit of 42 and longer content, a first read of 100 bytes
    // succeeds with 42 and the next one sets fe_read. At the end of the content done is 0 and
    // error stays clear.
    void read(void* buffer, std::uint32_t size, std::uint32_t& done) override {
        done = 0;
        if (error) return;
        if (position_ >= fail_after_) {
            error = fe_read;
            return;
        }
        std::size_t left = content_.size() - position_;
        std::size_t n = std::min<std::size_t>({size, left, fail_after_ - position_});
        std::memcpy(buffer, content_.data() + position_, n);
        position_ += n;
        done = static_cast<std::uint32_t>(n);
    }

private:
    std::string content_;
    std::size_t fail_after_;
    std::size_t position_ = 0;
};

// Overrides live in the process, not in the fixture, so they're cleared on both sides of each
// test: before it for a known start, and after it for whatever test runs next.
class Messages : public ::testing::Test {
protected:
    void SetUp() override { clear_message_overrides(); }
    void TearDown() override { clear_message_overrides(); }
    // Feeds content to the loader through a script_file that's gone on return, so later checks see
    // only what the catalogue kept. The loader's result is passed on, but the tests here judge by
    // the texts alone.
    unsigned load(const std::string& content, std::size_t fail_after = std::string::npos) {
        script_file file(content, fail_after);
        return load_message_overrides(file);
    }
};

}  // namespace

// Walks the enumeration and the table side by side with no override in force, so message_text()
// has to fall back to the default.
TEST_F(Messages, CatalogueHoldsEveryKeyInOrderWithItsDefault) {
    // Has to be fatal: the loop indexes the table up to message_count, and a shorter table would
    // be read past its end.
    ASSERT_EQ(std::size(catalogue), std::size_t{message_count});
    for (std::uint32_t i = 0; i < message_count; ++i) {
        auto key = static_cast<message_key>(i);
        SCOPED_TRACE(catalogue[i].key);
        EXPECT_STREQ(message_name(key), catalogue[i].key);
        if (catalogue[i].default_text) {
            EXPECT_STREQ(message_default(key), catalogue[i].default_text);
            EXPECT_STREQ(message_text(key), catalogue[i].default_text);
        } else {
            EXPECT_EQ(message_default(key), nullptr);
            EXPECT_EQ(message_text(key), nullptr);
        }
        EXPECT_FALSE(message_overridden(key));
    }
    EXPECT_EQ(message_default(message_key::TEXT_GENERAL_REBOOT_KEY), nullptr);
    EXPECT_EQ(message_default(message_key::TEXT_VAR_SHUTDOWN), nullptr);
}

// Runs each small pairs file through the loader from a cleared state and checks the texts that
// result. A file that breaks off keeps the pairs completed before the break and drops the
// unfinished one.
TEST_F(Messages, OverridesFileTable) {
    struct row {
        const char* name;
        std::string content;
        // How many bytes are served before reading fails; whole for no failure.
        std::size_t fail_after;
        std::function<void()> check;
    };
    const std::size_t whole = std::string::npos;
    const std::vector<row> rows = {
        {"first_pair_wins", "TEXT_VAR_TITLE \"A\" TEXT_VAR_TITLE \"B\"", whole,
         [] { EXPECT_EQ(text_of(message_key::TEXT_VAR_TITLE), "A"); }},
        {"lower_case_and_unknown_keys_ignored", "text_var_title \"A\"\nNOSUCHKEY \"x\"\n", whole,
         [] {
             // Neither pair may take effect: the first key differs in case, the second isn't in
             // the catalogue. The loop makes sure that they changed no other key either.
             EXPECT_EQ(text_of(message_key::TEXT_VAR_TITLE), "Quenmar BOOTSTEP");
             for (std::uint32_t i = 0; i < message_count; ++i)
                 EXPECT_FALSE(message_overridden(static_cast<message_key>(i)));
         }},
        {"key_prefix_is_no_match", "TEXT_VAR_TITL \"A\" TEXT_VAR_TITLEX \"B\"", whole,
         [] { EXPECT_FALSE(message_overridden(message_key::TEXT_VAR_TITLE)); }},
        {"title_with_a_line_feed", "TEXT_VAR_TITLE \"Title\nSecond\"", whole,
         [] {
             EXPECT_EQ(text_of(message_key::TEXT_VAR_TITLE), "Title\nSecond");
             // The title has one line feed and two lines, and 1 is the value expected. new_page()
             // takes it off the rows, so a screen of 25 would leave 25 - 2 - 1 = 22.
             EXPECT_EQ(title_lines(), 1u);
         }},
        {"empty_end_text", "TEXT_GENERAL_END \"\"", whole,
         [] {
             // An empty text is a real override and hides the default "Completed".
             EXPECT_TRUE(message_overridden(message_key::TEXT_GENERAL_END));
             EXPECT_EQ(text_of(message_key::TEXT_GENERAL_END), "");
         }},
        {"empty_shutdown_text_still_a_text", "TEXT_VAR_SHUTDOWN \"\"", whole,
         [] {
             // This key's default is null, so a non-null pointer can only come from the override.
             // A failed assertion leaves just this lambda, and the remaining rows still run.
             ASSERT_NE(message_text(message_key::TEXT_VAR_SHUTDOWN), nullptr);
             EXPECT_EQ(text_of(message_key::TEXT_VAR_SHUTDOWN), "");
         }},
        {"bytes_before_the_quote_skipped", "TEXT_OP_COPY junk \"Kopie\"", whole,
         [] { EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "Kopie"); }},
        {"controls_between_pairs_and_in_texts",
         std::string("\r\n\t\x01 TEXT_OP_DELETE\x02\"L\xf6schen\t\r\n\"\x00\x20TEXT_OP_FORMAT\"F\"", 51),
         whole,
         [] {
             // The content holds a zero byte, its 33rd, between the two pairs, so the string is
             // built with its length of 51; without that it would end there and lose the second
             // pair. Control bytes outside the quotes are skipped, those inside are kept.
             EXPECT_EQ(text_of(message_key::TEXT_OP_DELETE), "L\xf6schen\t\r\n");
             EXPECT_EQ(text_of(message_key::TEXT_OP_FORMAT), "F");
         }},
        {"file_ends_inside_a_text", "TEXT_OP_COPY \"Kopie\"\nTEXT_OP_DELETE \"cut", whole,
         [] {
             EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "Kopie");
             EXPECT_FALSE(message_overridden(message_key::TEXT_OP_DELETE));
         }},
        {"file_ends_after_a_key", "TEXT_OP_COPY \"Kopie\" TEXT_OP_DELETE", whole,
         [] {
             EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "Kopie");
             // A key without a text leaves its default in force.
             EXPECT_FALSE(message_overridden(message_key::TEXT_OP_DELETE));
         }},
        {"read_error_after_two_pairs",
         "TEXT_OP_COPY \"Kopie\" TEXT_OP_DELETE \"Weg\" TEXT_OP_FORMAT \"Format\"", 42,
         [] {
             // The 42 bytes are 21 for the first pair and its space, 15 for TEXT_OP_DELETE and its
             // space, 5 for "Weg" in quotes and one more space. Both pairs are complete and the
             // third key is never served.
             EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "Kopie");
             EXPECT_EQ(text_of(message_key::TEXT_OP_DELETE), "Weg");
             EXPECT_FALSE(message_overridden(message_key::TEXT_OP_FORMAT));
         }},
        {"read_error_inside_a_text", "TEXT_OP_COPY \"Kopie\" TEXT_OP_DELETE \"Weg\"", 30,
         [] {
             // Of the 30 bytes, 21 cover the first pair and its space and 9 the start of the
             // second key, TEXT_OP_D, so the second pair never gets a text.
             EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "Kopie");
             EXPECT_FALSE(message_overridden(message_key::TEXT_OP_DELETE));
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // SetUp() clears once for the whole test, so each row must clear again: the "Kopie" left
        // by one row would otherwise satisfy the next row's check even if its own load did
        // nothing.
        clear_message_overrides();
        load(r.content, r.fail_after);
        r.check();
    }
}

TEST_F(Messages, LoadsThePairsFileBesideTheProgram) {
    ntnative::test_root root;
    load_message_overrides();  // no file: nothing changes, no error
    EXPECT_FALSE(message_overridden(message_key::TEXT_VAR_TITLE));
    root.write("dos/C/WINDOWS/system32/bootstep.nam",
               "TEXT_VAR_TITLE \"Titel\"\r\nTEXT_VAR_SHUTDOWN \"Aus\"\r\n");
    load_message_overrides();
    EXPECT_EQ(text_of(message_key::TEXT_VAR_TITLE), "Titel");
    EXPECT_EQ(text_of(message_key::TEXT_VAR_SHUTDOWN), "Aus");
    // Clearing must bring back both kinds of default, the title's text and the null of
    // TEXT_VAR_SHUTDOWN.
    clear_message_overrides();
    EXPECT_EQ(text_of(message_key::TEXT_VAR_TITLE), "Quenmar BOOTSTEP");
    EXPECT_EQ(message_text(message_key::TEXT_VAR_SHUTDOWN), nullptr);
}

// Format keys are filled by the renderer alone, so an override can neither
// read nor write memory through a conversion.
TEST_F(Messages, FormatKeysFillOnlyTheDefaultsConversions) {
    ntnative::test_root root;  // for the string conversions
    struct row {
        message_key key;
        const char* override_text;  // nullptr: the default
        // Called only after the override is in place, which is why the row holds a function and
        // not a rendered string.
        std::function<nt_string()> render;
        std::string shown;
    };
    auto fdisk1 = [] { return render_message(message_key::TEXT_ERROR_FDISK_1, "read", 1u); };
    auto fdisk2 = [] { return render_message(message_key::TEXT_ERROR_FDISK_2, 12345u); };
    auto title2 = [] { return render_message(message_key::TEXT_PARAM_TITLE2, 3u); };
    auto resize = [] { return render_message(message_key::TEXT_ERROR_RESIZE, "Read error"); };
    // The argument looks like conversions itself; a renderer that passed its result through a
    // second format step would stumble over it.
    auto check = [] { return render_message(message_key::TEXT_ERROR_LOAD_CHECK_ERROR, "%n%s"); };
    // The rows expect an override to be used when its conversions equal the default's in number,
    // order and spelling, and the default to be shown otherwise. Against " sector %lu", " Sektor
    // %lu" passes, while " %u", " %lu %lu" and a stray "%" at the end don't. "%%" isn't counted as
    // a conversion: "100%% %s" gives "100% Read error".
    const std::vector<row> rows = {
        {message_key::TEXT_ERROR_FDISK_1, nullptr, fdisk1, "ERROR: Unable to read disk 1"},
        {message_key::TEXT_ERROR_FDISK_1, "FEHLER: %s Platte %u", fdisk1, "FEHLER: read Platte 1"},
        {message_key::TEXT_ERROR_FDISK_1, "disk %u: %s", fdisk1, "ERROR: Unable to read disk 1"},
        {message_key::TEXT_ERROR_FDISK_1, "%s %u %u", fdisk1, "ERROR: Unable to read disk 1"},
        {message_key::TEXT_ERROR_FDISK_1, "%s disk", fdisk1, "ERROR: Unable to read disk 1"},
        {message_key::TEXT_ERROR_FDISK_2, nullptr, fdisk2, " sector 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " %n", fdisk2, " sector 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " %s", fdisk2, " sector 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " %lu %lu", fdisk2, " sector 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " %u", fdisk2, " sector 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " Sektor %lu", fdisk2, " Sektor 12345"},
        {message_key::TEXT_ERROR_FDISK_2, " Sektor %lu %", fdisk2, " sector 12345"},
        {message_key::TEXT_PARAM_TITLE2, " von %u\n  ", title2, " von 3\n  "},
        {message_key::TEXT_ERROR_RESIZE, "100%% %s", resize, "100% Read error"},
        {message_key::TEXT_ERROR_RESIZE, "%5s", resize, "OPERATION ERROR: Read error"},
        // An argument's own "%" signs are shown, never read.
        {message_key::TEXT_ERROR_LOAD_CHECK_ERROR, nullptr, check, "CHECK ERROR: %n%s\n"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(message_name(r.key)) + " / " + (r.override_text ? r.override_text : "-"));
        // A row with a null override_text must meet the default, not the override of the row
        // before.
        clear_message_overrides();
        if (r.override_text) {
            // Applying must succeed for each override here, even for one like " %n" that is then
            // not shown, so the fall back to the default belongs to render_message() and not to
            // this step.
            ASSERT_TRUE(apply_message_override(message_name(r.key), std::strlen(message_name(r.key)),
                                               r.override_text, std::strlen(r.override_text)));
        }
        nt_string shown = r.render();
        EXPECT_EQ(std::string(shown.ansi()), r.shown);
    }
    // A text key is no pattern: its override is shown byte for byte.
    clear_message_overrides();
    // message_text() hands this text out without filling anything in, so its conversions need no
    // match in the default.
    load("TEXT_OP_COPY \"%s%n%x\"");
    EXPECT_EQ(text_of(message_key::TEXT_OP_COPY), "%s%n%x");
}

}  // namespace messages_test
