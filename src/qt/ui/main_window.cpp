/*
 * Builds the main window, ties its buttons and editor windows to the run controller, and carries
 * out the file commands. Clicks on Compute and Refresh go to the controller, which works back on
 * the window through the RunControllerView overrides: they give the field's size, set the caption,
 * switch the controls and draw the picture. Window, controller, editors and figures share one
 * Model. The constructor makes the controls first, then the editors, runs the model's start-up,
 * and last binds the text boxes and makes the figure windows. Loading and saving pass a Status to
 * the controller to report.
 */
#include "ui/main_window.h"

#include "engine/model.h"
#include "files/bellhop_scene_reader.h"
#include "files/profile_import.h"
#include "files/settings_file.h"
#include "picture/main_window_layout.h"
#include "picture/picture_file.h"
#include "platform/locale_number.h"
#include "platform/message_sink.h"
#include "ui/bathymetry_editor.h"
#include "ui/figure_windows.h"
#include "ui/options_window.h"
#include "ui/param_binding.h"
#include "ui/picture_box.h"
#include "ui/profile_editor.h"
#include "ui/push_button.h"
#include "ui/qt_text_box.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTime>

namespace varnok {

namespace {

// Layout stacks the column from these heights, and kMinimumHeight in the header is their sum with
// the gaps: change one and the other must follow.
constexpr int kButtonHeight = 25;
constexpr int kLabelHeight = 17;
constexpr int kEditHeight = 19;
constexpr int kGap = 3;

} // namespace

std::string ProposedImageName()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // The long format may end in a time zone, which is no part of the time.
    format.remove(QLatin1Char('t'));
    // Taking the zone out of "HH:mm:ss t" leaves a space at the end, which trimmed() drops;
    // 14:05:09 then gives "Varnok140509.bmp".
    QString time = QLocale::system().toString(QTime::currentTime(), format.trimmed());
    time.remove(QLatin1Char(':'));
    return "Varnok" + time.toStdString() + ".bmp";
}

// The window keeps a reference to the model and still uses its field in the destructor, so the
// model must outlive the window.
MainWindow::MainWindow(Model& model, const std::string& commandLine)
    : model_(model)
    , controller_(model, *this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Varnok"));
    screen_ = new PictureBox(this);
    screen_->setObjectName(QStringLiteral("picScreen"));
    computeButton_ = MakeButton("cmdCompute", "Compute", "Run the simulation based on current SSP and options.");
    saveImageButton_ = MakeButton("cmdSaveImage", "Save image", "Saves actual screen into BMP format.");
    profileButton_ = MakeButton("cmdSSP", "SSP", "Opens SSP editor.");
    optionsButton_ = MakeButton("cmdOptions", "Options", "Opens options dialog.");
    sourceDepthLabel_ = MakeLabel("lblSourceDepth", "Source depth");
    sourceDepthEdit_ = MakeEdit("edtSourceDepth");
    brightnessLabel_ = MakeLabel("lblBrightness", "Brightness");
    brightnessEdit_ = MakeEdit("edtBrightness");
    exponentLabel_ = MakeLabel("lblExponent", "Exponent");
    exponentEdit_ = MakeEdit("edtExponent");
    refreshButton_ = MakeButton("cmdRefresh", "Refresh", "Redraws display based on Brightness and Exponent. Does not recompute.");
    saveSettingsButton_ = MakeButton("cmdSaveSettings", "Save", "Saves all settings and SSP into file.");
    loadSettingsButton_ = MakeButton("cmdLoadSettings", "Load", "Loads settings and SSP from file.");

    connect(computeButton_, &QPushButton::clicked, this, &MainWindow::ComputeClicked);
    connect(refreshButton_, &QPushButton::clicked, this, &MainWindow::RefreshDisplay);
    connect(saveImageButton_, &QPushButton::clicked, this, &MainWindow::SaveImage);
    connect(saveSettingsButton_, &QPushButton::clicked, this, &MainWindow::SaveSettings);
    connect(loadSettingsButton_, &QPushButton::clicked, this, &MainWindow::LoadSettings);
    connect(screen_, &PictureBox::MouseMoved, this, [this](double x, double y) { controller_.PointerMoved(x, y); });
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape works whichever control of this window has the focus, a text box included.
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MainWindow::EndProgram);

    fileNameDialog_ = [this](const FileNameRequest& request) { return GetFilenameWithDialog(this, request, fileNameDialogContext_); };

    // The editors get a lambda that looks up fileNameDialog_ at each call, not a copy of it, so a
    // dialog set later with SetFileNameDialog reaches them too.
    profileEditor_ = std::make_unique<ProfileEditor>(model_.Profile, model_.Params, model_.Messages, [this](const FileNameRequest& request) { return fileNameDialog_(request); });
    bathymetryEditor_
        = std::make_unique<BathymetryEditor>(model_.BathymetryPoints, model_.Params, model_.Messages, [this](const FileNameRequest& request) { return fileNameDialog_(request); });
    options_ = std::make_unique<OptionsWindow>(model_.Params);
    connect(options_.get(), &OptionsWindow::OptionsChanged, this, [this] { controller_.OptionsChanged(); });
    connect(profileEditor_.get(), &ProfileEditor::SSPChanged, this, [this] { controller_.Redraw(); });
    connect(bathymetryEditor_.get(), &BathymetryEditor::FloorChanged, this, [this] { controller_.Redraw(); });
    connect(options_.get(), &OptionsWindow::BathymetryRequested, this, [this] {
        bathymetryEditor_->show();
        bathymetryEditor_->raise();
    });
    connect(optionsButton_, &QPushButton::clicked, this, [this] {
        options_->show();
        options_->raise();
    });
    connect(profileButton_, &QPushButton::clicked, this, [this] {
        profileEditor_->show();
        profileEditor_->raise();
    });

    model_.StartUp(SystemDecimalSeparator(), commandLine, [this](const std::string& path) {
        // Set before the file is read, so the path stands for the figures' titles even when the
        // load reports a failure.
        loadedSettingsPath_ = path;
        controller_.ReportFailure(LoadSettingsFile(path, model_.Params, model_.BathymetryPoints, model_.Profile, model_.Messages));
    });
    const std::pair<ParamId, QLineEdit*> boxes[] = {{ParamId::SourceDepth, sourceDepthEdit_}, {ParamId::Brightness, brightnessEdit_}, {ParamId::Exponent, exponentEdit_}};
    for (const auto& [id, edit] : boxes) {
        // Each box is held by pointer, so the reference its binding takes stays valid when the
        // vector grows and moves its elements.
        textBoxes_.push_back(std::make_unique<QtTextBox>(edit));
        boxBindings_.push_back(std::make_unique<ParamBinding>(model_.Params[id], model_.Params.Numbers(), *textBoxes_.back(), ParamBinding::ToolTip::Hint));
    }
    figures_ = std::make_unique<FigureWindows>(
        model_, *screen_, [this] { return loadedSettingsPath_; }, [this](const FileNameRequest& request) { return fileNameDialog_(request); }, model_.Messages);
    screen_->SetImage(&picture_.Image());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // Qt holds back the resize event of a hidden window until it is about to be shown, so the
    // first Layout and Redraw come after the constructor has made everything they use.
    resize(688, 561);
}

MainWindow::~MainWindow()
{
    // The bindings go first, so the parameters reach no control of a window
    // that is closing.
    boxBindings_.clear();
    // These windows were made without a parent, so Qt does not delete them with this one; their
    // unique_ptrs own them.
    options_.reset();
    bathymetryEditor_.reset();
    profileEditor_.reset();
    model_.Field.ReleaseScreenBitmap();
}

QPushButton* MainWindow::MakeButton(const char* name, const char* caption, const char* toolTip)
{
    QPushButton* button = MakePushButton(this, name, caption, toolTip);
    button->setFixedSize(kButtonColumnWidth, kButtonHeight);
    return button;
}

QLabel* MainWindow::MakeLabel(const char* name, const char* caption)
{
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(kButtonColumnWidth, kLabelHeight);
    return label;
}

QLineEdit* MainWindow::MakeEdit(const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedSize(kButtonColumnWidth, kEditHeight);
    return edit;
}

// Places the column downwards from the top and the two settings buttons upwards from the bottom.
// At the minimum height of 310, Refresh ends at 254, Save starts at 310 - 25 - 25 - 3 = 257 and
// Load at 285, so just one gap is left between the two groups; any lower and they would meet.
void MainWindow::Layout(int w, int h)
{
    if (w == 0 && h == 0) {
        return;
    }
    // Held at 0 when the window is narrower than the column, where the width would turn negative.
    screen_->setGeometry(0, 0, std::max(w - kButtonColumnWidth - kColumnGap, 0), h);
    const int column = w - kButtonColumnWidth;
    int top = kGap;
    // Moves top on past the widget placed, so the order of the calls is the order on the screen; a
    // gap of 0 keeps a box close under its label.
    auto place = [&](QWidget* widget, int gapAbove) {
        top += gapAbove;
        widget->move(column, top);
        top += widget->height();
    };
    place(computeButton_, 0);
    place(saveImageButton_, kGap);
    place(profileButton_, kGap);
    place(optionsButton_, kGap);
    place(sourceDepthLabel_, kGap);
    place(sourceDepthEdit_, 0);
    place(brightnessLabel_, kGap);
    place(brightnessEdit_, 0);
    place(exponentLabel_, kGap);
    place(exponentEdit_, 0);
    place(refreshButton_, 0);
    // Load goes first, because Save takes its place from Load's new y.
    loadSettingsButton_->move(column, h - loadSettingsButton_->height());
    saveSettingsButton_->move(column, loadSettingsButton_->y() - saveSettingsButton_->height() - kGap);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized()) {
        return;
    }
    // Layout comes before the redraw because CurrentFieldSize measures the picture box, which
    // Layout has just sized.
    Layout(width(), height());
    controller_.Redraw();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    EndProgram();
}

// Both Escape and closing the window end here, possibly from LetEventsIn with a run still on the
// call stack. So the windows are only hidden, not deleted, and quit asks the event loop to leave
// once control is back there.
void MainWindow::EndProgram()
{
    controller_.End();
    options_->hide();
    bathymetryEditor_->hide();
    profileEditor_->hide();
    figures_->HideAll();
    hide();
    QCoreApplication::quit();
}

FieldSize MainWindow::CurrentFieldSize()
{
    const QSize inner = screen_->InnerSize();
    return FieldSize{width(), height(), inner.width(), inner.height()};
}

void MainWindow::ShowCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

void MainWindow::ShowRunning(bool running)
{
    // EnableControls leaves this button out, so it can be clicked during a run; the click then
    // reaches controller_.Compute() again, under the caption Break.
    computeButton_->setText(running ? QStringLiteral("Break") : QStringLiteral("Compute"));
    EnableControls(!running);
}

bool MainWindow::ResizePicture(int width, int height)
{
    return picture_.SetSize(width, height);
}

void MainWindow::ShowPicture()
{
    picture_.Compose(model_);
    screen_->SetImage(&picture_.Image());
    // No run writes to the field while the window redraws.
    figures_->Refresh();
}

void MainWindow::LetEventsIn()
{
    // Clicks, resizes and Escape are handled inside this call, so the window's state may have
    // changed, or the program be ending, when it returns.
    QCoreApplication::processEvents();
}

void MainWindow::ProfileReplaced()
{
    profileEditor_->FillList();
    // A settings file replaces the floor's points with the profile.
    bathymetryEditor_->FillList();
}

void MainWindow::EnableControls(bool state)
{
    options_->Enable(state);
    const std::initializer_list<QWidget*> controls{optionsButton_, profileButton_, saveImageButton_, sourceDepthEdit_, brightnessEdit_, exponentEdit_};
    for (QWidget* widget : controls) {
        widget->setEnabled(state);
    }
    profileEditor_->SetControlsEnabled(state);
    bathymetryEditor_->SetControlsEnabled(state);
}

void MainWindow::TakeOverControls()
{
    options_->TakeOverRows();
    for (const auto& binding : boxBindings_) {
        binding->TakeOver();
    }
}

void MainWindow::ComputeClicked()
{
    controller_.Compute();
}

void MainWindow::RefreshDisplay()
{
    controller_.Refresh();
}

std::string MainWindow::GetFilename(
    const std::string& mode, const std::string& title, const std::string& initFilename, const std::string& defaultExt, const std::string& extDescription)
{
    // Filters stays empty, so the dialog offers all files and the default extension's type.
    return fileNameDialog_(FileNameRequest{mode, title, initFilename, defaultExt, extDescription});
}

void MainWindow::SaveImage()
{
    const std::string path = GetFilename("save", "Select filename", ProposedImageName(), "bmp", "Windows bitmap");
    if (path.empty()) {
        return;
    }
    // Writes the picture as last composed; nothing is computed or drawn anew for it.
    const Status saved = SavePicture(picture_.Image(), path);
    if (!saved) {
        model_.Messages.Show("Could not save the picture to " + path + ": " + saved.Message() + ". The file was not changed.");
    }
}

void MainWindow::SaveSettings()
{
    const std::string path = GetFilename("save", "Select filename", model_.Params.SettingsFileName, "vnk", "Varnok settings file");
    if (path.empty()) {
        return;
    }
    // Kept before the file is written, so the next dialog proposes this name even if saving fails.
    model_.Params.SettingsFileName = path;
    // Saved as a read would leave them: what the boxes hold is taken over.
    TakeOverControls();
    controller_.ReportFailure(SaveSettingsFile(path, model_.Params, model_.BathymetryPoints, model_.Profile));
}

void MainWindow::LoadSettings()
{
    const std::string path = fileNameDialog_(FileNameRequest{"open", "Select filename", model_.Params.SettingsFileName, "vnk", "Varnok settings file",
        {"All Files (*)", "Varnok settings file (*.vnk)", "BELLHOP environment (*.env)"}});
    if (path.empty()) {
        return;
    }
    // Branches off before SettingsFileName is set, so that a later Save does not propose to write
    // settings over the environment file.
    if (IsEnvironmentFileName(path)) {
        LoadBellhopScene(path);
        return;
    }
    model_.Params.SettingsFileName = path;
    loadedSettingsPath_ = path;
    controller_.SettingsLoaded(LoadSettingsFile(path, model_.Params, model_.BathymetryPoints, model_.Profile, model_.Messages));
}

// Reads the file into a local scene first and applies it only if that succeeded; a failure of
// either step is reported the same way and ends the load. The path must end in a four-character
// extension: "bay.env" loses its last four characters and Save then proposes "bay.vnk", while the
// figures' titles get the path of the environment itself.
void MainWindow::LoadBellhopScene(const std::string& path)
{
    BellhopScene scene;
    Status read = ReadBellhopSceneFile(path, PictureLimits{}, scene);
    if (read) {
        read = ApplyBellhopScene(scene, model_.Params, model_.Profile, model_.BathymetryPoints);
    }
    // A file that could not be read leaves the window as it was.
    if (!read) {
        controller_.ReportFailure(read);
        return;
    }
    for (const std::string& note : scene.Notes) {
        model_.Messages.Show(note);
    }
    // Saving proposes a settings file beside the environment.
    model_.Params.SettingsFileName = path.substr(0, path.size() - 4) + ".vnk";
    loadedSettingsPath_ = path;
    // The picture whose pixels are the scene's receivers, as far as the
    // screen and the window's least size let it be.
    resize(scene.PictureWidth + kClientWidthBesidePicture, scene.PictureHeight + kClientHeightBesidePicture);
    // Called directly because resize sends no event when the size stays the same, and a delayed
    // one while the window is hidden; the picture box must have its new size before the controller
    // goes on.
    Layout(width(), height());
    controller_.SettingsLoaded(read);
}

} // namespace varnok
