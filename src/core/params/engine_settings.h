#pragma once

#include <cstdint>

namespace varnok {

// The flat numbers that the engine and the display read, filled only by
// ParamTable::ReadParams (RedrawInterval once by CreateParams).
struct EngineSettings {
    double DistanceScale = 0;
    double DepthScale = 0;
    double SurfaceBounce = 0;
    double DisplayStep = 0;
    double SimulationStep = 0;
    double DeltaAngle = 0;
    double AngleRange = 0;
    double Frequency = 0;
    double PhaseCount = 0;
    double OldMethod = 0;
    double Scatter = 0;
    double NicePixels = 0;
    double SmoothSSP = 0;
    double SplitBeamThreshold = 0;
    std::int32_t SplitLimit = 0;
    double SourceDepth = 0;
    double Brightness = 0;
    double Exponent = 0;
    double RedrawInterval = 0;
};

} // namespace varnok
