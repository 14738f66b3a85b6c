#include "diskmodel/api/clock.h"

#include "platform/nt/nt_api.h"

uint32_t system_milliseconds() {
    // The system time counts 100 ns units; a failed query reads as 0.
    LARGE_INTEGER now{0};
    if (!nt_success(ZwQuerySystemTime(&now))) return 0;
    return uint32_t(uint64_t(now.QuadPart) / 10000);
}
