#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace varnok {

class Field;
struct EngineSettings;

// The transmission loss in dB of an intensity against the reference level:
// 10 log10(tlReference / intensity). The loss table, the figures and the
// slices all take a cell's loss from here.
double LossOfIntensity(double tlReference, double intensity);

// The loss of every picture cell, as the loss table writes it: column x lies
// at range x / DistanceScale and row y at depth y / DepthScale (metres); a
// cell no energy reached holds NaN.
struct LossGrid {
    int Columns = 0;
    int Rows = 0;
    double DistanceScale = 0;
    double DepthScale = 0;
    std::vector<double> Loss;

    double At(int column, int row) const { return Loss[static_cast<std::size_t>(row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(column)]; }
    double RangeOfColumn(int column) const { return column / DistanceScale; }
    double DepthOfRow(int row) const { return row / DepthScale; }
    // The range of the last column and the depth of the last row.
    double MaxRange() const { return RangeOfColumn(Columns - 1); }
    double MaxDepth() const { return DepthOfRow(Rows - 1); }
    bool IsEmpty() const { return Columns <= 0 || Rows <= 0; }
};

LossGrid MakeLossGrid(const Field& field, const EngineSettings& settings, double tlReference);

// The grid's size and scales without its values, for placing depths and
// ranges on the picture of a field (or of a field size not yet built).
LossGrid LossGridShape(int pictureWidth, int pictureHeight, const EngineSettings& settings);

struct LossRange {
    double Low = 0;
    double High = 0;
};

// The colour range a loss figure shows by default: the 2nd and the 98th
// percentile of the lit cells (linear between neighbouring ranks), widened
// to whole multiples of 5 dB, at least 5 dB wide. None when no cell is lit.
std::optional<LossRange> DefaultLossRange(const LossGrid& grid);

// The same for any losses (NaN among them is skipped): the lower and upper
// percentiles (as fractions, 0.02 and 0.98 for the default) widened to
// whole multiples of 5 dB. The losses are read, not copied: only those near
// the two percentiles are kept while they are ordered.
std::optional<LossRange> RoundedPercentileRange(std::span<const double> losses, double lower, double upper);

} // namespace varnok
