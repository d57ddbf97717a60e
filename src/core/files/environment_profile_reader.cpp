#include "files/environment_profile_reader.h"

#include "files/fortran_list_input.h"
#include "files/text_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace varnok {

namespace {

// How close a profile depth must come to the bottom depth to be the last, as
// the Acoustics Toolbox compares them (100 single-precision epsilons).
constexpr double kBottomTolerance = 100 * static_cast<double>(std::numeric_limits<float>::epsilon());

// More media than any environment holds: the file is something else.
constexpr double kMostMedia = 10000;

enum class ReadOutcome { Read, NotNumbers, NoLine };

// Reads values.size() numbers from the next lines; values not given keep
// what they held.
ReadOutcome ReadNumbers(FortranListInput& input, std::vector<double>& values)
{
    FortranListInput::Items items(values.size());
    if (!input.Read(items)) {
        return ReadOutcome::NoLine;
    }
    std::vector<double> read = values;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] && !ParseFortranNumber(*items[i], read[i])) {
            return ReadOutcome::NotNumbers;
        }
    }
    if (input.EndedEarly()) {
        return ReadOutcome::NoLine;
    }
    values = read;
    return ReadOutcome::Read;
}

std::string ProfileTypeRefusal(char type)
{
    switch (type) {
    case 'A':
        return "its profile is analytic ('A'), computed by the Acoustics Toolbox itself, and has no points to read";
    case 'Q':
        return "its profile is range-dependent ('Q'), kept in a separate .ssp file, and cannot be read as one profile";
    case 'H':
        return "its profile is hexahedral ('H'), kept in a separate file, and cannot be read as one profile";
    default:
        return "its profile type '" + EscapeControlCharacters(std::string_view(&type, 1)) + "' is not one of C, N, S or P";
    }
}

ImportedProfile Refused(const std::string& fileName, const std::string& why)
{
    ImportedProfile refused;
    refused.Messages.push_back(fileName + ": " + why + ".");
    return refused;
}

Status Refusal(const std::string& fileName, const std::string& why)
{
    return Status::Error(fileName + ": " + why + ".");
}

std::string LineText(const FortranListInput& input)
{
    return "line " + std::to_string(input.LastLine());
}

// The lines the options add: volume attenuation by Francois-Garrison its
// line, a biological layer its count and lines; then the top half-space.
Status ReadOptionLines(FortranListInput& input, const std::string& fileName, EnvironmentHeading& heading)
{
    const std::string& options = heading.Options;
    if (options[3] == 'F') {
        std::vector<double> francoisGarrison(4, 0);
        if (ReadNumbers(input, francoisGarrison) != ReadOutcome::Read) {
            return Refusal(fileName, LineText(input) + " does not hold the Francois-Garrison attenuation values");
        }
    } else if (options[3] == 'B') {
        std::vector<double> layers{0};
        if (ReadNumbers(input, layers) != ReadOutcome::Read || layers[0] < 0 || layers[0] > 1000 || layers[0] != std::floor(layers[0])) {
            return Refusal(fileName, LineText(input) + " does not hold the number of biological layers");
        }
        for (int i = 0; i < static_cast<int>(layers[0]); ++i) {
            std::vector<double> layer(5, 0);
            if (ReadNumbers(input, layer) != ReadOutcome::Read) {
                return Refusal(fileName, LineText(input) + " does not hold a biological layer");
            }
        }
    }
    if (options[1] == 'A') {
        std::vector<double> halfSpace(6, 0);
        if (ReadNumbers(input, halfSpace) != ReadOutcome::Read) {
            return Refusal(fileName, LineText(input) + " does not hold the top half-space (depth, speeds, density, attenuations)");
        }
        heading.TopHalfSpace = halfSpace;
    }
    return Status::Ok();
}

// The title, the frequency, the number of media and the options line.
Status ReadHeadingLines(FortranListInput& input, const std::string& fileName, SeparateProfile separate, EnvironmentHeading& heading)
{
    const std::string notEnvironment = "this is not an Acoustics Toolbox environment file";
    FortranListInput::Items text(1);
    if (!input.Read(text) || !text[0]) {
        return Refusal(fileName, notEnvironment + " (it has no title)");
    }
    heading.Title = *text[0];
    std::vector<double> frequency{0};
    if (ReadNumbers(input, frequency) != ReadOutcome::Read) {
        return Refusal(fileName, notEnvironment + " (" + LineText(input) + " does not hold the frequency)");
    }
    heading.Frequency = frequency[0];
    std::vector<double> media{0};
    if (ReadNumbers(input, media) != ReadOutcome::Read || media[0] < 1 || media[0] > kMostMedia || media[0] != std::floor(media[0])) {
        return Refusal(fileName, notEnvironment + " (" + LineText(input) + " does not hold the number of media)");
    }
    heading.Media = static_cast<int>(media[0]);
    text.assign(1, std::nullopt);
    if (!input.Read(text) || !text[0] || input.EndedEarly()) {
        return Refusal(fileName, notEnvironment + " (" + LineText(input) + " does not hold the options)");
    }
    heading.Options = *text[0];
    heading.Options.resize(std::max<std::size_t>(heading.Options.size(), 6), ' ');
    const char type = static_cast<char>(std::toupper(static_cast<unsigned char>(heading.Options[0])));
    const bool separateRead = separate == SeparateProfile::FilesOwn && (type == 'Q' || type == 'H');
    if (type != 'C' && type != 'N' && type != 'S' && type != 'P' && !separateRead) {
        return Refusal(fileName, ProfileTypeRefusal(type));
    }
    return ReadOptionLines(input, fileName, heading);
}

} // namespace

Status ReadEnvironmentFirstMedium(FortranListInput& input, const std::string& fileName, SeparateProfile separate, EnvironmentHeading& heading, ReadPoints& points)
{
    if (Status read = ReadHeadingLines(input, fileName, separate, heading); !read) {
        return read;
    }
    std::vector<double> mesh{0, 0, 0};
    if (ReadNumbers(input, mesh) != ReadOutcome::Read) {
        return Refusal(fileName, LineText(input) + " does not hold NMESH SIGMA Z");
    }
    heading.Depth = mesh[2];

    // The values a profile line leaves out keep those of the line before;
    // before the first, the Acoustics Toolbox's own defaults.
    std::vector<double> values{0, 1500, 0, 1, 0, 0};
    for (;;) {
        const ReadOutcome outcome = ReadNumbers(input, values);
        if (outcome == ReadOutcome::NoLine) {
            heading.EndsBeforeDepth = true;
            break;
        }
        if (outcome == ReadOutcome::NotNumbers) {
            const std::vector<int> lines = input.LinesOfLastRead();
            heading.BadProfileLines.insert(heading.BadProfileLines.end(), lines.begin(), lines.end());
            continue;
        }
        points.push_back(ReadPoint{ProfilePoint{values[0], values[1]}, input.FirstLine()});
        if (values[0] >= heading.Depth - kBottomTolerance) {
            break;
        }
    }
    return Status::Ok();
}

namespace {

// The profile of the first medium, as far as the input's lines go; fileName
// as messages show it.
ImportedProfile ReadFirstMedium(FortranListInput& input, const std::string& fileName)
{
    EnvironmentHeading heading;
    ReadPoints points;
    if (const Status read = ReadEnvironmentFirstMedium(input, fileName, SeparateProfile::Refused, heading, points); !read) {
        ImportedProfile refused;
        refused.Messages.push_back(read.Message());
        return refused;
    }
    std::vector<std::string> messages;
    if (!heading.BadProfileLines.empty()) {
        const std::size_t count = heading.BadProfileLines.size();
        messages.push_back(fileName + ": " + LineNumbersText(heading.BadProfileLines) + " did not hold a profile point and " + (count == 1 ? "was" : "were") + " skipped.");
    }
    if (heading.EndsBeforeDepth) {
        messages.push_back(fileName + ": the profile ends before the bottom depth of the water (" + MessageNumberText(heading.Depth, 3) + " m); the points read were kept.");
    }
    if (heading.Media > 1 && !points.empty()) {
        messages.push_back(fileName + ": only the first of its " + std::to_string(heading.Media) + " media (the water column) was read; the layers below it were left out.");
    }
    return FinishImport(std::move(points), std::move(messages), fileName);
}

} // namespace

ImportedProfile ReadEnvironmentProfile(std::istream& in, const std::string& fileName)
{
    const std::string shownName = EscapeControlCharacters(fileName);
    const std::string nothing = "; nothing was imported";
    if (StartsAsUtf16(in)) {
        return Refused(shownName, "it is UTF-16 text, which no Acoustics Toolbox environment file is: save it as plain (ASCII or UTF-8) text" + nothing);
    }
    FortranListInput input(in);
    ImportedProfile imported = ReadFirstMedium(input, shownName);
    // What was read before would be only part of the file.
    if (input.Stop() == TextLinesEnd::LineTooLong) {
        return Refused(shownName,
            "line " + std::to_string(input.LastLine() + 1) + " is longer than " + MebibytesText(kMaxLineLength) + ", which no line of an Acoustics Toolbox environment file is"
                + nothing);
    }
    if (input.Stop() == TextLinesEnd::InputTooLarge) {
        return Refused(shownName, "it is larger than " + MebibytesText(kMaxInputSize) + ", far more than any Acoustics Toolbox environment file holds" + nothing);
    }
    return imported;
}

} // namespace varnok
