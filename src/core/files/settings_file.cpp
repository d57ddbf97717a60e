#include "files/settings_file.h"

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/ssp_file.h"
#include "files/text_lines.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>

namespace varnok {

void SettingsToText(std::ostream& out, const ParamTable& table, const SoundSpeedProfile& profile)
{
    const NumberText& numbers = table.Numbers();
    for (const Param& param : table.All()) {
        if (!param.HasSettingsLine()) {
            continue;
        }
        out << param.Name << ':' << numbers.NumberToText(param.Value()) << "\r\n";
    }
    out << kSSPMarker << "\r\n";
    SSPToText(out, profile, numbers);
}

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
        if (++summary_.BadLines <= kMaxLineMessages) {
            messages_.Show(text);
        }
    }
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
        if (!summary.AnythingUsable()) {
            return;
        }
        for (Param& param : table.All()) {
            if (param.Line == SettingsLine::UnlessDefault && !given_[IndexOf(param.Id)]) {
                param.SetValue(param.Default);
            }
        }
    }

private:
    std::array<bool, kParamCount> given_{};
};

} // namespace

SettingsReadSummary SettingsFromText(std::istream& in, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages, const std::string& fileName)
{
    SettingsReadSummary summary;
    const std::string shownName = EscapeControlCharacters(fileName);
    if (StartsAsUtf16(in)) {
        messages.Show(shownName + " is UTF-16 text, which is no settings file of this program: save it as plain (ASCII or UTF-8) text. Nothing was read from it.");
        return summary;
    }
    SkipByteOrderMark(in);
    LineMessages lineMessages(messages, summary);
    UnwrittenDefaults defaults;
    TextLineReader lines(in);
    std::string line;
    while (lines.Next(line)) {
        const std::string_view text(line);
        const std::size_t colon = text.find(':');
        const bool oneColon = colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos;
        const std::string_view name = text.substr(0, colon);
        if (oneColon) {
            Param* set = nullptr;
            if (SetParamFromText(table, name, text.substr(colon + 1), lineMessages, &set)) {
                ++summary.ParametersSet;
                defaults.Note(set);
            }
        } else if (name == kSSPMarker) {
            SSPFromLines(lines, profile, table.Numbers(), messages, fileName);
            summary.ProfileRead = true;
            lineMessages.Finish(shownName);
            defaults.Apply(table, summary);
            return summary;
        } else {
            lineMessages.Show("Unknown line " + ShownText(line));
        }
    }
    lineMessages.Finish(shownName);
    defaults.Apply(table, summary);
    const std::string applied = "; reading stopped there, and the lines before it were applied.";
    if (lines.Stop() == TextLinesEnd::LineTooLong) {
        messages.Show(shownName + ": line " + std::to_string(lines.LinesRead() + 1) + " is longer than " + MebibytesText(kMaxLineLength) + ", which no settings line is" + applied);
    } else if (lines.Stop() == TextLinesEnd::InputTooLarge) {
        messages.Show(shownName + " is larger than " + MebibytesText(kMaxInputSize) + ", far more than any settings file holds" + applied);
    }
    return summary;
}

Status SaveSettingsFile(const std::string& path, const ParamTable& table, const SoundSpeedProfile& profile)
{
    const Status written = WriteOutputFile(path, [&](std::ostream& out) { SettingsToText(out, table, profile); });
    if (!written) {
        return Status::Error("Could not save the settings to " + EscapeControlCharacters(path) + ": " + written.Message() + ". The file was not changed.");
    }
    return Status::Ok();
}

Status LoadSettingsFile(const std::string& path, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages, SettingsReadSummary* summary)
{
    const std::string kept = ". The settings and the profile were kept.";
    const std::string shownPath = EscapeControlCharacters(path);
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the settings file " + shownPath + ": " + opened.Message() + kept);
    }
    const SettingsReadSummary read = SettingsFromText(in, table, profile, messages, path);
    if (summary != nullptr) {
        *summary = read;
    }
    if (in.bad()) {
        return Status::Error("Could not read the settings file " + shownPath + " to its end: " + InputReadFailureText() + ".");
    }
    return Status::Ok();
}

} // namespace varnok
