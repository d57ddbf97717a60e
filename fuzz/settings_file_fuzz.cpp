// Feeds arbitrary bytes to the settings file reader, runs the run's checks
// (settings, work, profile reach) on what was read, and checks that saving
// is stable: a file written from the loaded state reads back to the same
// state; every message is fit to be shown (fuzz_check.h).

#include "engine/profile.h"
#include "engine/run_settings_check.h"
#include "engine/run_work_estimate.h"
#include "field/field.h"
#include "files/settings_file.h"
#include "fuzz_check.h"
#include "params/engine_settings.h"
#include "params/param_table.h"
#include "platform/message_sink.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// The field of the default window, 688 x 561: grids to column 688 and row
// 561, a picture of 592 x 557.
constexpr varnok::FieldSize kWindowFieldSize{688, 561, 592, 557};

// Counts the messages without keeping them (random bytes give thousands)
// and checks each.
class CountingSink final : public varnok::MessageSink {
public:
    void Show(const std::string& text) override
    {
        varnok::CheckMessage(text);
        ++Count;
        Length += text.size();
    }
    std::size_t Count = 0;
    std::size_t Length = 0;
};

std::string Saved(varnok::ParamTable& table, const std::vector<varnok::BathymetryPoint>& floor, const varnok::SoundSpeedProfile& profile)
{
    std::ostringstream out;
    varnok::SettingsToText(out, table, floor, profile);
    return out.str();
}

void LoadAndCheck(const std::string& text, char separator)
{
    CountingSink messages;
    varnok::ParamTable table;
    table.CreateParams(separator);
    varnok::SoundSpeedProfile profile;
    profile.SetSinglePoint(0, 1550);
    std::vector<varnok::BathymetryPoint> floor;
    std::istringstream in(text);
    varnok::SettingsFromText(in, table, floor, profile, messages, "fuzz.vnk");
    varnok::FuzzCheck(profile.Count >= 0 && profile.Count <= varnok::SoundSpeedProfile::kCapacity, "profile count within its capacity");
    varnok::FuzzCheck(floor.empty() || varnok::CheckBathymetryPoints(floor).IsOk(), "floor points read make a floor");

    varnok::EngineSettings settings;
    table.ReadParams(settings);
    // The run's checks on whatever was read, as a run of the default window
    // would make them.
    varnok::SortProfile(profile);
    (void)varnok::CheckRunSettings(settings, table, profile, kWindowFieldSize);
    (void)varnok::RunWorkWarning(settings, table, kWindowFieldSize);

    const std::string first = Saved(table, floor, profile);
    CountingSink reloadMessages;
    varnok::ParamTable reloaded;
    reloaded.CreateParams(separator);
    varnok::SoundSpeedProfile reloadedProfile;
    std::vector<varnok::BathymetryPoint> reloadedFloor;
    std::istringstream again(first);
    varnok::SettingsFromText(again, reloaded, reloadedFloor, reloadedProfile, reloadMessages, "saved.vnk");
    varnok::FuzzCheck(reloadMessages.Count == 0, "a saved settings file reads back without messages");
    varnok::FuzzCheck(Saved(reloaded, reloadedFloor, reloadedProfile) == first, "a saved settings file reads back to the same file");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadAndCheck(text, '.');
    LoadAndCheck(text, ',');
    return 0;
}
