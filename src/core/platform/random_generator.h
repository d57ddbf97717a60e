#pragma once

#include <cstdint>

namespace varnok {

// A uniform generator in [0, 1) that always starts from the same fixed seed,
// so every start of the program yields the same sequence.
class RandomGenerator {
public:
    static constexpr std::uint64_t kSeed = 0x5EED5EED2024ULL;

    RandomGenerator() = default;

    // The next number of the sequence, in [0, 1).
    double Next()
    {
        // splitmix64: small, fast and fully determined by its state.
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z = z ^ (z >> 31);
        // The top 53 bits give an exact double in [0, 1).
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
    }

    void Restart() { state_ = kSeed; }

private:
    std::uint64_t state_ = kSeed;
};

// A number in [-1, 1) from the fixed-seed generator.
inline double RandomSigned(RandomGenerator& random)
{
    return 2 * random.Next() - 1;
}

} // namespace varnok
