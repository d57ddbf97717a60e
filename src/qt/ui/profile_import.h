#pragma once

#include "engine/profile.h"
#include "files/column_profile_reader.h"
#include "files/imported_profile.h"
#include "platform/message_sink.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace varnok {

// The text on the clipboard (a spreadsheet pastes tab-separated rows).
using ClipboardText = std::function<std::string()>;

// Which column is which, asked when a table's header does not say: the
// number of columns found and where the table came from; nothing when the
// user cancels.
using ColumnQuestion = std::function<std::optional<ColumnOptions>(int columnCount, const std::string& source)>;

// The system clipboard's text.
std::string SystemClipboardText();

// The file name filters of Import: every profile it reads, then tables and
// casts (read whatever their name), then environments (told apart by
// their .env ending), then all files.
std::vector<std::string> ProfileImportFilters();

// Asks with a list of the column orders that fit the count (depth,speed and
// speed,depth for two columns; depth or pressure, temperature, salinity for
// three or more), and the latitude when the first column is pressure.
std::optional<ColumnOptions> AskColumnsWithDialog(QWidget* parent, int columnCount, const std::string& source);

// A profile from source (a file name, or the clipboard) read by read (given the columns, none at first), with the
// question asked when the table needs it. Its messages are shown in one box;
// its points, if any, replace the profile. True when the profile changed;
// false, with the profile as it was, when nothing could be read or the
// question was cancelled.
bool ImportIntoProfile(const std::string& source, const std::function<ImportedProfile(const ColumnOptions& options)>& read, const ColumnQuestion& ask, MessageSink& messages,
    SoundSpeedProfile& profile);

} // namespace varnok
