#pragma once

#include "params/engine_settings.h"
#include "params/number_text.h"
#include "params/param.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// The table of all parameters, the file names offered first by the file
// dialogs and the decimal separator.
class ParamTable {
public:
    // Every parameter at its default, with a full stop as
    // decimal separator until CreateParams.
    ParamTable();
    ParamTable(const ParamTable&) = delete;
    ParamTable& operator=(const ParamTable&) = delete;

    // Puts every parameter at its default and the file names at theirs. A
    // non-empty commandLine (the whole argument text) names a settings file:
    // with its double quotes removed, when a file exists there it becomes
    // SettingsFileName and loadSettingsFile is called with it.
    void CreateParams(char decimalSeparator, std::string_view commandLine = {}, const std::function<void(const std::string& path)>& loadSettingsFile = {});

    // Copies every stored value into its engine setting.
    void ReadParams(EngineSettings& settings) const;

    // Puts every value back to its default.
    void SetDefaults();

    // Every value as its control would hand it back (ValueAsReadBack).
    void TidyValues();

    Param& operator[](ParamId id) { return params_[IndexOf(id)]; }
    const Param& operator[](ParamId id) const { return params_[IndexOf(id)]; }

    // The parameter whose display name equals name without regard to letter
    // case (the settings file's keys), or null.
    Param* FindIgnoringCase(std::string_view name);

    // In table order.
    std::vector<Param>& All() { return params_; }
    const std::vector<Param>& All() const { return params_; }

    const NumberText& Numbers() const { return numbers_; }
    char DecimalSeparator() const { return numbers_.DecimalSeparator(); }

    std::string SSPFileName = "SSP.txt";
    std::string SettingsFileName = "Settings.vnk";

private:
    NumberText numbers_;
    // Built once and never resized, so references to its parameters last.
    std::vector<Param> params_;
    double redrawInterval_ = 0.2;
};

// The whole argument text after the program's name, the arguments joined by
// single spaces.
std::string CommandLineText(int argc, const char* const* argv);

} // namespace varnok
