/*
 * Translates engine settings into a scene and back. SceneOfRun gathers settings, profile, size and
 * floor points into the scene's groups; SettingsOfScene and FloorPointsOfScene take them apart
 * again for a run. Numbers pass without conversion of units, while on/off settings become bools
 * and return as 1 or 0. A setting added to one direction needs its counterpart in the other, or it
 * is lost on the way back.
 */
#include "engine/scene.h"

namespace varnok {

Scene SceneOfRun(const EngineSettings& s, const SoundSpeedProfile& profile, const FieldSize& size, const std::vector<BathymetryPoint>& floorPoints)
{
    Scene scene;
    scene.Environment.Profile = profile;
    scene.Environment.SmoothProfile = s.SmoothsProfile();
    scene.Environment.SurfaceBounce = s.SurfaceBounce;
    scene.Environment.PressureReleaseSurface = s.ReleasesPressureAtSurface();
    scene.Environment.Floor = FloorOfSettings(s, floorPoints);
    scene.Environment.AbsorptionFrequency = s.AbsorptionFrequency;
    scene.SourceDepth = s.SourceDepth;
    // The braces here and below fill members by position, so these lists must follow the order of
    // declaration in the structs; two swapped doubles would still compile.
    scene.Fan = SceneFan{s.AngleRange, s.DeltaAngle, s.PhaseCount, s.Frequency};
    scene.Numerics = SceneNumerics{s.SimulationStep, s.DisplayStep, s.SplitBeamThreshold, s.SplitLimit, s.UsesLineFill(), s.Scatter, s.SplitsLineSamples()};
    scene.Receivers = ReceiverGrid{s.DistanceScale, s.DepthScale, size.PictureWidth, size.PictureHeight, size.GridMaxX, size.GridMaxY};
    return scene;
}

EngineSettings SettingsOfScene(const Scene& scene, const EngineSettings& display)
{
    EngineSettings s = display;
    s.DistanceScale = scene.Receivers.ColumnsPerMetre;
    s.DepthScale = scene.Receivers.RowsPerMetre;
    s.SurfaceBounce = scene.Environment.SurfaceBounce;
    s.DisplayStep = scene.Numerics.DisplayStep;
    s.SimulationStep = scene.Numerics.SimulationStep;
    s.DeltaAngle = scene.Fan.DeltaAngle;
    s.AngleRange = scene.Fan.AngleRange;
    s.Frequency = scene.Fan.Frequency;
    s.PhaseCount = scene.Fan.PhaseCount;
    s.OldMethod = scene.Numerics.LineFill ? 1 : 0;
    s.Scatter = scene.Numerics.Scatter;
    s.NicePixels = scene.Numerics.NicePixels ? 1 : 0;
    s.SmoothSSP = scene.Environment.SmoothProfile ? 1 : 0;
    s.SplitBeamThreshold = scene.Numerics.SplitBeamThreshold;
    s.SplitLimit = scene.Numerics.SplitLimit;
    s.SourceDepth = scene.SourceDepth;
    const SeaFloor& floor = scene.Environment.Floor;
    // A floor that is not flat leaves 0 here and travels through FloorPointsOfScene instead. For a
    // flat one the depth at range 0 holds everywhere.
    s.BottomDepth = floor.Exists() && floor.Shape.IsFlat() ? floor.Shape.DepthAt(0) : 0;
    s.BottomSpeed = floor.Bottom.Speed;
    s.BottomDensity = floor.Bottom.Density;
    s.BottomAttenuation = floor.Bottom.Attenuation;
    s.AbsorptionFrequency = scene.Environment.AbsorptionFrequency;
    s.PressureReleaseSurface = scene.Environment.PressureReleaseSurface ? 1 : 0;
    return s;
}

std::vector<BathymetryPoint> FloorPointsOfScene(const Scene& scene)
{
    return scene.Environment.Floor.Shape.Points();
}

} // namespace varnok
