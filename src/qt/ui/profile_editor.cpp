#include "ui/profile_editor.h"

#include "engine/profile_edit.h"
#include "files/profile_import.h"
#include "files/ssp_file.h"
#include "params/param_table.h"
#include "platform/message_sink.h"
#include "ui/push_button.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace varnok {

namespace {

constexpr int kClientWidth = 282;
constexpr int kClientHeight = 364;
// Import and Paste sit in the strip between the list and the boxes, so
// nothing else moves and the window keeps its size.
constexpr int kImportTop = 290;
constexpr int kImportWidth = 137;
constexpr int kImportHeight = 21;
constexpr int kButtonTop = 336;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 25;
// The two boxes each sit between their name and their unit, the second
// group as far from the right edge as the first from the left.
constexpr int kBoxTop = 312;
constexpr int kLabelWidth = 41;
constexpr int kLabelHeight = 17;
constexpr int kEditWidth = 65;
constexpr int kEditHeight = 19;
constexpr int kDepthLabelLeft = 4;
constexpr int kSpeedLabelLeft = 139;
constexpr int kLabelToEdit = 4;
constexpr int kEditToUnit = 3;
constexpr int kDepthUnitWidth = 14;
constexpr int kSpeedUnitWidth = 28;
constexpr int kListFontPoints = 9;

// What the box holds, when it holds a number.
std::optional<double> BoxNumber(const QLineEdit* edit, const NumberText& numbers)
{
    double value = 0;
    if (!numbers.TextToNumber(edit->text().toStdString(), value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

ProfileEditor::ProfileEditor(SoundSpeedProfile& profile, ParamTable& params, MessageSink& messages, FileNameDialog getFilename, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , profile_(profile)
    , params_(params)
    , messages_(messages)
    , getFilename_(std::move(getFilename))
{
    setObjectName(QStringLiteral("frmSSPEditor"));
    setWindowTitle(QStringLiteral("Sound speed profile editor"));
    setFixedSize(kClientWidth, kClientHeight);

    pointList_ = new QListWidget(this);
    pointList_->setObjectName(QStringLiteral("lstSSP"));
    pointList_->setGeometry(0, 0, 281, 289);
    pointList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Padded columns line up only in a font of fixed pitch.
    QFont listFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    listFont.setPointSize(kListFontPoints);
    pointList_->setFont(listFont);

    depthLabel_ = MakeLabel("lblDepth", "Depth", kDepthLabelLeft, kLabelWidth, Qt::AlignRight);
    depthEdit_ = MakeBox("edtDepth", kDepthLabelLeft + kLabelWidth + kLabelToEdit);
    MakeLabel("lblDepthUnit", "m", depthEdit_->geometry().right() + 1 + kEditToUnit, kDepthUnitWidth, Qt::AlignLeft);
    speedLabel_ = MakeLabel("lblSpeed", "Speed", kSpeedLabelLeft, kLabelWidth, Qt::AlignRight);
    speedEdit_ = MakeBox("edtSpeed", kSpeedLabelLeft + kLabelWidth + kLabelToEdit);
    MakeLabel("lblSpeedUnit", "m/s", speedEdit_->geometry().right() + 1 + kEditToUnit, kSpeedUnitWidth, Qt::AlignLeft);

    saveButton_ = MakeButton("cmdSave", "Save", 0);
    loadButton_ = MakeButton("cmdLoad", "Load", 72);
    removeButton_ = MakeButton("cmdRemove", "Remove", 144);
    addButton_ = MakeButton("cmdAdd", "Add", 216);
    importButton_ = MakeButton("cmdImport", "Import\u2026", 0);
    importButton_->setGeometry(0, kImportTop, kImportWidth, kImportHeight);
    importButton_->setToolTip(QStringLiteral("Import a table of depth and sound speed, a CTD cast or an Acoustics Toolbox .env file"));
    pasteButton_ = MakeButton("cmdPaste", "Paste", 144);
    pasteButton_->setGeometry(144, kImportTop, kImportWidth, kImportHeight);
    pasteButton_->setToolTip(QStringLiteral("Paste rows of depth and sound speed (or temperature and salinity) copied from a spreadsheet"));
    clipboard_ = SystemClipboardText;
    askColumns_ = [this](int columnCount, const std::string& source) { return AskColumnsWithDialog(this, columnCount, source); };

    // A selection made by the program is handled exactly like a click.
    connect(pointList_, &QListWidget::currentRowChanged, this, &ProfileEditor::ListClicked);
    connect(addButton_, &QPushButton::clicked, this, &ProfileEditor::AddClicked);
    connect(removeButton_, &QPushButton::clicked, this, &ProfileEditor::RemoveClicked);
    connect(saveButton_, &QPushButton::clicked, this, &ProfileEditor::SaveClicked);
    connect(loadButton_, &QPushButton::clicked, this, &ProfileEditor::LoadClicked);
    connect(importButton_, &QPushButton::clicked, this, &ProfileEditor::ImportClicked);
    connect(pasteButton_, &QPushButton::clicked, this, &ProfileEditor::PasteClicked);

    // The window sees every key first, whichever control has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

QLabel* ProfileEditor::MakeLabel(const char* name, const char* caption, int x, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, kBoxTop, width, kLabelHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* ProfileEditor::MakeBox(const char* name, int x)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, kBoxTop, kEditWidth, kEditHeight);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QPushButton* ProfileEditor::MakeButton(const char* name, const char* caption, int x)
{
    QPushButton* button = MakePushButton(this, name, caption);
    button->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

void ProfileEditor::EnsureLoaded()
{
    if (loaded_) {
        return;
    }
    loaded_ = true;
    FillList();
    depthEdit_->clear();
    speedEdit_->clear();
    picked_.reset();
}

void ProfileEditor::showEvent(QShowEvent* event)
{
    EnsureLoaded();
    QWidget::showEvent(event);
}

void ProfileEditor::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; its contents are built again when it
    // is next shown or touched.
    event->accept();
    loaded_ = false;
}

void ProfileEditor::SetControlsEnabled(bool state)
{
    EnsureLoaded();
    for (QWidget* widget : {static_cast<QWidget*>(depthEdit_), static_cast<QWidget*>(speedEdit_), static_cast<QWidget*>(addButton_), static_cast<QWidget*>(removeButton_),
             static_cast<QWidget*>(saveButton_), static_cast<QWidget*>(loadButton_), static_cast<QWidget*>(pointList_), static_cast<QWidget*>(importButton_),
             static_cast<QWidget*>(pasteButton_)}) {
        widget->setEnabled(state);
    }
}

void ProfileEditor::FillList()
{
    SortProfile(profile_);
    const NumberText& numbers = params_.Numbers();
    pointList_->clear();
    for (const SSPPoint& point : profile_) {
        pointList_->addItem(QString::fromStdString(numbers.NumberToText(point.Depth, 4) + " : " + numbers.NumberToText(point.Speed, 4)));
    }
}

void ProfileEditor::ListClicked()
{
    const int row = pointList_->currentRow();
    if (!profile_.Holds(row)) {
        return;
    }
    const SSPPoint& point = profile_.At(row);
    const NumberText& numbers = params_.Numbers();
    depthEdit_->setText(QString::fromStdString(numbers.NumberToText(point.Depth)));
    speedEdit_->setText(QString::fromStdString(numbers.NumberToText(point.Speed)));
    picked_ = row;
}

void ProfileEditor::SelectDepth(double depth)
{
    // The list's rows are the profile's points, in its order.
    if (const std::optional<int> last = LastProfilePointAtDepth(profile_, depth)) {
        pointList_->setCurrentRow(*last);
    }
}

void ProfileEditor::AddClicked()
{
    // A box that holds no number gives the new point 0 there.
    const NumberText& numbers = params_.Numbers();
    const double depth = BoxNumber(depthEdit_, numbers).value_or(0);
    const double speed = BoxNumber(speedEdit_, numbers).value_or(0);
    if (const Status added = AddProfilePoint(profile_, depth, speed); !added) {
        messages_.Show(added.Message());
        return;
    }
    FillList();
    SelectDepth(depth);
    emit SSPChanged();
}

void ProfileEditor::RemoveClicked()
{
    if (!RemoveProfilePoint(profile_, pointList_->currentRow())) {
        return;
    }
    FillList();
    emit SSPChanged();
}

FileNameRequest ProfileEditor::SSPFileRequest(const char* mode) const
{
    return FileNameRequest{mode, "Select filename for SSP ", params_.SSPFileName, "txt", "Text files"};
}

void ProfileEditor::ReportFailure(const Status& status)
{
    if (!status) {
        messages_.Show(status.Message());
    }
}

void ProfileEditor::SaveClicked()
{
    const std::string name = getFilename_(SSPFileRequest("save"));
    if (name.empty()) {
        return;
    }
    params_.SSPFileName = name;
    ReportFailure(SaveSSPFile(name, profile_, params_.Numbers()));
}

void ProfileEditor::LoadClicked()
{
    const std::string name = getFilename_(SSPFileRequest("open"));
    if (!name.empty()) {
        params_.SSPFileName = name;
        ReportFailure(LoadSSPFile(name, profile_, params_.Numbers(), messages_));
    }
    // Also after a cancel: the list then shows whatever the profile holds now.
    FillList();
    emit SSPChanged();
}

void ProfileEditor::SetImportSeams(ClipboardText clipboard, ColumnQuestion askColumns)
{
    clipboard_ = std::move(clipboard);
    askColumns_ = std::move(askColumns);
}

void ProfileEditor::ImportClicked()
{
    const std::string name = getFilename_(FileNameRequest{"open", "Select profile to import", importFileName_, "csv", "Profile tables", ProfileImportFilters()});
    if (name.empty()) {
        return;
    }
    importFileName_ = name;
    const auto read = [&](const ColumnOptions& options) { return ImportProfileFile(name, options); };
    if (ImportIntoProfile(name, read, askColumns_, messages_, profile_)) {
        FillList();
        emit SSPChanged();
    }
}

void ProfileEditor::PasteClicked()
{
    const std::string text = clipboard_();
    const std::string source = "The clipboard";
    const auto read = [&](const ColumnOptions& options) {
        std::istringstream in(text);
        return ReadProfileColumns(in, options, source);
    };
    if (ImportIntoProfile(source, read, askColumns_, messages_, profile_)) {
        FillList();
        emit SSPChanged();
    }
}

void ProfileEditor::EnterPressed()
{
    if (!picked_) {
        return;
    }
    // A box that holds no number leaves that coordinate as it was.
    const NumberText& numbers = params_.Numbers();
    const PointChange change{BoxNumber(depthEdit_, numbers), BoxNumber(speedEdit_, numbers)};
    // The picked point may have been removed since; the list is refreshed and
    // the profile announced all the same.
    static_cast<void>(ChangeProfilePoint(profile_, *picked_, change));
    FillList();
    // Without a typed depth the pick goes to the depth 0.
    SelectDepth(change.Depth.value_or(0));
    emit SSPChanged();
}

void ProfileEditor::PreviewKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterPressed();
        break;
    case Qt::Key_Up: {
        const int row = pointList_->currentRow();
        if (row > 0) {
            pointList_->setCurrentRow(row - 1);
        }
        break;
    }
    case Qt::Key_Down: {
        const int row = pointList_->currentRow();
        if (row < pointList_->count() - 1) {
            pointList_->setCurrentRow(row + 1);
        }
        break;
    }
    default:
        break;
    }
}

bool ProfileEditor::ArrivesAt(QObject* watched) const
{
    // A key the focused control ignores travels on up to the window; the
    // preview acts where the key arrived and not again on its way up.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const QWidget* focus = focusWidget();
    return focus == nullptr || focus == widget || !widget->isAncestorOf(focus);
}

bool ProfileEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == pointList_) {
        // The list never keeps the focus: typing belongs in the boxes. The
        // move waits until the list's own focus change has finished.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (pointList_->hasFocus()) {
                    depthEdit_->setFocus(Qt::OtherFocusReason);
                }
            },
            Qt::QueuedConnection);
        // The list would otherwise make its first entry current on a Tab.
        return true;
    }
    if (event->type() == QEvent::KeyPress && ArrivesAt(watched)) {
        PreviewKey(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace varnok
