#include "files/settings_file.h"

#include "files/output_file.h"
#include "files/ssp_file.h"
#include "files/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace varnok {

void SettingsToText(std::ostream& out, const ParamTable& table, const SoundSpeedProfile& profile)
{
    const NumberText& numbers = table.Numbers();
    for (const Param& param : table.All()) {
        out << param.Name << ':' << numbers.NumberToText(param.Value()) << "\r\n";
    }
    out << kSSPMarker << "\r\n";
    SSPToText(out, profile, numbers);
}

bool SetParamFromText(ParamTable& table, std::string_view name, std::string_view valueText, MessageSink& messages)
{
    double value = 0;
    if (!table.Numbers().TextToNumber(valueText, value)) {
        messages.Show("Could not parse value of " + EscapeControlCharacters(name));
        return false;
    }
    Param* param = table.FindIgnoringCase(name);
    if (param == nullptr) {
        messages.Show("Parameter " + EscapeControlCharacters(name) + " not found");
        return false;
    }
    param->SetValue(value);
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

} // namespace

SettingsReadSummary SettingsFromText(std::istream& in, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages, const std::string& fileName)
{
    SettingsReadSummary summary;
    if (StartsAsUtf16(in)) {
        messages.Show(fileName + " is UTF-16 text, which is no settings file of this program: save it as plain (ASCII or UTF-8) text. Nothing was read from it.");
        return summary;
    }
    SkipByteOrderMark(in);
    LineMessages lineMessages(messages, summary);
    std::string line;
    bool tooLong = false;
    int lineNumber = 0;
    while (ReadTextLine(in, line, tooLong)) {
        ++lineNumber;
        const std::string_view text(line);
        const std::size_t colon = text.find(':');
        const bool oneColon = colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos;
        const std::string_view name = text.substr(0, colon);
        if (oneColon) {
            if (SetParamFromText(table, name, text.substr(colon + 1), lineMessages)) {
                ++summary.ParametersSet;
            }
        } else if (name == kSSPMarker) {
            SSPFromText(in, profile, table.Numbers(), messages, fileName);
            summary.ProfileRead = true;
            lineMessages.Finish(fileName);
            return summary;
        } else {
            lineMessages.Show("Unknown line " + EscapeControlCharacters(line));
        }
    }
    lineMessages.Finish(fileName);
    if (tooLong) {
        messages.Show(fileName + ": line " + std::to_string(lineNumber + 1) + " is longer than " + std::to_string(kMaxLineLength / (1024 * 1024))
            + " MiB, which no settings line is; reading stopped there, and the lines before it were applied.");
    }
    return summary;
}

Status SaveSettingsFile(const std::string& path, const ParamTable& table, const SoundSpeedProfile& profile)
{
    const Status written = WriteOutputFile(path, [&](std::ostream& out) { SettingsToText(out, table, profile); });
    if (!written) {
        return Status::Error("Could not save the settings to " + path + ": " + written.Message() + ". The file was not changed.");
    }
    return Status::Ok();
}

Status LoadSettingsFile(const std::string& path, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages, SettingsReadSummary* summary)
{
    const std::string kept = ". The settings and the profile were kept.";
    std::error_code code;
    // A folder opens like a file here and only fails on the first read.
    if (std::filesystem::is_directory(path, code)) {
        return Status::Error("Could not open the settings file " + path + ": " + std::make_error_code(std::errc::is_a_directory).message() + kept);
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        return Status::Error("Could not open the settings file " + path + ": " + SystemErrorText(errno, "the file could not be opened") + kept);
    }
    errno = 0;
    const SettingsReadSummary read = SettingsFromText(in, table, profile, messages, path);
    if (summary != nullptr) {
        *summary = read;
    }
    if (in.bad()) {
        return Status::Error("Could not read the settings file " + path + " to its end: " + SystemErrorText(errno, "the file could not be read") + ".");
    }
    return Status::Ok();
}

} // namespace varnok
