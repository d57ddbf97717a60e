#pragma once

#include "params/engine_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

namespace varnok {

// The parameters, in the order of the table: the order of the settings
// file's lines and of the options rows. The sea floor's and the volume
// absorption's come after the eighteen that every settings file holds.
enum class ParamId {
    DistanceScale,
    DepthScale,
    DisplayStep,
    SimulationStep,
    DeltaAngle,
    AngleRange,
    SplitBeamThreshold,
    SplitLimit,
    SurfaceBounce,
    Frequency,
    PhaseCount,
    OldMethod,
    Scatter,
    NicePixels,
    SmoothSSP,
    SourceDepth,
    Brightness,
    Exponent,
    BottomDepth,
    BottomSpeed,
    BottomDensity,
    BottomAttenuation,
    AbsorptionFrequency,
    PressureReleaseSurface,
};

inline constexpr int kParamCount = 24;
// The leading parameters that get a row in the options window's first group;
// the three after them are edited in the main window, and the sea floor's
// and the absorption's are the options window's second group.
inline constexpr int kOptionsParamCount = 15;

constexpr std::size_t IndexOf(ParamId id)
{
    return static_cast<std::size_t>(id);
}

// How a parameter's value is shown and read back: a whole number from 0 to 1
// is an on/off switch (a check box); the rest are text boxes.
enum class ParamKind { Number, WholeNumber, OnOff };

// What a run needs of the value besides being finite.
enum class RunNeed { Finite, Positive };

// The engine setting a parameter fills; Split limit is the one whole number.
using SettingsField = std::variant<double EngineSettings::*, std::int32_t EngineSettings::*>;

// When a settings file has a line for a parameter: always, or only when its
// value is not the default, so that a file of a run without a floor or
// absorption is the file that had no such parameters.
enum class SettingsLine { Always, UnlessDefault };

// One row of the parameter table. Name is the display name: the caption of
// its options row, its key in the settings file and its name in messages.
struct ParamDefinition {
    ParamId Id;
    std::string_view Name;
    std::string_view Unit;
    double Default;
    double Min;
    double Max;
    ParamKind Kind;
    RunNeed Need;
    SettingsField Field;
    SettingsLine Line;
    std::string_view Hint;
};

// One row per parameter, row i for the parameter whose ParamId is i.
extern const std::array<ParamDefinition, kParamCount> kParamDefinitions;

inline const ParamDefinition& DefinitionOf(ParamId id)
{
    return kParamDefinitions[IndexOf(id)];
}

// Stores value into the setting of field; the whole-number setting gets it
// rounded to the nearest integer, halves to even.
void StoreSetting(EngineSettings& settings, const SettingsField& field, double value);

// The setting of field as a 64-bit float.
double SettingValue(const EngineSettings& settings, const SettingsField& field);

} // namespace varnok
