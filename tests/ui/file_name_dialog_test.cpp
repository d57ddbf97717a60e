#include "ui/file_name_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>

namespace varnok {

class FileNameDialogTest : public QObject {
    Q_OBJECT

private:
    // Answers the next modal dialog: fills in a name and accepts, or cancels.
    void AnswerNextDialog(const QString& name, bool accept)
    {
        auto* timer = new QTimer(this);
        timer->setInterval(20);
        connect(timer, &QTimer::timeout, this, [timer, name, accept] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            if (!accept) {
                dialog->reject();
                return;
            }
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(name);
            static_cast<QDialog*>(dialog)->accept();
        });
        timer->start();
    }

private slots:
    void extensionWithOrWithoutStarDotIsTheSame()
    {
        QCOMPARE(QString::fromStdString(CleanExtension("*.txt")), QStringLiteral("txt"));
        QCOMPARE(QString::fromStdString(CleanExtension("txt")), QStringLiteral("txt"));
        QCOMPARE(FilterText("*.txt", "Text files"), FilterText("txt", "Text files"));
    }

    void filterTextHoldsAllFilesThenTheFileType()
    {
        QCOMPARE(QString::fromStdString(FilterText("bmp", "Windows bitmap")), QStringLiteral("All Files|*.*|Windows bitmap (*.bmp)|*.bmp"));
        QCOMPARE(NameFilters(FilterText("bmp", "Windows bitmap")), (QStringList{QStringLiteral("All Files (*)"), QStringLiteral("Windows bitmap (*.bmp)")}));
    }

    void anUnknownModeShowsNothingAndReturnsTheProposedName()
    {
        const FileNameRequest request{"Open", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), QStringLiteral("Settings.vnk"));
    }

    void saveAddsTheDefaultExtensionToATypedName()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        AnswerNextDialog(dir.filePath(QStringLiteral("scene")), true);
        const FileNameRequest request{"save", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), dir.filePath(QStringLiteral("scene.vnk")));
    }

    void openReturnsTheChosenExistingFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("profile.txt"));
        std::ofstream(path.toStdString()) << "0:1550\r\n";
        AnswerNextDialog(path, true);
        const FileNameRequest request{"open", "Select filename for SSP ", "SSP.txt", "txt", "Text files"};
        QCOMPARE(QString::fromStdString(GetFilenameWithDialog(nullptr, request)), path);
    }

    void cancelGivesTheEmptyName()
    {
        AnswerNextDialog(QString(), false);
        const FileNameRequest request{"open", "Select filename", "Settings.vnk", "vnk", "Varnok settings file"};
        QVERIFY(GetFilenameWithDialog(nullptr, request).empty());
    }
};

} // namespace varnok

QTEST_MAIN(varnok::FileNameDialogTest)
#include "file_name_dialog_test.moc"
