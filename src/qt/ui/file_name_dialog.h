#pragma once

#include <functional>
#include <string>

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
};

// The default extension without a leading "*.".
std::string CleanExtension(const std::string& defaultExt);

// The two filter entries: all files, then the file type with its pattern.
std::string FilterText(const std::string& defaultExt, const std::string& extDescription);

// The dialog's name filters for a filter text of "description|pattern"
// pairs; the all-files pattern *.* becomes *, which also matches names
// without a dot.
QStringList NameFilters(const std::string& filterText);

// Shows the standard open or save dialog: open accepts only an existing
// file; save asks before replacing one and adds the default extension to a
// name typed without one. Returns the full path, or "" when cancelled; a
// mode other than the three shows nothing and returns InitFilename.
std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request);

using FileNameDialog = std::function<std::string(const FileNameRequest& request)>;

} // namespace varnok
