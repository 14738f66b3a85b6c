/*
 * Checks that the directory exists while its object lives and is gone afterwards, together with a
 * file left inside.
 */
#include "tools/testsupport/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

TEST(TempDir, MadeAndRemovedWithItsFiles) {
    std::string kept;
    {
        testsupport::temp_dir d;
        kept = d.path();
        ASSERT_TRUE(std::filesystem::is_directory(kept));
        std::ofstream(d.file("x")) << "data";
        EXPECT_TRUE(std::filesystem::exists(d.file("x")));
    }
    EXPECT_FALSE(std::filesystem::exists(kept));
}
