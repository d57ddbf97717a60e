#pragma once

namespace varnok {

// A ray's position in metres of range and depth.
struct BeamPoint {
    double Range = 0;
    double Depth = 0;
};

// The quadrilateral a beam swept in one display step, corners in fill order:
// the first ray before and after, the second ray after and before.
struct BeamStep {
    BeamPoint FirstBefore;
    BeamPoint FirstAfter;
    BeamPoint SecondAfter;
    BeamPoint SecondBefore;
};

} // namespace varnok
