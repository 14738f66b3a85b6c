#include "wiper/program_random.h"
#include "files/random_bytes.h"

#include <cstddef>

std::uint8_t random_seed_byte() {
    std::uint8_t two[2];
    random_bytes(two, sizeof two);
    return two[0];
}

WProgramRandom::WProgramRandom() : state_(std::make_unique<isaac_state>()) {
    // Seed bytes fill the result words in memory order, least significant
    // byte of each word first, whatever the machine's byte order.
    for (std::size_t i = 0; i < 4 * isaac_words; ++i)
        state_->results[i / 4] |= std::uint32_t{random_seed_byte()} << (8 * (i % 4));
}

WProgramRandom::~WProgramRandom() = default;

void WProgramRandom::seed() {
    isaac_seed(*state_, true);
    seeded_ = true;
}

std::uint32_t WProgramRandom::next() {
    if (!seeded_) seed();
    if (--state_->count < 0) {
        isaac_refill(*state_);
        state_->count = isaac_words - 1;
    }
    return state_->results[state_->count];
}
