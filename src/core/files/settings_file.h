#pragma once

#include "engine/bathymetry.h"
#include "engine/profile.h"
#include "params/param_table.h"
#include "platform/message_sink.h"
#include "platform/status.h"

#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnok {

// The line that ends the parameter section and starts the profile section.
inline constexpr const char* kSSPMarker = "--- SSP ---";
// The line that starts the floor's points, range ":" depth in metres, in a
// file whose run has them; it comes before the profile section, so that a
// reader that knows no floor reports its lines and never takes them for
// profile points.
inline constexpr const char* kBathymetryMarker = "--- Bathymetry ---";

// A parameter line's work: the value text as a number, stored in the
// parameter of that name (any letter case) as given, without clamping.
// False, after "Could not parse value of <name>" or "Parameter <name> not
// found" (control characters in the name escaped), when either fails. set,
// if given, gets the parameter.
bool SetParamFromText(ParamTable& table, std::string_view name, std::string_view valueText, MessageSink& messages, Param** set = nullptr);

// Every parameter as name ":" value in table order (those that have a line
// only when set, only when not at their default), the floor's points after
// their marker line when there are any, the profile's marker line, then the
// profile; each line ends CR LF. The stored values are written: a window
// takes over what its controls hold first.
void SettingsToText(std::ostream& out, const ParamTable& table, const std::vector<BathymetryPoint>& floorPoints, const SoundSpeedProfile& profile);

// What reading a settings file found.
struct SettingsReadSummary {
    // Lines that set a parameter.
    int ParametersSet = 0;
    // The marker line was reached and the profile replaced.
    bool ProfileRead = false;
    // Lines that were reported and skipped.
    int BadLines = 0;
    // The floor's marker line was reached.
    bool FloorRead = false;

    // A file that set nothing is no settings file (random bytes, UTF-16).
    bool AnythingUsable() const { return ParametersSet > 0 || ProfileRead || FloorRead; }
};

// At most this many bad lines get a message of their own; one more message
// then says how many more were skipped.
inline constexpr int kMaxLineMessages = 10;

// Applies the lines from the stream's position to its end: parameter lines
// store their value as given in the parameter named (letter case aside), and
// from the marker line on the lines are the profile. A file that set
// anything puts the parameters that have a line only when set and that it
// does not name at their default, and leaves no floor points unless it has
// them. Floor points that do not make a floor (ranges that do not increase,
// a depth below 0) are reported and the points there were are kept. Bad
// lines are reported
// through messages (the first kMaxLineMessages one by one, with control
// characters escaped) and skipped. A UTF-8 byte-order mark at the start is
// skipped; UTF-16 text and a line longer than kMaxLineLength stop the
// reading with a message.
SettingsReadSummary SettingsFromText(
    std::istream& in, ParamTable& table, std::vector<BathymetryPoint>& floorPoints, SoundSpeedProfile& profile, MessageSink& messages, const std::string& fileName);

// An error when the file could not be replaced; the old file is then
// untouched.
[[nodiscard]] Status SaveSettingsFile(const std::string& path, const ParamTable& table, const std::vector<BathymetryPoint>& floorPoints, const SoundSpeedProfile& profile);

// An error when the file could not be opened (the parameters and the profile
// are then unchanged) or not read to its end. The messages about single
// lines go to messages while the file is read; summary, if given, gets what
// was found.
[[nodiscard]] Status LoadSettingsFile(const std::string& path, ParamTable& table, std::vector<BathymetryPoint>& floorPoints, SoundSpeedProfile& profile, MessageSink& messages,
    SettingsReadSummary* summary = nullptr);

} // namespace varnok
