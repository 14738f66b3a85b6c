// Volume labels written through fsctl and the engine, read back by the
// ntfs-3g tools, which also judge the volume afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "resizer/generic/iface.h"
#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/command.h"
#include "tools/testsupport/image_disk.h"
#include "tools/testsupport/temp_dir.h"
#include "tools/testsupport/tool_path.h"

namespace {

using namespace resizer;
using namespace resizer::ntfs;
using namespace ntfs_test;
using testsupport::run_command;

// Sets labels by two routes, the fsctl program with UTF-8 text and the engine's SetPartitionLabel
// with UTF-16 bytes, and lets independent tools read the result. The fixture makes a small volume
// in a temporary directory for each test. Our side opens the image only for a short scope and
// closes it before a tool runs, so the two do not work on it at once. Refusals are tested along
// with successes: the old label, or the whole image, must then be unchanged.
std::string Fsctl() { return testsupport::tool_path("fsctl"); }

class NtfsLabel : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running. The NTFS processor must
    // be registered because one test calls the engine inside this process, not through fsctl.
    void SetUp() override {
        if (geteuid() != 0 || !NtfsToolsPresent())
            GTEST_SKIP() << "needs root, /dev/fuse, mkntfs, ntfs-3g and the ntfs tools";
        if (access(Fsctl().c_str(), X_OK) != 0) GTEST_SKIP() << "fsctl is not built";
        RegisterNTFSProcessor();
        ASSERT_TRUE(MakeEmptyNtfs(image, 32u << 20, 4096));
    }

    // The directory is declared before the image path because members are initialised in that
    // order and the path is built from it.
    testsupport::temp_dir dir;
    std::string image = dir.file("vol.img");
};

TEST_F(NtfsLabel, FsctlLabelsAreReadByTheToolsAndKeepTheVolumeSound) {
    struct Case {
        std::string label;
        int status;
        std::string shown;  // by ntfslabel
    };
    const std::string thirty_two = "Zweiunddreißig Zeichen lang: 32!";
    ASSERT_EQ(thirty_two.size(), 33u);  // 32 characters, one of them two bytes long
    // The limit counts characters, not bytes: 33 bytes with one two-byte letter pass, while 33
    // characters end with status 2 and leave the label the volume was made with.
    const Case cases[] = {
        {"Daten 2024", 0, "Daten 2024"},
        {thirty_two, 0, thirty_two},
        {"Ünïcödé ☃", 0, "Ünïcödé ☃"},
        {"Dreiunddreißig Zeichen: zu lang!!", 2, "SRC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from a fresh volume; otherwise the refused label would be compared with
        // the one set by the case before.
        ASSERT_TRUE(MakeEmptyNtfs(image, 32u << 20, 4096));
        const auto r = run_command({Fsctl(), "label", image, c.label});
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_EQ(run_command({"ntfslabel", image}).out, c.shown + "\n");
        // The -p option makes blkid probe the image itself instead of answering from its cache.
        EXPECT_EQ(run_command({"blkid", "-p", "-s", "LABEL", "-o", "value", image}).out, c.shown + "\n");
        // $MFTMirr must keep up with record 3, or the tools refuse the volume.
        EXPECT_EQ(run_command({"ntfsfix", "-n", image}).status, 0);
        EXPECT_EQ(InReadOnlyMount(image, dir.file("mnt"), "ls >/dev/null").status, 0);
    }
}

TEST_F(NtfsLabel, EmptyLongAndUnfittingLabels) {
    // Puts each character into the low byte of a UTF-16LE unit, so it suits ASCII only: "kurz"
    // fills bytes 0, 2, 4 and 6. Text past 32 characters, or 64 bytes, is dropped.
    auto label_of = [&](const std::string& text) {
        FormatParameters p;
        p.label_given = 1;
        for (size_t i = 0; i < text.size() && i < 32; ++i) p.label[2 * i] = static_cast<uint8_t>(text[i]);
        return p;
    };
    // The disk closes when the lambda returns, so the tools see the finished write. A null message
    // means success and is turned into "ok".
    auto set_label = [&](const FormatParameters& p) {
        auto disk = testsupport::image_disk::open(image);
        PartitionDescriptor d = WholeNtfsVolume(*disk);
        uint8_t changed = 0;
        const EngineMessage* m = SetPartitionLabel(&d, &p, &changed);
        return std::make_pair(m ? std::string(m->text) : std::string("ok"), changed);
    };

    // An empty name leaves a $VOLUME_NAME of length 0.
    EXPECT_EQ(set_label(label_of("")).first, "ok");
    EXPECT_EQ(run_command({"ntfslabel", image}).out, "\n");
    EXPECT_EQ(run_command({"ntfsfix", "-n", image}).status, 0);
    {
        auto disk = testsupport::image_disk::open(image);
        NTFSProcessor p;
        OpenWithMft(p, *disk);
        FileRecord volume(p);
        volume.Read(kVolumeRecord);
        AttributeEnumerator attributes(volume);
        const AttributeHeader* name = attributes.Find(kAttrVolumeName, 0);
        ASSERT_NE(name, nullptr);
        // The attribute must remain with an empty value, not disappear.
        EXPECT_EQ(AsResident(name)->value_length, 0u);
    }

    // A longer name written by the tool reads as its first 32 characters.
    ASSERT_EQ(run_command({"ntfslabel", image, "0123456789012345678901234567890123456789"}).status, 0);
    auto disk = testsupport::image_disk::open(image);
    PartitionDescriptor d = WholeNtfsVolume(*disk);
    ASSERT_EQ(CheckPartition(&d), nullptr);
    const FormatParameters thirty_two = label_of("01234567890123456789012345678901");
    // The tool's name has 40 characters; 32 of them at two bytes each make the 64 compared.
    EXPECT_EQ(std::memcmp(d.label, thirty_two.label, 64), 0);
    disk.reset();

    // Record 3 without room for a longer name: nothing is written.
    {
        auto disk3 = testsupport::image_disk::open(image);
        NTFSProcessor p;
        OpenWithMft(p, *disk3);
        ASSERT_TRUE(p.WriteVolumeName(label_of("kurz").label));
        FileRecord volume(p);
        volume.Read(kVolumeRecord);
        AttributeHeader* data = volume.FindAttr(kAttrData, 0);
        ASSERT_TRUE(data && !data->non_resident);
        // Free space left in the record. The data attribute is grown by all but 8 bytes of it, and
        // the value length must follow from the saved offset. Going from "kurz" to 24 characters
        // needs 40 more bytes, so the new name cannot fit.
        const uint32_t room = volume.Header()->bytes_allocated - volume.Header()->bytes_in_use;
        const uint32_t offset = AsResident(data)->value_offset;
        volume.ResizeAttribute(data, data->length + room - 8);
        AsResident(data)->value_length = data->length - offset;
        volume.Store();
    }
    const std::string before = dir.file("before.img");
    ASSERT_EQ(run_command({"cp", "--sparse=always", image, before}).status, 0);
    const auto [text, changed] = set_label(label_of("a name that does not fit"));
    EXPECT_EQ(text, "Unable to set volume label");
    EXPECT_EQ(changed, 0);
    // cmp returns 0 only for identical files, so a refused label may not have touched a single
    // byte.
    EXPECT_EQ(run_command({"cmp", image, before}).status, 0);
}

}  // namespace
