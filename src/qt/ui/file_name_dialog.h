#pragma once

#include <functional>
#include <string>
#include <vector>

class QString;
class QWidget;
template <typename T> class QList;
using QStringList = QList<QString>;

namespace varnok {

// One request for a file name, as the commands make it.
struct FileNameRequest {
    std::string Mode; // "open", "save" or "multi"
    std::string Title;
    std::string InitFilename;
    std::string DefaultExt;
    std::string ExtDescription;
    // The dialog's name filters, the first one chosen at the start, each a
    // description with its patterns ("Text files (*.txt *.text)"); when
    // empty, all files and then the default extension's file type. The
    // braces let a request leave it out without a missing-initializer warning.
    std::vector<std::string> Filters{};
};

// The default extension without a leading "*.".
std::string CleanExtension(const std::string& defaultExt);

// The two filter entries: all files, then the file type with its pattern.
std::string FilterText(const std::string& defaultExt, const std::string& extDescription);

// The dialog's name filters for a filter text of "description|pattern"
// pairs; the all-files pattern *.* becomes *, which also matches names
// without a dot.
QStringList NameFilters(const std::string& filterText);

// The name filters the dialog offers for a request.
QStringList RequestNameFilters(const FileNameRequest& request);

// What the dialog keeps between calls, and how it says no.
struct FileNameDialogContext {
    // The folder of the last name chosen: proposed when the request's own
    // folder is no ordinary folder (before the home folder).
    std::string LastGoodFolder;
    // Says why a name was refused while the dialog stays open; a message
    // box over the dialog when empty.
    std::function<void(const std::string& text)> Refuse;
};

// A folder the dialog may open in: an existing directory that can be read
// and listed, on an ordinary file system (not /proc, /sys, /dev and the
// like, where listing or sniffing a file can block).
bool IsOrdinaryFolder(const std::string& path);

// Shows the standard open or save dialog: open accepts only an existing
// file; save asks before replacing one and adds the default extension to a
// name typed without one. The dialog itself refuses, with a message and
// staying open, a name whose bytes it cannot pass on as they are (not UTF-8)
// and, when saving, a name in a folder that does not exist or an existing
// file without write permission. It opens in the request's folder when
// that is an ordinary folder, else in the last good one, else at home.
// Returns the full path, or "" when cancelled; a mode other than the three
// shows nothing and returns InitFilename.
std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request, FileNameDialogContext& context);
std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request);

using FileNameDialog = std::function<std::string(const FileNameRequest& request)>;

} // namespace varnok
