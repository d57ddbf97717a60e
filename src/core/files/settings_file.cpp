/*
 * Writes and reads the settings text: parameter lines, then an optional floor section, then the
 * profile, which runs to the end. Reading goes line by line; parameters are stored at once, while
 * floor points are collected and judged only when the section is over. A summary shared by the
 * helpers records what was found, and decides whether parameters and floor points the file leaves
 * out are reset or left alone. The path versions add opening, atomic replacement and error texts
 * around the stream versions.
 */
#include "files/settings_file.h"

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/ssp_file.h"
#include "files/text_lines.h"
#include "platform/shortest_number.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace varnok {

void SettingsToText(std::ostream& out, const ParamTable& table, const std::vector<BathymetryPoint>& floorPoints, const SoundSpeedProfile& profile)
{
    const NumberText& numbers = table.Numbers();
    for (const Param& param : table.All()) {
        if (!param.HasSettingsLine()) {
            continue;
        }
        // The table's own number format is used here and in SetParamFromText, so both directions
        // have to keep to the same one.
        out << param.Name << ':' << numbers.NumberToText(param.Value()) << "\r\n";
    }
    // Without points the marker is left out too, and reading such a file back clears the floor.
    if (!floorPoints.empty()) {
        out << kBathymetryMarker << "\r\n";
        for (const BathymetryPoint& point : floorPoints) {
            // Exactly, so that points close together stay apart in the file.
            WriteShortestNumber(out, point.Range);
            out << ':';
            WriteShortestNumber(out, point.Depth);
            out << "\r\n";
        }
    }
    // Written even when the other sections are empty, and last, because the reader hands
    // everything after this marker to the profile reader.
    out << kSSPMarker << "\r\n";
    SSPToText(out, profile, numbers);
}

// The value is parsed before the name is looked up, so a line wrong in both is reported for its
// value. The table and set are touched only once both have succeeded.
bool SetParamFromText(ParamTable& table, std::string_view name, std::string_view valueText, MessageSink& messages, Param** set)
{
    double value = 0;
    if (!table.Numbers().TextToNumber(valueText, value)) {
        messages.Show("Could not parse value of " + ShownText(name));
        return false;
    }
    Param* param = table.FindIgnoringCase(name);
    if (param == nullptr) {
        messages.Show("Parameter " + ShownText(name) + " not found");
        return false;
    }
    param->SetValue(value);
    if (set != nullptr) {
        *set = param;
    }
    return true;
}

namespace {

// Passes the first kMaxLineMessages messages on and counts the rest.
class LineMessages final : public MessageSink {
public:
    LineMessages(MessageSink& messages, SettingsReadSummary& summary)
        : messages_(messages)
        , summary_(summary)
    {
    }
    void Show(const std::string& text) override
    {
        // Counting happens here, so each bad line must be reported through this sink and nothing
        // else may be. With 13 bad lines, 10 are shown and Finish reports 3 more.
        if (++summary_.BadLines <= kMaxLineMessages) {
            messages_.Show(text);
        }
    }
    // To be called once, after the last line that can be reported here; both ways out of the
    // reading loop do so.
    void Finish(const std::string& fileName)
    {
        const int skipped = summary_.BadLines - kMaxLineMessages;
        if (skipped > 0) {
            messages_.Show(fileName + ": " + std::to_string(skipped) + " more " + (skipped == 1 ? "line" : "lines") + " that could not be used " + (skipped == 1 ? "was" : "were")
                + " skipped without a message.");
        }
    }

private:
    MessageSink& messages_;
    SettingsReadSummary& summary_;
};

// A settings file without a line for a parameter that has one only when set
// was written with that parameter at its default.
class UnwrittenDefaults {
public:
    void Note(const Param* param)
    {
        if (param != nullptr) {
            given_[IndexOf(param->Id)] = true;
        }
    }
    void Apply(ParamTable& table, const SettingsReadSummary& summary) const
    {
        // A file that set nothing must not reset parameters either.
        if (!summary.AnythingUsable()) {
            return;
        }
        for (Param& param : table.All()) {
            // Only parameters whose line is left out at the default are reset; for others a
            // missing line says nothing about the value, so they keep theirs.
            if (param.Line == SettingsLine::UnlessDefault && !given_[IndexOf(param.Id)]) {
                param.SetValue(param.Default);
            }
        }
    }

private:
    std::array<bool, kParamCount> given_{};
};

// The floor's points as the section of a settings file gives them, used
// when the section ends if they make a floor.
class FloorSection {
public:
    // Both arguments are kept by reference and must outlive the section.
    FloorSection(const NumberText& numbers, const std::string& shownName)
        : numbers_(numbers)
        , shownName_(shownName)
    {
    }

    // A line of the section: range ":" depth, else reported.
    void Read(std::string_view line, MessageSink& lineMessages)
    {
        const std::size_t colon = line.find(':');
        BathymetryPoint point;
        // The tests run in this order so that the line is cut only at a colon known to exist.
        // Exactly one is allowed: "100:200:3" is reported, not read as 100 and 200.
        if (colon == std::string_view::npos || line.find(':', colon + 1) != std::string_view::npos || !numbers_.TextToNumber(line.substr(0, colon), point.Range)
            || !numbers_.TextToNumber(line.substr(colon + 1), point.Depth)) {
            lineMessages.Show("Floor point line " + ShownText(line) + " is not a range and a depth in metres, range:depth");
            return;
        }
        // Points beyond the limit are only noted, which bounds the memory a huge section can take;
        // Apply then refuses the whole floor rather than using its first part.
        if (points_.size() < kMostBathymetryPoints) {
            points_.push_back(point);
        } else {
            tooMany_ = true;
        }
    }

    // Replaces the caller's points in one step at the end, so a refused section leaves them as
    // they were. A section with no stored points clears them.
    void Apply(std::vector<BathymetryPoint>& floorPoints, const SettingsReadSummary& summary, MessageSink& messages) const
    {
        if (!summary.FloorRead) {
            // A usable file without the floor's marker describes a run without floor points,
            // whereas an unusable one changes nothing.
            if (summary.AnythingUsable()) {
                floorPoints.clear();
            }
            return;
        }
        const std::string kept = " The floor's points were kept as they were.";
        if (tooMany_) {
            messages.Show(shownName_ + ": the floor has more than " + std::to_string(kMostBathymetryPoints) + " points, more than any floor of this program." + kept);
            return;
        }
        if (points_.empty()) {
            floorPoints.clear();
            return;
        }
        if (const Status check = CheckBathymetryPoints(points_); !check) {
            messages.Show(shownName_ + ": " + check.Message() + "." + kept);
            return;
        }
        floorPoints = points_;
    }

private:
    const NumberText& numbers_;
    const std::string& shownName_;
    std::vector<BathymetryPoint> points_;
    bool tooMany_ = false;
};

} // namespace

SettingsReadSummary SettingsFromText(
    std::istream& in, ParamTable& table, std::vector<BathymetryPoint>& floorPoints, SoundSpeedProfile& profile, MessageSink& messages, const std::string& fileName)
{
    SettingsReadSummary summary;
    const std::string shownName = EscapeControlCharacters(fileName);
    // Returns the empty summary, before any parameter, floor point or profile is touched.
    if (StartsAsUtf16(in)) {
        messages.Show(shownName + " is UTF-16 text, which is no settings file of this program: save it as plain (ASCII or UTF-8) text. Nothing was read from it.");
        return summary;
    }
    // Left in place, the mark would become part of the first line's name and that parameter would
    // not be found.
    SkipByteOrderMark(in);
    LineMessages lineMessages(messages, summary);
    UnwrittenDefaults defaults;
    FloorSection floor(table.Numbers(), shownName);
    TextLineReader lines(in);
    std::string line;
    while (lines.Next(line)) {
        const std::string_view text(line);
        const std::size_t colon = text.find(':');
        const bool oneColon = colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos;
        // Without a colon this is the whole line, since substr takes npos as "to the end"; the
        // comparisons with the profile marker rely on that.
        const std::string_view name = text.substr(0, colon);
        // Only the first floor marker opens the section; a second one goes to the floor as a point
        // line and is reported there.
        if (text == kBathymetryMarker && !summary.FloorRead) {
            summary.FloorRead = true;
        } else if (summary.FloorRead && name != kSSPMarker) {
            // This branch comes before the parameter branch because point lines have one colon as
            // well. From the floor marker on, a parameter line is therefore reported as a bad
            // point.
            floor.Read(text, lineMessages);
        } else if (oneColon) {
            Param* set = nullptr;
            if (SetParamFromText(table, name, text.substr(colon + 1), lineMessages, &set)) {
                // Counts lines, so a parameter named twice counts twice, and its last value stays.
                ++summary.ParametersSet;
                defaults.Note(set);
            }
        } else if (name == kSSPMarker) {
            // Continues on the same line reader, from the line after the marker, so this loop must
            // not go on afterwards.
            SSPFromLines(lines, profile, table.Numbers(), messages, fileName);
            // Has to be set before the two Apply calls: in a file that holds only a profile it is
            // what makes the summary usable.
            summary.ProfileRead = true;
            lineMessages.Finish(shownName);
            defaults.Apply(table, summary);
            floor.Apply(floorPoints, summary, messages);
            return summary;
        } else {
            lineMessages.Show("Unknown line " + ShownText(line));
        }
    }
    // Reached only when no profile marker was found; the profile is then unchanged.
    lineMessages.Finish(shownName);
    defaults.Apply(table, summary);
    floor.Apply(floorPoints, summary, messages);
    const std::string applied = "; reading stopped there, and the lines before it were applied.";
    // Lines before the stop have already taken effect, which is why both messages say that they
    // were applied.
    if (lines.Stop() == TextLinesEnd::LineTooLong) {
        messages.Show(shownName + ": line " + std::to_string(lines.LinesRead() + 1) + " is longer than " + MebibytesText(kMaxLineLength) + ", which no settings line is" + applied);
    } else if (lines.Stop() == TextLinesEnd::InputTooLarge) {
        messages.Show(shownName + " is larger than " + MebibytesText(kMaxInputSize) + ", far more than any settings file holds" + applied);
    }
    return summary;
}

Status SaveSettingsFile(const std::string& path, const ParamTable& table, const std::vector<BathymetryPoint>& floorPoints, const SoundSpeedProfile& profile)
{
    // Capturing by reference works because the output is written before WriteOutputFile returns.
    const Status written = WriteOutputFile(path, [&](std::ostream& out) { SettingsToText(out, table, floorPoints, profile); });
    if (!written) {
        return Status::Error("Could not save the settings to " + EscapeControlCharacters(path) + ": " + written.Message() + ". The file was not changed.");
    }
    return Status::Ok();
}

Status LoadSettingsFile(
    const std::string& path, ParamTable& table, std::vector<BathymetryPoint>& floorPoints, SoundSpeedProfile& profile, MessageSink& messages, SettingsReadSummary* summary)
{
    const std::string kept = ". The settings and the profile were kept.";
    const std::string shownPath = EscapeControlCharacters(path);
    std::ifstream in;
    // Nothing has been changed yet, so this message can promise that the settings were kept.
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the settings file " + shownPath + ": " + opened.Message() + kept);
    }
    // Values are stored while reading, so a read error found below does not undo them. The summary
    // is handed over before that check, and the caller gets it along with the error.
    const SettingsReadSummary read = SettingsFromText(in, table, floorPoints, profile, messages, path);
    if (summary != nullptr) {
        *summary = read;
    }
    if (in.bad()) {
        return Status::Error("Could not read the settings file " + shownPath + " to its end: " + InputReadFailureText() + ".");
    }
    return Status::Ok();
}

} // namespace varnok
