/*
 * Exercises the file name dialog and its helper functions: cleaning an extension, building filter
 * lists, judging folders, and the modal dialog itself. GetFilenameWithDialog blocks until its
 * dialog closes, so a test first arms an answer with WhenDialogShows or AnswerNextDialog and then
 * makes the call. The armed timer fires inside the dialog's own event loop, inspects or fills in
 * the dialog, and closes it. The returned name, and where a context is passed its refusals and
 * last good folder, are checked afterwards.
 */
#include "ui/file_name_dialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace varnok {

class FileNameDialogTest : public QObject {
    Q_OBJECT

private:
    // Hands the next modal file dialog to answer once it shows: it runs
    // modal, so only a timer gets to it.
    void WhenDialogShows(const std::function<void(QFileDialog& dialog)>& answer)
    {
        // Every armed answer needs a dialog to follow: the timer polls until a modal file dialog
        // appears, so an unused one would go on to answer a later dialog.
        auto* timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [timer, answer] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The timer can tick before the dialog is up, or while another kind of modal window is
            // active; it then simply tries again 20 ms later.
            if (dialog == nullptr) {
                return;
            }
            // Stopped before answering, so that events handled during the answer cannot make the
            // timer answer the same dialog twice. Deletion is deferred because this code runs
            // inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        });
        timer->start();
    }

    // Answers the next modal dialog: fills in a name and accepts, or cancels.
    void AnswerNextDialog(const QString& name, bool accept)
    {
        WhenDialogShows([name, accept](QFileDialog& dialog) {
            if (!accept) {
                dialog.reject();
                return;
            }
            // "fileNameEdit" is the object name of the name box in Qt's own widget dialog, so this
            // depends on that dialog being shown and not a native one.
            dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            // QFileDialog declares accept() protected, while in QDialog it is public. The call is
            // virtual, so going through the base class still runs the file dialog's own checks.
            static_cast<QDialog&>(dialog).accept();
        });
    }

private slots:
    void extensionWithOrWithoutStarDotIsTheSame()
    {
        QCOMPARE(QString::fromStdString(CleanExtension("*.txt")), QStringLiteral("txt"));
        QCOMPARE(QString::fromStdString(CleanExtension("txt")), QStringLiteral("txt"));
        // Both spellings must also give the same filter text, not just the same cleaned extension.
        QCOMPARE(FilterText("*.txt", "Text files"), FilterText("txt", "Text files"));
    }

    void filterTextHoldsAllFilesThenTheFileType()
    {
        // The text is a row of label and pattern pairs parted by "|". NameFilters turns it into
        // Qt's form: the "*.*" pair becomes "All Files (*)", and the label that already shows its
        // pattern does not get it a second time.
        QCOMPARE(QString::fromStdString(FilterText("bmp", "Windows bitmap")), QStringLiteral("All Files|*.*|Windows bitmap (*.bmp)|*.bmp"));
        QCOMPARE(NameFilters(FilterText("bmp", "Windows bitmap")), (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Windows bitmap (*.bmp)")}));
    }

    // A request's own filters are offered as given, in their order, and the
    // dialog starts with the first; without them, all files and the file
    // type of the default extension.
    void theDialogOffersTheRequestsFilters()
    {
        const QStringList ownFilters{"Profiles (*.csv *.env)", "Acoustics Toolbox environments (*.env)", "All Files (*)"};
        // The extension and file type are filled in here as well, to show that they add nothing to
        // the list once the request brings filters of its own.
        FileNameRequest withFilters{"open", "Select profile to import", "cast.csv", "csv", "Profile tables"};
        for (const QString& filter : ownFilters) {
            withFilters.Filters.push_back(filter.toStdString());
        }
        const struct {
            FileNameRequest request;
            QStringList offered;
        } cases[] = {
            {{"open", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"}, {"All Files (*)", "Varnok settings file (*.vnk)"}},
            {{"save", "Select filename for SSP ", "SSP.txt", "*.txt", "Text files"}, {"All Files (*)", "Text files (*.txt)"}},
            {withFilters, ownFilters},
        };
        for (const auto& c : cases) {
            // The list is checked twice, first as computed from the request and then as the open
            // dialog reports it.
            QCOMPARE(RequestNameFilters(c.request), c.offered);
            QStringList shown;
            QString chosen;
            // The lambda writes to locals by reference. That works because GetFilenameWithDialog
            // returns only after the dialog has closed, while they are still in scope.
            WhenDialogShows([&](QFileDialog& dialog) {
                shown = dialog.nameFilters();
                chosen = dialog.selectedNameFilter();
                dialog.reject();
            });
            QVERIFY(GetFilenameWithDialog(nullptr, c.request).empty());
            QCOMPARE(shown, c.offered);
            QCOMPARE(chosen, c.offered.first());
        }
    }

    void anUnknownModeShowsNothingAndReturnsTheProposedName()
    {
        // The mode is compared with its case: "Open" is not "open". No answer is armed, so a
        // dialog appearing here would leave the test waiting.
        const FileNameRequest request{"Open", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), QStringLiteral("Settings.vnk"));
    }

    void saveAddsTheDefaultExtensionToATypedName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The typed name has no ending, so "scene" must come back as "scene.vnk" in the same
        // folder.
        AnswerNextDialog(dir.filePath(QStringLiteral("scene")), true);
        const FileNameRequest request{"save", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), dir.filePath(QStringLiteral("scene.vnk")));
    }

    void openReturnsTheChosenExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("profile.txt"));
        // The temporary stream closes at the end of the statement, so the file is complete on disk
        // before the dialog looks for it.
        std::ofstream(path.toStdString()) << "0:1550\r\n";
        AnswerNextDialog(path, true);
        const FileNameRequest request{"open", "Select filename for SSP ", "SSP.txt", "txt", "Text files"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), path);
    }

    // Special paths the dialog refuses itself, staying open with a message
    // until a good name comes.
    void saveRefusesNamesItCannotUseAndStaysOpen()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString locked = dir.filePath(QStringLiteral("locked.vnk"));
        // Written and closed before its mode is set to read only; the mode is put back after the
        // loop.
        std::ofstream(locked.toStdString()) << "Angle range:5\r\n";
        ::chmod(locked.toStdString().c_str(), 0444);
        // U+FFFD is what decoding puts in place of bytes that are not valid UTF-8, so a name
        // holding it no longer tells which file was meant.
        const QString strange = dir.path() + QStringLiteral("/caf") + QChar(QChar::ReplacementCharacter) + QStringLiteral(".vnk");
        const struct {
            QString typed;
            std::string complaint;
        } cases[] = {
            {dir.filePath(QStringLiteral("missing/scene.vnk")), "The folder " + dir.filePath(QStringLiteral("missing")).toStdString() + " does not exist."},
            {locked, "Existing file " + locked.toStdString() + " is not writable"},
            {strange, "holds bytes that are not UTF-8 text"},
        };
        for (const auto& c : cases) {
            std::vector<std::string> refusals;
            bool stayedOpen = false;
            WhenDialogShows([&](QFileDialog& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                edit->setText(c.typed);
                static_cast<QDialog&>(dialog).accept();
                // After a refused accept() the dialog must still be visible; the value is kept in
                // a local and checked once the dialog has returned.
                stayedOpen = dialog.isVisible();
                // A user types into the focused box, which drops the list's
                // selection of the refused file; here that is done by hand.
                for (auto* view : dialog.findChildren<QAbstractItemView*>()) {
                    view->clearSelection();
                }
                // The second name is acceptable, which is what finally closes the dialog and lets
                // the blocked call return.
                edit->setText(dir.filePath(QStringLiteral("good.vnk")));
                static_cast<QDialog&>(dialog).accept();
            });
            FileNameDialogContext context;
            // Collects the refusal texts in place of showing them, so the test can count and read
            // them.
            context.Refuse = [&](const std::string& text) { refusals.push_back(text); };
            const FileNameRequest request{"save", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
            QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request, context)), dir.filePath(QStringLiteral("good.vnk")));
            QVERIFY(stayedOpen);
            QCOMPARE(refusals.size(), std::size_t{1});
            QVERIFY2(refusals[0].find(c.complaint) != std::string::npos, refusals[0].c_str());
            // Accepting a name records its folder in the context, for later proposals.
            QCOMPARE(QString::fromStdString(context.LastGoodFolder), dir.path());
        }
        ::chmod(locked.toStdString().c_str(), 0644);
    }

    void onlyAnOrdinaryFolderIsProposed()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::ofstream(dir.filePath(QStringLiteral("file")).toStdString()) << "x";
        // An existing directory is not enough: /proc, /sys, /dev and what lies below them are
        // turned down, as are a missing path, a plain file and the empty string.
        const struct {
            std::string path;
            bool ordinary;
        } folders[] = {
            {dir.path().toStdString(), true},
            {"/proc", false},
            {"/proc/self", false},
            {"/sys", false},
            {"/dev", false},
            {"/dev/shm", false},
            {dir.filePath(QStringLiteral("missing")).toStdString(), false},
            {dir.filePath(QStringLiteral("file")).toStdString(), false},
            {"", false},
        };
        for (const auto& folder : folders) {
            QVERIFY2(IsOrdinaryFolder(folder.path) == folder.ordinary, folder.path.c_str());
        }

        // A name in /proc is proposed in the last good folder, or at home.
        for (const QString& lastGood : {dir.path(), QString()}) {
            QString openedIn;
            WhenDialogShows([&](QFileDialog& dialog) {
                openedIn = dialog.directory().absolutePath();
                dialog.reject();
            });
            FileNameDialogContext context;
            context.LastGoodFolder = lastGood.toStdString();
            const FileNameRequest request{"open", "Select filename", "/proc/kmsg", "vnk", "Varnok settings file"};
            QVERIFY(GetFilenameWithDialog(nullptr, request, context).empty());
            QCOMPARE(openedIn, lastGood.isEmpty() ? QDir::homePath() : lastGood);
        }
    }

    void cancelGivesTheEmptyName()
    {
        // The name is not used when cancelling, so an empty one will do.
        AnswerNextDialog(QString(), false);
        const FileNameRequest request{"open", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QVERIFY(GetFilenameWithDialog(nullptr, request).empty());
    }
};

} // namespace varnok

QTEST_MAIN(varnok::FileNameDialogTest)
#include "file_name_dialog_test.moc"
