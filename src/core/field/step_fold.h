#pragma once

#include "field/beam_step.h"

#include <array>

namespace varnok {

// A straight floor near a beam step, in metres: the depth Depth at range
// Range, deepening by Slope metres per metre of range.
struct FoldLine {
    double Range = 0;
    double Depth = 0;
    double Slope = 0;

    double DepthAt(double range) const { return Depth + Slope * (range - Range); }
};

// The parts of a step that land in the water: triangles, each given as four
// corners (the fourth the middle of one side) so that it fills as a step's
// quadrilateral does.
struct FoldedStep {
    static constexpr int kCapacity = 32;
    std::array<BeamStep, kCapacity> Pieces;
    int Count = 0;
};

// Whether a corner of the step lies deeper than the line, or as far above
// the surface as the line is below it: where folding at the surface alone
// would leave a part of the step beyond the floor.
bool StepReachesPastTheFloor(const BeamStep& step, const FoldLine& line);

// The step folded into the water between the surface and the line: the part
// in the water as it is, the part below the line mirrored about it and the
// part above the surface mirrored about the surface (when foldAtSurface;
// else it is left out), again until each part is in the water, as a wave
// reflected there would have swept it. Mirroring keeps every area, so a fill
// of the pieces at the step's density deposits all that the step carried.
// A step whose sides cross is cut as the fill cuts it, into the two
// triangles between the sides; one whose other sides cross fills nothing, as
// it does uncut. What still lies outside after kMostFolds folds (a beam many
// times as wide as the water is deep) is left out.
FoldedStep FoldStepIntoWater(const BeamStep& step, const FoldLine& line, bool foldAtSurface);

inline constexpr int kMostFolds = 4;

} // namespace varnok
