#include "picture/info_text.h"

#include "params/engine_settings.h"
#include "params/number_text.h"

#include <algorithm>

namespace varnok {

std::array<std::string, 7> InfoLines(const EngineSettings& settings, double maxRange, const NumberText& numbers)
{
    // A display step shorter than the simulation step is what the rays
    // actually take.
    double shownStep = settings.SimulationStep;
    if (settings.DisplayStep / settings.DistanceScale < shownStep) {
        shownStep = settings.DisplayStep / settings.DistanceScale;
    }
    return {
        "Source depth: " + numbers.LocaleText(settings.SourceDepth) + " m",
        "ScaleX: " + numbers.LocaleText(1 / settings.DistanceScale) + " m/p",
        "ScaleY: " + numbers.LocaleText(1 / settings.DepthScale) + " m/p",
        "Max distance: " + numbers.LocaleText(maxRange) + "m",
        "Sim stept: " + numbers.LocaleText(shownStep) + "m",
        "Da: " + numbers.LocaleText(settings.DeltaAngle) + " deg",
        "F: " + numbers.LocaleText(settings.Frequency) + " Hz",
    };
}

std::string InfoCharacters(const EngineSettings& settings, const NumberText& numbers)
{
    // A range of a half shows the separator; the rest of a range's text is
    // digits, a sign and an exponent.
    std::string characters = "0123456789-+E";
    for (const std::string& line : InfoLines(settings, 0.5, numbers)) {
        characters += line;
    }
    std::sort(characters.begin(), characters.end());
    characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
    return characters;
}

} // namespace varnok
