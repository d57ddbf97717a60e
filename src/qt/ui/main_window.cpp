#include "ui/main_window.h"

#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/run_settings_check.h"
#include "engine/worker_pool.h"
#include "field/memory_estimate.h"
#include "field/readout.h"
#include "field/shading.h"
#include "files/settings_file.h"
#include "picture/main_window_layout.h"
#include "platform/locale_number.h"
#include "platform/message_sink.h"
#include "platform/version.h"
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

#include <new>

namespace varnok {

namespace {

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
    QString time = QLocale::system().toString(QTime::currentTime(), format.trimmed());
    time.remove(QLatin1Char(':'));
    return "Varnok" + time.toStdString() + ".bmp";
}

MainWindow::MainWindow(Model& model, const std::string& commandLine)
    : RunControl(model.Run.BreakRequested)
    , model_(model)
    , simulation_(model, *this)
{
    // Beams are traced on every core between the redraws; events run only
    // in the redraws, while no worker runs.
    simulation_.SetThreads(WorkerPool::AvailableThreads());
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
    connect(screen_, &PictureBox::MouseMoved, this, &MainWindow::PictureMouseMoved);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &MainWindow::EndProgram);

    fileNameDialog_ = [this](const FileNameRequest& request) { return GetFilenameWithDialog(this, request, fileNameDialogContext_); };

    profileEditor_ = std::make_unique<ProfileEditor>(model_.Profile, model_.Params, model_.Messages, [this](const FileNameRequest& request) { return fileNameDialog_(request); });
    options_ = std::make_unique<OptionsWindow>(model_.Params);
    connect(options_.get(), &OptionsWindow::OptionsChanged, this, &MainWindow::OptionsChanged);
    connect(profileEditor_.get(), &ProfileEditor::SSPChanged, this, &MainWindow::SSPChanged);
    connect(optionsButton_, &QPushButton::clicked, this, [this] {
        options_->show();
        options_->raise();
    });
    connect(profileButton_, &QPushButton::clicked, this, [this] {
        profileEditor_->show();
        profileEditor_->raise();
    });

    model_.StartUp(SystemDecimalSeparator(), commandLine, [this](const std::string& path) {
        loadedSettingsPath_ = path;
        ReportFailure(LoadSettingsFile(path, model_.Params, model_.Profile, model_.Messages));
    });
    const std::pair<ParamId, QLineEdit*> boxes[] = {{ParamId::SourceDepth, sourceDepthEdit_}, {ParamId::Brightness, brightnessEdit_}, {ParamId::Exponent, exponentEdit_}};
    for (const auto& [id, edit] : boxes) {
        textBoxes_.push_back(std::make_unique<QtTextBox>(edit));
        boxBindings_.push_back(std::make_unique<ParamBinding>(model_.Params[id], model_.Params.Numbers(), *textBoxes_.back(), ParamBinding::ToolTip::Hint));
    }
    figures_ = std::make_unique<FigureWindows>(
        model_, *screen_, [this] { return loadedSettingsPath_; }, [this](const FileNameRequest& request) { return fileNameDialog_(request); }, model_.Messages);
    screen_->SetImage(&picture_.Image());
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(688, 561);
}

MainWindow::~MainWindow()
{
    // The bindings go first, so the parameters reach no control of a window
    // that is closing.
    boxBindings_.clear();
    options_.reset();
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

void MainWindow::Layout(int w, int h)
{
    if (w == 0 && h == 0) {
        return;
    }
    screen_->setGeometry(0, 0, std::max(w - kButtonColumnWidth - kColumnGap, 0), h);
    const int column = w - kButtonColumnWidth;
    int top = kGap;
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
    loadSettingsButton_->move(column, h - loadSettingsButton_->height());
    saveSettingsButton_->move(column, loadSettingsButton_->y() - saveSettingsButton_->height() - kGap);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized()) {
        return;
    }
    Layout(width(), height());
    Redraw();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    EndProgram();
}

void MainWindow::EndProgram()
{
    // A run in progress unwinds at its next check; nothing more is drawn.
    ending_ = true;
    RequestCancel();
    model_.Field.ReleaseScreenBitmap();
    options_->hide();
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

void MainWindow::Redraw()
{
    if (ending_) {
        return;
    }
    bool fitted = true;
    try {
        model_.EnsureField(CurrentFieldSize());
    } catch (const std::bad_alloc&) {
        fitted = false;
    }
    const QSize inner = screen_->InnerSize();
    // Else the picture of the old size stays, drawn at the top left.
    fitted = picture_.SetSize(inner.width(), inner.height()) && fitted;
    if (fitted) {
        memoryReported_ = QSize();
    } else {
        ReportMemory(CurrentFieldSize());
    }
    picture_.Compose(model_);
    screen_->SetImage(&picture_.Image());
    // No run writes to the field while the window redraws.
    figures_->Refresh();
    // Outside a run the event loop shows the picture; inside one this is
    // where pending events, a Break click among them, get their turn.
    if (model_.Run.Running) {
        QCoreApplication::processEvents();
    }
}

void MainWindow::ReportMemory(const FieldSize& size)
{
    // A window dragged bigger asks again at every step; one message will do.
    if (memoryReported_ == QSize(size.PictureWidth, size.PictureHeight)) {
        return;
    }
    memoryReported_ = QSize(size.PictureWidth, size.PictureHeight);
    // Besides the field the window holds the picture it shows.
    constexpr std::uint64_t kShownPictureBytesPerPixel = 4;
    model_.Messages.Show("Not enough " + PictureMemoryText(size, kShownPictureBytesPerPixel) + ". The picture shown is kept.");
}

void MainWindow::SetCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

void MainWindow::UpdateCaption()
{
    setWindowTitle(QString::fromLatin1(ProgramCaption()));
}

void MainWindow::EnableControls(bool state)
{
    options_->Enable(state);
    const std::initializer_list<QWidget*> controls{optionsButton_, profileButton_, saveImageButton_, sourceDepthEdit_, brightnessEdit_, exponentEdit_};
    for (QWidget* widget : controls) {
        widget->setEnabled(state);
    }
    profileEditor_->SetControlsEnabled(state);
}

void MainWindow::ReportFailure(const Status& status)
{
    if (!status) {
        model_.Messages.Show(status.Message());
    }
}

void MainWindow::TakeOverControls()
{
    options_->TakeOverRows();
    for (const auto& binding : boxBindings_) {
        binding->TakeOver();
    }
}

void MainWindow::OptionsChanged()
{
    ReadParams();
    Redraw();
}

// Settings read while a run is in progress reach the beams being traced. A
// value the run cannot work with (a simulation step of 0 would never finish
// a step) stops the run instead, which keeps tracing with what it had.
void MainWindow::ReadParams()
{
    const EngineSettings previous = model_.Settings;
    TakeOverControls();
    model_.Params.ReadParams(model_.Settings);
    if (!model_.Run.Running) {
        return;
    }
    const Status check = CheckRunSettings(model_.Settings, model_.Params, model_.Profile, CurrentFieldSize());
    if (!check) {
        model_.Settings = previous;
        RequestCancel();
        model_.Messages.Show("The run was stopped: " + check.Message() + ". The picture traced so far is kept.");
    }
}

void MainWindow::SSPChanged()
{
    Redraw();
}

void MainWindow::ComputeClicked()
{
    if (model_.Run.Running) {
        RequestCancel();
        return;
    }
    computeButton_->setText(QStringLiteral("Break"));
    EnableControls(false);
    TakeOverControls();
    const Status prepared = PrepareRun(model_, CurrentFieldSize());
    if (prepared) {
        try {
            simulation_.Simulate(CurrentFieldSize());
        } catch (const std::bad_alloc&) {
            // Only the new field's allocation can fail, before any beam.
            model_.Run.Running = false;
            ClearCancel();
            // Asked for by a click: said again even at a size already reported.
            memoryReported_ = QSize();
            ReportMemory(CurrentFieldSize());
        }
    } else {
        ReportFailure(prepared);
    }
    if (ending_) {
        return;
    }
    UpdateCaption();
    computeButton_->setText(QStringLiteral("Compute"));
    EnableControls(true);
}

void MainWindow::RefreshDisplay()
{
    ReadParams();
    SetCaption("Refreshing ..");
    ReshadeField(model_.Field, model_.Settings);
    Redraw();
    UpdateCaption();
}

std::string MainWindow::GetFilename(
    const std::string& mode, const std::string& title, const std::string& initFilename, const std::string& defaultExt, const std::string& extDescription)
{
    return fileNameDialog_(FileNameRequest{mode, title, initFilename, defaultExt, extDescription});
}

void MainWindow::SaveImage()
{
    const std::string path = GetFilename("save", "Select filename", ProposedImageName(), "bmp", "Windows bitmap");
    if (path.empty()) {
        return;
    }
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
    model_.Params.SettingsFileName = path;
    // Saved as a read would leave them: what the boxes hold is taken over.
    TakeOverControls();
    ReportFailure(SaveSettingsFile(path, model_.Params, model_.Profile));
}

void MainWindow::LoadSettings()
{
    const std::string path = GetFilename("open", "Select filename", model_.Params.SettingsFileName, "vnk", "Varnok settings file");
    if (path.empty()) {
        return;
    }
    model_.Params.SettingsFileName = path;
    loadedSettingsPath_ = path;
    // The field goes also after a failed read, as after any load.
    ReportFailure(LoadSettingsFile(path, model_.Params, model_.Profile, model_.Messages));
    try {
        model_.Field.ResetField(CurrentFieldSize());
    } catch (const std::bad_alloc&) {
        ReportMemory(CurrentFieldSize());
    }
    profileEditor_->FillList();
    ReadParams();
    Redraw();
}

void MainWindow::PictureMouseMoved(double x, double y)
{
    if (model_.Run.Running) {
        return;
    }
    const float pointerX = static_cast<float>(x);
    const float pointerY = static_cast<float>(y);
    SetCaption(ReadoutCaption(model_.Field, model_.Settings, model_.Params.Numbers(), model_.TLReference, pointerX, pointerY));
}

} // namespace varnok
