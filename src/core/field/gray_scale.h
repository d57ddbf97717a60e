#pragma once

#include "platform/rounding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace varnok {

// The one shading rule: intensity to gray through Brightness and Exponent,
// clamped to 0..255, halves to even; zero, negative and NaN give black.
inline std::uint8_t GrayLevel(double intensity, double brightness, double exponent)
{
    double v = 0;
    if (intensity > 0) {
        v = std::pow(intensity, exponent) * brightness;
        if (v < 0) {
            v = 0;
        } else if (v > 255) {
            v = 255;
        }
        if (!(v == v)) {
            v = 0;
        }
    }
    return static_cast<std::uint8_t>(RoundHalfEven(v));
}

// GrayLevel of one Brightness and Exponent without a pow per value: the
// least intensity of every level is found once, with pow itself, and a value
// is placed among them, from the level of the least value of its range of
// bit patterns up (a step or two) or, outside the ranges kept, by a binary
// search. pow is not correctly rounded, so a value within a few ULP of a
// level's least intensity takes pow after all: every value gets exactly
// GrayLevel's level.
class GrayScale {
public:
    // Finds the levels' least intensities unless they are those of this
    // brightness and exponent already.
    void Prepare(double brightness, double exponent);

    // How near, in ULPs, an intensity may lie to a level's least intensity
    // before the table leaves its level to pow; for an exponent of at least
    // 0.
    static std::uint64_t NearUlps(double exponent);

    // The least intensity of each level as pow shows it: index 0 holds 0,
    // 256 and every level that no intensity reaches hold infinity. The same
    // values as bisecting each level's patterns from the level below up to
    // infinity with GrayLevel at every step, as long as pow puts every
    // intensity farther than nearUlps from a level's edge on the side the
    // true power puts it.
    static std::array<double, 257> LeastIntensities(double brightness, double exponent, std::uint64_t nearUlps);

    // The level of the least value of each range of 1 << Shift bit patterns,
    // from range First on: the ranges from well below level 1 up to the
    // highest level's least intensity. With kWholeRange, every value of the
    // range has that level and lies farther than the near ULPs from the
    // edges of its level. No levels when no intensity reaches level 1.
    struct RangeTable {
        int Shift = 63;
        std::uint64_t First = 0;
        std::vector<std::uint16_t> Levels;
    };
    static constexpr std::uint16_t kWholeRange = 0x100;
    static RangeTable RangesOf(const std::array<double, 257>& least, std::uint64_t nearUlps);

    std::uint8_t Level(double intensity) const
    {
        if (!(intensity > 0)) {
            return 0;
        }
        if (exact_) {
            return GrayLevel(intensity, brightness_, exponent_);
        }
        // Levels 0..255; least_[g] is the least intensity of level g or
        // more (least_[0] = 0), and the level is the last g whose least_[g]
        // is no more than the intensity.
        const std::uint64_t bits = Bits(intensity);
        // Below the first range the difference wraps to a large number.
        const std::uint64_t range = (bits >> ranges_.Shift) - ranges_.First;
        int level = 0;
        if (range < ranges_.Levels.size()) {
            const std::uint16_t entry = ranges_.Levels[range];
            if (entry & kWholeRange) {
                return static_cast<std::uint8_t>(entry);
            }
            level = entry;
            while (level < 255 && least_[static_cast<std::size_t>(level + 1)] <= intensity) {
                ++level;
            }
        } else {
            for (int step = 128; step >= 1; step /= 2) {
                if (least_[static_cast<std::size_t>(level + step)] <= intensity) {
                    level += step;
                }
            }
        }
        const bool nearLower = level > 0 && bits - Bits(least_[static_cast<std::size_t>(level)]) <= nearUlps_;
        const bool nearUpper = level < 255 && Bits(least_[static_cast<std::size_t>(level + 1)]) - bits <= nearUlps_;
        if (nearLower || nearUpper) {
            return GrayLevel(intensity, brightness_, exponent_);
        }
        return static_cast<std::uint8_t>(level);
    }

private:
    // Positive doubles order as their bit patterns; the difference of two
    // patterns counts the ULPs between the values.
    static std::uint64_t Bits(double value)
    {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    double brightness_ = 0;
    double exponent_ = 0;
    bool prepared_ = false;
    // Values that are not a plain brightness and exponent of at least 0 are
    // shaded with pow every time.
    bool exact_ = true;
    std::uint64_t nearUlps_ = 0;
    std::array<double, 257> least_{};
    RangeTable ranges_;
};

} // namespace varnok
