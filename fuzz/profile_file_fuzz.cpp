// Feeds arbitrary bytes to the profile text reader, then looks the speed up
// over the depths a run reaches and checks that saving is stable and that
// every message is fit to be shown (fuzz_check.h).

#include "engine/profile.h"
#include "files/ssp_file.h"
#include "fuzz_check.h"
#include "params/number_text.h"
#include "platform/message_sink.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

// Checks each message as it arrives and keeps a running count instead of the text, so an input
// that causes thousands of messages costs no memory.
class CountingSink final : public varnok::MessageSink {
public:
    void Show(const std::string& text) override
    {
        varnok::CheckMessage(text);
        ++Count;
    }
    std::size_t Count = 0;
};

std::string Saved(const varnok::SoundSpeedProfile& profile, const varnok::NumberText& numbers)
{
    std::ostringstream out;
    varnok::SSPToText(out, profile, numbers);
    return out.str();
}

// Loads the text, saves it, loads that saved text into a second profile and saves again, then
// sorts the first profile and looks speeds up in it. Refused text is no failure here, as whatever
// points were kept go through the same checks.
void LoadAndCheck(const std::string& text, char separator)
{
    const varnok::NumberText numbers(separator);
    CountingSink messages;
    varnok::SoundSpeedProfile profile;
    std::istringstream in(text);
    varnok::SSPFromText(in, profile, numbers, messages, "fuzz.txt");
    varnok::FuzzCheck(profile.Count >= 0 && profile.Count <= varnok::SoundSpeedProfile::kCapacity, "profile count within its capacity");

    // Saved before SortProfile, so the round trip covers the points in the order the reader left
    // them.
    const std::string first = Saved(profile, numbers);
    varnok::SoundSpeedProfile reloaded;
    std::istringstream again(first);
    varnok::SSPFromText(again, reloaded, numbers, messages, "saved.txt");
    varnok::FuzzCheck(reloaded.Count == profile.Count, "a saved profile reads back with every point");
    // Texts are compared, not doubles: writing may round a value, and what has to be stable is the
    // written form.
    varnok::FuzzCheck(Saved(reloaded, numbers) == first, "a saved profile reads back to the same file");

    varnok::SortProfile(profile);
    // Starting at 1 leaves nothing to compare in an empty or one-point profile.
    for (int i = 1; i < profile.Count; ++i) {
        varnok::FuzzCheck(profile.At(i - 1).Depth <= profile.At(i).Depth, "sorted by depth");
    }
    // The speeds are discarded; the lookup just has to survive depths far outside the points, with
    // and without smoothing.
    for (const double depth : {-1e9, -1.5, -0.5, 0.0, 0.5, 1.0, 10.0, 120.0, 1000.0, 1e9}) {
        for (const bool smooth : {false, true}) {
            (void)varnok::SoundSpeedAt(profile, smooth, depth);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadAndCheck(text, '.');
    LoadAndCheck(text, ',');
    return 0;
}
