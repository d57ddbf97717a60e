#pragma once

#include "engine/profile.h"
#include "engine/run_state.h"
#include "engine/sea_floor.h"
#include "field/field.h"
#include "field/readout.h"
#include "params/engine_settings.h"
#include "params/param_table.h"
#include "platform/random_generator.h"

namespace varnok {

class MessageSink;

// Everything the program computes with: the parameters and the settings
// copied from them, the profile, the field and the run's state. One object,
// owned by the application and passed by reference.
class Model {
public:
    explicit Model(MessageSink& messageSink)
        : Messages(messageSink)
    {
    }
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // The start-up of the program without its windows: the single-point
    // profile (0 m, 1550 m/s), the parameter table (which may load the
    // settings file named on the command line) and the first ReadParams.
    void StartUp(char decimalSeparator, std::string_view commandLine = {}, const std::function<void(const std::string& path)>& loadSettingsFile = {});

    // A new field when none has a bitmap yet, as every redraw needs one.
    void EnsureField(const FieldSize& size);

    // Where messages for the user go: a box in the window, standard error in
    // the renderer.
    MessageSink& Messages;
    ParamTable Params;
    EngineSettings Settings;
    SoundSpeedProfile Profile;
    // The floor's points, range and depth in metres; none for a flat floor
    // at Bottom depth or no floor.
    std::vector<BathymetryPoint> BathymetryPoints;
    // The floor of the run, made from the settings and the points when it
    // starts.
    SeaFloor Floor;
    // Qualified: the member's name is its type's.
    varnok::Field Field;
    RunState Run;
    RandomGenerator Random;
    double TLReference = kTLReference;
};

} // namespace varnok
