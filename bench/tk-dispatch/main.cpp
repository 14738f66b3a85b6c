// 10^7 messages through a six-level class tree whose every class maps 20
// selectors, beside the same selectors answered by one switch in a plain
// function. The dispatch should cost one virtual call and one search of a
// flat ordered array, whatever the depth.
#include "toolkit/FXObject.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Sends the same ten million selectors first to a BenchL5 object through handle(), then to
// switchHandle(), and prints both times with their ratio. For identifier k * 100 + i both paths
// have to answer k * 100 + i + 1, and 0 for an identifier without an entry, because main compares
// the two sums and returns 1 when they differ. The sums also give the loops a result that is used,
// so the calls cannot be dropped as dead code.
constexpr int LEVELS = 6;
// MAP20 and CASES20 are written out for exactly 20 entries, and main takes identifier k * 100 +
// PER_LEVEL as the unmapped one, so a new value here needs both lists changed with it. LEVELS is
// tied in the same way to the six classes and to the cases in switchHandle.
constexpr int PER_LEVEL = 20;
constexpr long MESSAGES = 10000000;

// Level k maps identifiers k*100 + 0..19 of SEL_COMMAND, each answering a
// value of its own.
#define LEVEL_CLASS(name, base, k)              \
    class name : public base {                  \
        FXDECLARE(name)                         \
    public:                                     \
        template <int I>                        \
        long on(FXObject*, FXSelector, void*) { \
            return k * 100 + I + 1;             \
        }                                       \
    };

// The index i becomes a template argument, so it must be a constant: ENTRY(BenchL3, 3, 7) ties
// identifier 307 to BenchL3::on<7>, which answers 308.
#define ENTRY(name, k, i) FXMAPFUNC(SEL_COMMAND, k * 100 + i, name::on<i>)
#define MAP20(name, k)                                                                                      \
    ENTRY(name, k, 0), ENTRY(name, k, 1), ENTRY(name, k, 2), ENTRY(name, k, 3), ENTRY(name, k, 4),          \
        ENTRY(name, k, 5), ENTRY(name, k, 6), ENTRY(name, k, 7), ENTRY(name, k, 8), ENTRY(name, k, 9),      \
        ENTRY(name, k, 10), ENTRY(name, k, 11), ENTRY(name, k, 12), ENTRY(name, k, 13), ENTRY(name, k, 14), \
        ENTRY(name, k, 15), ENTRY(name, k, 16), ENTRY(name, k, 17), ENTRY(name, k, 18), ENTRY(name, k, 19)

LEVEL_CLASS(BenchL0, FXObject, 0)
LEVEL_CLASS(BenchL1, BenchL0, 1)
LEVEL_CLASS(BenchL2, BenchL1, 2)
LEVEL_CLASS(BenchL3, BenchL2, 3)
LEVEL_CLASS(BenchL4, BenchL3, 4)
LEVEL_CLASS(BenchL5, BenchL4, 5)

}  // namespace

FXDEFMAP(BenchL0) BenchL0Map[] = {MAP20(BenchL0, 0)};
FXDEFMAP(BenchL1) BenchL1Map[] = {MAP20(BenchL1, 1)};
FXDEFMAP(BenchL2) BenchL2Map[] = {MAP20(BenchL2, 2)};
FXDEFMAP(BenchL3) BenchL3Map[] = {MAP20(BenchL3, 3)};
FXDEFMAP(BenchL4) BenchL4Map[] = {MAP20(BenchL4, 4)};
FXDEFMAP(BenchL5) BenchL5Map[] = {MAP20(BenchL5, 5)};
// The base named in each line has to be the one given to LEVEL_CLASS, so that the chain runs from
// BenchL5 down to BenchL0 and then FXObject.
FXIMPLEMENT(BenchL0, FXObject, BenchL0Map, ARRAYNUMBER(BenchL0Map))
FXIMPLEMENT(BenchL1, BenchL0, BenchL1Map, ARRAYNUMBER(BenchL1Map))
FXIMPLEMENT(BenchL2, BenchL1, BenchL2Map, ARRAYNUMBER(BenchL2Map))
FXIMPLEMENT(BenchL3, BenchL2, BenchL3Map, ARRAYNUMBER(BenchL3Map))
FXIMPLEMENT(BenchL4, BenchL3, BenchL4Map, ARRAYNUMBER(BenchL4Map))
FXIMPLEMENT(BenchL5, BenchL4, BenchL5Map, ARRAYNUMBER(BenchL5Map))

namespace {

#define CASE(k, i)                        \
    case FXSEL(SEL_COMMAND, k * 100 + i): \
        return k * 100 + i + 1;
#define CASES20(k)                                                                                      \
    CASE(k, 0)                                                                                          \
    CASE(k, 1) CASE(k, 2) CASE(k, 3) CASE(k, 4) CASE(k, 5) CASE(k, 6) CASE(k, 7) CASE(k, 8) CASE(k, 9)  \
        CASE(k, 10) CASE(k, 11) CASE(k, 12) CASE(k, 13) CASE(k, 14) CASE(k, 15) CASE(k, 16) CASE(k, 17) \
            CASE(k, 18) CASE(k, 19)

// Kept out of line so that the timed loop pays for a real call per message, as the virtual
// handle() does. The parameters match those of a handler, and only the selector is used.
[[gnu::noinline]] long switchHandle(FXObject*, FXSelector sel, void*) {
    switch (sel) { CASES20(0) CASES20(1) CASES20(2) CASES20(3) CASES20(4) CASES20(5) default : return 0; }
}

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

int main() {
    // Every mapped selector and one unmapped one per level, shuffled by a
    // fixed stride so that neither path sees a predictable pattern.
    std::vector<FXSelector> sels;
    // The bound is inclusive, so each level adds 21 selectors, the last without an entry: level 1
    // gives 100 to 120, and 120 is the miss. That makes 126 in all.
    for (int k = 0; k < LEVELS; ++k)
        for (int i = 0; i <= PER_LEVEL; ++i) sels.push_back(FXSEL(SEL_COMMAND, k * 100 + i));
    std::vector<FXSelector> order(4096);
    // 37 shares no factor with 126, so the stride alone would repeat after 126 places; adding i /
    // 7 stretches that to 441. For example, i = 1 picks sels[37], identifier 116, and i = 7 picks
    // 260 % 126 = 8, identifier 8.
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = sels[(i * 37 + i / 7) % sels.size()];

    BenchL5 target;
    // The pointer itself is volatile, so it is read again for each message and the compiler cannot
    // use its knowledge that the object is a BenchL5 to bypass the virtual call. The switch loop
    // passes it too and so pays for the same read.
    FXObject* volatile receiver = &target;
    long sumMaps = 0, sumSwitch = 0;

    target.handle(NULL, sels[0], NULL);  // builds the lookup sets
    auto t0 = std::chrono::steady_clock::now();
    // The mask stands for m % 4096 and works only while the size of order is that power of two.
    for (long m = 0; m < MESSAGES; ++m) sumMaps += receiver->handle(NULL, order[m & 4095], NULL);
    double maps = secondsSince(t0);

    t0 = std::chrono::steady_clock::now();
    for (long m = 0; m < MESSAGES; ++m) sumSwitch += switchHandle(receiver, order[m & 4095], NULL);
    double plain = secondsSince(t0);

    std::printf(
        "tk_dispatch: %ld messages, %d levels x %d entries: message maps %.3f s (%.1f ns/message), "
        "switch %.3f s (%.1f ns/message), ratio %.2f%s\n",
        MESSAGES, LEVELS, PER_LEVEL, maps, maps * 1e9 / MESSAGES, plain, plain * 1e9 / MESSAGES,
        plain > 0 ? maps / plain : 0.0, sumMaps == sumSwitch ? "" : " (ANSWERS DIFFER)");
    return sumMaps == sumSwitch ? 0 : 1;
}
