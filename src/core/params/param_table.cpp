#include "params/param_table.h"

#include "params/message_sink.h"
#include "params/param_definitions.h"
#include "platform/rounding.h"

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
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

ParamTable::ParamTable(MessageSink& messages)
    : messages_(messages)
{
    params_.reserve(kCapacity);
}

void ParamTable::CreateParams(char decimalSeparator, std::string_view commandLine, const std::function<void(const std::string& path)>& loadSettingsFile)
{
    numbers_ = NumberText(decimalSeparator);
    params_.clear();
    for (int i = 0; i < kOptionsParamDefinitionCount; ++i) {
        const ParamDefinition& d = kParamDefinitions[static_cast<std::size_t>(i)];
        AddParam(d.Name, d.Unit, d.Default, d.Min, d.Max, d.IsInteger, d.Hint);
    }
    optionsParamCount_ = ParamCount();
    for (std::size_t i = kOptionsParamDefinitionCount; i < kParamDefinitions.size(); ++i) {
        const ParamDefinition& d = kParamDefinitions[i];
        AddParam(d.Name, d.Unit, d.Default, d.Min, d.Max, d.IsInteger, d.Hint);
    }
    redrawInterval_ = 0.2;
    SSPFileName = "SSP.txt";
    SettingsFileName = "Settings.vnk";

    if (commandLine.empty()) {
        return;
    }
    std::string path(commandLine);
    path.erase(std::remove(path.begin(), path.end(), '"'), path.end());
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        return;
    }
    SettingsFileName = path;
    if (loadSettingsFile) {
        loadSettingsFile(path);
    }
}

void ParamTable::AddParam(std::string_view name, std::string_view unit, double defaultValue, double min, double max, bool isInteger, std::string_view hint)
{
    if (ParamCount() >= kCapacity) {
        return;
    }
    auto param = std::make_unique<Param>(numbers_);
    param->name = std::string(name);
    param->Unit = std::string(unit);
    param->Default = defaultValue;
    param->value(defaultValue);
    param->Min = min;
    param->Max = max;
    param->IsInteger = isInteger;
    param->Hint = std::string(hint);
    params_.push_back(std::move(param));
}

void ParamTable::ReadParams(EngineSettings& settings)
{
    settings.DistanceScale = GetParamValue("Distance scale");
    settings.DepthScale = GetParamValue("Depth scale");
    settings.SurfaceBounce = GetParamValue("Surface bounce");
    settings.DisplayStep = GetParamValue("Display step");
    settings.SimulationStep = GetParamValue("Simulation step");
    settings.DeltaAngle = GetParamValue("Delta angle");
    settings.AngleRange = GetParamValue("Angle range");
    settings.Frequency = GetParamValue("Frequency");
    settings.PhaseCount = GetParamValue("Phase count");
    settings.OldMethod = GetParamValue("Old method");
    settings.Scatter = GetParamValue("Scatter");
    settings.NicePixels = GetParamValue("Nice pixels");
    settings.SmoothSSP = GetParamValue("Smooth SSP");
    settings.SplitBeamTreshold = GetParamValue("Split beam treshold");
    settings.SplitLimit = RoundToInt32(GetParamValue("Split limit"));
    settings.SourceDepth = GetParamValue("Source depth");
    settings.Brightness = GetParamValue("Brightness");
    settings.Exponent = GetParamValue("Exponent");
    settings.RedrawInterval = redrawInterval_;
}

Param* ParamTable::Find(std::string_view name)
{
    for (auto& param : params_) {
        if (param->name == name) {
            return param.get();
        }
    }
    return nullptr;
}

double ParamTable::GetParamValue(std::string_view name)
{
    if (Param* param = Find(name)) {
        return param->value();
    }
    NotFound(name);
    return 0;
}

void ParamTable::AttachParamTextbox(std::string_view name, TextBoxControl& NewTextBox)
{
    if (Param* param = Find(name)) {
        param->AttachTextbox(NewTextBox);
        return;
    }
    NotFound(name);
}

bool ParamTable::SetParamValue(std::string_view name, double NewValue)
{
    for (auto& param : params_) {
        if (EqualIgnoringCase(param->name, name)) {
            param->value(NewValue);
            return true;
        }
    }
    NotFound(name);
    return false;
}

void ParamTable::SetDefaults()
{
    for (auto& param : params_) {
        param->value(param->Default);
        param->Refresh();
    }
}

void ParamTable::NotFound(std::string_view name)
{
    messages_.Show("Parameter " + std::string(name) + " not found");
}

std::string CommandLineText(int argc, const char* const* argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            text += ' ';
        }
        text += argv[i];
    }
    return text;
}

} // namespace varnok
