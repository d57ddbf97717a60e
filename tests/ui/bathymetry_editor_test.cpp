/*
 * Drives the bathymetry editor through its own widgets and checks the points it edits, the list it
 * shows, the messages it sends and the change signal it emits. init calls Start before a test or
 * data row, so a test begins with the same three points and a fresh editor. The fixture owns the
 * vector of points and the editor works on it directly, so a test types or clicks and then
 * compares that vector with the expected floor. The file name dialog and the clipboard are
 * callbacks returning strings of the fixture, which must be set before the click that asks for
 * them.
 */
#include "ui/bathymetry_editor.h"

#include "params/param_table.h"
#include "support/recording_message_sink.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointF>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace varnok {

// Points as the tables give them: x is the range, y the depth.
using PointList = QList<QPointF>;

// The bathymetry editor over points of its own, with the file name dialog
// and the clipboard answered by the test and the messages recorded.
class BathymetryEditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<ParamTable> params_;
    // The editor edits this vector in place, which is how the tests see its changes and how they
    // can change the floor behind it. It must outlive the editor; members are destroyed in reverse
    // order, so it has to stay declared before editor_.
    std::vector<BathymetryPoint> points_;
    std::unique_ptr<BathymetryEditor> editor_;
    // Counts the FloorChanged signals since the last Start. Tests compare the count with 1 for an
    // accepted edit and 0 for a refused one, so a signal sent twice fails as well.
    std::unique_ptr<QSignalSpy> changed_;
    std::vector<FileNameRequest> requests_;
    // The path the next file name request gets; an empty string stands for a cancelled dialog.
    std::string fileAnswer_;
    std::string clipboard_;
    QTemporaryDir dir_;

    BathymetryEditor& Editor() { return *editor_; }
    // These lookups go by object name, so renaming a control in the editor makes them return null
    // here although everything still compiles.
    QListWidget* List() { return editor_->findChild<QListWidget*>(QStringLiteral("lstBathymetry")); }
    QLineEdit* RangeBox() { return editor_->findChild<QLineEdit*>(QStringLiteral("edtRange")); }
    QLineEdit* DepthBox() { return editor_->findChild<QLineEdit*>(QStringLiteral("edtDepth")); }
    QLabel* Summary() { return editor_->findChild<QLabel*>(QStringLiteral("lblSummary")); }
    QPushButton* Button(const char* name) { return editor_->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // A new editor over points, shown, in a locale with decimalSeparator.
    void Start(const PointList& points, char decimalSeparator = '.')
    {
        // The spy and the editor go first, while the sink and the table the editor was built with
        // still exist. This matters when a test calls Start a second time with the old editor
        // still open.
        changed_.reset();
        editor_.reset();
        messages_ = std::make_unique<RecordingMessageSink>();
        params_ = std::make_unique<ParamTable>();
        params_->CreateParams(decimalSeparator);
        // The vector is emptied and refilled before the editor is built, so the editor's first
        // listing already shows these points.
        points_.clear();
        for (const QPointF& point : points) {
            points_.push_back({point.x(), point.y()});
        }
        requests_.clear();
        fileAnswer_.clear();
        clipboard_.clear();
        // The request is recorded before the answer is given, so requests_ also holds the dialogs
        // that were cancelled.
        editor_ = std::make_unique<BathymetryEditor>(points_, *params_, *messages_, [this](const FileNameRequest& request) {
            requests_.push_back(request);
            return fileAnswer_;
        });
        editor_->SetClipboard([this] { return clipboard_; });
        changed_ = std::make_unique<QSignalSpy>(editor_.get(), &BathymetryEditor::FloorChanged);
        editor_->show();
        // Clicks, keys and geometry checks need a window that is really on the screen. A failure
        // here returns from Start alone; when init made the call, Qt Test then skips the test
        // function.
        QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
    }

    // The floor most tests start from. The depths go down and up again, so a list sorted by depth
    // instead of range would show, and the gaps between 0, 1000 and 3000 leave room to insert
    // points.
    static PointList Slope() { return {{0, 100}, {1000, 200}, {3000, 50}}; }

    // Converts the shared vector, not the list widget, into a form QCOMPARE can take; Entries
    // covers what the window displays.
    PointList Points() const
    {
        PointList points;
        for (const BathymetryPoint& point : points_) {
            points << QPointF(point.Range, point.Depth);
        }
        return points;
    }

    // The rows are padded into columns, and simplified() reduces each run of blanks to one: "
    // 1000 :    200" is compared as "1000 : 200". Column widths can therefore change without
    // breaking these tests.
    QStringList Entries()
    {
        QStringList entries;
        for (int row = 0; row < List()->count(); ++row) {
            entries << List()->item(row)->text().simplified();
        }
        return entries;
    }

    // Picking a list entry overwrites both boxes, so a test that picks and types has to pick
    // first.
    void Type(const QString& range, const QString& depth)
    {
        RangeBox()->setText(range);
        DepthBox()->setText(depth);
    }

    void Click(const char* name) { QTest::mouseClick(Button(name), Qt::LeftButton); }
    // Return goes to the depth box, whichever box was typed into last.
    void PressEnter() { QTest::keyClick(DepthBox(), Qt::Key_Return); }

    // Binary mode keeps the line ends exactly as given. The stream is a temporary that closes at
    // the end of its statement, so the text is on disk before the path is returned. A name used
    // before is overwritten, since dir_ lasts for the whole run.
    std::string WriteFile(const char* name, const std::string& text)
    {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The answer is set before the click because the editor asks for the file name while it
    // handles the click. An empty path plays the user cancelling.
    void Import(const std::string& path)
    {
        fileAnswer_ = path;
        Click("cmdImport");
    }

    // The last message shown; empty for none.
    QString LastMessage() const { return messages_->Messages.empty() ? QString() : QString::fromStdString(messages_->Messages.back()); }

private slots:
    // Qt Test calls this before each test function and again for each data row, so rows don't see
    // each other's edits.
    void init() { Start(Slope()); }

    // The editor is destroyed before the parameter table it was given. The sink can stay, as the
    // next Start replaces it after the old editor has gone.
    void cleanup()
    {
        changed_.reset();
        editor_.reset();
        params_.reset();
    }

    void isAFixedSizeToolWindow()
    {
        QCOMPARE(Editor().windowTitle(), QStringLiteral("Bathymetry editor"));
        QCOMPARE(Editor().windowType(), Qt::Tool);
        QVERIFY(!(Editor().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(Editor().windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Editor().minimumSize(), Editor().maximumSize());
        QCOMPARE(Editor().size(), QSize(282, 364));
        // The padded columns line up only when blanks and digits are equally wide.
        const QFontMetrics metrics(List()->font());
        // Both texts have 16 characters, 7 before the separator and 6 after it, so equal widths
        // mean a fixed-pitch font, decimal point included.
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("   1000 :    200")), metrics.horizontalAdvance(QStringLiteral("12345.5 : 1200.5")));
    }

    // The rules of the layout rather than its pixels: five rows from top to
    // bottom, each ordered left to right, the list and the button rows
    // spanning the window, the commands evenly spaced, nothing overlapping or
    // outside and no caption cut off.
    void layoutKeepsItsRowsAndColumns()
    {
        const QList<QStringList> rows = {
            {"lstBathymetry"},
            {"lblSummary"},
            {"cmdImport", "cmdPaste"},
            {"lblRange", "edtRange", "lblRangeUnit", "lblDepth", "edtDepth", "lblDepthUnit"},
            {"cmdClear", "cmdDelete", "cmdAdd"},
        };
        // The tolerance in pixels for controls of one row being level, for a row reaching the
        // window's edges and for gaps being equal.
        const int slack = 3;
        QList<QRect> all;
        // Starts above the window, so a first row with its top at 0 still counts as below it.
        int rowsBottom = -1;
        for (const QStringList& row : rows) {
            QRect before;
            QList<int> gaps;
            for (const QString& name : row) {
                auto* control = Editor().findChild<QWidget*>(name);
                QVERIFY2(control != nullptr, qPrintable(name));
                const QRect here = control->geometry();
                QVERIFY2(Editor().rect().contains(here), qPrintable(name + " is inside the window"));
                QVERIFY2(here.top() > rowsBottom, qPrintable(name + " sits below the row above"));
                if (!before.isNull()) {
                    QVERIFY2(here.left() > before.right(), qPrintable(name + " comes after its left neighbour"));
                    QVERIFY2(qAbs(here.center().y() - before.center().y()) <= slack, qPrintable(name + " is in its row"));
                    // QRect::right() is the last pixel inside, hence the extra 1: with a right
                    // edge of 19 and a neighbour starting at 25, the free pixels are 20 to 24, a
                    // gap of 5.
                    gaps << here.left() - before.right() - 1;
                }
                for (const QRect& other : all) {
                    QVERIFY2(!here.intersects(other), qPrintable(name + " overlaps another control"));
                }
                all << here;
                before = here;
            }
            // The bottom edge moves on only after the whole row is checked. Done inside the loop
            // above, it would make the second control of a row fail for not lying below the first.
            for (const QString& name : row) {
                rowsBottom = qMax(rowsBottom, Editor().findChild<QWidget*>(name)->geometry().bottom());
            }
            // Here before still holds the last control of the row, so the first left edge and its
            // right edge give the row's span.
            if (row.front().startsWith(QStringLiteral("cmd")) || row.front() == QStringLiteral("lstBathymetry")) {
                const QRect first = Editor().findChild<QWidget*>(row.front())->geometry();
                QVERIFY2(first.left() <= slack && Editor().width() - 1 - before.right() <= slack, qPrintable(row.front() + "'s row spans the window"));
            }
            if (row.front().startsWith(QStringLiteral("cmd"))) {
                // The row with Import and Paste has a single gap and passes trivially; the row of
                // Clear, Delete and Add has two to compare.
                for (const int gap : gaps) {
                    QVERIFY2(qAbs(gap - gaps.front()) <= slack, qPrintable(row.front() + "'s buttons are evenly spaced"));
                }
            }
        }
        for (const QLabel* label : Editor().findChildren<QLabel*>()) {
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName() + "'s text is cut off"));
        }
        for (const QPushButton* button : Editor().findChildren<QPushButton*>()) {
            // Strictly less, unlike the labels, so a caption that fills its button from edge to
            // edge fails too.
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->objectName() + "'s caption is cut off"));
        }
    }

    void listsThePointsByRangeWithNonePicked()
    {
        QCOMPARE(Entries(), (QStringList{"0 : 100", "1000 : 200", "3000 : 50"}));
        QCOMPARE(Summary()->text(), QStringLiteral("3 points of range : depth, in metres"));
        QCOMPARE(List()->currentRow(), -1);
        QVERIFY(!Editor().PickedPoint());
        QVERIFY(RangeBox()->text().isEmpty());
        QVERIFY(DepthBox()->text().isEmpty());
        // Going round the window with the keyboard picks nothing either.
        QApplication::setActiveWindow(editor_.get());
        // Twelve steps are more than the eight controls that aRunLocksEveryControl counts, so the
        // focus has time to go all the way round. The window is made active first because the keys
        // go to the application's focus widget.
        for (int step = 0; step < 12; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QVERIFY(!Editor().PickedPoint());
        QCOMPARE(changed_->count(), 0);
        // Starting again without points replaces the spy as well, so the signal count has to be
        // checked before this.
        Start({});
        QVERIFY(Entries().isEmpty());
        QCOMPARE(Summary()->text(), QStringLiteral("No points: the floor is flat at Bottom depth."));
    }

    // Choosing a row fills the boxes without reporting a change of the floor, since the points are
    // the same.
    void pickingAnEntryFillsTheBoxes()
    {
        List()->setCurrentRow(1);
        QCOMPARE(RangeBox()->text(), QStringLiteral("1000"));
        QCOMPARE(DepthBox()->text(), QStringLiteral("200"));
        QCOMPARE(Editor().PickedPoint(), 1);
        QCOMPARE(changed_->count(), 0);
    }

    // The picked column is the row the new point lands on: 2000 goes after 0 and 1000, so row 2.
    // The shore row shows that depth 0 is still allowed, and the last one that a comma counts as a
    // decimal mark and that blanks around a number are ignored.
    void addPutsThePointAtItsRangeAndPicksIt_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<PointList>("after");
        QTest::addColumn<int>("picked");
        QTest::newRow("between two") << "2000"
                                     << "120" << PointList{{0, 100}, {1000, 200}, {2000, 120}, {3000, 50}} << 2;
        QTest::newRow("before the first") << "-500"
                                          << "80" << PointList{{-500, 80}, {0, 100}, {1000, 200}, {3000, 50}} << 0;
        QTest::newRow("beyond the last, a shore") << "4000"
                                                  << "0" << PointList{{0, 100}, {1000, 200}, {3000, 50}, {4000, 0}} << 3;
        QTest::newRow("a comma as decimal mark") << "1500,5"
                                                 << " 60.25 " << PointList{{0, 100}, {1000, 200}, {1500.5, 60.25}, {3000, 50}} << 2;
    }

    void addPutsThePointAtItsRangeAndPicksIt()
    {
        QFETCH(QString, range);
        QFETCH(QString, depth);
        QFETCH(PointList, after);
        QFETCH(int, picked);
        Type(range, depth);
        Click("cmdAdd");
        QCOMPARE(Points(), after);
        QCOMPARE(Entries().size(), after.size());
        QCOMPARE(List()->currentRow(), picked);
        QCOMPARE(Editor().PickedPoint(), picked);
        QCOMPARE(changed_->count(), 1);
        QVERIFY(messages_->Messages.empty());
    }

    // The messages are compared whole, so a change of wording in the editor has to be repeated
    // here. Depth -3 is refused while 0 is accepted by the test above, which puts the limit
    // exactly at the surface.
    void addRefusesWhatBreaksTheFloorAndKeepsIt_data()
    {
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<QString>("message");
        QTest::newRow("a range another point has") << "1000"
                                                   << "40"
                                                   << "The point at range 1000 m, depth 40 m was not added: another point lies at that range, and the ranges of a floor must "
                                                      "increase from point to point.";
        QTest::newRow("above the surface") << "2000"
                                           << "-3"
                                           << "The point at range 2000 m, depth -3 m was not added: its depth is above the surface; a floor lies at 0 m or deeper.";
        QTest::newRow("an empty depth") << "2000"
                                        << ""
                                        << "Type the new point's range and depth in metres; the point was not added.";
        QTest::newRow("a range that is no number") << "far"
                                                   << "40"
                                                   << "Type the new point's range and depth in metres; the point was not added.";
    }

    void addRefusesWhatBreaksTheFloorAndKeepsIt()
    {
        QFETCH(QString, range);
        QFETCH(QString, depth);
        QFETCH(QString, message);
        // A row is picked beforehand to show that a refusal leaves the pick alone. It comes before
        // Type because picking fills the boxes.
        List()->setCurrentRow(2);
        Type(range, depth);
        Click("cmdAdd");
        QCOMPARE(LastMessage(), message);
        QCOMPARE(messages_->Messages.size(), std::size_t{1});
        QCOMPARE(Points(), Slope());
        QCOMPARE(Entries().size(), 3);
        QCOMPARE(List()->currentRow(), 2);
        QCOMPARE(changed_->count(), 0);
    }

    void deleteTakesOutThePickedPoint()
    {
        // With nothing picked, Delete does nothing and sends no signal. After a real deletion no
        // neighbour is picked, so a second click can't remove another point.
        Click("cmdDelete");
        QCOMPARE(Points(), Slope());
        QCOMPARE(changed_->count(), 0);
        List()->setCurrentRow(0);
        Click("cmdDelete");
        QCOMPARE(Points(), (PointList{{1000, 200}, {3000, 50}}));
        QCOMPARE(Entries(), (QStringList{"1000 : 200", "3000 : 50"}));
        QCOMPARE(List()->currentRow(), -1);
        QVERIFY(!Editor().PickedPoint());
        QCOMPARE(changed_->count(), 1);
    }

    // Moving the point at 0 to 5000 takes it past the other two, and the pick follows it from row
    // 0 to row 2. An empty range box means no change here, whereas Add refuses an empty box.
    // Keeping range 1000 with a new depth must not count as a clash of the point with itself.
    void enterWritesTheBoxesIntoThePickedPoint_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QString>("depth");
        QTest::addColumn<PointList>("after");
        QTest::addColumn<int>("picked");
        QTest::newRow("a new depth") << 1 << "1000"
                                     << "250" << PointList{{0, 100}, {1000, 250}, {3000, 50}} << 1;
        QTest::newRow("a range past the last") << 0 << "5000"
                                               << "100" << PointList{{1000, 200}, {3000, 50}, {5000, 100}} << 2;
        QTest::newRow("an empty range box keeps the range") << 2 << ""
                                                            << "75" << PointList{{0, 100}, {1000, 200}, {3000, 75}} << 2;
    }

    void enterWritesTheBoxesIntoThePickedPoint()
    {
        QFETCH(int, row);
        QFETCH(QString, range);
        QFETCH(QString, depth);
        QFETCH(PointList, after);
        QFETCH(int, picked);
        List()->setCurrentRow(row);
        Type(range, depth);
        PressEnter();
        QCOMPARE(Points(), after);
        QCOMPARE(List()->currentRow(), picked);
        QCOMPARE(changed_->count(), 1);
        QVERIFY(messages_->Messages.empty());
    }

    void enterRefusesAChangeThatBreaksTheFloor()
    {
        // Enter with nothing picked changes nothing. The message checked further down numbers
        // points from 1, so row 0 is called Point 1.
        PressEnter();
        QCOMPARE(changed_->count(), 0);
        List()->setCurrentRow(0);
        Type(QStringLiteral("3000"), QStringLiteral("100"));
        PressEnter();
        QCOMPARE(LastMessage(),
            QStringLiteral("Point 1 (range 0 m, depth 100 m) was not changed to range 3000 m, depth 100 m: another point lies at that range, and the ranges of a floor must "
                           "increase from point to point."));
        QCOMPARE(Points(), Slope());
        QCOMPARE(Editor().PickedPoint(), 0);
        QCOMPARE(changed_->count(), 0);
    }

    void clearLeavesTheFlatFloor()
    {
        List()->setCurrentRow(1);
        Click("cmdClear");
        QVERIFY(points_.empty());
        QVERIFY(Entries().isEmpty());
        QVERIFY(!Editor().PickedPoint());
        QCOMPARE(Summary()->text(), QStringLiteral("No points: the floor is flat at Bottom depth."));
        QCOMPARE(changed_->count(), 1);
        // Clearing an already empty floor is no change, so the count stays at 1.
        Click("cmdClear");
        QCOMPARE(changed_->count(), 1);
    }

    // Ranges in a .bty file are in kilometres and become metres, 1.5 turning into 1500, while
    // 250.5 in a table stays 250.5. The second row also shows that an extension in capitals is
    // recognised. The notes column counts the messages expected although the import succeeds.
    void importReadsBellhopFilesAndTables_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<PointList>("after");
        QTest::addColumn<int>("notes");
        QTest::newRow("a .bty file in km") << "floor.bty"
                                           << "'L'\n3\n0 100\n1.5 400\n4 200\n"
                                           << PointList{{0, 100}, {1500, 400}, {4000, 200}} << 0;
        QTest::newRow("a curvilinear one, with its note") << "FLOOR.BTY"
                                                          << "'C'\n2\n0 100\n10 400\n"
                                                          << PointList{{0, 100}, {10000, 400}} << 1;
        QTest::newRow("a table in m") << "survey.csv"
                                      << "range,depth\n0,80\n250.5,90\n"
                                      << PointList{{0, 80}, {250.5, 90}} << 0;
    }

    void importReadsBellhopFilesAndTables()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(PointList, after);
        QFETCH(int, notes);
        List()->setCurrentRow(1);
        const std::string path = WriteFile(name.toLatin1().constData(), text.toStdString());
        Import(path);
        QCOMPARE(Points(), after);
        QCOMPARE(Entries().size(), after.size());
        QVERIFY(!Editor().PickedPoint());
        QCOMPARE(changed_->count(), 1);
        QCOMPARE(messages_->Messages.size(), std::size_t(notes));
        // The count and the first request are checked before the second Import below adds another
        // request.
        QCOMPARE(requests_.size(), std::size_t{1});
        QCOMPARE(requests_.front().Mode, std::string("open"));
        QCOMPARE(requests_.front().Filters, BathymetryImportFilters());
        // The next Import starts where this one was.
        Import(std::string());
        QCOMPARE(requests_.back().InitFilename, path);
        QCOMPARE(changed_->count(), 1);
    }

    void importTakesEveryKindItReadsFromTheFirstFilter()
    {
        // Takes the patterns out of a filter text of the form "Name (*.a *.b)": the part after the
        // first parenthesis, without its last character, split at the blanks, which gives "*.a"
        // and "*.b".
        const QStringList patterns = QString::fromStdString(BathymetryImportFilters().front()).section(QLatin1Char('('), 1).chopped(1).split(QLatin1Char(' '));
        for (const char* name : {"*.bty", "*.csv", "*.txt", "*.tsv", "*.dat"}) {
            QVERIFY2(patterns.contains(QString::fromLatin1(name)), name);
        }
        QCOMPARE(QString::fromStdString(BathymetryImportFilters().back()), QStringLiteral("All Files (*)"));
    }

    // The why column is only a part of the message, looked for with contains. In the first row the
    // third line has 400 after 500, and the message has to name that line and both ranges.
    void aFileThatCannotBeReadKeepsTheFloor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("why");
        QTest::newRow("ranges out of order") << "floor.txt"
                                             << "0 100\n500 80\n400 90\n"
                                             << "floor.txt: line 3: the range 400 m is not greater than the range 500 m of the point before";
        QTest::newRow("a depth above the surface") << "floor.bty"
                                                   << "'L'\n2\n0 100\n1 -5\n"
                                                   << "is above the surface";
        QTest::newRow("no points") << "floor.csv"
                                   << "range,depth\n"
                                   << "floor.csv: it holds no row of two numbers";
    }

    void aFileThatCannotBeReadKeepsTheFloor()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, why);
        Import(WriteFile(name.toLatin1().constData(), text.toStdString()));
        // A single message must carry both the reason and the statement that the floor was kept.
        QCOMPARE(messages_->Messages.size(), std::size_t{1});
        QVERIFY2(LastMessage().contains(why), qPrintable(LastMessage()));
        QVERIFY2(LastMessage().endsWith(QStringLiteral("; nothing was read. The bathymetry was kept.")), qPrintable(LastMessage()));
        QCOMPARE(Points(), Slope());
        QCOMPARE(changed_->count(), 0);
    }

    void aMissingFileOrACancelKeepsTheFloor()
    {
        Import(dir_.filePath(QStringLiteral("none.bty")).toStdString());
        QVERIFY2(LastMessage().startsWith(QStringLiteral("Could not open the bathymetry file ")), qPrintable(LastMessage()));
        // A cancel is silent: the one message counted below is still that of the file that
        // couldn't be opened.
        Import(std::string());
        QCOMPARE(messages_->Messages.size(), std::size_t{1});
        QCOMPARE(Points(), Slope());
        QCOMPARE(changed_->count(), 0);
    }

    void pasteReadsATableFromTheClipboard()
    {
        // Tabs between the cells, CRLF line ends and a heading row, which the reader has to skip.
        // That requests_ stays empty shows that Paste asks for no file name.
        clipboard_ = "Range (m)\tDepth (m)\r\n0\t50\r\n1200\t75.5\r\n";
        Click("cmdPaste");
        QCOMPARE(Points(), (PointList{{0, 50}, {1200, 75.5}}));
        QCOMPARE(Entries(), (QStringList{"0 : 50", "1200 : 75.5"}));
        QCOMPARE(changed_->count(), 1);
        QVERIFY(messages_->Messages.empty());
        QVERIFY(requests_.empty());
    }

    void pasteOfNoTableKeepsTheFloor()
    {
        // An empty clipboard, a row of three numbers and the text of a .bty file. Import accepts
        // such text from a file named .bty, but Paste reads plain tables and refuses it.
        for (const std::string& text : {std::string(), std::string("0\t50\t7\n"), std::string("'L'\n2\n0 100\n10 400\n")}) {
            clipboard_ = text;
            // Emptied for each text, so the count of 1 below holds per paste and not for the sum.
            messages_->Messages.clear();
            Click("cmdPaste");
            QCOMPARE(messages_->Messages.size(), std::size_t{1});
            QVERIFY2(LastMessage().startsWith(QStringLiteral("The clipboard: ")), qPrintable(LastMessage()));
            QVERIFY2(LastMessage().endsWith(QStringLiteral(" The bathymetry was kept.")), qPrintable(LastMessage()));
        }
        QCOMPARE(Points(), Slope());
        QCOMPARE(changed_->count(), 0);
    }

    void aRunLocksEveryControl()
    {
        Editor().SetControlsEnabled(false);
        const QList<QWidget*> controls = Editor().findChildren<QWidget*>();
        int locked = 0;
        for (QWidget* control : controls) {
            // Labels have nothing to lock, and widgets deeper down, such as the inner parts of the
            // list, belong to a control that is checked itself.
            if (qobject_cast<QLabel*>(control) != nullptr || control->parentWidget() != &Editor()) {
                continue;
            }
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
            ++locked;
        }
        // The list, two boxes and five buttons. The exact number keeps the loop from passing with
        // nothing checked and makes a newly added control show up here.
        QCOMPARE(locked, 8);
        Editor().SetControlsEnabled(true);
        QVERIFY(Button("cmdAdd")->isEnabled());
        QVERIFY(List()->isEnabled());
    }

    void pointsReplacedBehindItsBackAreListedAnew()
    {
        List()->setCurrentRow(1);
        // The assignment changes the contents of the vector the editor already works on. The
        // editor isn't told, so FillList has to be called, and it drops the pick because row 1 no
        // longer exists.
        points_ = {{10, 20}};
        Editor().FillList();
        QCOMPARE(Entries(), QStringList{QStringLiteral("10 : 20")});
        QCOMPARE(Summary()->text(), QStringLiteral("1 point of range : depth, in metres"));
        QVERIFY(!Editor().PickedPoint());
        // So is a floor changed while the window was closed.
        Editor().close();
        points_.clear();
        // Showing the window again lists the points without a call of FillList. Neither way of
        // listing sends FloorChanged, as the editor itself changed nothing.
        Editor().show();
        QVERIFY(Entries().isEmpty());
        QCOMPARE(changed_->count(), 0);
    }
};

} // namespace varnok

// Supplies main with the QApplication the widgets need and runs the private slots, treating init,
// cleanup and the _data functions specially. The include below is needed because the Q_OBJECT
// class is defined in a source file.
QTEST_MAIN(varnok::BathymetryEditorTest)
#include "bathymetry_editor_test.moc"
