/*
 * Checks the name filters that the window's commands put into their file name requests, and that
 * the import filters cover the profiles in the examples folder. Before each test function or data
 * row, init builds a message sink, a model on it and a window on the model, then installs a dialog
 * function that records the request and returns an empty name. A test clicks a button, finds its
 * request in requests_, and compares the filters derived from it with the expected list.
 */
#include "engine/model.h"
#include "support/recording_message_sink.h"
#include "ui/file_name_dialog.h"
#include "ui/main_window.h"
#include "ui/profile_editor.h"

#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>
#include <optional>
#include <vector>

namespace varnok {

// What each command that asks for a file name offers to choose from, asked
// through the window's file name dialog (which answers as if cancelled).
class FileDialogFiltersTest : public QObject {
    Q_OBJECT

private:
    // Declared in order of dependence, sink before model before window, so that destruction, which
    // runs backwards, also ends with the sink.
    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<MainWindow> window_;
    std::vector<FileNameRequest> requests_;

    static QStringList ImportFilters()
    {
        return {
            "Profiles (*.csv *.txt *.tsv *.cnv *.dat *.env)",
            "Profile tables and CTD casts (*.csv *.txt *.tsv *.cnv *.dat)",
            "Acoustics Toolbox environments (*.env)",
            "All Files (*)",
        };
    }

    // The patterns of a filter such as "Text files (*.txt *.text)".
    static QStringList Patterns(const QString& filter)
    {
        // The pattern is tied to the end of the text, so parentheses earlier in a label are
        // ignored. "Text files (*.txt *.text)" yields "*.txt" and "*.text"; a text without a
        // closing group yields an empty list, which matches no name.
        const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("\\(([^()]*)\\)$")).match(filter);
        return match.captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // The first filter of the list whose patterns take the name.
    static std::optional<QString> FilterOf(const QStringList& filters, const QString& name)
    {
        for (const QString& filter : filters) {
            // QDir::match ignores case, so "CAST.CSV" is taken by "*.csv".
            if (QDir::match(Patterns(filter), name)) {
                return filter;
            }
        }
        return std::nullopt;
    }

private slots:
    void init()
    {
        messages_ = std::make_unique<RecordingMessageSink>();
        model_ = std::make_unique<Model>(*messages_);
        window_ = std::make_unique<MainWindow>(*model_, std::string());
        requests_.clear();
        window_->SetFileNameDialog([this](const FileNameRequest& request) {
            requests_.push_back(request);
            return std::string();
        });
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void cleanup()
    {
        // The window goes first because it was built on a reference to the model.
        window_.reset();
        model_.reset();
    }

    void eachCommandOffersWhatItReadsOrWrites_data()
    {
        QTest::addColumn<bool>("inEditor");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("filters");
        const QStringList settings{"All Files (*)", "Varnok settings file (*.vnk)"};
        const QStringList profileText{"All Files (*)", "Text files (*.txt)"};
        QTest::newRow("load settings") << false << "cmdLoadSettings" << QStringList{"All Files (*)", "Varnok settings file (*.vnk)", "BELLHOP environment (*.env)"};
        QTest::newRow("save settings") << false << "cmdSaveSettings" << settings;
        QTest::newRow("save image") << false << "cmdSaveImage" << QStringList{"All Files (*)", "Windows bitmap (*.bmp)"};
        QTest::newRow("load profile text") << true << "cmdLoad" << profileText;
        QTest::newRow("save profile text") << true << "cmdSave" << profileText;
        QTest::newRow("import profile") << true << "cmdImport" << ImportFilters();
    }

    void eachCommandOffersWhatItReadsOrWrites()
    {
        QFETCH(bool, inEditor);
        QFETCH(QString, button);
        QFETCH(QStringList, filters);
        // The casts give both branches one type, since the editor and the main window are
        // different classes; the button is then looked up in the window that owns it.
        QWidget& window = inEditor ? static_cast<QWidget&>(window_->Editor()) : static_cast<QWidget&>(*window_);
        window.show();
        auto* command = window.findChild<QPushButton*>(button);
        QVERIFY(command != nullptr);
        command->click();
        // Exactly one request: the click handler has run by the time click() returns, and init
        // emptied the list for this row.
        QCOMPARE(requests_.size(), std::size_t{1});
        QCOMPARE(RequestNameFilters(requests_[0]), filters);
    }

    // The profiles shipped with the examples are shown by Import's first
    // filter and by the one of their kind, whatever the case of the ending.
    void importShowsTheShippedProfiles()
    {
        window_->Editor().show();
        window_->Editor().findChild<QPushButton*>(QStringLiteral("cmdImport"))->click();
        QCOMPARE(requests_.size(), std::size_t{1});
        const QStringList filters = RequestNameFilters(requests_[0]);
        int profiles = 0;
        for (const QString& example : QDir(QStringLiteral(VARNOK_EXAMPLES_DIR)).entryList(QDir::Files)) {
            // Settings files and scripts (the Python sweep) are no profiles.
            if (example.endsWith(QStringLiteral(".vnk")) || example.endsWith(QStringLiteral(".py"))) {
                continue;
            }
            ++profiles;
            const bool environment = example.endsWith(QStringLiteral(".env"));
            for (const QString& name : {example, example.toUpper()}) {
                QCOMPARE(FilterOf(filters, name), std::optional<QString>(ImportFilters()[0]));
                // Without the combined first filter, an .env name must fall to entry 2 and any
                // other profile to entry 1.
                QCOMPARE(FilterOf(filters.mid(1), name), std::optional<QString>(ImportFilters()[environment ? 2 : 1]));
            }
        }
        // Keeps the test from passing on an empty or wrong folder, where the loop would check
        // nothing.
        QVERIFY(profiles >= 3);
    }
};

} // namespace varnok

QTEST_MAIN(varnok::FileDialogFiltersTest)
#include "file_dialog_filters_test.moc"
