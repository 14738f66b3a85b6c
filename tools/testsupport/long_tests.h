#pragma once
#include <cstdlib>
#include <cstring>

namespace testsupport {

// The long matrices (large populated volumes, every operation on each) run with
// `make test-long`, which sets DISKTOOLS_LONG_TESTS=1; `make test` runs a
// representative part of them so that it stays short on a small machine.
inline bool long_tests_enabled() {
    const char* v = std::getenv("DISKTOOLS_LONG_TESTS");
    return v && *v && std::strcmp(v, "0") != 0;
}

}  // namespace testsupport
