/*
 * Keeps the current value of each parameter, in the order of kParamDefinitions, and copies the
 * values into the engine settings on request. CreateParams resets the table first and only then
 * calls loadSettingsFile, so what the callback stores replaces the defaults. ReadParams has to be
 * called again after a change, because the engine settings are a copy.
 */
#include "params/param_table.h"

#include "params/param_definitions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace varnok {

namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Folds only A to Z, independent of the locale; other bytes must match exactly.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

ParamTable::ParamTable()
{
    params_.reserve(kParamDefinitions.size());
    for (const ParamDefinition& definition : kParamDefinitions) {
        params_.emplace_back(definition);
    }
}

void ParamTable::CreateParams(char decimalSeparator, std::string_view commandLine, const std::function<void(const std::string& path)>& loadSettingsFile)
{
    numbers_ = NumberText(decimalSeparator);
    for (Param& param : params_) {
        param.SetValue(param.Default);
    }
    redrawInterval_ = 0.2;
    SSPFileName = "SSP.txt";
    SettingsFileName = "Settings.vnk";

    if (commandLine.empty()) {
        return;
    }
    std::string path(commandLine);
    // Quotes are dropped wherever they stand, so "my run.vnk" in quotes becomes a plain path with
    // its space kept.
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    std::error_code error;
    // The overload with an error code reports a failed lookup as false instead of throwing.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return;
    }
    SettingsFileName = path;
    if (loadSettingsFile) {
        loadSettingsFile(path);
    }
}

void ParamTable::ReadParams(EngineSettings& settings) const
{
    for (const ParamDefinition& definition : kParamDefinitions) {
        StoreSetting(settings, definition.Field, params_[IndexOf(definition.Id)].Value());
    }
    settings.RedrawInterval = redrawInterval_;
}

void ParamTable::SetDefaults()
{
    for (Param& param : params_) {
        param.SetValue(param.Default);
    }
}

void ParamTable::TidyValues()
{
    for (Param& param : params_) {
        param.SetValue(ValueAsReadBack(param, numbers_));
    }
}

Param* ParamTable::FindIgnoringCase(std::string_view name)
{
    for (Param& param : params_) {
        if (EqualIgnoringCase(param.Name, name)) {
            return &param;
        }
    }
    return nullptr;
}

std::string CommandLineText(int argc, const char* const* argv)
{
    std::string text;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

} // namespace varnok
