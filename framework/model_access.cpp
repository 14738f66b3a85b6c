/*
 * Forwards model reads and writes to the real model, or to test functions when these are
 * installed.
 */
#include "framework/model_access.h"

#include "diskmodel/diskmodel.h"

namespace {

model_access_testing::get_fn g_get = nullptr;
model_access_testing::set_fn g_set = nullptr;

}  // namespace

std::uint64_t modelGet(std::uint32_t code) { return g_get ? g_get(code) : da_get(code); }

std::uint64_t modelSet(std::uint32_t code, std::uint64_t value) {
    return g_set ? g_set(code, value) : da_set(code, value);
}

namespace model_access_testing {

// Both pointers are set or neither, so reads and writes cannot go to different models.
void replace(get_fn get, set_fn set) {
    if (!get || !set) get = nullptr, set = nullptr;
    g_get = get;
    g_set = set;
}

}  // namespace model_access_testing
