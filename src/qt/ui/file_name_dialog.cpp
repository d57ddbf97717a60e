/*
 * Asks the user for a file name with Qt's dialog and adds checks on names and folders. A request
 * is turned into name filters and a start folder, then the dialog runs, and its accept() holds
 * back names that cannot be used. The chosen paths come back as one string, empty when cancelled.
 * The caller's context carries the last good folder from one call to the next and may take over
 * the showing of refusals.
 */
#include "ui/file_name_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include <climits>
#include <string>
#include <utility>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace varnok {

// Strips a leading "*." only: "*.bty" gives "bty", while "bty" and ".bty" come back unchanged.
std::string CleanExtension(const std::string& defaultExt)
{
    if (defaultExt.rfind("*.", 0) == 0) {
        return defaultExt.substr(2);
    }
    return defaultExt;
}

// Builds description and pattern pairs split by bars: "png" and "PNG image" give "All
// Files|*.*|PNG image (*.png)|*.png".
std::string FilterText(const std::string& defaultExt, const std::string& extDescription)
{
    const std::string ext = CleanExtension(defaultExt);
    return "All Files|*.*|" + extDescription + " (*." + ext + ")|*." + ext;
}

QStringList NameFilters(const std::string& filterText)
{
    const QStringList parts = QString::fromStdString(filterText).split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, and a last one without a partner is ignored.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        QString pattern = parts[i + 1];
        // As a wildcard, "*.*" would leave out names without a dot, so it becomes "*".
        if (pattern == QStringLiteral("*.*")) {
            pattern = QStringLiteral("*");
        }
        const QString shown = QStringLiteral("(") + pattern + QStringLiteral(")");
        // The pattern is added only where the description lacks it: "All Files" becomes "All Files
        // (*)", while "PNG image (*.png)" stays as it is.
        filters.append(description.contains(shown) ? description : description + QLatin1Char(' ') + shown);
    }
    return filters;
}

QStringList RequestNameFilters(const FileNameRequest& request)
{
    // Filters given in the request replace the built pair entirely and must already be in Qt's
    // form, such as "Tables (*.csv)".
    if (request.Filters.empty()) {
        return NameFilters(FilterText(request.DefaultExt, request.ExtDescription));
    }
    QStringList filters;
    for (const std::string& filter : request.Filters) {
        filters.append(QString::fromStdString(filter));
    }
    return filters;
}

namespace {

// File systems of the kernel's own, whose files are no documents.
constexpr unsigned long kPseudoFileSystems[] = {
    0x9fa0, // proc
    0x62656572, // sysfs
    0x1cd1, // devpts
    0x64626720, // debugfs
    0x74726163, // tracefs
    0x73636673, // securityfs
    0x27e0eb, // cgroup
    0x63677270, // cgroup2
    0x62656570, // configfs
    0x6165676c, // pstore
    0xcafe4a11, // bpf
    0x19800202, // mqueue
    0x65735543, // fusectl
};

bool IsWritableFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info { };
    if (::stat(name.constData(), &info) != 0) {
        // A file that cannot be examined counts as writable here; accept() asks only about files
        // that exist.
        return true;
    }
    // Both tests are needed: access() lets root write to a file with no write bit set, and the
    // mode bits alone do not tell whether this user may write.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(name.constData(), W_OK) == 0;
}

// The standard dialog with the checks it lacks, made before it accepts.
class CheckedFileDialog final : public QFileDialog {
public:
    CheckedFileDialog(QWidget* parent, const QString& title, std::function<void(const std::string&)> refuse)
        : QFileDialog(parent, title)
        , refuse_(std::move(refuse))
    {
    }

    // Each refusal returns without calling the base, which leaves the dialog open for another
    // name. The base's question about overwriting therefore comes only after these checks have
    // passed.
    void accept() override
    {
        const QStringList files = selectedFiles();
        for (const QString& file : files) {
            const QFileInfo info(file);
            if (info.isDir()) {
                // The dialog opens a folder that was typed.
                break;
            }
            // Bytes that could not be decoded appear as this character, and encoding the name
            // again would not give those bytes back.
            if (file.contains(QChar::ReplacementCharacter)) {
                Refuse("The name " + file.toStdString()
                    + " cannot be used: it holds bytes that are not UTF-8 text, and the file would be saved or read under another name. Rename it, or choose another name.");
                return;
            }
            if (acceptMode() == AcceptSave) {
                if (!QFileInfo(info.absolutePath()).isDir()) {
                    Refuse("The folder " + QDir::toNativeSeparators(info.absolutePath()).toStdString() + " does not exist. Choose a name in an existing folder.");
                    return;
                }
                if (info.exists() && !IsWritableFile(file)) {
                    Refuse("Existing file " + file.toStdString() + " is not writable");
                    return;
                }
            }
        }
        QFileDialog::accept();
    }

private:
    void Refuse(const std::string& text)
    {
        if (refuse_) {
            refuse_(text);
            return;
        }
        QMessageBox::warning(this, QApplication::applicationName(), QString::fromStdString(text));
    }

    std::function<void(const std::string&)> refuse_;
};

// The folder to open in: the request's own, the last good one, or home.
QString StartFolder(const QString& requestFolder, const std::string& lastGoodFolder)
{
    // The first folder that passes wins. A request in /proc falls through to the last good folder,
    // and the home folder is returned untested when neither passes.
    for (const QString& folder : {requestFolder, QString::fromStdString(lastGoodFolder)}) {
        if (!folder.isEmpty() && IsOrdinaryFolder(QFile::encodeName(folder).toStdString())) {
            return folder;
        }
    }
    return QDir::homePath();
}

} // namespace

bool IsOrdinaryFolder(const std::string& path)
{
    struct stat info { };
    // Read permission is needed to list the folder and execute permission to enter it.
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || ::access(path.c_str(), R_OK | X_OK) != 0) {
        return false;
    }
    struct statfs system { };
    if (::statfs(path.c_str(), &system) != 0) {
        return false;
    }
    for (const unsigned long type : kPseudoFileSystems) {
        if (static_cast<unsigned long>(system.f_type) == type) {
            return false;
        }
    }
    // /dev is an ordinary memory file system, but full of devices.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return false;
    }
    const std::string real(resolved);
    // Links are resolved first, so a link to /dev/shm is caught too. The slash in the prefix lets
    // a folder such as /devel pass.
    return real != "/dev" && real.rfind("/dev/", 0) != 0;
}

std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request)
{
    // This context lasts for one call, so the folder recorded in it is forgotten on return.
    FileNameDialogContext context;
    return GetFilenameWithDialog(parent, request, context);
}

std::string GetFilenameWithDialog(QWidget* parent, const FileNameRequest& request, FileNameDialogContext& context)
{
    const bool open = request.Mode == "open" || request.Mode == "multi";
    // An unknown mode shows no dialog and gives the proposed name back unchanged.
    if (!open && request.Mode != "save") {
        return request.InitFilename;
    }
    const std::string ext = CleanExtension(request.DefaultExt);
    CheckedFileDialog dialog(parent, QString::fromStdString(request.Title), context.Refuse);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(RequestNameFilters(request));
    dialog.setDefaultSuffix(QString::fromStdString(ext));
    if (open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(request.Mode == "multi" ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // A name without a folder is proposed in the current folder, which has
    // to pass the same test.
    const QFileInfo proposed(QFile::decodeName(request.InitFilename.c_str()));
    // Folder and name are set apart, so the proposed name survives when its folder is rejected:
    // "/proc/a.png" still proposes "a.png" in the fallback folder.
    dialog.setDirectory(StartFolder(proposed.absolutePath(), context.LastGoodFolder));
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) {
        return {};
    }
    const QString folder = QFileInfo(files.first()).absolutePath();
    // A folder that fails the test leaves the earlier good one in place.
    if (IsOrdinaryFolder(QFile::encodeName(folder).toStdString())) {
        context.LastGoodFolder = folder.toStdString();
    }
    // In "multi" mode the paths are joined with single spaces, as in "/d/a.csv /d/b.csv".
    return files.join(QLatin1Char(' ')).toStdString();
}

} // namespace varnok
