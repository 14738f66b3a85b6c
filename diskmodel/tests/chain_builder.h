#pragma once
// Hand-made partition tables for layouts sfdisk does not make: several
// extended chains, type-0F chains, EMBRs on cylinder starts.
#include <string>
#include <vector>

#include "diskmodel/tests/table_fixture.h"

namespace sync_test {

struct entry_spec {
    int index;
    uint8_t boot, type;
    uint32_t start, count;  // as stored: relative where the format says so
};

// Writes a table sector with these entries.
inline void write_table(const std::string& image, uint32_t sector, const std::vector<entry_spec>& entries) {
    std::vector<uint8_t> s = tables_test::blank_table_sector();
    for (const entry_spec& e : entries) tables_test::put_entry(s, e.index, e.boot, e.type, e.start, e.count);
    tables_test::write_sector(image, sector, s);
}

}  // namespace sync_test
