#include "ui/file_name_dialog.h"

#include <QFileDialog>
#include <QStringList>

namespace varnok {

std::string CleanExtension(const std::string& defaultExt)
{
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

QStringList NameFilters(const std::string& filterText)
{
    const QStringList parts = QString::fromStdString(filterText).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString pattern = parts[i + 1];
        if (pattern == QStringLiteral("*.*")) {
            pattern = QStringLiteral("*");
        }
        const QString shown = QStringLiteral("(") + pattern + QStringLiteral(")");
        filters.append(description.contains(shown) ? description : description + QLatin1Char(' ') + shown);
    }
    return filters;
}

std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request)
{
    const bool open = request.Mode == "open" || request.Mode == "multi";
    if (!open && request.Mode != "save") {
        return request.InitFilename;
    }
    const std::string ext = CleanExtension(request.DefaultExt);
    QFileDialog dialog(parent, QString::fromStdString(request.Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(NameFilters(FilterText(ext, request.ExtDescription)));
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
