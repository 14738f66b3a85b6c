/*
 * Turns recorded Direct calls into text, one line per call, and swaps the recording context into
 * and out of gr_screen.screen_context.
 */
#include "graphics/testsupport/recording_context.h"

#include "graphics/screen/screen.h"

#include <sstream>

namespace grtest {

std::string describe(const std::vector<direct_call>& calls) {
    // Indexed by direct_call::op, so the order has to match the enum kind.
    static const char* const names[] = {"get", "put", "put_masked", "put_blended"};
    std::ostringstream out;
    for (const direct_call& c : calls)
        out << names[c.op] << " (" << c.rect.x1 << "," << c.rect.y1 << ")-(" << c.rect.x2 << "," << c.rect.y2
            << ")\n";
    return out.str();
}

recording_screen::recording_screen() : real(gr_screen.screen_context) {
    context = new recording_context(*real);
    gr_screen.screen_context = context;
}

recording_screen::~recording_screen() {
    gr_screen.screen_context = real;
    delete context;
}

}  // namespace grtest
