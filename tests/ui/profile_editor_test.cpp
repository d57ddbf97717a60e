/*
 * Runs the profile editor as a user would, through its list, boxes, buttons and keys, and compares
 * list entries, profile and SSPChanged count afterwards. The editor works directly on the
 * fixture's profile_, which it keeps sorted by depth, so tests also change profile_ behind its
 * back and see when the list catches up. CurrentPoint() is the picked row counted from 1, with 0
 * for no pick, and can go on pointing at a removed entry. Start builds a new editor for each test,
 * and the file dialog is replaced by a callback that records the request and returns answer_.
 */
#include "ui/profile_editor.h"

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
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace varnok {

// Points as the tables give them: x is the depth, y the speed.
using PointList = QList<QPointF>;

class ProfileEditorTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<ParamTable> params_;
    SoundSpeedProfile profile_;
    std::unique_ptr<ProfileEditor> editor_;
    std::unique_ptr<QSignalSpy> changed_;
    std::vector<FileNameRequest> requests_;
    // The file name the dialog callback gives back; empty stands for a cancelled dialog.
    std::string answer_;
    QTemporaryDir dir_;

    ProfileEditor& Editor() { return *editor_; }
    QListWidget* List() { return editor_->findChild<QListWidget*>(QStringLiteral("lstSSP")); }
    QLineEdit* DepthBox() { return editor_->findChild<QLineEdit*>(QStringLiteral("edtDepth")); }
    QLineEdit* SpeedBox() { return editor_->findChild<QLineEdit*>(QStringLiteral("edtSpeed")); }
    QPushButton* Button(const char* name) { return editor_->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // A new editor over the start-up profile, with the dialog answering
    // answer_ and recording what it was asked.
    void Start(char decimalSeparator = '.', bool show = true)
    {
        // A test may call Start again after init, so the old editor goes first: it still refers to
        // the messages and parameters replaced in the next lines.
        editor_.reset();
        messages_ = std::make_unique<RecordingMessageSink>();
        params_ = std::make_unique<ParamTable>();
        params_->CreateParams(decimalSeparator);
        profile_ = SoundSpeedProfile{};
        profile_.SetSinglePoint(0, 1550);
        requests_.clear();
        answer_.clear();
        // The callback reads answer_ when the editor asks, so a test can set it after Start.
        editor_ = std::make_unique<ProfileEditor>(profile_, *params_, *messages_, [this](const FileNameRequest& request) {
            requests_.push_back(request);
            return answer_;
        });
        changed_ = std::make_unique<QSignalSpy>(editor_.get(), &ProfileEditor::SSPChanged);
        if (show) {
            editor_->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor_.get()));
            DepthBox()->setFocus();
        }
    }

    // The profile replaced behind the editor's back, then listed as the main
    // window lists it after loading settings.
    void SetPoints(const PointList& points)
    {
        // Setting the count to 0 is enough to empty the profile. Append reports whether the point
        // fitted, so a table with too many points fails here and not later in the list.
        profile_.Count = 0;
        for (const QPointF& point : points) {
            QVERIFY(profile_.Append(point.x(), point.y()));
        }
        // Lists and sorts the new points without a signal, so the spy still counts from 0.
        Editor().FillList();
    }

    QStringList Entries()
    {
        QStringList entries;
        for (int row = 0; row < List()->count(); ++row) {
            entries << List()->item(row)->text();
        }
        return entries;
    }

    void Type(const QString& depth, const QString& speed)
    {
        // Sets the text without any key press, so the profile stays as it is until Add or Enter.
        DepthBox()->setText(depth);
        SpeedBox()->setText(speed);
    }

    void PressEnter() { QTest::keyClick(DepthBox(), Qt::Key_Return); }

    std::string TempPath(const char* name) { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    static std::string FileBytes(const std::string& path)
    {
        // Binary, or the CR LF pairs would be turned into single line feeds on Windows.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The controls a run locks.
    static QStringList SevenControls() { return {"edtDepth", "edtSpeed", "cmdAdd", "cmdRemove", "cmdSave", "cmdLoad", "lstSSP"}; }

private slots:
    void init() { Start(); }

    void cleanup()
    {
        changed_.reset();
        editor_.reset();
        params_.reset();
    }

    void isAFixedSizeToolWindow()
    {
        QCOMPARE(Editor().windowTitle(), QStringLiteral("Sound speed profile editor"));
        QCOMPARE(Editor().windowType(), Qt::Tool);
        QVERIFY(!(Editor().windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(Editor().windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(Editor().size(), QSize(282, 364));
        // Equal smallest and largest sizes are what stop the user from resizing the window.
        QCOMPARE(Editor().minimumSize(), QSize(282, 364));
        QCOMPARE(Editor().maximumSize(), QSize(282, 364));
        // The padded columns line up only when blanks, digits and signs are
        // equally wide.
        const QFontMetrics metrics(List()->font());
        // A depth padded to four characters, the separator and the speed give eleven characters in
        // each of the three samples, so a fixed-width font makes them equally wide.
        const int width = metrics.horizontalAdvance(QStringLiteral("   0 : 1550"));
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("12.5 : 1500")), width);
        QCOMPARE(metrics.horizontalAdvance(QStringLiteral("  -5 : 1560")), width);
    }

    // A slot ending in _data fills a table, and the slot of the same name without the ending runs
    // once for each row, with init and cleanup around each run.
    void controlsKeepTheirCaptionsAndAlignment_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        // Lists and buttons have no alignment to check; the test does not look at this value for
        // them.
        const int none = 0;
        // A null string skips the text check, as a list has no text; the boxes use an empty
        // string, which is compared.
        QTest::newRow("list") << "lstSSP" << QString() << none;
        // Each name leans towards its box, each unit away from it.
        QTest::newRow("depth label") << "lblDepth"
                                     << "Depth" << int(Qt::AlignRight);
        QTest::newRow("depth box") << "edtDepth"
                                   << "" << int(Qt::AlignHCenter);
        QTest::newRow("depth unit") << "lblDepthUnit"
                                    << "m" << int(Qt::AlignLeft);
        QTest::newRow("speed label") << "lblSpeed"
                                     << "Speed" << int(Qt::AlignRight);
        QTest::newRow("speed box") << "edtSpeed"
                                   << "" << int(Qt::AlignHCenter);
        QTest::newRow("speed unit") << "lblSpeedUnit"
                                    << "m/s" << int(Qt::AlignLeft);
        QTest::newRow("import") << "cmdImport" << QString::fromUtf8("Import\u2026") << none;
        QTest::newRow("paste") << "cmdPaste"
                               << "Paste" << none;
        QTest::newRow("save") << "cmdSave"
                              << "Save" << none;
        QTest::newRow("load") << "cmdLoad"
                              << "Load" << none;
        QTest::newRow("remove") << "cmdRemove"
                                << "Remove" << none;
        QTest::newRow("add") << "cmdAdd"
                             << "Add" << none;
    }

    void controlsKeepTheirCaptionsAndAlignment()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(int, alignment);
        auto* control = Editor().findChild<QWidget*>(name);
        QVERIFY(control != nullptr);
        // Direct children of the editor share its coordinates, which the layout test relies on
        // when it compares geometries.
        QCOMPARE(control->parentWidget(), &Editor());
        if (!text.isNull()) {
            QCOMPARE(control->property("text").toString(), text);
        }
        if (auto* label = qobject_cast<QLabel*>(control)) {
            // The mask drops the vertical part, so a label centred vertically still compares equal
            // to AlignRight alone.
            QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(alignment));
        }
        if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            QCOMPARE(edit->alignment() & Qt::AlignHorizontal_Mask, Qt::Alignment(alignment));
        }
    }

    // The rules of the layout rather than its pixels, so a control moved onto
    // another or out of its row fails and a pixel's tidy-up does not: four
    // rows from top to bottom, each ordered left to right with small even gaps,
    // the list and the button rows sharing one column across the window,
    // nothing overlapping or outside and no caption cut off.
    void layoutKeepsItsRowsAndColumns()
    {
        // Rows from top to bottom and names from left to right, the order in which the checks
        // below expect them.
        const QList<QStringList> rows = {
            {"lstSSP"},
            {"cmdImport", "cmdPaste"},
            {"lblDepth", "edtDepth", "lblDepthUnit", "lblSpeed", "edtSpeed", "lblSpeedUnit"},
            {"cmdSave", "cmdLoad", "cmdRemove", "cmdAdd"},
        };
        const auto place = [this](const QString& name) { return Editor().findChild<QWidget*>(name)->geometry(); };
        // Pixels by which centres, margins and gaps may differ.
        const int slack = 3;
        QList<QRect> all;
        // Starts above the window, so the first row may begin at 0.
        int rowsBottom = -1;
        for (const QStringList& row : rows) {
            const QRect first = place(row.front());
            const QRect last = place(row.back());
            // Compared before the row's own controls raise rowsBottom, so it stands for the lowest
            // edge of the rows above.
            QVERIFY2(first.top() > rowsBottom, qPrintable(row.front() + " sits below the row above"));
            QList<int> gaps;
            QRect before;
            for (const QString& name : row) {
                const QRect here = place(name);
                QVERIFY2(Editor().rect().contains(here), qPrintable(name + " is inside the window"));
                QVERIFY2(qAbs(here.center().y() - first.center().y()) <= slack, qPrintable(name + " is in its row"));
                // A null rectangle marks the first control of a row, which has no left neighbour.
                if (!before.isNull()) {
                    QVERIFY2(here.left() > before.right(), qPrintable(name + " comes after its left neighbour"));
                    // right() is the last column inside a rectangle: a left neighbour ending at 99
                    // and a control starting at 102 leave 2 free columns, 102 - 99 - 1.
                    gaps << here.left() - before.right() - 1;
                }
                // Compared with the controls placed so far, including earlier rows, so each pair
                // is checked once.
                for (const QRect& other : all) {
                    QVERIFY2(!here.intersects(other), qPrintable(name + " overlaps another control"));
                }
                all << here;
                rowsBottom = qMax(rowsBottom, here.bottom());
                before = here;
            }
            for (const int gap : gaps) {
                QVERIFY2(gap <= 4 * slack, qPrintable(row.front() + "'s row keeps its controls together"));
            }
            // Each row leaves as much room at its right end as at its left.
            const int leftRoom = first.left();
            // The last column of the window is width() - 1. At 282 wide, a control ending at 279
            // leaves 281 - 279 = 2, comparable with a left() of 2.
            const int rightRoom = Editor().width() - 1 - last.right();
            QVERIFY2(qAbs(leftRoom - rightRoom) <= slack, qPrintable(row.front() + "'s row is centred"));
            // The row of labels and boxes starts with lbl and is left out: it has to be centred
            // but need not reach the edges.
            if (row.front().startsWith(QStringLiteral("cmd")) || row.front() == QStringLiteral("lstSSP")) {
                QVERIFY2(leftRoom <= slack && rightRoom <= slack, qPrintable(row.front() + "'s row spans the window"));
            }
            if (row.front() == QStringLiteral("cmdSave")) {
                for (const int gap : gaps) {
                    QVERIFY2(qAbs(gap - gaps.front()) <= slack, "the buttons are evenly spaced");
                }
            }
        }
        // A label may be exactly as wide as its text, while a button needs room to spare around
        // its caption.
        for (const QLabel* label : Editor().findChildren<QLabel*>()) {
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName() + "'s text is cut off"));
        }
        for (const QPushButton* button : Editor().findChildren<QPushButton*>()) {
            QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->objectName() + "'s caption is cut off"));
        }
    }

    void startsWithTheStartUpProfileAndEmptyBoxes()
    {
        QCOMPARE(Entries(), QStringList{QStringLiteral("   0 : 1550")});
        QCOMPARE(List()->currentRow(), -1);
        QVERIFY(DepthBox()->text().isEmpty());
        QVERIFY(SpeedBox()->text().isEmpty());
        QCOMPARE(Editor().CurrentPoint(), 0);
    }

    void pickingAnEntryFillsTheBoxes()
    {
        SetPoints({{0, 1550}, {12.5, 1520.25}});
        // Picking row 1 fills the boxes from the second point, and CurrentPoint() counts it as 2.
        // Reading a point is no change, so no signal follows.
        List()->setCurrentRow(1);
        QCOMPARE(DepthBox()->text(), QStringLiteral("12.5"));
        QCOMPARE(SpeedBox()->text(), QStringLiteral("1520.25"));
        QCOMPARE(Editor().CurrentPoint(), 2);
        QCOMPARE(changed_->count(), 0);
    }

    void fillListSortsWhatOthersChanged()
    {
        // The points go in out of order. FillList sorts profile_ itself and not merely the
        // entries, as At(0) and At(2) show.
        SetPoints({{100, 1500}, {0, 1550}, {50, 1490}});
        QCOMPARE(Entries(), (QStringList{"   0 : 1550", "  50 : 1490", " 100 : 1500"}));
        QCOMPARE(profile_.At(0).Depth, 0.0);
        QCOMPARE(profile_.At(2).Depth, 100.0);
        QCOMPARE(List()->currentRow(), -1);
        QCOMPARE(changed_->count(), 0);
    }

    void addPutsTheNewPointInPlaceAndPicksIt_data()
    {
        QTest::addColumn<PointList>("before");
        QTest::addColumn<QString>("depthText");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("depthBox");
        QTest::addColumn<QString>("speedBox");
        const PointList startUp{{0, 1550}};
        QTest::newRow("below the start-up point") << startUp << "50"
                                                  << "1500" << QStringList{"   0 : 1550", "  50 : 1500"} << 1 << "50"
                                                  << "1500";
        QTest::newRow("between two points") << PointList{{0, 1550}, {50, 1500}} << "20"
                                            << "1510" << QStringList{"   0 : 1550", "  20 : 1510", "  50 : 1500"} << 1 << "20"
                                            << "1510";
        QTest::newRow("depth not a number is 0, after the old surface point") << startUp << "deep"
                                                                              << "1500" << QStringList{"   0 : 1550", "   0 : 1500"} << 1 << "0"
                                                                              << "1500";
        // The empty box is read as 0 and the stored number is shown afterwards, so the speed box
        // reads 0 and is no longer empty.
        QTest::newRow("empty speed is 0") << startUp << "100"
                                          << "" << QStringList{"   0 : 1550", " 100 :    0"} << 1 << "100"
                                          << "0";
        QTest::newRow("comma or full stop") << startUp << "12,5"
                                            << "1500.25" << QStringList{"   0 : 1550", "12.5 : 1500.25"} << 1 << "12.5"
                                            << "1500.25";
        // After Add the pick is found by depth. The depth 10 fits rows 1 and 2 and the last one
        // wins, which is also the new point here.
        QTest::newRow("the last point of an equal depth is picked") << PointList{{0, 1550}, {10, 1500}} << "10"
                                                                    << "1480" << QStringList{"   0 : 1550", "  10 : 1500", "  10 : 1480"} << 2 << "10"
                                                                    << "1480";
        // The selection sort swaps the first 10 behind the second.
        QTest::newRow("equal depths change places") << PointList{{10, 1500}, {10, 1490}} << "5"
                                                    << "1480" << QStringList{"   5 : 1480", "  10 : 1490", "  10 : 1500"} << 0 << "5"
                                                    << "1480";
        QTest::newRow("into an empty profile") << PointList{} << "30"
                                               << "1490" << QStringList{"  30 : 1490"} << 0 << "30"
                                               << "1490";
    }

    void addPutsTheNewPointInPlaceAndPicksIt()
    {
        QFETCH(PointList, before);
        QFETCH(QString, depthText);
        QFETCH(QString, speedText);
        QFETCH(QStringList, entries);
        QFETCH(int, row);
        QFETCH(QString, depthBox);
        QFETCH(QString, speedBox);
        SetPoints(before);
        Type(depthText, speedText);
        Button("cmdAdd")->click();
        QCOMPARE(Entries(), entries);
        QCOMPARE(profile_.Count, static_cast<int>(entries.size()));
        QCOMPARE(List()->currentRow(), row);
        QCOMPARE(Editor().CurrentPoint(), row + 1);
        QCOMPARE(DepthBox()->text(), depthBox);
        QCOMPARE(SpeedBox()->text(), speedBox);
        // Sorting, refilling and picking must add up to a single signal.
        QCOMPARE(changed_->count(), 1);
        QVERIFY(messages_->Messages.empty());
    }

    void aSecondSurfacePointSetsTheSpeedEverywhereBelow()
    {
        // The question mark is no number and becomes depth 0, next to the old surface point 0 :
        // 1550. The later of the two points sets the speed, so 1500 holds at 0 as well as at 5000.
        Type(QStringLiteral("?"), QStringLiteral("1500"));
        Button("cmdAdd")->click();
        for (double depth : {0.0, 10.0, 5000.0}) {
            QCOMPARE(SoundSpeedAt(profile_, false, depth), 1500.0);
        }
    }

    void addStopsAtTheProfilesCapacity()
    {
        PointList points;
        // One place stays free: with a capacity of 100 the loop gives the depths 0 to 98, and the
        // 500 below takes the last place.
        for (int i = 0; i < SoundSpeedProfile::kCapacity - 1; ++i) {
            points << QPointF(i, 1500);
        }
        SetPoints(points);
        Type(QStringLiteral("500"), QStringLiteral("1450"));
        Button("cmdAdd")->click();
        QCOMPARE(profile_.Count, SoundSpeedProfile::kCapacity);
        QCOMPARE(Editor().CurrentPoint(), SoundSpeedProfile::kCapacity);
        QCOMPARE(changed_->count(), 1);
        QVERIFY(messages_->Messages.empty());

        // The full profile refuses the next point: count, list and signal count stay as they were.
        // The expected message spells out the limit of 100, so it has to change along with
        // kCapacity.
        Type(QStringLiteral("600"), QStringLiteral("1440"));
        Button("cmdAdd")->click();
        QCOMPARE(profile_.Count, SoundSpeedProfile::kCapacity);
        QCOMPARE(List()->count(), SoundSpeedProfile::kCapacity);
        QCOMPARE(List()->item(SoundSpeedProfile::kCapacity - 1)->text(), QStringLiteral(" 500 : 1450"));
        QCOMPARE(changed_->count(), 1);
        QCOMPARE(messages_->Messages, std::vector<std::string>{"The profile holds at most 100 points; the point was not added."});
    }

    void removeTakesThePickedPoint_data()
    {
        QTest::addColumn<PointList>("before");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("announced");
        const PointList three{{0, 1550}, {20, 1510}, {50, 1500}};
        // Without a pick Remove does nothing and announces nothing.
        QTest::newRow("nothing picked") << three << -1 << QStringList{"   0 : 1550", "  20 : 1510", "  50 : 1500"} << 0;
        QTest::newRow("the only point") << PointList{{0, 1550}} << 0 << QStringList{} << 1;
        QTest::newRow("the first") << three << 0 << QStringList{"  20 : 1510", "  50 : 1500"} << 1;
        QTest::newRow("the middle") << three << 1 << QStringList{"   0 : 1550", "  50 : 1500"} << 1;
        QTest::newRow("the last") << three << 2 << QStringList{"   0 : 1550", "  20 : 1510"} << 1;
    }

    void removeTakesThePickedPoint()
    {
        QFETCH(PointList, before);
        QFETCH(int, picked);
        QFETCH(QStringList, entries);
        QFETCH(int, announced);
        SetPoints(before);
        List()->setCurrentRow(picked);
        // Noted after the pick, which fills the boxes, and before Remove, which must not touch
        // them.
        const QString depthBox = DepthBox()->text();
        const QString speedBox = SpeedBox()->text();
        Button("cmdRemove")->click();
        QCOMPARE(Entries(), entries);
        QCOMPARE(profile_.Count, static_cast<int>(entries.size()));
        // Refilling the list leaves no row selected, while CurrentPoint() below keeps the old
        // number. The two differ until the next pick.
        QCOMPARE(List()->currentRow(), -1);
        QCOMPARE(changed_->count(), announced);
        // The pick and the boxes stay as they were.
        QCOMPARE(Editor().CurrentPoint(), picked + 1);
        QCOMPARE(DepthBox()->text(), depthBox);
        QCOMPARE(SpeedBox()->text(), speedBox);
    }

    void removingTheOnlyPointLeavesTheDefaultSpeed()
    {
        List()->setCurrentRow(0);
        Button("cmdRemove")->click();
        QCOMPARE(profile_.Count, 0);
        QCOMPARE(SoundSpeedAt(profile_, false, 100), 1550.0);
    }

    void enterWritesTheBoxesIntoThePickedPoint_data()
    {
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("depthText");
        QTest::addColumn<QString>("speedText");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("depthBox");
        QTest::addColumn<QString>("speedBox");
        // 20 : 1510 becomes 80 : 1490, which sorts behind 50, so the pick moves from row 1 to row
        // 2 with its point.
        QTest::newRow("moved below the others") << 1 << "80"
                                                << "1490" << QStringList{"   0 : 1550", "  50 : 1500", "  80 : 1490"} << 2 << "80"
                                                << "1490";
        // The two boxes are taken separately: the depth 20 is written, while the unreadable speed
        // leaves 1510 in place.
        QTest::newRow("speed not a number is kept") << 1 << "20"
                                                    << "fast" << QStringList{"   0 : 1550", "  20 : 1510", "  50 : 1500"} << 1 << "20"
                                                    << "1510";
        // The depth is kept, and the pick goes to the depth 0 instead.
        QTest::newRow("depth not a number is kept") << 2 << "x"
                                                    << "1400" << QStringList{"   0 : 1550", "  20 : 1510", "  50 : 1400"} << 0 << "0"
                                                    << "1550";
        // Two points at one depth: the pick goes to the last of them.
        QTest::newRow("moved onto another depth") << 0 << "20"
                                                  << "1530" << QStringList{"  20 : 1530", "  20 : 1510", "  50 : 1500"} << 1 << "20"
                                                  << "1510";
    }

    void enterWritesTheBoxesIntoThePickedPoint()
    {
        QFETCH(int, picked);
        QFETCH(QString, depthText);
        QFETCH(QString, speedText);
        QFETCH(QStringList, entries);
        QFETCH(int, row);
        QFETCH(QString, depthBox);
        QFETCH(QString, speedBox);
        SetPoints({{0, 1550}, {20, 1510}, {50, 1500}});
        List()->setCurrentRow(picked);
        Type(depthText, speedText);
        // Enter writes the boxes into the picked point, sorts the profile, refills the list and
        // then picks by the typed depth. With 20 : 1530 typed over the first point, rows 0 and 1
        // share the depth and row 1 wins, so the speed box ends up with 1510 and not with the 1530
        // just stored.
        PressEnter();
        QCOMPARE(Entries(), entries);
        QCOMPARE(profile_.Count, 3);
        QCOMPARE(List()->currentRow(), row);
        QCOMPARE(Editor().CurrentPoint(), row + 1);
        QCOMPARE(DepthBox()->text(), depthBox);
        QCOMPARE(SpeedBox()->text(), speedBox);
        QCOMPARE(changed_->count(), 1);
    }

    void enterReadsATypedCommaWhateverTheSeparator_data()
    {
        QTest::addColumn<char>("separator");
        QTest::newRow("full stop") << '.';
        QTest::newRow("comma") << ',';
    }

    void enterReadsATypedCommaWhateverTheSeparator()
    {
        QFETCH(char, separator);
        // Replaces the editor that init made with one for this separator.
        Start(separator);
        List()->setCurrentRow(0);
        DepthBox()->clear();
        // Sent as single key strokes, so that the box also has to let the comma through; setText
        // would put it in directly.
        QTest::keyClicks(DepthBox(), QStringLiteral("12,5"));
        SpeedBox()->setFocus();
        // Key_Enter is the key of the number pad, pressed in the speed box here, whereas
        // PressEnter sends Key_Return to the depth box.
        QTest::keyClick(SpeedBox(), Qt::Key_Enter);
        QCOMPARE(profile_.At(0).Depth, 12.5);
        QCOMPARE(profile_.At(0).Speed, 1550.0);
        // The list and the depth box show a full stop for both separators.
        QCOMPARE(Entries(), QStringList{QStringLiteral("12.5 : 1550")});
        QCOMPARE(DepthBox()->text(), QStringLiteral("12.5"));
        QCOMPARE(changed_->count(), 1);
    }

    void enterWithNothingPickedDoesNothing()
    {
        Type(QStringLiteral("40"), QStringLiteral("1500"));
        // CurrentPoint() is 0, so Enter finds no point to write to, and unlike Enter after a
        // removal it announces nothing.
        PressEnter();
        QCOMPARE(profile_.Count, 1);
        QCOMPARE(profile_.At(0).Depth, 0.0);
        QCOMPARE(profile_.At(0).Speed, 1550.0);
        QCOMPARE(changed_->count(), 0);
    }

    void enterAfterThePickedPointWasRemovedOnlyRefreshes()
    {
        SetPoints({{0, 1550}, {50, 1500}});
        List()->setCurrentRow(1);
        // Leaves CurrentPoint() at 2 with a single point in the profile.
        Button("cmdRemove")->click();
        QCOMPARE(Editor().CurrentPoint(), 2);
        Type(QStringLiteral("70"), QStringLiteral("1450"));
        profile_.At(0).Depth = 5; // unlisted change: Enter must refill
        // The pick 2 lies beyond the count of 1, so the typed 70 : 1450 goes nowhere. Enter still
        // refills the list, which brings up the depth 5, and announces it: one signal from Remove
        // and one from Enter.
        PressEnter();
        QCOMPARE(profile_.Count, 1);
        QCOMPARE(profile_.At(0).Speed, 1550.0);
        // The freed slot is not written either.
        QCOMPARE(profile_.At(1).Depth, 50.0);
        QCOMPARE(profile_.At(1).Speed, 1500.0);
        QCOMPARE(Entries(), QStringList{QStringLiteral("   5 : 1550")});
        QCOMPARE(List()->currentRow(), -1);
        QCOMPARE(changed_->count(), 2);
    }

    void theKeysGoOnToTheFocusedBox()
    {
        QSignalSpy returned(DepthBox(), &QLineEdit::returnPressed);
        List()->setCurrentRow(0);
        QTest::keyClicks(DepthBox(), QStringLiteral("7"));
        // The pick put 0 into the box and the 7 is typed behind it; 07 is read as 7.
        QCOMPARE(DepthBox()->text(), QStringLiteral("07"));
        // The editor acts on Enter and the box still gets the key, so returnPressed fires as
        // usual.
        PressEnter();
        QCOMPARE(returned.count(), 1);
        QCOMPARE(profile_.At(0).Depth, 7.0);
        QCOMPARE(changed_->count(), 1);
    }

    void arrowsWalkTheList_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        // Rows are counted from 0 and -1 is no pick. Down starts the walk at row 0, Up from no
        // pick stays at no pick, and neither key wraps around at the ends.
        QTest::newRow("down from no pick") << "edtDepth" << -1 << int(Qt::Key_Down) << 0;
        QTest::newRow("down one") << "edtSpeed" << 0 << int(Qt::Key_Down) << 1;
        QTest::newRow("down at the last") << "edtDepth" << 2 << int(Qt::Key_Down) << 2;
        QTest::newRow("up one") << "edtSpeed" << 2 << int(Qt::Key_Up) << 1;
        QTest::newRow("up at the first") << "edtDepth" << 0 << int(Qt::Key_Up) << 0;
        QTest::newRow("up from no pick") << "edtSpeed" << -1 << int(Qt::Key_Up) << -1;
    }

    void arrowsWalkTheList()
    {
        QFETCH(QString, box);
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        SetPoints({{0, 1550}, {20, 1510}, {50, 1500}});
        List()->setCurrentRow(from);
        auto* target = Editor().findChild<QLineEdit*>(box);
        target->setFocus();
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        QCOMPARE(List()->currentRow(), to);
        QCOMPARE(Editor().CurrentPoint(), to + 1);
        const QStringList depths{"0", "20", "50"};
        QCOMPARE(DepthBox()->text(), to < 0 ? QString() : depths[to]);
        QCOMPARE(changed_->count(), 0);
    }

    void theListHandsTheFocusToTheDepthBox()
    {
        SetPoints({{0, 1550}, {20, 1510}});
        // hasFocus() holds just in the active window, so the window has to be active before the
        // focus is followed.
        Editor().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&Editor()));
        SpeedBox()->setFocus();
        List()->setFocus(Qt::TabFocusReason);
        // Waits while events are handled, so the focus may be passed on after setFocus has
        // returned.
        QTRY_VERIFY(DepthBox()->hasFocus());
        QCOMPARE(List()->currentRow(), -1); // a Tab into the list picks nothing

        const QRect second = List()->visualItemRect(List()->item(1));
        SpeedBox()->setFocus();
        // Item rectangles are in coordinates of the viewport, so the click goes there and not to
        // the list widget.
        QTest::mouseClick(List()->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(Editor().CurrentPoint(), 2);
        QCOMPARE(SpeedBox()->text(), QStringLiteral("1510"));
        QTRY_VERIFY(DepthBox()->hasFocus());
    }

    void saveWritesTheProfileWithoutAnnouncingIt()
    {
        SetPoints({{0, 1550}, {12.5, 1500}});
        answer_ = TempPath("saved.txt");
        Button("cmdSave")->click();
        QCOMPARE(requests_.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(requests_[0].Mode), QStringLiteral("save"));
        // The title ends in a blank, which belongs to the text compared.
        QCOMPARE(QString::fromStdString(requests_[0].Title), QStringLiteral("Select filename for SSP "));
        QCOMPARE(QString::fromStdString(requests_[0].InitFilename), QStringLiteral("SSP.txt"));
        QCOMPARE(QString::fromStdString(requests_[0].DefaultExt), QStringLiteral("txt"));
        QCOMPARE(QString::fromStdString(requests_[0].ExtDescription), QStringLiteral("Text files"));
        // The chosen name is remembered, and the file holds one depth:speed line per point with CR
        // LF ends. Saving changes no point, so no signal follows.
        QCOMPARE(params_->SSPFileName, answer_);
        QCOMPARE(FileBytes(answer_), std::string("0:1550\r\n12.5:1500\r\n"));
        QCOMPARE(changed_->count(), 0);
        QVERIFY(messages_->Messages.empty());
    }

    void loadReplacesAndSortsTheProfile()
    {
        const std::string path = TempPath("loaded.txt");
        std::ofstream(path, std::ios::binary) << "100:1500\r\n0:1550\r\n12,5:1520\r\n";
        // A name used before is offered again: it must come back as InitFilename, and the newly
        // chosen one must take its place.
        params_->SSPFileName = TempPath("earlier.txt");
        answer_ = path;
        Button("cmdLoad")->click();
        QCOMPARE(requests_.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(requests_[0].Mode), QStringLiteral("open"));
        QCOMPARE(QString::fromStdString(requests_[0].Title), QStringLiteral("Select filename for SSP "));
        QCOMPARE(requests_[0].InitFilename, TempPath("earlier.txt"));
        QCOMPARE(QString::fromStdString(requests_[0].DefaultExt), QStringLiteral("txt"));
        QCOMPARE(QString::fromStdString(requests_[0].ExtDescription), QStringLiteral("Text files"));
        QCOMPARE(params_->SSPFileName, path);
        // The three lines replace the start-up point, the comma is read as a decimal separator and
        // the order is by depth, with one signal in all.
        QCOMPARE(Entries(), (QStringList{"   0 : 1550", "12.5 : 1520", " 100 : 1500"}));
        QCOMPARE(profile_.At(2).Depth, 100.0);
        QCOMPARE(changed_->count(), 1);
    }

    void saveThenLoadGivesTheSameProfile()
    {
        // The fractions .125 and .0625 are exact in binary and need few digits, so the text can
        // carry them without rounding.
        SetPoints({{0, 1550}, {12.125, 1520.0625}, {1000, 1490}});
        const QStringList saved = Entries();
        answer_ = TempPath("round.txt");
        Button("cmdSave")->click();
        // Takes out a point first, or a Load that did nothing would pass too.
        List()->setCurrentRow(1);
        Button("cmdRemove")->click();
        Button("cmdLoad")->click();
        QCOMPARE(Entries(), saved);
        QCOMPARE(profile_.At(1).Speed, 1520.0625);
    }

    void cancelledDialogsWriteAndReadNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<int>("announced");
        // Only Load refreshes the list (and announces) after a cancel.
        QTest::newRow("save") << "cmdSave" << QStringList{"   0 : 1550"} << 0;
        QTest::newRow("load") << "cmdLoad" << QStringList{"   0 : 1550", "  30 : 1400"} << 1;
    }

    void cancelledDialogsWriteAndReadNothing()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, entries);
        QFETCH(int, announced);
        // Added without FillList, so the profile has two points and the list one. An entry for 30
        // appears just when the button refreshes the list, which tells Load from Save.
        profile_.Append(30, 1400);
        answer_.clear();
        Editor().findChild<QPushButton*>(button)->click();
        QCOMPARE(requests_.size(), std::size_t{1});
        QCOMPARE(params_->SSPFileName, std::string("SSP.txt"));
        QCOMPARE(profile_.Count, 2);
        QCOMPARE(Entries(), entries);
        QCOMPARE(changed_->count(), announced);
        QVERIFY(messages_->Messages.empty());
    }

    void lockedControlsLeaveTheKeysWorking()
    {
        SetPoints({{0, 1550}, {20, 1510}});
        List()->setCurrentRow(0);
        // These texts stay in the boxes while they are locked, and Enter further down writes them
        // into the first point.
        Type(QStringLiteral("5"), QStringLiteral("1540"));
        Editor().SetControlsEnabled(false);
        for (const QString& name : SevenControls()) {
            QVERIFY2(!Editor().findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
        }
        // Labels are not part of the lock.
        QVERIFY(Editor().findChild<QLabel*>(QStringLiteral("lblDepth"))->isEnabled());
        // With every control locked the keys reach the window itself.
        QWidget* target = Editor().focusWidget() != nullptr ? Editor().focusWidget() : &Editor();
        QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(profile_.At(0).Depth, 5.0);
        QCOMPARE(profile_.At(0).Speed, 1540.0);
        QCOMPARE(changed_->count(), 1);
        QTest::keyClick(target, Qt::Key_Down);
        QCOMPARE(List()->currentRow(), 1);
        QCOMPARE(Editor().CurrentPoint(), 2);

        Editor().SetControlsEnabled(true);
        for (const QString& name : SevenControls()) {
            QVERIFY2(Editor().findChild<QWidget*>(name)->isEnabled(), qPrintable(name));
        }
        QCOMPARE(Entries(), (QStringList{"   5 : 1540", "  20 : 1510"}));
    }

    void touchingTheControlsBuildsTheWindowUnshown()
    {
        Start('.', false);
        // Both changes are made before a control is touched. The call after them builds the window
        // and fills the list, so the entries show 40 and 60 in sorted order though the window was
        // not shown.
        profile_.Append(40, 1490);
        profile_.At(0).Depth = 60;
        Editor().SetControlsEnabled(false);
        QVERIFY(!Editor().isVisible());
        QCOMPARE(Entries(), (QStringList{"  40 : 1490", "  60 : 1550"}));
        QVERIFY(!List()->isEnabled());
    }

    void closingEmptiesTheWindowAndHidingDoesNot_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("closed") << true;
        QTest::newRow("hidden") << false;
    }

    void closingEmptiesTheWindowAndHidingDoesNot()
    {
        QFETCH(bool, close);
        List()->setCurrentRow(0);
        QCOMPARE(Editor().CurrentPoint(), 1);
        if (close) {
            QVERIFY(Editor().close());
        } else {
            Editor().hide();
        }
        QVERIFY(!Editor().isVisible());
        // Changes the profile while the window is away. After closing, showing it fills the list
        // again, with -5 ahead of 0, and drops the pick and the texts; after hiding, the old
        // entries, pick and texts are still there.
        profile_.Append(-5, 1560);
        Editor().show();
        QVERIFY(QTest::qWaitForWindowExposed(&Editor()));
        if (close) {
            QCOMPARE(Entries(), (QStringList{"  -5 : 1560", "   0 : 1550"}));
            QCOMPARE(Editor().CurrentPoint(), 0);
            QVERIFY(DepthBox()->text().isEmpty());
            QVERIFY(SpeedBox()->text().isEmpty());
            QCOMPARE(List()->currentRow(), -1);
        } else {
            QCOMPARE(Entries(), QStringList{QStringLiteral("   0 : 1550")});
            QCOMPARE(Editor().CurrentPoint(), 1);
            QCOMPARE(DepthBox()->text(), QStringLiteral("0"));
            QCOMPARE(SpeedBox()->text(), QStringLiteral("1550"));
        }
    }
};

} // namespace varnok

// Creates the QApplication that widgets need and runs the test slots. The moc output is included
// below because the class is declared in a .cpp file.
QTEST_MAIN(varnok::ProfileEditorTest)
#include "profile_editor_test.moc"
