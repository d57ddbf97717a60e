/*
 * Drives Import and Paste of the profile editor by clicking its buttons and checks the list, the
 * profile, the messages and the SSPChanged signal. The file name, the clipboard text and the
 * meaning of the columns come from callbacks that read the fixture's answers when they are called,
 * so a test sets its answer before the click. What the dialogs were asked is recorded next to the
 * answers. Points arrive as text, are sorted by depth and replace the profile; a cancelled or
 * failed import leaves it alone. Two tests at the end use the real column dialog and the system
 * clipboard instead.
 */
#include "ui/profile_editor.h"

#include "files/sea_water.h"
#include "params/param_table.h"
#include "support/recording_message_sink.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

// Import and Paste of the profile editor, through its seams: the file name
// dialog, the clipboard and the question which column is which.
class ProfileEditorImportTest : public QObject {
    Q_OBJECT

private:
    struct Question {
        int ColumnCount = 0;
        std::string Source;
    };

    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<ParamTable> params_;
    SoundSpeedProfile profile_;
    std::unique_ptr<ProfileEditor> editor_;
    std::unique_ptr<QSignalSpy> changed_;
    std::vector<FileNameRequest> requests_;
    // Empty stands for a cancelled dialog; init clears it, so a test that sets nothing cancels.
    std::string fileAnswer_;
    std::string clipboard_;
    std::vector<Question> questions_;
    std::optional<ColumnOptions> columnAnswer_;
    // One directory serves the whole run, so a file written by an earlier test is still there: a
    // name that has to be missing must not be used anywhere else.
    QTemporaryDir dir_;

    QPushButton* Button(const char* name) { return editor_->findChild<QPushButton*>(QString::fromLatin1(name)); }
    QListWidget* List() { return editor_->findChild<QListWidget*>(QStringLiteral("lstSSP")); }

    QStringList Entries()
    {
        QStringList entries;
        for (int row = 0; row < List()->count(); ++row) {
            entries << List()->item(row)->text();
        }
        return entries;
    }

    std::string WriteFile(const char* name, const std::string& text)
    {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        // Binary mode keeps the line ends as given. The temporary stream is closed at the end of
        // this statement, so the file is complete before the editor opens it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    void Import(const std::string& path)
    {
        fileAnswer_ = path;
        QTest::mouseClick(Button("cmdImport"), Qt::LeftButton);
    }

    static ColumnOptions ColumnsOf(std::vector<ColumnRole> roles, double latitude = 45)
    {
        ColumnOptions options;
        options.Columns = std::move(roles);
        options.Latitude = latitude;
        return options;
    }

private slots:
    void init()
    {
        messages_ = std::make_unique<RecordingMessageSink>();
        params_ = std::make_unique<ParamTable>();
        params_->CreateParams('.');
        profile_ = SoundSpeedProfile{};
        profile_.SetSinglePoint(0, 1550);
        requests_.clear();
        questions_.clear();
        fileAnswer_.clear();
        clipboard_.clear();
        columnAnswer_.reset();
        // The editor works on the fixture's own profile, parameters and messages, so these must
        // outlive it.
        editor_ = std::make_unique<ProfileEditor>(profile_, *params_, *messages_, [this](const FileNameRequest& request) {
            requests_.push_back(request);
            return fileAnswer_;
        });
        editor_->SetImportSeams([this] { return clipboard_; },
            [this](int columnCount, const std::string& source) {
                questions_.push_back(Question{columnCount, source});
                return columnAnswer_;
            });
        changed_ = std::make_unique<QSignalSpy>(editor_.get(), &ProfileEditor::SSPChanged);
        editor_->show();
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    }

    void cleanup()
    {
        // The spy goes before the editor it watches, and the editor before the parameters it
        // refers to.
        changed_.reset();
        editor_.reset();
        params_.reset();
    }

    void buttonsSitBetweenTheListAndTheBoxesAndLockDuringARun()
    {
        QCOMPARE(Button("cmdImport")->text(), QStringLiteral("Import\u2026"));
        QCOMPARE(Button("cmdPaste")->text(), QStringLiteral("Paste"));
        QCOMPARE(editor_->size(), QSize(282, 364));
        const QRect list = List()->geometry();
        for (const char* name : {"cmdImport", "cmdPaste"}) {
            const QRect button = Button(name)->geometry();
            QVERIFY(QRect(0, 0, 282, 364).contains(button));
            // QRect::bottom() is the last row inside the rectangle, so bottom() + 1 is the first
            // free one below the list.
            QVERIFY(button.top() >= list.bottom() + 1);
            QVERIFY(button.bottom() < 312);
        }
        editor_->SetControlsEnabled(false);
        QVERIFY(!Button("cmdImport")->isEnabled());
        QVERIFY(!Button("cmdPaste")->isEnabled());
        editor_->SetControlsEnabled(true);
        QVERIFY(Button("cmdImport")->isEnabled());
        QVERIFY(Button("cmdPaste")->isEnabled());
    }

    void importReplacesTheProfileFromATableWithAHeader()
    {
        // The semicolon separates the columns, which leaves the comma as decimal separator: 1500,5
        // is read as 1500.5. The rows come deepest first and are listed sorted, with one signal
        // for the whole import.
        Import(WriteFile("cast.csv", "Depth (m);Sound speed (m/s)\n100;1490\n0;1500,5\n"));
        QCOMPARE(requests_.size(), std::size_t(1));
        QCOMPARE(requests_[0].Mode, std::string("open"));
        QCOMPARE(Entries(), (QStringList{"   0 : 1500.5", " 100 : 1490"}));
        QCOMPARE(changed_->count(), 1);
        QVERIFY(questions_.empty());
        QVERIFY(messages_->Messages.empty());
    }

    void importAsksWhichColumnIsWhichWhenTheHeaderDoesNotSay()
    {
        const std::string path = WriteFile("cast.txt", "0 10 35\n1000 4 35\n");
        // The answer turns the second row into pressure 1000, temperature 4 and salinity 35 at
        // latitude 30. The pressure is converted to a depth first, and that depth then goes into
        // the sound speed.
        columnAnswer_ = ColumnsOf({ColumnRole::Pressure, ColumnRole::Temperature, ColumnRole::Salinity}, 30);
        Import(path);
        QCOMPARE(questions_.size(), std::size_t(1));
        QCOMPARE(questions_[0].ColumnCount, 3);
        QCOMPARE(questions_[0].Source, path);
        QCOMPARE(profile_.Count, 2);
        QCOMPARE(profile_.At(1).Depth, DepthFromPressure(1000, 30));
        QCOMPARE(profile_.At(1).Speed, MackenzieSoundSpeed(4, 35, DepthFromPressure(1000, 30)));
        QCOMPARE(changed_->count(), 1);
    }

    void cancelledQuestionOrDialogChangesNothing()
    {
        // Two ways to cancel: here the file is read but the column question gets no answer, and in
        // the second import the file dialog returns an empty name. Neither is reported.
        Import(WriteFile("cast.txt", "0 1500\n100 1490\n"));
        QCOMPARE(questions_.size(), std::size_t(1));
        Import("");
        QCOMPARE(Entries(), QStringList{QStringLiteral("   0 : 1550")});
        QCOMPARE(changed_->count(), 0);
        QVERIFY(messages_->Messages.empty());
    }

    void unreadableFileIsReportedOnceAndTheProfileKept()
    {
        // The header settles which column is which, but the row below it holds no numbers.
        const std::string path = WriteFile("notes.txt", "depth,speed\nnothing here\n");
        Import(path);
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QVERIFY(messages_->Messages[0].find(path + ": no profile points could be read. The profile was kept.") != std::string::npos);
        Import(dir_.filePath(QStringLiteral("missing.csv")).toStdString());
        QCOMPARE(messages_->Messages.size(), std::size_t(2));
        QCOMPARE(Entries(), QStringList{QStringLiteral("   0 : 1550")});
        QCOMPARE(changed_->count(), 0);
    }

    void badLinesAreNamedInOneMessageAndTheRestImported()
    {
        const std::string path = WriteFile("cast.csv", "depth,speed\n0,1500\nten,1490\n20,1480\n30,\n");
        Import(path);
        QCOMPARE(Entries(), (QStringList{"   0 : 1500", "  20 : 1480"}));
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QVERIFY(messages_->Messages[0].find(path + ": lines 3, 5 did not hold the numbers") != std::string::npos);
        QCOMPARE(changed_->count(), 1);
    }

    void importReadsAnEnvironmentFileAndReducesALongCast()
    {
        Import(WriteFile("munk.env", "'Munk'\n50\n1\n'CVW'\n0 0 5000\n0 1548.52 /\n1300 1500 /\n5000 1551.91 /\n"));
        QCOMPARE(Entries(), (QStringList{"   0 : 1548.52", "1300 : 1500", "5000 : 1551.91"}));

        std::string cast = "depth\tspeed\n";
        for (int depth = 0; depth <= 1000; ++depth) {
            // The speeds form a parabola, 1750 at both ends and 1500 at depth 500, so the points
            // do not lie on one straight line. The divisor is a double, or depth 501 would give
            // 1500 instead of 1500.001.
            cast += std::to_string(depth) + "\t" + std::to_string(1500 + (depth - 500) * (depth - 500) / 1000.0) + "\n";
        }
        Import(WriteFile("long.tsv", cast));
        // The 1001 points are cut to the 100 a profile holds, with the first and the last depth
        // kept. The single message belongs to this import; the environment file gave none.
        QCOMPARE(profile_.Count, 100);
        QCOMPARE(profile_.At(0).Depth, 0.0);
        QCOMPARE(profile_.At(99).Depth, 1000.0);
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QVERIFY(messages_->Messages[0].find("the 1001 points were reduced to 100") != std::string::npos);
        QCOMPARE(changed_->count(), 2);
    }

    void pasteReadsSpreadsheetRowsAndAsksWhenNeeded()
    {
        clipboard_ = "Depth\tSpeed\n0\t1500\n50\t1495,5\n";
        QTest::mouseClick(Button("cmdPaste"), Qt::LeftButton);
        QCOMPARE(Entries(), (QStringList{"   0 : 1500", "  50 : 1495.5"}));
        QVERIFY(questions_.empty());

        // Without a header the columns are asked for, and the answer says that the speed comes
        // first. The second paste replaces the points of the first.
        clipboard_ = "1490\t0\n1480\t100\n";
        columnAnswer_ = ColumnsOf({ColumnRole::Speed, ColumnRole::Depth});
        QTest::mouseClick(Button("cmdPaste"), Qt::LeftButton);
        QCOMPARE(questions_.size(), std::size_t(1));
        QCOMPARE(questions_[0].ColumnCount, 2);
        QCOMPARE(questions_[0].Source, std::string("The clipboard"));
        QCOMPARE(Entries(), (QStringList{"   0 : 1490", " 100 : 1480"}));
        QCOMPARE(changed_->count(), 2);

        clipboard_.clear();
        QTest::mouseClick(Button("cmdPaste"), Qt::LeftButton);
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QVERIFY(messages_->Messages[0].find("The clipboard: no profile points could be read") != std::string::npos);
        QCOMPARE(changed_->count(), 2);
    }

    void columnDialogOffersTheOrdersAndAsksTheLatitudeOfAPressure()
    {
        QStringList offered;
        QString label;
        int step = 0;
        QTimer timer;
        // AskColumnsWithDialog does not return while its dialogs are open, so a timer answers them
        // from inside their event loop. It finds the dialog through activeModalWidget(), which
        // gives null until one is up; step makes sure that the choice of columns is answered first
        // and the latitude second.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            if (step == 0 && dialog->inputMode() == QInputDialog::TextInput) {
                offered = dialog->comboBoxItems();
                label = dialog->labelText();
                dialog->setTextValue(QStringLiteral("pressure, temperature, salinity"));
                dialog->accept();
                step = 1;
            } else if (step == 1 && dialog->inputMode() == QInputDialog::DoubleInput) {
                dialog->setDoubleValue(-30);
                dialog->accept();
                step = 2;
            }
        });
        timer.start(20);
        // Choosing an order with a pressure leads to the second dialog, whose -30 ends up in
        // Latitude.
        const std::optional<ColumnOptions> options = AskColumnsWithDialog(editor_.get(), 3, "cast.txt");
        timer.stop();
        QCOMPARE(offered, (QStringList{"depth, temperature, salinity", "pressure, temperature, salinity", "depth, speed", "speed, depth"}));
        QVERIFY(label.contains(QStringLiteral("cast.txt has 3 columns")));
        QVERIFY(options.has_value());
        QCOMPARE(ColumnRolesText(options->Columns), std::string("pressure,temperature,salinity"));
        QCOMPARE(options->Latitude, -30.0);
    }

    void pasteTakesTheSystemClipboardByDefault()
    {
        // No SetImportSeams call here, so Paste falls back to the system clipboard. This editor
        // works on the same profile_ as the fixture's editor, which is why the result is read from
        // there.
        ProfileEditor plain(profile_, *params_, *messages_, [](const FileNameRequest&) { return std::string(); });
        plain.show();
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QGuiApplication::clipboard()->setText(QStringLiteral("depth,speed\n0,1510\n"));
        QTest::mouseClick(plain.findChild<QPushButton*>(QStringLiteral("cmdPaste")), Qt::LeftButton);
        QCOMPARE(profile_.Count, 1);
        QCOMPARE(profile_.At(0).Speed, 1510.0);
    }
};

} // namespace varnok

QTEST_MAIN(varnok::ProfileEditorImportTest)
#include "profile_editor_import_test.moc"
