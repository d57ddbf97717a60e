/*
 * Checks the slice windows and the loss figure opened from the picture's context menu against the
 * loss table written from the same model. init loads a small scene and builds the windows over a
 * picture box; Run then computes the field and refreshes the figures at each redraw, and
 * RightClick opens a window by choosing a menu entry. Curves, colour cells and table are compared
 * as text, so the figures must show the very numbers the table holds. The menu and the save dialog
 * are answered by callbacks reading members of the fixture, which a test sets before it clicks.
 */
#include "ui/figure_windows.h"

#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "field/loss_table.h"
#include "figure/loss_colours.h"
#include "files/settings_file.h"
#include "picture/main_window_layout.h"
#include "platform/shortest_number.h"
#include "support/comma_cells.h"
#include "support/curve_pixels.h"
#include "support/fake_run_host.h"
#include "support/file_contents.h"
#include "support/pdf_facts.h"
#include "support/recording_message_sink.h"
#include "ui/loss_figure_window.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "ui/slice_window.h"

#include <qcustomplot.h>

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

namespace varnok {

namespace {

// The picture of a 300 x 120 window: 204 x 116 pixels inside a 2-pixel border.
constexpr int kClientWidth = 300;
constexpr int kClientHeight = 120;

// The loss table as the renderer's --tl writes it, row by row.
std::vector<std::vector<std::string>> LossTable(const Model& model)
{
    // The first line and the first cell of each line are headings, so the loss at picture pixel
    // (x, y) is rows[y + 1][x + 1]. A cell without energy is an empty string.
    std::ostringstream text;
    WriteLossTable(text, model.Field, model.Settings, model.TLReference);
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text.str());
    std::string line;
    while (std::getline(lines, line)) {
        rows.push_back(SplitCells(line));
    }
    return rows;
}

// A value that isn't finite becomes an empty text, matching the table's empty cell. Comparing
// texts also avoids the trouble that NaN is never equal to NaN.
std::string CurveText(double value)
{
    return std::isfinite(value) ? ShortestNumberText(value) : std::string();
}

} // namespace

// The fixture of a model, a picture box and the figure windows over both, made anew for each test.
// Members set by a test, such as savePath_ and chosenText_, steer the callbacks that stand in for
// the user.
class FigureWindowsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<PictureBox> picture_;
    std::unique_ptr<FigureWindows> figures_;
    std::string settingsPath_;
    // The text of the menu entry to choose, set by RightClick before the menu opens.
    std::string chosenText_;
    // The entries that could be chosen in the last menu opened; an earlier menu's entries are
    // dropped.
    std::vector<std::string> enabledActions_;
    // The path to save to without its extension, which the dialog callback appends. While it is
    // empty the callback returns an empty name.
    std::string savePath_;

    std::string Path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    // Writes the scene to quick.vnk and reads it into the model, which is why the expected titles
    // begin with "quick". It changes the settings alone: the field and the open figures keep the
    // old scene until the next Run.
    void LoadScene(const std::string& lines)
    {
        settingsPath_ = Path("quick.vnk");
        std::ofstream(settingsPath_, std::ios::binary) << lines;
        QVERIFY(LoadSettingsFile(settingsPath_, model_->Params, model_->BathymetryPoints, model_->Profile, *messages_));
    }

    // A run; afterRedraw runs after each of its redraws.
    int Run(const std::function<void()>& afterRedraw = {})
    {
        // QVERIFY contains a return without a value, which a function returning int can't hold, so
        // it sits in a lambda of its own. A failure is recorded and leaves just that lambda.
        [&] { QVERIFY(PrepareRun(*model_).IsOk()); }();
        // The picture box only, with the figure windows refreshed at every
        // redraw as the main window does.
        FakeRunHost host(model_->Run.BreakRequested, 0.05, [this, &afterRedraw] {
            // The figures are refreshed before the test's own callback, so a check made there sees
            // the curve of the current redraw.
            figures_->Refresh();
            if (afterRedraw) {
                afterRedraw();
            }
        });
        Simulation simulation(*model_, host);
        simulation.Simulate(FieldSizeForClient(kClientWidth, kClientHeight));
        // The number of redraws lets a test make sure that its callback really ran during the run.
        return host.Redraws;
    }

    // A right-click at picture pixel (x, y) of this picture box, answered
    // with the menu entry of that text.
    void RightClick(int x, int y, const std::string& entry, PictureBox* picture = nullptr)
    {
        picture = picture != nullptr ? picture : picture_.get();
        chosenText_ = entry;
        // Picture pixels start inside the 2-pixel border, so pixel (60, 31) is at (62, 33) in the
        // widget.
        const QPoint at(x + 2, y + 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, picture->mapToGlobal(at));
        // sendEvent returns after the event is handled, so the menu has been answered and a chosen
        // window opened by the time the caller goes on.
        QCoreApplication::sendEvent(picture, &event);
    }

    // Takes the place of showing the menu, which would wait for a user. It notes the enabled
    // entries in menu order without separators, then returns the one with the wanted text, enabled
    // or not, or null if there is none.
    QAction* ChooseFromMenu(QMenu& menu)
    {
        enabledActions_.clear();
        QAction* chosen = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isEnabled() && !action->isSeparator()) {
                enabledActions_.push_back(action->text().toStdString());
            }
            if (action->text().toStdString() == chosenText_) {
                chosen = action;
            }
        }
        return chosen;
    }

    // The slice's curve beside the loss table's numbers of that row or column.
    void CheckCurveAgainstTable(const Model& model, SliceWindow& window, int index, bool lit = true)
    {
        const auto table = LossTable(model);
        const auto data = window.Curve().data();
        const bool atDepth = window.Axis() == SliceAxis::AtDepth;
        // One less than the table's size, for the heading row or column. A slice at a depth runs
        // along a row, so it has as many points as there are ranges; a slice at a range runs down
        // a column.
        const int count = atDepth ? static_cast<int>(table[0].size()) - 1 : static_cast<int>(table.size()) - 1;
        QCOMPARE(data->size(), count);
        int litCells = 0;
        for (int k = 0; k < count; ++k) {
            // For a depth slice at index 31 this reads table[32][k + 1] for k = 0, 1 and so on;
            // for a range slice at index 100 it reads table[k + 1][101].
            const auto& row = table[static_cast<std::size_t>(atDepth ? index : k) + 1];
            const std::string& expected = row[static_cast<std::size_t>(atDepth ? k : index) + 1];
            QCOMPARE(CurveText(data->at(k)->value), expected);
            litCells += expected.empty() ? 0 : 1;
        }
        // An all-empty curve would match an all-empty table, so more than 10 cells must hold a
        // loss. Callers pass lit as false while a run is still filling the field.
        QVERIFY(!lit || litCells > 10);
    }

private slots:
    void init()
    {
        messages_ = std::make_unique<RecordingMessageSink>();
        model_ = std::make_unique<Model>(*messages_);
        // The model has to be started before a scene is loaded into its parameters, and the scene
        // has to be there before the field is sized from it.
        model_->StartUp('.');
        LoadScene("Angle range:10\r\nDelta angle:0.5\r\nSource depth:20\r\n");
        // The first redraw of the window builds an empty field.
        model_->EnsureField(FieldSizeForClient(kClientWidth, kClientHeight));
        picture_ = std::make_unique<PictureBox>();
        // 300 - 92 = 208 pixels wide and 120 high; less 2 pixels of border on each side that
        // leaves the 204 x 116 pixels of the field.
        picture_->resize(kClientWidth - 92, kClientHeight);
        picture_->show();
        QVERIFY(QTest::qWaitForWindowExposed(picture_.get()));
        // The settings path is asked for through a callback, not passed as a value. The save
        // callback adds the extension each request names, so one savePath_ serves PNG, PDF and CSV
        // alike.
        figures_ = std::make_unique<FigureWindows>(
            *model_, *picture_, [this] { return settingsPath_; },
            [this](const FileNameRequest& request) { return savePath_.empty() ? std::string() : savePath_ + "." + request.DefaultExt; }, *messages_);
        figures_->SetMenuPresenter([this](QMenu& menu, const QPoint&) { return ChooseFromMenu(menu); });
    }

    void cleanup()
    {
        // The figure windows refer to the picture box and the model, so they go first. The sink
        // the model was built with stays until the next init replaces it, and init does that with
        // no model left.
        figures_.reset();
        picture_.reset();
        model_.reset();
    }

    void theMenuOpensTheSliceThroughThePointClickedWithTheLossTablesNumbers()
    {
        Run();
        // One picture row is 1 m and one column 10 m in this scene: row 31 gives the title "depth
        // 31 m", and column 100 below gives 1000 m, shown as 1 km.
        RightClick(60, 31, "Loss along this depth");
        QCOMPARE(figures_->SliceWindows().size(), std::size_t(1));
        SliceWindow& alongDepth = *figures_->SliceWindows().back();
        QVERIFY(alongDepth.isVisible());
        QCOMPARE(alongDepth.windowTitle(), QStringLiteral("Loss along depth 31 m"));
        CheckCurveAgainstTable(*model_, alongDepth, 31);

        RightClick(100, 40, "Loss along this range");
        QCOMPARE(figures_->SliceWindows().size(), std::size_t(2));
        SliceWindow& alongRange = *figures_->SliceWindows().back();
        QCOMPARE(alongRange.windowTitle(), QStringLiteral("Loss along range 1 km"));
        CheckCurveAgainstTable(*model_, alongRange, 100);
        QCOMPARE(enabledActions_, (std::vector<std::string>{"Loss along this depth", "Loss along this range", "Loss figure"}));
    }

    // The main window's picture offers the same menu; its slice follows each Compute.
    void theMainWindowsPictureOpensASliceThatFollowsEachCompute()
    {
        // A model apart from the fixture's, because this window computes its own field. It is
        // given the quick.vnk that init wrote, as the expected title shows.
        Model model(*messages_);
        MainWindow window(model, settingsPath_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.Figures().SetMenuPresenter([this](QMenu& menu, const QPoint&) { return ChooseFromMenu(menu); });
        auto* picture = window.findChild<PictureBox*>(QStringLiteral("picScreen"));
        auto* compute = window.findChild<QPushButton*>(QStringLiteral("cmdCompute"));
        QVERIFY(picture != nullptr && compute != nullptr);
        compute->click();
        RightClick(300, 120, "Loss along this depth", picture);
        QCOMPARE(window.Figures().SliceWindows().size(), std::size_t(1));
        SliceWindow& slice = *window.Figures().SliceWindows().back();
        // The title is the element in the top left cell of the plot's layout; the cast gives null
        // if something else is there.
        auto* title = qobject_cast<QCPTextElement*>(slice.Plot().plotLayout()->element(0, 0));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("quick \u2014 incoherent"));
        CheckCurveAgainstTable(model, slice, 120);

        auto* sourceDepth = window.findChild<QLineEdit*>(QStringLiteral("edtSourceDepth"));
        QVERIFY(sourceDepth != nullptr);
        // Kept as text because the next Compute replaces the curve's data. Sample 250 must then
        // differ, which shows that the open slice followed without a new right-click.
        const std::string before = CurveText(slice.Curve().data()->at(250)->value);
        sourceDepth->setText(QStringLiteral("200"));
        compute->click();
        QVERIFY(CurveText(slice.Curve().data()->at(250)->value) != before);
        CheckCurveAgainstTable(model, slice, 120);
        // Opening a slice and computing twice must not have resized the main window.
        QCOMPARE(window.geometry().size(), QSize(688, 561));
    }

    // A slice at 200 m: the narrow fan has not reached its deeper half, where
    // the curve ends without a line to the edge.
    void aSliceEndsWhereTheEnergyEnds()
    {
        Run();
        RightClick(20, 40, "Loss along this range");
        SliceWindow& window = *figures_->SliceWindows().back();
        CheckCurveAgainstTable(*model_, window, 20);
        const auto& loss = window.Slice().Loss;
        // Walks up from the deepest cell to the last one with a loss. The test for 0 ends the walk
        // at -1 if the whole column is empty, and the check below then fails.
        int lastLit = static_cast<int>(loss.size()) - 1;
        while (lastLit >= 0 && std::isnan(loss[static_cast<std::size_t>(lastLit)])) {
            --lastLit;
        }
        // With 116 rows the last lit one must lie between 11 and 95. That leaves enough curve to
        // look for above it and enough empty depth below, and it makes lastLit + 1 a valid index.
        QVERIFY(lastLit > 10 && lastLit < static_cast<int>(loss.size()) - 20);
        // Draws the plot at once, so the image shows the current curve.
        window.Plot().replot();
        const QImage image = window.Plot().toPixmap().toImage();
        const auto& depths = window.Slice().Along;
        // From the first dark depth to the bottom not one pixel may have the curve drawn in it;
        // the lit part must show more than 20, or the first check would also pass for a curve that
        // was never drawn.
        QCOMPARE(CurvePixelsBetween(image, window.Curve(), depths[static_cast<std::size_t>(lastLit) + 1], depths.back()), 0);
        QVERIFY(CurvePixelsBetween(image, window.Curve(), depths.front(), depths[static_cast<std::size_t>(lastLit)]) > 20);
    }

    // The title names the scene and its interference, as the renderer's, and
    // a saved PDF is a report's page with that title.
    void theWindowsTitleTheirFiguresByTheSceneAndSaveReportSizedPages()
    {
        LoadScene("Angle range:10\r\nDelta angle:0.5\r\nSource depth:20\r\nFrequency:50\r\nPhase count:3\r\n");
        Run();
        const QString expected = QStringLiteral("quick \u2014 50 Hz, interference of 3 phases");
        RightClick(60, 31, "Loss along this depth");
        SliceWindow& slice = *figures_->SliceWindows().back();
        RightClick(10, 10, "Loss figure");
        LossFigureWindow& figure = *figures_->FigureWindow();
        // One title is expected for both windows, since it depends on the scene and not on the
        // kind of figure.
        for (QCustomPlot* plot : {&slice.Plot(), &figure.Plot()}) {
            auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
            QVERIFY(title != nullptr);
            QCOMPARE(title->text(), expected);
        }
        savePath_ = Path("figure");
        figure.findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
        const PdfFacts facts = ReadPdfFacts(ReadFile(savePath_ + ".pdf"));
        QCOMPARE(facts.Title, expected);
        // The page is 160 x 100 mm, with half a millimetre allowed for rounding to the PDF's
        // units.
        QVERIFY(std::abs(facts.WidthMillimetres - 160) < 0.5 && std::abs(facts.HeightMillimetres - 100) < 0.5);
        QVERIFY(messages_->Messages.empty());
    }

    void outsideThePictureOnlyTheFigureIsOffered()
    {
        Run();
        // Columns run from 0 to 203, so 204 is the first one outside. It is at 206 in a box 208
        // wide, on the border, where the box still receives the click.
        RightClick(204, 30, "Loss along this depth");
        QVERIFY(figures_->SliceWindows().empty());
        QCOMPARE(enabledActions_, (std::vector<std::string>{"Loss figure"}));
    }

    void anOpenSliceFollowsEveryRedrawOfARunAndTheNextCompute()
    {
        RightClick(60, 31, "Loss along this depth");
        QCOMPARE(figures_->SliceWindows().size(), std::size_t(1));
        SliceWindow& window = *figures_->SliceWindows().back();
        // Before a run the slice already has a point for each of the 204 columns, all compared
        // positions being NaN until energy arrives. The check at each redraw therefore can't ask
        // for lit cells yet.
        QCOMPARE(window.Curve().data()->size(), 204);
        QVERIFY(std::isnan(window.Curve().data()->at(60)->value));
        // At every redraw of the run the curve is the field as it stands.
        QVERIFY(Run([&] { CheckCurveAgainstTable(*model_, window, 31, false); }) > 2);
        CheckCurveAgainstTable(*model_, window, 31);

        // A deeper source: the same depth shows the new field.
        LoadScene("Angle range:10\r\nDelta angle:0.5\r\nSource depth:80\r\n");
        // The new scene is loaded but not yet computed, so this is still the loss for the source
        // at 20 m.
        const std::string before = CurveText(window.Curve().data()->at(30)->value);
        Run();
        CheckCurveAgainstTable(*model_, window, 31);
        QVERIFY(CurveText(window.Curve().data()->at(30)->value) != before);
    }

    void theMarkerFollowsTheMouseOverThePicture()
    {
        Run();
        RightClick(60, 31, "Loss along this depth");
        SliceWindow& window = *figures_->SliceWindows().back();
        const auto table = LossTable(*model_);
        // Finds the first column with a loss in the row of depth 31, table[32] because of the
        // heading, so that the readout has a number to show.
        int column = 0;
        while (table[32][static_cast<std::size_t>(column) + 1].empty()) {
            ++column;
        }
        // The fraction 0.2 still belongs to the same column. The mouse is at row 90 although the
        // slice lies at 31: a depth slice follows the mouse's range and ignores its depth.
        emit picture_->MouseMoved(column + 0.2, 90);
        const double loss = std::stod(table[32][static_cast<std::size_t>(column) + 1]);
        // The picture spans 2.03 km: ranges in kilometres.
        QCOMPARE(window.Readout(), QStringLiteral("Range %1 km: %2 dB").arg(QLocale::system().toString(column * 10.0 / 1000, 'g', 6), QLocale::system().toString(loss, 'f', 1)));
        // The last column may or may not have been reached by energy, so either form of the
        // readout is accepted.
        emit picture_->MouseMoved(203, 5);
        QVERIFY(window.Readout().endsWith(QStringLiteral(": no energy")) || window.Readout().endsWith(QStringLiteral(" dB")));
    }

    void savesThePlotAsPngOrPdfAndTheNumbersAsCsv()
    {
        Run();
        RightClick(60, 31, "Loss along this depth");
        SliceWindow& window = *figures_->SliceWindows().back();
        savePath_ = Path("slice");
        window.findChild<QPushButton*>(QStringLiteral("savePng"))->click();
        window.findChild<QPushButton*>(QStringLiteral("savePdf"))->click();
        window.findChild<QPushButton*>(QStringLiteral("saveCsv"))->click();
        // The size of the saved image is fixed at 1200 x 700 and must not follow the window on the
        // screen.
        QCOMPARE(QImage(QString::fromStdString(savePath_ + ".png")).size(), QSize(1200, 700));
        std::ifstream pdf(savePath_ + ".pdf", std::ios::binary);
        std::string magic(5, '\0');
        pdf.read(magic.data(), 5);
        QCOMPARE(magic, std::string("%PDF-"));
        std::ostringstream expected;
        // The saved file must equal, byte for byte, what WriteSliceTable gives for the same slice;
        // it is read in binary mode so that line ends count too.
        WriteSliceTable(expected, {window.Slice()});
        std::ifstream csv(savePath_ + ".csv", std::ios::binary);
        std::ostringstream written;
        written << csv.rdbuf();
        QCOMPARE(written.str(), expected.str());
        QVERIFY(messages_->Messages.empty());

        // The directory "missing" doesn't exist, so the save has to fail. One message is expected,
        // and it must name the file.
        savePath_ = Path("missing/slice");
        window.findChild<QPushButton*>(QStringLiteral("saveCsv"))->click();
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QVERIFY(messages_->Messages[0].find("missing/slice.csv") != std::string::npos);
    }

    void theLossFigureShowsTheCurrentFieldTitledByTheScene()
    {
        Run();
        RightClick(10, 10, "Loss figure");
        LossFigureWindow* window = figures_->FigureWindow();
        QVERIFY(window != nullptr && window->isVisible());
        QCPColorMapData& cells = *window->Map().data();
        QCOMPARE(cells.keySize(), 204);
        QCOMPARE(cells.valueSize(), 116);
        const auto table = LossTable(*model_);
        // Cells are addressed by column and row as in the table, without turning the rows round,
        // although depth grows downwards in the picture.
        for (const auto& [x, y] : {std::pair{30, 20}, std::pair{100, 50}, std::pair{150, 100}}) {
            QCOMPARE(CurveText(cells.cell(x, y)), table[static_cast<std::size_t>(y) + 1][static_cast<std::size_t>(x) + 1]);
        }
        auto* title = qobject_cast<QCPTextElement*>(window->Plot().plotLayout()->element(0, 0));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("quick \u2014 incoherent"));

        // The colour range: the field's default until one is given, kept
        // through the next run, refused when its ends are the wrong way round.
        const LossRange automatic = *DefaultLossRange(MakeLossGrid(model_->Field, model_->Settings, model_->TLReference));
        QCOMPARE(window->Map().dataRange(), QCPRange(automatic.Low, automatic.High));
        auto* automaticColours = window->findChild<QCheckBox*>(QStringLiteral("automaticColours"));
        auto* low = window->findChild<QDoubleSpinBox*>(QStringLiteral("lowLoss"));
        auto* high = window->findChild<QDoubleSpinBox*>(QStringLiteral("highLoss"));
        QVERIFY(automaticColours != nullptr && low != nullptr && high != nullptr);
        QVERIFY(!low->isEnabled());
        // Switching the automatic range off enables the boxes. The low end of 95 set further down
        // lies above the high end of 90, so the map stays at 40 to 90.
        automaticColours->click();
        QVERIFY(low->isEnabled());
        low->setValue(40);
        high->setValue(90);
        QCOMPARE(window->Map().dataRange(), QCPRange(40, 90));
        low->setValue(95);
        QCOMPARE(window->Map().dataRange(), QCPRange(40, 90));
        Run();
        QCOMPARE(window->Map().dataRange(), QCPRange(40, 90));
        // Back to the field's own range. The value computed earlier still holds because the second
        // run used the same scene.
        automaticColours->click();
        QCOMPARE(window->Map().dataRange(), QCPRange(automatic.Low, automatic.High));
        QVERIFY(!low->isEnabled());
    }

    // Every open slice follows each redraw of a run: past a screenful of
    // them, a message says to close one first.
    void atMostTwelveSliceWindowsAreOpenAtOnce()
    {
        Run();
        // The clicks go from column 10 to column 65 but all at row 31, so this also shows that
        // asking for a depth already open gives another window instead of reusing the first.
        for (int i = 0; i < static_cast<int>(FigureWindows::kMaxSliceWindows); ++i) {
            RightClick(10 + 5 * i, 31, "Loss along this depth");
        }
        QCOMPARE(figures_->SliceWindows().size(), FigureWindows::kMaxSliceWindows);
        QVERIFY(messages_->Messages.empty());
        RightClick(100, 40, "Loss along this range");
        QCOMPARE(figures_->SliceWindows().size(), FigureWindows::kMaxSliceWindows);
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
        QCOMPARE(messages_->Messages[0], std::string("There are already 12 slice windows open; close one to open another."));

        // Closing any one window makes room at once. The next request succeeds, its window is last
        // in the list, and no further message appears.
        figures_->SliceWindows().front()->close();
        RightClick(100, 40, "Loss along this range");
        QCOMPARE(figures_->SliceWindows().size(), FigureWindows::kMaxSliceWindows);
        QCOMPARE(figures_->SliceWindows().back()->Axis(), SliceAxis::AtRange);
        QCOMPARE(messages_->Messages.size(), std::size_t(1));
    }

    // The colour range boxes take what the renderer's --tl-range takes: ends
    // from -100 to 1000 dB, at least 0.1 dB apart; the figure keeps its
    // colours otherwise, and a label says why.
    void theColourRangeBoxesTakeWhatTheRendererTakes()
    {
        Run();
        RightClick(10, 10, "Loss figure");
        LossFigureWindow& window = *figures_->FigureWindow();
        auto* automaticColours = window.findChild<QCheckBox*>(QStringLiteral("automaticColours"));
        auto* low = window.findChild<QDoubleSpinBox*>(QStringLiteral("lowLoss"));
        auto* high = window.findChild<QDoubleSpinBox*>(QStringLiteral("highLoss"));
        auto* problem = window.findChild<QLabel*>(QStringLiteral("colourRangeProblem"));
        QVERIFY(automaticColours != nullptr && low != nullptr && high != nullptr && problem != nullptr);
        automaticColours->click();
        // The boxes limit what they are given, so 2000 becomes 1000 and -150 becomes -100, and the
        // map takes the limited values.
        high->setValue(2000);
        low->setValue(-150);
        QCOMPARE(window.Map().dataRange(), QCPRange(-100, 1000));
        // The narrowest range allowed. As doubles, 80.1 - 80 comes out slightly under 0.1, so
        // comparing the plain difference with 0.1 would refuse it.
        high->setValue(80.1);
        low->setValue(80);
        QCOMPARE(window.Map().dataRange(), QCPRange(80, 80.1));
        QVERIFY(problem->text().isEmpty());
        // One decimal: 80.04 is 80.0, no range at all.
        high->setValue(80.04);
        QCOMPARE(window.Map().dataRange(), QCPRange(80, 80.1));
        QCOMPARE(problem->text(), QStringLiteral("Not shown: the low end must be 0.1 dB or more below the high end"));
        // A valid pair again both updates the colours and empties the label, so an old problem
        // doesn't stay on show.
        high->setValue(95);
        QCOMPARE(window.Map().dataRange(), QCPRange(80, 95));
        QVERIFY(problem->text().isEmpty());
    }
};

} // namespace varnok

// As with any Qt widget test, main has to create a QApplication before the first window, and this
// macro does so.
QTEST_MAIN(varnok::FigureWindowsTest)
#include "figure_windows_test.moc"
