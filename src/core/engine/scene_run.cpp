/*
 * Runs a scene in a model that lives for one call: defaults first, then the scene's settings,
 * profile and floor points over them, then the check. The caller's field is lent to that model for
 * the simulation and handed back on success and on an exception alike.
 */
#include "engine/scene_run.h"

#include "engine/model.h"
#include "engine/run_settings_check.h"
#include "engine/simulation.h"
#include "platform/message_sink.h"

#include <utility>

namespace varnok {

namespace {

// A run shows no messages: what it refuses, it returns.
class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

} // namespace

Status RunScene(const Scene& scene, int threads, RunControl& control, Field& field)
{
    NoMessages messages;
    Model model(messages);
    // The parameters at their defaults give the display settings.
    model.StartUp('.');
    model.Settings = SettingsOfScene(scene, model.Settings);
    model.Profile = scene.Environment.Profile;
    model.BathymetryPoints = FloorPointsOfScene(scene);
    if (const Status check = CheckRunSettings(model.Settings, model.Params, model.Profile, scene.Size()); !check) {
        return Status::Error("Cannot compute: " + check.Message());
    }
    // Moved in only after the check, so that a refusal returns with the caller's field untouched.
    model.Field = std::move(field);
    Simulation simulation(model, control);
    simulation.SetThreads(threads);
    try {
        simulation.Simulate(scene.Size());
    } catch (...) {
        // Without this the field would be destroyed with the local model as the exception leaves.
        field = std::move(model.Field);
        throw;
    }
    field = std::move(model.Field);
    return Status::Ok();
}

} // namespace varnok
