#pragma once
#include "wiper/isaac.h"
#include "wiper/random_source.h"

#include <cstdint>
#include <memory>

// The program's random source: ISAAC seeded from the system random source.
// The seed is read at construction; the generator is initialised only at
// the first draw, so a source nobody draws from costs no more than its seed.
class WProgramRandom : public WRandom {
public:
    WProgramRandom();
    ~WProgramRandom() override;
    std::uint32_t next() override;

private:
    void seed();

    bool seeded_ = false;
    std::unique_ptr<isaac_state> state_;
};

// One seed byte: two bytes read from the system random source, the first
// of them kept.
std::uint8_t random_seed_byte();
