// check (17): the engine's full check of the current partition through a
// scripted processor.
#include <gtest/gtest.h>

#include <cstring>

#include "diskmodel/api/api.h"
#include "diskmodel/tables/holder.h"
#include "diskmodel/tables/partition_record.h"
#include "diskmodel/tests/api_fixture.h"
#include "resizer/library/error.h"
#include "resizer/library/messages.h"
#include "resizer/testsupport/fake_processors.h"
#include "tools/testsupport/hook_recorder.h"

namespace {

using resizer::testing::FakeProcessor;
using resizer::testing::FakeProcessors;

size_t count(const FakeProcessors& f, const std::string& op) {
    size_t n = 0;
    for (const auto& e : f.events) n += e.op == op;
    return n;
}

TEST(PartitionCheck, CheckFailureAndCancel) {
    // Three partitions of a type without a file-system kind.
    api_test::rig rig({"start=2048,size=8192,type=da\nsize=8192,type=da\nsize=8192,type=da\n"});
    da_start(start_record | start_no_local);
    // In place of the raw-sector processor, once the model registered it.
    FakeProcessors fakes({0});
    da_set(api_open_local, 0);
    ASSERT_EQ(da_get(api_fs_len), 3u);
    testsupport::hook_recorder hooks;

    // A clean check: the figures now come from a full check.
    api_test::rig::select_partition(1);
    uint64_t id = da_get(api_id);
    EXPECT_EQ(da_get(api_check), 0u);
    fakes.Clear();
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(da_get(api_check), 1u);
    EXPECT_EQ(count(fakes, "Check"), 1u);
    std::vector<std::vector<uint32_t>> reports;
    for (const auto& c : hooks.calls_of("phase_progress")) reports.push_back(c.args);
    EXPECT_EQ(reports, (std::vector<std::vector<uint32_t>>{{uint32_t(id), 0, 0, 1}, {0, 0, 1, 1}}));
    // Checked once: a second check does nothing.
    hooks.clear();
    fakes.Clear();
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_TRUE(hooks.calls_of("phase_progress").empty());
    EXPECT_TRUE(fakes.events.empty());

    // A failing check: error 15, the engine's message kept, reported.
    fakes.On(0, "Check", [](FakeProcessor&) { throw resizer::Error(&resizer::msg::FatCorrupted); });
    api_test::rig::select_partition(2);
    id = da_get(api_id);
    hooks.clear();
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 15u);
    EXPECT_EQ(da_get(api_resizer_error), resizer::msg::FatCorrupted.code);
    EXPECT_STREQ(reinterpret_cast<const char*>(uintptr_t(da_get(api_resizer_error_text))),
                 resizer::msg::FatCorrupted.text);
    auto errors = hooks.calls_of("error_report");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args,
              (std::vector<uint32_t>{0, uint32_t(id), 17, resizer::msg::FatCorrupted.code, 0}));
    EXPECT_EQ(errors[0].text, resizer::msg::FatCorrupted.text);

    // A cancelled check changes nothing and is no error.
    fakes.On(0, "Check", [](FakeProcessor&) { throw resizer::Error(&resizer::msg::Canceled); });
    api_test::rig::select_partition(3);
    holder* h = reinterpret_cast<holder*>(uintptr_t(da_get(api_holder)));
    PartitionRecord before = *holder_descriptor(h);
    hooks.clear();
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 0u);
    EXPECT_EQ(std::memcmp(&before.descriptor, &holder_descriptor(h)->descriptor, sizeof before.descriptor),
              0);
    EXPECT_TRUE(hooks.calls_of("error_report").empty());

    // Without a partition there is nothing to check.
    da_set(api_id, 0);
    da_set(api_check, 0);
    EXPECT_EQ(da_get(api_error), 7u);
}

}  // namespace
