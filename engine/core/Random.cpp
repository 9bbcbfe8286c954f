/*
 * Shares one Mersenne Twister engine, seeded from the system's random device at construction;
 * seeding restarts it, so equal seeds give equal sequences.
 */
#include "core/Random.h"

namespace pollen {

Random* Random::getInstance() {
    static Random instance;
    return &instance;
}

Random::Random() {
    reseedFromEntropy();
}

uint32_t Random::nextU32() {
    return static_cast<uint32_t>(m_engine());
}

void Random::seed(uint32_t seed) {
    m_engine.seed(seed);
}

void Random::reseedFromEntropy() {
    std::random_device device;
    m_engine.seed(device());
}

}  // namespace pollen
