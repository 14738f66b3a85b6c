#pragma once
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace testsupport {

// The long matrices (large populated volumes, every operation on each) run with
// `make test-long`, which sets DISKTOOLS_LONG_TESTS=1; `make test` runs a
// representative part of them so that it stays short on a small machine.
inline bool long_tests_enabled() {
    const char* v = std::getenv("DISKTOOLS_LONG_TESTS");
    return v && *v && std::strcmp(v, "0") != 0;
}

// Whether a row of such a matrix runs now: every row under `make test-long`,
// only the row that stands for the matrix under `make test`.
inline bool row_runs(std::string_view row, std::string_view representative) {
    return long_tests_enabled() || row == representative;
}

// What a test that leaves its row to the long run says when it skips.
inline constexpr const char* long_run_only = "run by make test-long";

}  // namespace testsupport
