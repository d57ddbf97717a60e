#pragma once

#include "engine/profile.h"
#include "engine/sea_floor.h"
#include "field/field.h"
#include "params/engine_settings.h"

#include <cstdint>
#include <vector>

namespace varnok {

// The water: the profile (depths in metres, speeds in m/s), the surface, the
// floor and the absorption.
struct SceneEnvironment {
    SoundSpeedProfile Profile;
    // Speeds between the profile's points follow a half sine, not a line.
    bool SmoothProfile = false;
    // 0: a beam that reaches the surface ends there. Any other value: it is
    // mirrored back into the water, and above 0 the part of a step above the
    // surface is folded into the water too.
    double SurfaceBounce = 1;
    // With a frequency set, a surface reflection turns the phase by half a
    // wave, as at the sea's pressure-release surface.
    bool PressureReleaseSurface = false;
    // None by default: beams leave the water at the grid's lower edge.
    SeaFloor Floor;
    // Thorp's volume absorption at this frequency (Hz); 0: none.
    double AbsorptionFrequency = 0;
};

// The beams: one every DeltaAngle degrees from -AngleRange to AngleRange
// (positive downward), traced PhaseCount times, coherently at Frequency Hz
// (0: incoherently).
struct SceneFan {
    double AngleRange = 0;
    double DeltaAngle = 0;
    double PhaseCount = 1;
    double Frequency = 0;
};

// How finely the beams are traced: a sub-step of about SimulationStep
// metres, a step of DisplayStep receiver columns between two deposits, a
// beam split in two where its rays are more than SplitBeamThreshold receiver
// cells apart, SplitLimit times at most. The line method deposits along the
// line between the rays instead, scattered by up to Scatter cells, split
// over four cells with NicePixels.
struct SceneNumerics {
    double SimulationStep = 0;
    double DisplayStep = 0;
    double SplitBeamThreshold = 0;
    std::int32_t SplitLimit = 0;
    bool LineFill = false;
    double Scatter = 0;
    bool NicePixels = false;
};

// Where the loss is wanted: cells of 1 / ColumnsPerMetre metres of range by
// 1 / RowsPerMetre metres of depth, column x at range x / ColumnsPerMetre
// and row y at depth y / RowsPerMetre, for Columns x Rows cells from the
// source's range and the surface. The grids behind them reach column
// LastTracedColumn and row LastTracedRow.
struct ReceiverGrid {
    double ColumnsPerMetre = 0;
    double RowsPerMetre = 0;
    int Columns = 0;
    int Rows = 0;
    int LastTracedColumn = 0;
    int LastTracedRow = 0;

    double RangeOfColumn(int x) const { return x / ColumnsPerMetre; }
    double DepthOfRow(int y) const { return y / RowsPerMetre; }
};

// A scene in the units of the sea, as a program without the windows gives
// it: the water, the source's depth (metres), the fan, the numerics and the
// receivers. A beam ends once its path is MaxRange() metres long.
struct Scene {
    SceneEnvironment Environment;
    double SourceDepth = 0;
    SceneFan Fan;
    SceneNumerics Numerics;
    ReceiverGrid Receivers;

    double MaxRange() const { return Receivers.LastTracedColumn / Receivers.ColumnsPerMetre; }
    FieldSize Size() const { return FieldSize{Receivers.LastTracedColumn, Receivers.LastTracedRow, Receivers.Columns, Receivers.Rows}; }
};

// The scene a run with these settings (as PrepareRun leaves them), this
// profile, these floor points (none: the flat Bottom depth, or no floor)
// and a field of this size traces.
Scene SceneOfRun(const EngineSettings& settings, const SoundSpeedProfile& profile, const FieldSize& size, const std::vector<BathymetryPoint>& floorPoints = {});

// The engine settings of the scene, on top of display settings (the
// brightness, the exponent and the redraw interval, which change only the
// screen bitmap and when it is shown), with every number as SceneOfRun
// found it.
EngineSettings SettingsOfScene(const Scene& scene, const EngineSettings& display);

// The floor points of the scene as the settings' run takes them beside
// SettingsOfScene: none for a flat floor or none at all.
std::vector<BathymetryPoint> FloorPointsOfScene(const Scene& scene);

} // namespace varnok
