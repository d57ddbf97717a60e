#pragma once

#include "params/engine_settings.h"
#include "params/number_text.h"
#include "params/param.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

class MessageSink;
class TextBoxControl;

// The table of all parameters, the file names offered first by the file
// dialogs and the decimal separator. Parameters are found by their display
// names, which are also the keys of the settings file.
class ParamTable {
public:
    static constexpr int kCapacity = 100;

    explicit ParamTable(MessageSink& messages);
    ParamTable(const ParamTable&) = delete;
    ParamTable& operator=(const ParamTable&) = delete;

    // Builds the eighteen parameters with their defaults. A non-empty
    // commandLine (the whole argument text) names a settings file: with its
    // double quotes removed, when a file exists there it becomes
    // SettingsFileName and loadSettingsFile is called with it.
    void CreateParams(char decimalSeparator, std::string_view commandLine = {}, const std::function<void(const std::string& path)>& loadSettingsFile = {});

    void AddParam(std::string_view name, std::string_view unit, double defaultValue, double min, double max, bool isInteger, std::string_view hint);

    void ReadParams(EngineSettings& settings);

    // Exact, case-sensitive lookups; a missing name shows
    // "Parameter <name> not found".
    double GetParamValue(std::string_view name);
    void AttachParamTextbox(std::string_view name, TextBoxControl& NewTextBox);
    // Case-insensitive lookup, used by the settings file reader.
    bool SetParamValue(std::string_view name, double NewValue);
    // The parameter of that exact name, or null; shows nothing.
    Param* Find(std::string_view name);

    void SetDefaults();

    // 1-based, as the table is numbered.
    Param& Params(int index) { return *params_[static_cast<std::size_t>(index - 1)]; }
    const Param& Params(int index) const { return *params_[static_cast<std::size_t>(index - 1)]; }
    int ParamCount() const { return static_cast<int>(params_.size()); }
    int OptionsParamCount() const { return optionsParamCount_; }

    const NumberText& Numbers() const { return numbers_; }
    char DecimalSeparator() const { return numbers_.DecimalSeparator(); }
    MessageSink& Messages() { return messages_; }

    std::string SSPFileName;
    std::string SettingsFileName;

private:
    void NotFound(std::string_view name);

    MessageSink& messages_;
    NumberText numbers_;
    std::vector<std::unique_ptr<Param>> params_;
    int optionsParamCount_ = 0;
    double redrawInterval_ = 0;
};

// The whole argument text after the program's name, the arguments joined by
// single spaces.
std::string CommandLineText(int argc, const char* const* argv);

} // namespace varnok
