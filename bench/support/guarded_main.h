#pragma once
// The main of a benchmark: a failure is printed and ends it with status 1.
#include <cstdio>
#include <exception>

namespace bench {

inline int guarded(int (*body)()) {
    try {
        return body();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

}  // namespace bench
