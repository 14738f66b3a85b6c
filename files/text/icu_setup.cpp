/*
 * Sets ICU's data directory in a static's initializer, so later calls do nothing.
 */
#include "files/text/icu_setup.h"

#include <cstdlib>
#include <unicode/putil.h>

void prepare_icu() {
    static const bool done = [] {
        const char* dir = std::getenv("ICU_DATA");
        u_setDataDirectory(dir && *dir ? dir : ".");
        return true;
    }();
    (void)done;
}
