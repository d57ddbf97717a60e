/*
 * Drives the main window through its real controls and checks the model, the picture and the
 * messages behind it. Start builds a fresh model and window on the shared message sink, and
 * cleanup takes them down, window first. Tests find widgets by object name, set text, click, and
 * answer file questions through SetFileNameDialog. Compute runs the whole simulation inside the
 * click, so results can be read as soon as click() returns; whatever must happen during a run is
 * queued beforehand with a zero timer, which fires when the run lets events in.
 */
#include "ui/main_window.h"

#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "files/settings_file.h"
#include "platform/version.h"
#include "render/picture_load.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "render_picture/qt_picture_maker.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"
#include "ui/bathymetry_editor.h"
#include "ui/options_window.h"
#include "ui/picture_box.h"
#include "ui/profile_editor.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace varnok {

// The caption between runs: the name, the version the build was configured
// with and the "beta" the window has always carried.
static QString CaptionAtRest()
{
    return QStringLiteral("Varnok ") + QString::fromLatin1(VersionText()) + QStringLiteral(" beta");
}

// The sink outlives a restart: a test that calls Start again gets a new model and window, but
// keeps the messages collected so far.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RecordingMessageSink> messages_;
    std::unique_ptr<Model> model_;
    std::unique_ptr<MainWindow> window_;
    // One folder serves the whole test program, so scene files stay between tests; writing the
    // same name again replaces the old content.
    QTemporaryDir dir_;

    MainWindow& Window() { return *window_; }
    // Gives null when no child has that name and type. The names are therefore part of what these
    // tests rely on, and renaming a control breaks them.
    template <typename T> T* Child(const char* name) { return window_->findChild<T*>(QString::fromLatin1(name)); }

    std::string WriteScene(const char* name, const std::string& text)
    {
        const std::string path = dir_.filePath(QString::fromLatin1(name)).toStdString();
        // Binary mode keeps the line ends exactly as the test spells them.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // The window as it starts, shown at its start-up size.
    void Start(const std::string& commandLine = {})
    {
        // The old window must go before the assignment below destroys the model it refers to.
        window_.reset();
        model_ = std::make_unique<Model>(*messages_);
        window_ = std::make_unique<MainWindow>(*model_, commandLine);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }

    void LoadThroughDialog(const std::string& path)
    {
        // The path is captured by value because the window keeps the function after this method
        // returns. It answers every later file question too, until a test sets another.
        Window().SetFileNameDialog([path](const FileNameRequest&) { return path; });
        Child<QPushButton>("cmdLoadSettings")->click();
    }

private slots:
    void init()
    {
        messages_ = std::make_unique<RecordingMessageSink>();
        Start();
    }

    void cleanup()
    {
        window_.reset();
        model_.reset();
    }

    void startsWithItsCaptionAndTheBoundParameterBoxes()
    {
        // Before the first run the caption is the bare name; version and "beta" appear once a run
        // or refresh has finished.
        QCOMPARE(Window().windowTitle(), QStringLiteral("Varnok"));
        QCOMPARE(Child<QLineEdit>("edtSourceDepth")->text(), QStringLiteral("120"));
        QCOMPARE(Child<QLineEdit>("edtBrightness")->text(), QStringLiteral("300"));
        QCOMPARE(Child<QLineEdit>("edtExponent")->text(), QStringLiteral("0.3"));
        QCOMPARE(Child<QLineEdit>("edtBrightness")->toolTip(), QStringLiteral("Controls brightness of the display."));
        QCOMPARE(model_->Profile.Count, 1);
        QCOMPARE(model_->TLReference, 5716.0);
    }

    void laysOutThePictureAndTheColumnOfCommands()
    {
        // The layout is fixed offsets from the window's edges. The picture is 92 narrower than the
        // window, 688 - 92 = 596, and the column starts 89 from the right, 688 - 89 = 599. The
        // frame takes 2 pixels on each side, so the inside is 592 by 557 and the largest cell
        // indices are 591 and 556.
        QCOMPARE(Window().size(), QSize(688, 561));
        auto* picture = Child<PictureBox>("picScreen");
        QCOMPARE(picture->geometry(), QRect(0, 0, 596, 561));
        QCOMPARE(picture->InnerSize(), QSize(592, 557));
        QCOMPARE(model_->Field.PictureMaxX, 591);
        QCOMPARE(model_->Field.PictureMaxY, 556);
        QCOMPARE(Child<QPushButton>("cmdCompute")->pos(), QPoint(599, 3));
        QCOMPARE(Child<QPushButton>("cmdSaveImage")->pos(), QPoint(599, 31));
        QCOMPARE(Child<QPushButton>("cmdOptions")->pos(), QPoint(599, 87));
        QCOMPARE(Child<QLineEdit>("edtSourceDepth")->pos(), QPoint(599, 132));
        QCOMPARE(Child<QPushButton>("cmdRefresh")->pos(), QPoint(599, 229));
        // The two settings buttons hang from the bottom edge: 561 - 25 = 536 and 561 - 53 = 508.
        // The others keep their distance from the top.
        QCOMPARE(Child<QPushButton>("cmdLoadSettings")->pos(), QPoint(599, 536));
        QCOMPARE(Child<QPushButton>("cmdSaveSettings")->pos(), QPoint(599, 508));
        Window().resize(800, 600);
        // At 800 by 600 this gives 800 - 89 = 711 and 600 - 25 = 575.
        QCOMPARE(Child<QPushButton>("cmdLoadSettings")->pos(), QPoint(711, 575));
        QCOMPARE(model_->Field.PictureMaxX, 591); // a resize keeps the field
    }

    void minimumSizeKeepsEveryControlUsable()
    {
        // Asks for far less than allowed; the window must stop at its minimum.
        Window().resize(50, 50);
        QCOMPARE(Window().size(), QSize(MainWindow::kMinimumWidth, MainWindow::kMinimumHeight));
        // No control of the column overlaps another, and all are inside.
        const char* column[] = {"cmdCompute", "cmdSaveImage", "cmdSSP", "cmdOptions", "lblSourceDepth", "edtSourceDepth", "lblBrightness", "edtBrightness", "lblExponent",
            "edtExponent", "cmdRefresh", "cmdSaveSettings", "cmdLoadSettings"};
        for (std::size_t i = 0; i < std::size(column); ++i) {
            const QRect box = Child<QWidget>(column[i])->geometry();
            QVERIFY2(QRect(QPoint(0, 0), Window().size()).contains(box), column[i]);
            // Starting at i + 1 compares each pair once and never a control with itself.
            for (std::size_t j = i + 1; j < std::size(column); ++j) {
                QVERIFY2(!box.intersects(Child<QWidget>(column[j])->geometry()), column[j]);
            }
        }
        QVERIFY(Child<PictureBox>("picScreen")->InnerSize().width() >= 1);
    }

    void layoutHandlesAnySizeDownToAHeightOfZero()
    {
        // Layout is called directly, so sizes below the window's minimum get through. A width of
        // 92 leaves a picture of width 0, and a width of 0 would give -92, which is held at 0
        // while the column lands at -89. The largest size comes last because the minimised case
        // below expects its positions to remain.
        const QSize sizes[] = {{688, 561}, {92, 60}, {300, 0}, {0, 200}, {97, 310}, {2000, 1500}};
        for (const QSize& size : sizes) {
            Window().Layout(size.width(), size.height());
            const int column = size.width() - 89;
            QCOMPARE(Child<PictureBox>("picScreen")->geometry(), QRect(0, 0, std::max(size.width() - 92, 0), size.height()));
            QCOMPARE(Child<QPushButton>("cmdCompute")->pos(), QPoint(column, 3));
            QCOMPARE(Child<QPushButton>("cmdRefresh")->pos(), QPoint(column, 229));
            QCOMPARE(Child<QPushButton>("cmdLoadSettings")->pos(), QPoint(column, size.height() - 25));
            QCOMPARE(Child<QPushButton>("cmdSaveSettings")->pos(), QPoint(column, size.height() - 53));
        }
        // Minimised: nothing moves.
        Window().Layout(0, 0);
        QCOMPARE(Child<QPushButton>("cmdCompute")->pos(), QPoint(2000 - 89, 3));
    }

    void disabledBoxesLookDisabledAndGetTheirColoursBack()
    {
        auto* exponent = Child<QLineEdit>("edtExponent");
        auto* brightness = Child<QLineEdit>("edtBrightness");
        exponent->setText(QStringLiteral("99")); // past its maximum: red
        // Reads the colour from the palette group that the box's state selects, so the same check
        // serves enabled and disabled boxes.
        const auto shown = [](QLineEdit* edit) { return edit->palette().color(edit->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base); };
        const auto shownText = [](QLineEdit* edit) { return edit->palette().color(edit->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text); };
        const QColor red = shown(exponent);
        const QColor white = shown(brightness);
        QCOMPARE(red, QColor(255, 0, 0));
        QCOMPARE(white, QColor(255, 255, 255));
        Window().EnableControls(false);
        // The application's palette for line edits, untouched by the colours the window sets on
        // its boxes.
        const QPalette standard = QApplication::palette(exponent);
        for (QLineEdit* edit : {exponent, brightness}) {
            QCOMPARE(shown(edit), standard.color(QPalette::Disabled, QPalette::Base));
            QCOMPARE(shownText(edit), standard.color(QPalette::Disabled, QPalette::Text));
        }
        // Enabled text is black, so the text comparison above would prove little if the standard
        // disabled colour were black too.
        QVERIFY(standard.color(QPalette::Disabled, QPalette::Text) != QColor(Qt::black));
        // Disabling the main window's controls has to reach the boxes in the options window as
        // well.
        auto* optionsBox = Window().Options().findChild<QLineEdit*>(QStringLiteral("Textbox10"));
        QVERIFY(optionsBox != nullptr);
        QCOMPARE(shown(optionsBox), standard.color(QPalette::Disabled, QPalette::Base));
        Window().EnableControls(true);
        // The red warning has to survive the round trip although nothing was typed in between.
        QCOMPARE(shown(exponent), red);
        QCOMPARE(shown(brightness), white);
        QCOMPARE(shownText(exponent), QColor(Qt::black));
    }

    // Resources: a window too big for the memory says so once and keeps the
    // picture it shows, and so does a Compute at that size.
    void hugeWindowKeepsThePictureWithAMessage()
    {
        std::ifstream overcommit("/proc/sys/vm/overcommit_memory");
        // If the file cannot be read, the value stays 0 and the test goes on. Mode 1 means that
        // Linux grants any request, so the failure wanted here would not come.
        int mode = 0;
        overcommit >> mode;
        if (mode == 1) {
            QSKIP("the system promises any amount of memory, so none runs out");
        }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("AddressSanitizer and ThreadSanitizer end the program at an allocation this large");
#endif
        LoadThroughDialog(WriteScene("quick.vnk", "Angle range:10\r\nDelta angle:0.5\r\n"));
        Child<QPushButton>("cmdCompute")->click();
        // A deep copy, so that later drawing into the window's image cannot change what it is
        // compared with.
        const QImage before = Window().Picture().Image().copy();
        const Field::Grid field = model_->Field.PhaseGrid;
        // Emptied so that the counts below cover just the resize and the Compute after it.
        messages_->Messages.clear();
        // About 4 * 10^10 pixels, which is some 38,000 MiB even at one byte each.
        Window().resize(200000, 200000);
        QCOMPARE(Window().Picture().Image(), before);
        QCOMPARE(messages_->Messages.size(), std::size_t{1});
        QVERIFY2(messages_->Messages[0].rfind("Not enough memory for a ", 0) == 0, messages_->Messages[0].c_str());
        QVERIFY(messages_->Messages[0].find(" MiB needed). The picture shown is kept.") != std::string::npos);
        Child<QPushButton>("cmdCompute")->click();
        // A run that cannot get its memory must still leave the window ready: not running, the
        // button back at "Compute", the field and picture as before.
        QVERIFY(!model_->Run.Running);
        QCOMPARE(Child<QPushButton>("cmdCompute")->text(), QStringLiteral("Compute"));
        QCOMPARE(messages_->Messages.size(), std::size_t{2});
        QVERIFY(model_->Field.PhaseGrid == field);
        QCOMPARE(Window().Picture().Image(), before);
        // A size that fits brings the picture back in step with the window: 688 - 92 - 4 = 592
        // wide and 561 - 4 = 557 high.
        Window().resize(688, 561);
        QCOMPARE(Window().Picture().Image().size(), QSize(592, 557));
    }

    void computeRunsAndRestoresTheWindow()
    {
        // A narrow range of angles with coarse steps keeps the run short.
        LoadThroughDialog(WriteScene("quick.vnk", "Angle range:10\r\nDelta angle:0.5\r\n"));
        Child<QPushButton>("cmdCompute")->click();
        QCOMPARE(Window().windowTitle(), CaptionAtRest());
        QCOMPARE(Child<QPushButton>("cmdCompute")->text(), QStringLiteral("Compute"));
        QVERIFY(Child<QPushButton>("cmdSaveImage")->isEnabled());
        QVERIFY(Child<QLineEdit>("edtExponent")->isEnabled());
        QVERIFY(!model_->Run.Running);
        QCOMPARE(model_->Run.MaxRange, 6880.0);
    }

    void aSecondClickDuringTheRunBreaksIt()
    {
        // The click arrives while the run lets events in at its first redraw.
        bool sawBreakCaption = false;
        bool controlsDisabled = false;
        // Queued before the click, since the outer click() does not return until the run is over.
        // The same button, now reading "Break", is then pressed from inside the run.
        QTimer::singleShot(0, this, [&] {
            sawBreakCaption = Child<QPushButton>("cmdCompute")->text() == QStringLiteral("Break");
            controlsDisabled = !Child<QPushButton>("cmdSaveImage")->isEnabled();
            Child<QPushButton>("cmdCompute")->click();
        });
        Child<QPushButton>("cmdCompute")->click();
        QVERIFY(sawBreakCaption);
        QVERIFY(controlsDisabled);
        QVERIFY(!model_->Run.Running);
        // The request must be cleared along with the running state.
        QVERIFY(!model_->Run.BreakRequested);
        QCOMPARE(Child<QPushButton>("cmdCompute")->text(), QStringLiteral("Compute"));
        // Only the first beam, steeply up and back down from the surface, was
        // traced: it lit cells near the source, none out along the horizontal.
        bool lit = false;
        // Looks for a lit cell in the first 15 columns, over the full height of the field.
        for (int y = 0; y <= model_->Field.PictureMaxY; ++y) {
            for (int x = 0; x < 15; ++x) {
                lit = lit || model_->Field.Phase(x, y) != 0;
            }
        }
        QVERIFY(lit);
        // At 10 m a column and 1 m a row, this cell lies 1000 m out at the source's own depth of
        // 120 m.
        QCOMPARE(model_->Field.Phase(100, 120), 0.0);
    }

    void mouseMovesShowTheReadout()
    {
        // The position is in widget coordinates. Less the frame of 2 it is pixel (50, 50), which
        // reads as 500 m at 10 m a pixel across and 50 m at 1 m a pixel down.
        QTest::mouseMove(Child<PictureBox>("picScreen"), QPoint(52, 52));
        QVERIFY2(Window().windowTitle().startsWith(QStringLiteral("Distance: 500m Depth: 50m TL: ")), qPrintable(Window().windowTitle()));
        // No run has filled the field yet, so there is no level to show.
        QVERIFY(Window().windowTitle().endsWith(QStringLiteral("???")));
    }

    void refreshReshadesWithTheTypedBrightness()
    {
        LoadThroughDialog(WriteScene("quick.vnk", "Angle range:10\r\nDelta angle:0.5\r\n"));
        Child<QPushButton>("cmdCompute")->click();
        // The typed value has to be in the settings after Refresh, without another Compute.
        Child<QLineEdit>("edtBrightness")->setText(QStringLiteral("0"));
        Child<QPushButton>("cmdRefresh")->click();
        QCOMPARE(model_->Settings.Brightness, 0.0);
        QCOMPARE(Window().windowTitle(), CaptionAtRest());
        // With a brightness of 0 even a spot close to the source, at its depth, is black.
        QCOMPARE(Window().Picture().Image().pixelColor(10, 120), QColor(Qt::black));
    }

    void savedImageIsWhatTheRendererWrites()
    {
        const std::string scene = WriteScene("quick.vnk", "Angle range:10\r\nDelta angle:0.5\r\nSource depth:40\r\n");
        LoadThroughDialog(scene);
        Child<QPushButton>("cmdCompute")->click();
        const std::string fromWindow = dir_.filePath(QStringLiteral("window.bmp")).toStdString();
        FileNameRequest asked;
        // Keeps the request for the checks below and answers with the path to write to.
        Window().SetFileNameDialog([&](const FileNameRequest& request) {
            asked = request;
            return fromWindow;
        });
        Child<QPushButton>("cmdSaveImage")->click();
        QCOMPARE(QString::fromStdString(asked.Title), QStringLiteral("Select filename"));
        QCOMPARE(QString::fromStdString(asked.DefaultExt), QStringLiteral("bmp"));
        QVERIFY(asked.InitFilename.rfind("Varnok", 0) == 0);

        // Renders the same scene file without the window. Both ways have to produce the same
        // bytes, so a change to shading or image writing on one side alone shows up here.
        RenderOptions options;
        options.SettingsPath = scene;
        options.PicturePath = dir_.filePath(QStringLiteral("render.bmp")).toStdString();
        options.Quiet = true;
        std::ostringstream out;
        std::ostringstream err;
        PictureLoad pictures(MakeQtPictureMaker);
        QCOMPARE(RunRender(options, out, err, false, {}, nullptr, &pictures), 0);
        std::ifstream a(fromWindow, std::ios::binary);
        std::ifstream b(options.PicturePath, std::ios::binary);
        const std::string windowBytes{std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>()};
        const std::string renderBytes{std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()};
        // Two files that could not be read would compare equal as empty strings; the size check
        // rules that out.
        QVERIFY(windowBytes.size() > 1000);
        QVERIFY(windowBytes == renderBytes);
    }

    void saveImageWritesAPngForAPngName()
    {
        // The upper-case ending shows that the choice of format does not depend on case.
        const std::string png = dir_.filePath(QStringLiteral("picture.PNG")).toStdString();
        Window().SetFileNameDialog([&](const FileNameRequest&) { return png; });
        Child<QPushButton>("cmdSaveImage")->click();
        std::ifstream file(png, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // The first four bytes of the PNG signature. The hex escape ends at "P", which is not a
        // hex digit.
        QVERIFY(bytes.rfind("\x89PNG", 0) == 0);
        // Both images are brought to one pixel format, since a loaded PNG may use another than the
        // window's picture.
        QCOMPARE(QImage(QString::fromStdString(png)).convertToFormat(QImage::Format_RGB32), Window().Picture().Image().convertToFormat(QImage::Format_RGB32));
        QVERIFY(messages_->Messages.empty());
    }

    void cancelledDialogsChangeNothing()
    {
        Window().SetFileNameDialog([](const FileNameRequest&) { return std::string(); });
        // A marker in the field: a load that went ahead in spite of the cancel would wipe it out.
        model_->Field.Phase(3, 3) = 7;
        Child<QPushButton>("cmdLoadSettings")->click();
        Child<QPushButton>("cmdSaveSettings")->click();
        Child<QPushButton>("cmdSaveImage")->click();
        QCOMPARE(model_->Params.SettingsFileName, std::string("Settings.vnk"));
        QCOMPARE(model_->Field.Phase(3, 3), 7.0);
        QVERIFY(messages_->Messages.empty());
    }

    void settingsSaveAndLoadThroughTheDialog()
    {
        const std::string path = dir_.filePath(QStringLiteral("saved.vnk")).toStdString();
        // Typed but not confirmed in any way; Save has to pick it up from the box.
        Child<QLineEdit>("edtSourceDepth")->setText(QStringLiteral("250"));
        Window().SetFileNameDialog([&](const FileNameRequest&) { return path; });
        Child<QPushButton>("cmdSaveSettings")->click();
        QCOMPARE(model_->Params.SettingsFileName, path);
        // Makes the box differ from the file, so that finding 250 again can only come from the
        // load.
        Child<QLineEdit>("edtSourceDepth")->setText(QStringLiteral("10"));
        model_->Field.Phase(3, 3) = 7;
        Child<QPushButton>("cmdLoadSettings")->click();
        QCOMPARE(Child<QLineEdit>("edtSourceDepth")->text(), QStringLiteral("250"));
        QCOMPARE(model_->Settings.SourceDepth, 250.0);
        QCOMPARE(model_->Field.Phase(3, 3), 0.0); // loading discards the field
    }

    void loadReadsABellhopEnvironmentAsAWholeScene()
    {
        // Source depth 25, water 100 deep with two sound speed points, and a bottom speed of 1600.
        // The receivers are 101 depths down to 100 m and 1001 ranges out to 10 km, so 10 m from
        // one range to the next.
        const std::string pekeris = WriteScene("pekeris.env",
            "'Pekeris'\n100.0\n1\n'CVW'\n0 0.0 100.0\n 0.0 1500.0 /\n 100.0 1500.0 /\n'A' 0.0\n 100.0 1600.0 0.0 1.8 0.8 /\n1\n25.0 /\n101\n0.0 100.0 /\n1001\n"
            "0.0 10.0 /\n'IG'\n3201\n-80.0 80.0 /\n0.0 150.0 10.1\n");
        LoadThroughDialog(pekeris);
        QVERIFY2(messages_->Messages.empty(), messages_->Messages.empty() ? "" : messages_->Messages.front().c_str());
        QCOMPARE(model_->Params[ParamId::SourceDepth].Value(), 25.0);
        QCOMPARE(model_->Params[ParamId::BottomDepth].Value(), 100.0);
        QCOMPARE(model_->Params[ParamId::BottomSpeed].Value(), 1600.0);
        QCOMPARE(model_->Profile.Count, 2);
        // One picture pixel for each of the receivers, 1001 ranges by 101
        // depths; the window keeps its least height, so the picture goes on
        // below the last receiver depth.
        QCOMPARE(Child<PictureBox>("picScreen")->InnerSize().width(), 1001);
        QVERIFY(Child<PictureBox>("picScreen")->InnerSize().height() >= 101);
        // The load sizes the field along with the window: 1001 columns, the last with index 1000.
        QCOMPARE(model_->Field.PictureMaxX, 1000);
        QCOMPARE(Child<QLineEdit>("edtSourceDepth")->text(), QStringLiteral("25"));

        // A file that cannot be read changes nothing.
        const QSize size = Window().size();
        // Ends right after the depth line, where the sound speed points should follow. The values
        // checked below are still those of the first file.
        LoadThroughDialog(WriteScene("broken.env", "'Broken'\n100.0\n1\n'CVW'\n0 0.0 100.0\n"));
        QCOMPARE(messages_->Messages.size(), std::size_t{1});
        QVERIFY(messages_->Messages.front().find("broken.env") != std::string::npos);
        QCOMPARE(model_->Params[ParamId::SourceDepth].Value(), 25.0);
        QCOMPARE(Window().size(), size);
    }

    void commandLineSettingsFileIsLoadedAtStart()
    {
        const std::string path = WriteScene("start up.vnk", "Source depth:77\r\nBogus:1\r\n--- SSP ---\r\n50:1500\r\n0:1520\r\n");
        // Quoted because the file name contains a space.
        Start("\"" + path + "\"");
        QCOMPARE(model_->Params.SettingsFileName, path);
        QCOMPARE(Child<QLineEdit>("edtSourceDepth")->text(), QStringLiteral("77"));
        // An unknown name is reported and skipped. The depth before it and the profile after it
        // are still loaded.
        QCOMPARE(messages_->Messages.back(), std::string("Parameter Bogus not found"));
        QCOMPARE(model_->Profile.Count, 2);
    }

    void firstRunReadsEveryValueThroughTheOptionsRows()
    {
        // An out-of-range value from a file stays as it is until the rows
        // exist; the first Compute creates them and clamps it.
        model_->Params[ParamId::AngleRange].SetValue(500);
        model_->Params[ParamId::DeltaAngle].SetValue(2);
        QVERIFY(!Window().Options().RowsCreated());
        Child<QPushButton>("cmdCompute")->click();
        QVERIFY(Window().Options().RowsCreated());
        // The 500 is held at the row's maximum of 80.
        QCOMPARE(model_->Settings.AngleRange, 80.0);
    }

    void aRunWithoutAnyWindowMatchesTheWindowsRun()
    {
        // Values the controls would clamp, round and tidy, and a profile out
        // of order, loaded at start-up before any row or list exists.
        const std::string path = WriteScene("awkward.vnk",
            "Angle range:500\r\nDelta angle:2\r\nSurface bounce:0.7\r\nSmooth SSP:0,4\r\nExponent:0.30000000000000004\r\nDistance scale:0.5\r\n"
            "Split limit:2.5\r\n--- SSP ---\r\n100:1500\r\n0:1540\r\n50:1520\r\n");
        Start(path);
        QVERIFY(!Window().Options().RowsCreated());
        Child<QPushButton>("cmdCompute")->click();
        QVERIFY(messages_->Messages.empty());

        // A second model on the same sink, with no window or controls attached to it.
        Model headless(*messages_);
        headless.StartUp('.');
        QVERIFY(LoadSettingsFile(path, headless.Params, headless.BathymetryPoints, headless.Profile, headless.Messages));
        // Does without controls what the options rows do for a windowed run: bring each value into
        // its range and form before the simulation starts.
        QVERIFY(PrepareRun(headless));
        FakeRunHost host(headless.Run.BreakRequested, 0);
        Simulation simulation(headless, host);
        // Takes the field size from the window; grids of different sizes could not be equal.
        simulation.Simulate(Window().CurrentFieldSize());

        for (const Param& param : headless.Params.All()) {
            QCOMPARE(param.Value(), model_->Params[param.Id].Value());
        }
        // Of the awkward values, an angle range of 500 ends at 80, a surface bounce of 0.7 at 1,
        // and "0,4" with its decimal comma at 0.
        QCOMPARE(headless.Settings.AngleRange, 80.0);
        QCOMPARE(headless.Settings.SurfaceBounce, 1.0);
        QCOMPARE(headless.Settings.SmoothSSP, 0.0);
        QCOMPARE(headless.Settings.SplitLimit, model_->Settings.SplitLimit);
        QCOMPARE(headless.Profile.Count, model_->Profile.Count);
        // The file lists its depths as 100, 0, 50, so this also shows that both ways put the
        // points in the same order.
        for (int i = 0; i < headless.Profile.Count; ++i) {
            QCOMPARE(headless.Profile.At(i).Depth, model_->Profile.At(i).Depth);
        }
        // The grids are compared exactly, with no tolerance, so even a difference in rounding
        // between the two ways counts as a failure.
        QVERIFY(headless.Field.PhaseGrid == model_->Field.PhaseGrid);
        QVERIFY(headless.Field.SumGrid == model_->Field.SumGrid);
        // At least one cell must be lit, or two empty fields would pass as a match.
        QVERIFY(std::any_of(headless.Field.PhaseGrid.begin(), headless.Field.PhaseGrid.end(), [](double cell) { return cell != 0; }));
    }

    void optionsAndEditorOpenFromTheirButtonsAndTheirChangesRedraw()
    {
        Child<QPushButton>("cmdOptions")->click();
        QVERIFY(Window().Options().isVisible());
        Child<QPushButton>("cmdSSP")->click();
        QVERIFY(Window().Editor().isVisible());
        auto* distanceScale = Window().Options().findChild<QLineEdit*>(QStringLiteral("Textbox10"));
        QVERIFY(distanceScale != nullptr);
        distanceScale->setText(QStringLiteral("0.5"));
        // The signals are emitted by hand, standing for the user's confirmation in the other
        // window.
        emit Window().Options().OptionsChanged();
        QCOMPARE(model_->Settings.DistanceScale, 0.5);
        // The point goes straight into the model, so the redraw has to come from the signal and
        // not from the editor's own buttons.
        model_->Profile.Append(100, 1600);
        emit Window().Editor().SSPChanged();
        // The new point's circle sits at 1600 m/s, 100 pixels left of the
        // 1700 m/s column, at row 100.
        QCOMPARE(Window().Picture().Image().pixelColor(591 - 100 + 3, 100), QColor(255, 255, 0));
    }

    void runDisablesTheOptionsAndTheEditor()
    {
        bool optionsDisabled = false;
        bool editorDisabled = false;
        bool floorEditorDisabled = false;
        Window().Editor().show();
        Window().FloorEditor().show();
        // The states are stored and checked after the run, because a failed QVERIFY in here would
        // leave just the lambda and not the test.
        QTimer::singleShot(0, this, [&] {
            optionsDisabled = !Window().Options().findChild<QPushButton*>(QStringLiteral("cmdDefaults"))->isEnabled()
                && !Window().Options().findChild<QPushButton*>(QStringLiteral("cmdBathymetry"))->isEnabled();
            editorDisabled = !Window().Editor().findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled();
            floorEditorDisabled = !Window().FloorEditor().findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled();
            // Breaks the run as soon as the states are noted, so the test need not wait for its
            // end.
            Child<QPushButton>("cmdCompute")->click();
        });
        Child<QPushButton>("cmdCompute")->click();
        QVERIFY(optionsDisabled);
        QVERIFY(editorDisabled);
        QVERIFY(floorEditorDisabled);
        QVERIFY(Window().Options().findChild<QPushButton*>(QStringLiteral("cmdDefaults"))->isEnabled());
        QVERIFY(Window().Editor().findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled());
        QVERIFY(Window().FloorEditor().findChild<QPushButton*>(QStringLiteral("cmdAdd"))->isEnabled());
    }

    // A run takes the sea floor's rows as they stand and the points as the
    // bathymetry editor left them.
    void aRunUsesTheFloorOfTheOptionsAndTheBathymetryEditor()
    {
        // A coarser step between beams shortens the three runs of this test.
        model_->Params[ParamId::DeltaAngle].SetValue(2);
        Child<QPushButton>("cmdOptions")->click();
        QCOMPARE(model_->Settings.BottomDepth, 0.0);
        // Typed, not yet taken over: Compute reads the rows.
        Window().Options().findChild<QLineEdit*>(QStringLiteral("Textbox338"))->setText(QStringLiteral("150"));
        Child<QPushButton>("cmdCompute")->click();
        QCOMPARE(model_->Settings.BottomDepth, 150.0);
        QVERIFY(model_->Floor.Exists());
        // Without bathymetry points the floor is level at the typed depth, whatever the range.
        QVERIFY(model_->Floor.Shape.IsFlat());
        QCOMPARE(model_->Floor.Shape.DepthAt(1000), 150.0);

        QTest::mouseClick(Window().Options().findChild<QPushButton*>(QStringLiteral("cmdBathymetry")), Qt::LeftButton);
        BathymetryEditor& editor = Window().FloorEditor();
        QVERIFY(editor.isVisible());
        // Enters the points (0, 100) and (4000, 300) the way a user would, through the editor's
        // boxes and its Add button.
        for (const auto& [range, depth] : {std::pair{"0", "100"}, std::pair{"4000", "300"}}) {
            editor.findChild<QLineEdit*>(QStringLiteral("edtRange"))->setText(QString::fromLatin1(range));
            editor.findChild<QLineEdit*>(QStringLiteral("edtDepth"))->setText(QString::fromLatin1(depth));
            editor.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        }
        QVERIFY(messages_->Messages.empty());
        QCOMPARE(model_->BathymetryPoints.size(), std::size_t{2});
        Child<QPushButton>("cmdCompute")->click();
        QCOMPARE(model_->Floor.Shape.Points().size(), std::size_t{2});
        // Halfway between the two points the depth is halfway too: (100 + 300) / 2 = 200.
        QCOMPARE(model_->Floor.Shape.DepthAt(2000), 200.0);

        editor.findChild<QPushButton*>(QStringLiteral("cmdClear"))->click();
        Child<QPushButton>("cmdCompute")->click();
        // With the points cleared, the next run falls back to the level floor at 150, which the
        // options row has kept.
        QVERIFY(model_->Floor.Shape.IsFlat());
        QCOMPARE(model_->Floor.Shape.DepthAt(2000), 150.0);
        QVERIFY(messages_->Messages.empty());
    }

    void aSettingsFileReplacesTheFloorInTheBathymetryEditor()
    {
        // Both windows are opened before the load, so the test covers refreshing what is already
        // on screen.
        Child<QPushButton>("cmdOptions")->click();
        Window().FloorEditor().show();
        auto* list = Window().FloorEditor().findChild<QListWidget*>(QStringLiteral("lstBathymetry"));
        QCOMPARE(list->count(), 0);
        LoadThroughDialog(WriteScene("floor.vnk", "Bottom depth:200\r\n--- Bathymetry ---\r\n0:50\r\n1000:80\r\n--- SSP ---\r\n0:1500\r\n"));
        QVERIFY(messages_->Messages.empty());
        QCOMPARE(list->count(), 2);
        // simplified() removes the padding that lines up the columns of the list.
        QCOMPARE(list->item(1)->text().simplified(), QStringLiteral("1000 : 80"));
        QCOMPARE(Window().Options().findChild<QLineEdit*>(QStringLiteral("Textbox338"))->text(), QStringLiteral("200"));
    }

    void settingsARunCannotUseStopItInsteadOfHangingIt()
    {
        // A refresh in the middle of a run with a simulation step of 0.
        QTimer::singleShot(0, this, [&] {
            // Put into the model while the run is under way; the Refresh click then makes the run
            // meet it.
            model_->Params[ParamId::SimulationStep].SetValue(0);
            Child<QPushButton>("cmdRefresh")->click();
        });
        Child<QPushButton>("cmdCompute")->click();
        QVERIFY(!model_->Run.Running);
        // The settings end up with a step of 1 and not the 0 that stopped the run.
        QCOMPARE(model_->Settings.SimulationStep, 1.0);
        QVERIFY(!messages_->Messages.empty());
        QVERIFY2(messages_->Messages.back().rfind("The run was stopped: Simulation step is 0", 0) == 0, messages_->Messages.back().c_str());
    }

    void escapeEndsTheProgram()
    {
        // The key goes to a text box, so the window must react to Escape even when a child has the
        // focus.
        QTest::keyClick(Child<QLineEdit>("edtSourceDepth"), Qt::Key_Escape);
        QVERIFY(!Window().isVisible());
        // Closing also releases the field's screen bitmap, not just the visible window.
        QVERIFY(!model_->Field.HasScreenBitmap());
    }
};

} // namespace varnok

QTEST_MAIN(varnok::MainWindowTest)
#include "main_window_test.moc"
