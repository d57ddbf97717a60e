#include "ui/main_window.h"

#include "engine/model.h"
#include "engine/run_settings_check.h"
#include "field/polygon.h"
#include "field/readout.h"
#include "field/shading.h"
#include "files/settings_file.h"
#include "params/message_sink.h"
#include "platform/locale_number.h"
#include "ui/options_window.h"
#include "ui/picture_box.h"
#include "ui/qt_text_box.h"
#include "ui/ssp_editor_window.h"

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

frmMain::frmMain(Model& model, const std::string& commandLine)
    : model_(model)
    , simulation_(model, *this)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Varnok"));
    picScreen_ = new PictureBox(this);
    picScreen_->setObjectName(QStringLiteral("picScreen"));
    cmdCompute_ = MakeButton("cmdCompute", "Compute", "Run the simulation based on current SSP and options.");
    cmdSaveImage_ = MakeButton("cmdSaveImage", "Save image", "Saves actual screen into BMP format.");
    cmdSSP_ = MakeButton("cmdSSP", "SSP", "Opens SSP editor.");
    cmdOptions_ = MakeButton("cmdOptions", "Options", "Opens options dialog.");
    lblSourceDepth_ = MakeLabel("lblSourceDepth", "Source depth");
    edtSourceDepth_ = MakeEdit("edtSourceDepth");
    lblBrightness_ = MakeLabel("lblBrightness", "Brightness");
    edtBrightness_ = MakeEdit("edtBrightness");
    lblExponent_ = MakeLabel("lblExponent", "Exponent");
    edtExponent_ = MakeEdit("edtExponent");
    cmdRefresh_ = MakeButton("cmdRefresh", "Refresh", "Redraws display based on Brightness and Exponent. Does not recompute.");
    cmdSaveSettings_ = MakeButton("cmdSaveSettings", "Save", "Saves all settings and SSP into file.");
    cmdLoadSettings_ = MakeButton("cmdLoadSettings", "Load", "Loads settings and SSP from file.");

    connect(cmdCompute_, &QPushButton::clicked, this, &frmMain::ComputeClicked);
    connect(cmdRefresh_, &QPushButton::clicked, this, &frmMain::RefreshDisplay);
    connect(cmdSaveImage_, &QPushButton::clicked, this, &frmMain::SaveImage);
    connect(cmdSaveSettings_, &QPushButton::clicked, this, &frmMain::SaveSettings);
    connect(cmdLoadSettings_, &QPushButton::clicked, this, &frmMain::LoadSettings);
    connect(picScreen_, &PictureBox::MouseMoved, this, &frmMain::PictureMouseMoved);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &frmMain::EndProgram);

    fileNameDialog_ = [this](const FileNameRequest& request) { return GetFilenameWithDialog(this, request); };

    m_SSPEditor = std::make_unique<frmSSPEditor>(model_.profile, model_.params, [this](const FileNameRequest& request) { return fileNameDialog_(request); });
    m_Options = std::make_unique<frmOptions>(model_.params);
    connect(m_Options.get(), &frmOptions::OptionsChanged, this, &frmMain::OptionsChanged);
    connect(m_SSPEditor.get(), &frmSSPEditor::SSPChanged, this, &frmMain::SSPChanged);
    connect(cmdOptions_, &QPushButton::clicked, this, [this] {
        m_Options->show();
        m_Options->raise();
    });
    connect(cmdSSP_, &QPushButton::clicked, this, [this] {
        m_SSPEditor->show();
        m_SSPEditor->raise();
    });

    MessageSink& messages = model_.params.Messages();
    model_.StartUp(SystemDecimalSeparator(), commandLine, [this, &messages](const std::string& path) { LoadSettingsFile(path, model_.params, model_.profile, messages); });
    sourceDepthBox_ = std::make_unique<QtTextBox>(edtSourceDepth_);
    brightnessBox_ = std::make_unique<QtTextBox>(edtBrightness_);
    exponentBox_ = std::make_unique<QtTextBox>(edtExponent_);
    model_.params.AttachParamTextbox("Source depth", *sourceDepthBox_);
    model_.params.AttachParamTextbox("Brightness", *brightnessBox_);
    model_.params.AttachParamTextbox("Exponent", *exponentBox_);
    picScreen_->SetImage(&picture_.Image());
    resize(688, 561);
}

frmMain::~frmMain()
{
    // The boxes go with the window; the parameters must not reach them.
    for (const char* name : {"Source depth", "Brightness", "Exponent"}) {
        if (Param* param = model_.params.Find(name)) {
            param->DetachControl();
        }
    }
    m_Options.reset();
    m_SSPEditor.reset();
    model_.field.ReleaseScreenBitmap();
}

QPushButton* frmMain::MakeButton(const char* name, const char* caption, const char* toolTip)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QString::fromLatin1(toolTip));
    button->setFixedSize(kButtonColumnWidth, kButtonHeight);
    return button;
}

QLabel* frmMain::MakeLabel(const char* name, const char* caption)
{
    auto* label = new QLabel(QString::fromLatin1(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(kButtonColumnWidth, kLabelHeight);
    return label;
}

QLineEdit* frmMain::MakeEdit(const char* name)
{
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAlignment(Qt::AlignCenter);
    edit->setFixedSize(kButtonColumnWidth, kEditHeight);
    return edit;
}

void frmMain::Layout()
{
    const int w = width();
    const int h = height();
    if (w == 0 && h == 0) {
        return;
    }
    picScreen_->setGeometry(0, 0, std::max(w - kButtonColumnWidth - kColumnGap, 0), h);
    const int column = w - kButtonColumnWidth;
    int top = kGap;
    auto place = [&](QWidget* widget, int gapAbove) {
        top += gapAbove;
        widget->move(column, top);
        top += widget->height();
    };
    place(cmdCompute_, 0);
    place(cmdSaveImage_, kGap);
    place(cmdSSP_, kGap);
    place(cmdOptions_, kGap);
    place(lblSourceDepth_, kGap);
    place(edtSourceDepth_, 0);
    place(lblBrightness_, kGap);
    place(edtBrightness_, 0);
    place(lblExponent_, kGap);
    place(edtExponent_, 0);
    place(cmdRefresh_, 0);
    cmdLoadSettings_->move(column, h - cmdLoadSettings_->height());
    cmdSaveSettings_->move(column, cmdLoadSettings_->y() - cmdSaveSettings_->height() - kGap);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized()) {
        return;
    }
    Layout();
    Redraw();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    event->accept();
    EndProgram();
}

void frmMain::EndProgram()
{
    // A run in progress unwinds at its next check; nothing more is drawn.
    ending_ = true;
    model_.run.BreakRequested = true;
    model_.field.ReleaseScreenBitmap();
    m_Options->hide();
    m_SSPEditor->hide();
    hide();
    QCoreApplication::quit();
}

FieldSize frmMain::CurrentFieldSize()
{
    const QSize inner = picScreen_->InnerSize();
    return FieldSize{width(), height(), inner.width(), inner.height()};
}

void frmMain::Redraw()
{
    if (ending_) {
        return;
    }
    model_.EnsureField(CurrentFieldSize());
    const QSize inner = picScreen_->InnerSize();
    picture_.SetSize(inner.width(), inner.height());
    picture_.Compose(model_);
    picScreen_->SetImage(&picture_.Image());
    // Outside a run the event loop shows the picture; inside one this is
    // where pending events, a Break click among them, get their turn.
    if (model_.run.Running) {
        QCoreApplication::processEvents();
    }
}

void frmMain::SetCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

void frmMain::UpdateCaption()
{
    setWindowTitle(QString::fromLatin1(kProgramCaption));
}

void frmMain::EnableControls(bool state)
{
    m_Options->Enable(state);
    const std::initializer_list<QWidget*> controls{cmdOptions_, cmdSSP_, cmdSaveImage_, edtSourceDepth_, edtBrightness_, edtExponent_};
    for (QWidget* widget : controls) {
        widget->setEnabled(state);
    }
    m_SSPEditor->SetControlsEnabled(state);
}

void frmMain::OptionsChanged()
{
    ReadParams();
    Redraw();
}

// Settings read while a run is in progress reach the beams being traced. A
// value the run cannot work with (a simulation step of 0 would never finish
// a step) stops the run instead, which keeps tracing with what it had.
void frmMain::ReadParams()
{
    const EngineSettings previous = model_.settings;
    model_.params.ReadParams(model_.settings);
    if (!model_.run.Running) {
        return;
    }
    if (const auto refusal = CheckRunSettings(model_.settings, model_.params, model_.profile, CurrentFieldSize())) {
        model_.settings = previous;
        model_.run.BreakRequested = true;
        model_.params.Messages().Show("The run was stopped: " + *refusal + ". The picture traced so far is kept.");
    }
}

void frmMain::SSPChanged()
{
    Redraw();
}

void frmMain::ComputeClicked()
{
    if (model_.run.Running) {
        model_.run.BreakRequested = true;
        return;
    }
    cmdCompute_->setText(QStringLiteral("Break"));
    // Disabling loads the options rows and the profile editor, which sorts the
    // profile, so the first run reads every value through its control.
    EnableControls(false);
    simulation_.Simulate();
    if (ending_) {
        return;
    }
    UpdateCaption();
    cmdCompute_->setText(QStringLiteral("Compute"));
    EnableControls(true);
}

void frmMain::RefreshDisplay()
{
    ReadParams();
    SetCaption("Refreshing ..");
    ReshadeField(model_.field, model_.settings);
    Redraw();
    UpdateCaption();
}

std::string frmMain::GetFilename(
    const std::string& mode, const std::string& Title, const std::string& InitFilename, const std::string& DefaultExt, const std::string& ExtDescription)
{
    return fileNameDialog_(FileNameRequest{mode, Title, InitFilename, DefaultExt, ExtDescription});
}

void frmMain::SaveImage()
{
    const std::string path = GetFilename("save", "Select filename", ProposedImageName(), "bmp", "Windows bitmap");
    if (path.empty()) {
        return;
    }
    const Status saved = SavePicture(picture_.Image(), path);
    if (!saved) {
        model_.params.Messages().Show("Could not save the picture to " + path + ": " + saved.Message() + ". The file was not changed.");
    }
}

void frmMain::SaveSettings()
{
    const std::string path = GetFilename("save", "Select filename", model_.params.SettingsFileName, "vnk", "Varnok settings file");
    if (path.empty()) {
        return;
    }
    model_.params.SettingsFileName = path;
    SaveSettingsFile(path, model_.params, model_.profile, model_.params.Messages());
}

void frmMain::LoadSettings()
{
    const std::string path = GetFilename("open", "Select filename", model_.params.SettingsFileName, "vnk", "Varnok settings file");
    if (path.empty()) {
        return;
    }
    model_.params.SettingsFileName = path;
    LoadSettingsFile(path, model_.params, model_.profile, model_.params.Messages());
    model_.field.ResetField(CurrentFieldSize());
    m_SSPEditor->FillList();
    ReadParams();
    Redraw();
}

void frmMain::Test()
{
    FillTestQuadrilateral(model_.field, model_.settings);
}

void frmMain::PictureMouseMoved(double x, double y)
{
    if (model_.run.Running) {
        return;
    }
    const float pointerX = static_cast<float>(x);
    const float pointerY = static_cast<float>(y);
    SetCaption(ReadoutCaption(model_.field, model_.settings, model_.params.Numbers(), model_.TLReference, pointerX, pointerY));
}

} // namespace varnok
