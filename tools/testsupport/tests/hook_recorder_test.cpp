/*
 * Checks that a recorder takes over the program's hooks, logs each call made here with its
 * arguments, and answers from a script prepared by hook name. When the recorder goes out of scope,
 * the hooks that were set before it must be back.
 */
#include "tools/testsupport/hook_recorder.h"

#include <gtest/gtest.h>

using testsupport::hook_recorder;

namespace {
uint32_t outer_io(uint32_t, uint32_t, uint32_t) { return 42; }
}  // namespace

TEST(HookRecorder, RecordsAnswersFromItsScriptAndRestores) {
    // Set before the recorder exists, so that there is a non-null hook to restore.
    io_error_hook_set(outer_io);
    {
        hook_recorder rec;
        rec.script("io_error_hook", {5, 2});
        rec.script("user_property_apply", {0});
        rec.script("user_property_record", {7});
        EXPECT_EQ(io_error_hook(3, 2, 100), 5u);
        EXPECT_EQ(io_error_hook(3, 2, 101), 2u);
        EXPECT_EQ(io_error_hook(3, 2, 102), 1u) << "script used up: default";
        EXPECT_FALSE(user_property_apply(1, 0, nullptr));
        uint32_t extra = 0;
        user_property_record(1, nullptr, nullptr, nullptr, &extra);
        // For this hook the scripted 7 arrives through the output argument.
        EXPECT_EQ(extra, 7u);
        EXPECT_EQ(error_report(1, 2, 3, 4, "broken", 1), 1u);
        phase_progress(9, 1, 2, 3);
        volumes_changed();
        EXPECT_EQ(rec.calls_of("io_error_hook").size(), 3u);
        EXPECT_EQ(rec.calls_of("io_error_hook")[1].args, (std::vector<uint32_t>{3, 2, 101}));
        EXPECT_EQ(rec.calls_of("error_report")[0].text, "broken");
        EXPECT_EQ(rec.calls_of("phase_progress")[0].args, (std::vector<uint32_t>{9, 1, 2, 3}));
        EXPECT_EQ(rec.calls().back().hook, "volumes_changed");
        // A second recorder is refused while the first is alive.
        EXPECT_THROW(hook_recorder second, std::logic_error);
    }
    EXPECT_EQ(io_error_hook_get(), &outer_io);
    EXPECT_EQ(lock_query_hook_get(), nullptr);
    // Hooks are global, so outer_io is taken out again for later tests.
    io_error_hook_set(nullptr);
}
