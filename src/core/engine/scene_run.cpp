#include "engine/scene_run.h"

#include "engine/model.h"
#include "engine/simulation.h"
#include "params/message_sink.h"

#include <utility>

namespace varnok {

namespace {

// A scene is checked by its caller; a run itself shows no messages.
class NoMessages final : public MessageSink {
public:
    void Show(const std::string&) override { }
};

} // namespace

void RunScene(const Scene& scene, int threads, RunControl& control, Field& field)
{
    NoMessages messages;
    Model model(messages);
    // The parameters at their defaults give the display settings.
    model.StartUp('.');
    model.Settings = SettingsOfScene(scene, model.Settings);
    model.Profile = scene.Environment.Profile;
    model.Field = std::move(field);
    Simulation simulation(model, control);
    simulation.SetThreads(threads);
    try {
        simulation.Simulate(scene.Size());
    } catch (...) {
        field = std::move(model.Field);
        throw;
    }
    field = std::move(model.Field);
}

} // namespace varnok
