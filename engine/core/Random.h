#pragma once
/// The source of 32-bit unsigned random numbers. Production draws non-repeatable numbers;
/// tests and scripts seed it for repeatable runs.

#include <cstdint>
#include <random>

namespace pollen {

class Random {
public:
    static Random* getInstance();
    uint32_t nextU32();
    /// Makes the sequence repeatable from now on.
    void seed(uint32_t seed);
    /// Back to a non-repeatable sequence.
    void reseedFromEntropy();

private:
    Random();
    std::mt19937 m_engine;
};

}  // namespace pollen
