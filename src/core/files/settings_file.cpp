#include "files/settings_file.h"

#include "files/atomic_file.h"
#include "files/output_file.h"
#include "files/ssp_file.h"
#include "files/text_lines.h"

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
        messages.Show("Could not parse value of " + std::string(name));
        return false;
    }
    Param* param = table.FindIgnoringCase(name);
    if (param == nullptr) {
        messages.Show("Parameter " + std::string(name) + " not found");
        return false;
    }
    param->SetValue(value);
    return true;
}

void SettingsFromText(std::istream& in, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages, const std::string& fileName)
{
    std::string line;
    while (ReadTextLine(in, line)) {
        const std::string_view text(line);
        const std::size_t colon = text.find(':');
        const bool oneColon = colon != std::string_view::npos && text.find(':', colon + 1) == std::string_view::npos;
        const std::string_view name = text.substr(0, colon);
        if (oneColon) {
            static_cast<void>(SetParamFromText(table, name, text.substr(colon + 1), messages));
        } else if (name == kSSPMarker) {
            SSPFromText(in, profile, table.Numbers(), messages, fileName);
            return;
        } else {
            messages.Show("Unknown line " + line);
        }
    }
}

Status SaveSettingsFile(const std::string& path, const ParamTable& table, const SoundSpeedProfile& profile)
{
    const Status written = WriteOutputFile(path, [&](std::ostream& out) { SettingsToText(out, table, profile); });
    if (!written) {
        return Status::Error("Could not save the settings to " + path + ": " + written.Message() + ". The file was not changed.");
    }
    return Status::Ok();
}

Status LoadSettingsFile(const std::string& path, ParamTable& table, SoundSpeedProfile& profile, MessageSink& messages)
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
    SettingsFromText(in, table, profile, messages, path);
    if (in.bad()) {
        return Status::Error("Could not read the settings file " + path + " to its end: " + SystemErrorText(errno, "the file could not be read") + ".");
    }
    return Status::Ok();
}

} // namespace varnok
