/*
 * Holds the constant table that describes the parameters, checks its layout while compiling, and
 * moves values between a parameter and its engine setting. Each row carries a pointer to the
 * EngineSettings member it fills, so callers loop over the rows instead of naming the settings one
 * by one. ParamTable builds its parameters from the rows in table order, and its ReadParams hands
 * each row's Field with the stored value to StoreSetting; SettingValue goes the other way.
 * DefinitionOf and ParamTable index by ParamId, so the row order is a rule the program depends on,
 * and the static_asserts below enforce it.
 */
#include "params/param_definitions.h"

#include "platform/rounding.h"

namespace varnok {

// A new parameter needs a ParamId, a row at the same position and kParamCount raised by one. Name
// doubles as the settings file's key, which FindIgnoringCase compares letter for letter apart from
// case, so a changed spelling no longer matches files saved before. Take care with the Default of
// an UnlessDefault row: a file saved at the old default has no line to hold that value. Need can
// be stricter than the limits: Display step has Min 0 but needs Positive, so 0 lies within its
// limits and still does not meet the need of a run.
constexpr std::array<ParamDefinition, kParamCount> kParamDefinitions{{
    {ParamId::DistanceScale, "Distance scale", "px/m", 0.1, 0.01, 2, ParamKind::Number, RunNeed::Positive, &EngineSettings::DistanceScale, SettingsLine::Always,
        "Distance scale in pixels per metre. Smaller values means larger distance. Use this to change simulation range."},
    {ParamId::DepthScale, "Depth scale", "px/m", 1, 0.01, 2, ParamKind::Number, RunNeed::Positive, &EngineSettings::DepthScale, SettingsLine::Always,
        "Depth scale in pixels per metre. Use this to change simulation depth"},
    {ParamId::DisplayStep, "Display step", "px", 1, 0, 10, ParamKind::Number, RunNeed::Positive, &EngineSettings::DisplayStep, SettingsLine::Always,
        "Display step in pixels. Generaly you don't need to modify this, however larger values will give faster rendering. This parameter does not affect simulation quality. Note "
        "that each step is "
        "drawn with one color, so rought steps will create circular banding artifacts."},
    {ParamId::SimulationStep, "Simulation step", "m", 1, 0, 1000, ParamKind::WholeNumber, RunNeed::Positive, &EngineSettings::SimulationStep, SettingsLine::Always,
        "Simulation step in meters. This value controls quality if bending simulation and is independent of display scale or display step size, except when display step is "
        "smaller then simulation "
        "step. There is always at least one simulation step per display step. Smaller values gives better simulation but slower rendering times."},
    {ParamId::DeltaAngle, "Delta angle", "deg", 0.1, 0, 10, ParamKind::Number, RunNeed::Positive, &EngineSettings::DeltaAngle, SettingsLine::Always,
        "Angle step in degrees. Smaller value will give better simulation but slower rendering times. Use smaller values for removing patterns ray-like patterns."},
    {ParamId::AngleRange, "Angle range", "deg", 80, 0, 80, ParamKind::Number, RunNeed::Finite, &EngineSettings::AngleRange, SettingsLine::Always,
        "Angle range in degrees.step. Rays are generated in this range above and below horizontal direction. Usefull for long-range simulations."},
    {ParamId::SplitBeamThreshold, "Split beam treshold", "px", 5, 0.01, 10, ParamKind::Number, RunNeed::Positive, &EngineSettings::SplitBeamThreshold, SettingsLine::Always,
        "Split beam treshold is maximum width of beam in pixels. When beam is wider then this treshold it is split into two beams. This improves rendering of areas with dramatic "
        "beam widening, like "
        "border of sound channel. Unsolved problem of this method is that it creates ray-like patterns."},
    {ParamId::SplitLimit, "Split limit", "count", 0, 0, 20, ParamKind::WholeNumber, RunNeed::Finite, &EngineSettings::SplitLimit, SettingsLine::Always,
        "Split limit is maximum number of beam splits. Use this if computation takes too much time in areas where beams widen a lot, or use zero to disable beam spliting."},
    {ParamId::SurfaceBounce, "Surface bounce", "", 1, 0, 1, ParamKind::OnOff, RunNeed::Finite, &EngineSettings::SurfaceBounce, SettingsLine::Always,
        "Surface bounce. Must be on for interference simulation. Only perfect reflection is simulated at the moment."},
    {ParamId::Frequency, "Frequency", "Hz", 0, 0, 10000, ParamKind::Number, RunNeed::Finite, &EngineSettings::Frequency, SettingsLine::Always,
        "Frequency in Hz for interference simulation. 0 means no interference is simulated. Use more then 1 phase to remove cilcular pattern of individual waves."},
    {ParamId::PhaseCount, "Phase count", "count", 1, 1, 100, ParamKind::WholeNumber, RunNeed::Finite, &EngineSettings::PhaseCount, SettingsLine::Always,
        "Number of iterations for whole simulation. Use 1 for normal simulation, higher values for interference simulation. Individual phases in interval 0 to pi/2 and summed "
        "together."},
    {ParamId::OldMethod, "Old method", "", 0, 0, 1, ParamKind::OnOff, RunNeed::Finite, &EngineSettings::OldMethod, SettingsLine::Always,
        "Old method of filling. Only line between simulation steps is filled, not whole area. Gives good coverage only with small display steps but is little faster."},
    {ParamId::Scatter, "Scatter", "px", 0.25, 0, 10, ParamKind::Number, RunNeed::Finite, &EngineSettings::Scatter, SettingsLine::Always,
        "Scattering in pixels, only used with the old method. 0 means no scattering - this can product some pixel interference patterns. Higher values will show more noise but "
        "less interference. "
        "Higher values will also widen the sound-beams which helps to 'fill' sparse areas."},
    {ParamId::NicePixels, "Nice pixels", "", 1, 0, 1, ParamKind::OnOff, RunNeed::Finite, &EngineSettings::NicePixels, SettingsLine::Always,
        "Only used with the old method. Nice pixels is more exact but slightly slower method of pixel rendering."},
    {ParamId::SmoothSSP, "Smooth SSP", "", 1, 0, 1, ParamKind::OnOff, RunNeed::Finite, &EngineSettings::SmoothSSP, SettingsLine::Always,
        "Use linear SSP instead of smoothed. Linear SSPs sometimes creates sharp streaks comming from depth of abrupt speed change, but otherwise they provide more control. Also "
        "literature mostly "
        "uses linear SSPs."},
    {ParamId::SourceDepth, "Source depth", "m", 120, 0, 1000, ParamKind::Number, RunNeed::Finite, &EngineSettings::SourceDepth, SettingsLine::Always, ""},
    {ParamId::Brightness, "Brightness", "ratio", 300, 0, 1000000, ParamKind::Number, RunNeed::Finite, &EngineSettings::Brightness, SettingsLine::Always,
        "Controls brightness of the display."},
    {ParamId::Exponent, "Exponent", "ratio", 0.3, 0, 10, ParamKind::Number, RunNeed::Finite, &EngineSettings::Exponent, SettingsLine::Always,
        "Controls how fast brightness fall down for weaker signals. Use low values to brighten the dark areas."},
    {ParamId::BottomDepth, "Bottom depth", "m", 0, 0, 12000, ParamKind::Number, RunNeed::Finite, &EngineSettings::BottomDepth, SettingsLine::UnlessDefault,
        "Depth of a flat sea floor in meters; 0 means no floor. A bathymetry, when given, replaces the flat floor. Below the floor is a fluid half-space of the bottom speed, "
        "density and attenuation: beams reflect at the floor and lose the energy the floor transmits."},
    {ParamId::BottomSpeed, "Bottom speed", "m/s", 1600, 1, 20000, ParamKind::Number, RunNeed::Positive, &EngineSettings::BottomSpeed, SettingsLine::UnlessDefault,
        "Sound speed of the bottom half-space in meters per second. A bottom faster than the water reflects every beam that meets it at less than the critical angle."},
    {ParamId::BottomDensity, "Bottom density", "g/cm3", 1.8, 0.001, 100, ParamKind::Number, RunNeed::Positive, &EngineSettings::BottomDensity, SettingsLine::UnlessDefault,
        "Density of the bottom half-space in grams per cubic centimeter; water is 1. Sand is about 1.9, silt and clay 1.3 to 1.7."},
    {ParamId::BottomAttenuation, "Bottom attenuation", "dB/wl", 0.8, 0, 100, ParamKind::Number, RunNeed::Finite, &EngineSettings::BottomAttenuation, SettingsLine::UnlessDefault,
        "Attenuation of sound in the bottom half-space in decibels per wavelength. Sediments are about 0.1 to 1; 0 means a lossless bottom."},
    {ParamId::AbsorptionFrequency, "Absorption frequency", "Hz", 0, 0, 1000000, ParamKind::Number, RunNeed::Finite, &EngineSettings::AbsorptionFrequency,
        SettingsLine::UnlessDefault, "Frequency in Hz for the volume absorption of sea water (Thorp's formula); 0 means no absorption. Independent of the interference frequency."},
    {ParamId::PressureReleaseSurface, "Pressure-release surface", "", 0, 0, 1, ParamKind::OnOff, RunNeed::Finite, &EngineSettings::PressureReleaseSurface,
        SettingsLine::UnlessDefault,
        "Pressure-release surface. In interference simulation a reflection at the surface turns the phase of the sound by half a wave, as at the real sea surface."},
}};

namespace {

// Compares the Id of each row with its position. The loop can run at compile time because the
// table is constexpr, which also means the table is ready before the constructor of any global
// object runs.
constexpr bool RowsFollowTheIds()
{
    for (std::size_t i = 0; i < kParamDefinitions.size(); ++i) {
        // With the rows of Display step and Simulation step swapped, row 2 would hold the id of
        // index 3 and the check would fail. A forgotten row fails too: the array fills up at its
        // end with a zeroed row, whose Id is DistanceScale, index 0 instead of 23.
        if (IndexOf(kParamDefinitions[i].Id) != i) {
            return false;
        }
    }
    return true;
}
// In any other order DefinitionOf would return the row of a different parameter, and ReadParams
// would copy one parameter's value into another's setting.
static_assert(RowsFollowTheIds(), "row i of the parameter table must be the parameter whose ParamId is i");

// The options window shows an on/off parameter as a check box, which holds
// only 0 and 1.
constexpr bool SwitchesRunFromZeroToOne()
{
    for (const ParamDefinition& row : kParamDefinitions) {
        // The exact comparison of doubles is sound here, since 0 and 1 have exact representations.
        // Rows of other kinds pass whatever their limits are, such as Phase count with 1 to 100.
        if (row.Kind == ParamKind::OnOff && !(row.Min == 0 && row.Max == 1)) {
            return false;
        }
    }
    return true;
}
// Only the limits are checked, so the Default of a new switch has to be chosen as 0 or 1 by hand.
static_assert(SwitchesRunFromZeroToOne(), "an on/off parameter runs from exactly 0 to 1");

} // namespace

// The alternative that field holds decides how value is written. Min, Max and Need of the row play
// no part here, so a caller that wants them applied has to do so before the call.
void StoreSetting(EngineSettings& settings, const SettingsField& field, double value)
{
    // get_if returns a pointer to the member pointer, or null when field holds the other
    // alternative. Hence the two steps below: *number is the member pointer, and settings.*
    // applies it to this object.
    if (const auto* number = std::get_if<double EngineSettings::*>(&field)) {
        settings.*(*number) = value;
    } else {
        // With two alternatives in SettingsField, the one left here is the integer, so get cannot
        // throw; a third type would need a branch of its own. Rounding halves to even stores 2.5
        // as 2 and 3.5 as 4.
        settings.*std::get<std::int32_t EngineSettings::*>(field) = RoundToInt32(value);
    }
}

// Reads back what StoreSetting wrote. For an integer setting that is the rounded value: after
// storing 2.5 the result is 2.
double SettingValue(const EngineSettings& settings, const SettingsField& field)
{
    if (const auto* number = std::get_if<double EngineSettings::*>(&field)) {
        return settings.*(*number);
    }
    // The conversion to double loses nothing, as a double represents every 32-bit integer exactly.
    return settings.*std::get<std::int32_t EngineSettings::*>(field);
}

} // namespace varnok
