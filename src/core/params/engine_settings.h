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
    double BottomDepth = 0;
    double BottomSpeed = 0;
    double BottomDensity = 0;
    double BottomAttenuation = 0;
    double AbsorptionFrequency = 0;
    double PressureReleaseSurface = 0;
    double RedrawInterval = 0;

    // The on/off settings hold 0 or 1 after a read, but a hand-edited value
    // keeps the tests each reader has always made of it.

    // A beam that rises above the surface is reflected and goes on: any
    // value but 0, negative included.
    bool ReflectsAtSurface() const { return SurfaceBounce != 0; }
    // The fill folds the part of a step above the surface into the water.
    bool MirrorsFillAtSurface() const { return SurfaceBounce > 0; }
    bool UsesLineFill() const { return OldMethod > 0; }
    bool SplitsLineSamples() const { return NicePixels > 0; }
    bool SmoothsProfile() const { return SmoothSSP > 0; }
    // A surface reflection turns the phase by half a wave.
    bool ReleasesPressureAtSurface() const { return PressureReleaseSurface > 0; }
};

} // namespace varnok
