#pragma once
// A volume image opened by the engine's own processor, to patch records the
// way the volume stores them.
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "resizer/ntfs/attribute_enumerator.h"
#include "resizer/ntfs/file_record.h"
#include "resizer/ntfs/ntfs_processor.h"
#include "resizer/ntfs/runlist.h"
#include "resizer/ntfs/tests/ntfs_volume_fixture.h"
#include "tools/testsupport/image_disk.h"

namespace ntfs_test {

struct BoundVolume {
    explicit BoundVolume(const std::string& image) : disk(testsupport::image_disk::open(image)) {
        OpenWithMft(p, *disk);
    }

    // Replaces the runs of a record's unnamed attribute and stores it.
    void RewriteRuns(uint32_t record, uint32_t type, const std::vector<std::pair<uint32_t, uint32_t>>& runs) {
        resizer::FileRecord r(p);
        r.Read(record);
        resizer::AttributeEnumerator attributes(r);
        resizer::FileRecord* holder = nullptr;
        resizer::ntfs::AttributeHeader* a = attributes.Find(type, 0, holder);
        ASSERT_TRUE(a && a->non_resident);
        resizer::RunlistWriter writer(p.RecordBytes());
        for (const auto& [lcn, length] : runs) writer.AddRun(lcn, length);
        writer.Close();
        const uint32_t offset = resizer::ntfs::AsNonResident(a)->mapping_pairs_offset;
        holder->ResizeAttribute(a, offset + writer.Size());
        std::memcpy(reinterpret_cast<uint8_t*>(a) + offset, writer.Data(), writer.Size());
        holder->Store();
    }

    // The first run of a record's $DATA one cluster further on.
    void MoveFirstRun(uint32_t record) {
        auto runs = Runs(record, resizer::ntfs::kAttrData);
        runs[0].first += 1;
        RewriteRuns(record, resizer::ntfs::kAttrData, runs);
    }

    std::vector<std::pair<uint32_t, uint32_t>> Runs(uint32_t record, uint32_t type) {
        resizer::FileRecord r(p);
        r.Read(record);
        resizer::AttributeEnumerator attributes(r);
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        resizer::RunlistReader reader(p, attributes.Find(type, 0));
        uint32_t lcn = 0, length = 0;
        while (reader.Next(lcn, length)) runs.push_back({lcn, length});
        return runs;
    }

    std::unique_ptr<testsupport::image_disk> disk;
    resizer::NTFSProcessor p;
};

}  // namespace ntfs_test
