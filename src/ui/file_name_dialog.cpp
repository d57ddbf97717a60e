/*
 * Asks the user for a file name in a Qt dialog set up from a request, and builds a pipe-separated
 * filter string. An extension given as a pattern is stripped to its bare form first, so that the
 * code using it can put its own prefix in front. A cancelled dialog gives an empty string.
 */
#include "ui/file_name_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace varnok {

std::string CleanExtension(const std::string& defaultExt)
{
    // Only a leading "*." goes: "*.vnk" becomes "vnk", while ".vnk" keeps its dot.
    if (defaultExt.rfind("*.", 0) == 0) {
        return defaultExt.substr(2);
    }
    return defaultExt;
}

std::string FilterText(const std::string& defaultExt, const std::string& extDescription)
{
    const std::string ext = CleanExtension(defaultExt);
    return "All Files|*.*|" + extDescription + " (*." + ext + ")|*." + ext;
}

std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request)
{
    const bool open = request.Mode == "open" || request.Mode == "multi";
    // An unknown mode opens no dialog and hands the initial name back unchanged.
    if (!open && request.Mode != "save") {
        return request.InitFilename;
    }
    const std::string ext = CleanExtension(request.DefaultExt);
    QFileDialog dialog(parent, QString::fromStdString(request.Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(QStringList{QStringLiteral("All Files (*)"), QString::fromStdString(request.ExtDescription + " (*." + ext + ")")});
    dialog.setDefaultSuffix(QString::fromStdString(ext));
    if (open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.Mode == "multi" ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.selectFile(QString::fromStdString(request.InitFilename));
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return {};
    }
    return files.join(QLatin1Char(' ')).toStdString();
}

} // namespace varnok
