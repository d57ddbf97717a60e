/*
 * Edits a sound speed profile that belongs to the caller, point by point or as a whole from a file
 * or the clipboard. The window keeps no copy: handlers change profile_ itself, then call FillList,
 * which sorts it and rebuilds the list, and emit SSPChanged. Points count from 1 and list rows
 * from 0, so row r stands for point r + 1, and FillList must follow each change to keep that true.
 * An event filter on the window and its children handles Enter and the arrow keys ahead of the
 * controls.
 */
#include "ui/ssp_editor_window.h"

#include "files/profile_import.h"
#include "files/ssp_file.h"
#include "params/message_sink.h"
#include "params/param_table.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sstream>
#include <string>
#include <utility>

namespace varnok {

namespace {

// The layout is fixed, in pixels from the top: the list takes 0 to 288, the import strip 290 to
// 310, the boxes 312 to 330 and the bottom buttons 336 to 360. A change to one height has to fit
// the others.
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
constexpr int kBoxTop = 312;
constexpr int kLabelWidth = 41;
constexpr int kLabelHeight = 17;
constexpr int kEditWidth = 65;
constexpr int kEditHeight = 19;
constexpr int kListFontPoints = 9;

std::string BoxText(const QLineEdit* edit)
{
    return edit->text().toStdString();
}

} // namespace

frmSSPEditor::frmSSPEditor(SoundSpeedProfile& profile, ParamTable& params, FileNameDialog getFilename, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , profile_(profile)
    , params_(params)
    , getFilename_(std::move(getFilename))
{
    setObjectName(QStringLiteral("frmSSPEditor"));
    setWindowTitle(QStringLiteral("Sound speed profile editor"));
    setFixedSize(kClientWidth, kClientHeight);

    lstSSP_ = new QListWidget(this);
    lstSSP_->setObjectName(QStringLiteral("lstSSP"));
    lstSSP_->setGeometry(0, 0, 281, 289);
    lstSSP_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Padded columns line up only in a font of fixed pitch.
    QFont listFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    listFont.setPointSize(kListFontPoints);
    lstSSP_->setFont(listFont);

    lblDepth_ = new QLabel(QStringLiteral("Depth"), this);
    lblDepth_->setObjectName(QStringLiteral("lblDepth"));
    lblDepth_->setGeometry(16, kBoxTop, kLabelWidth, kLabelHeight);
    lblDepth_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDepth_ = new QLineEdit(this);
    edtDepth_->setObjectName(QStringLiteral("edtDepth"));
    edtDepth_->setGeometry(64, kBoxTop, kEditWidth, kEditHeight);
    edtDepth_->setAlignment(Qt::AlignCenter);
    lblSpeed_ = new QLabel(QStringLiteral("Speed"), this);
    lblSpeed_->setObjectName(QStringLiteral("lblSpeed"));
    lblSpeed_->setGeometry(128, kBoxTop, kLabelWidth, kLabelHeight);
    lblSpeed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtSpeed_ = new QLineEdit(this);
    edtSpeed_->setObjectName(QStringLiteral("edtSpeed"));
    edtSpeed_->setGeometry(176, kBoxTop, kEditWidth, kEditHeight);
    edtSpeed_->setAlignment(Qt::AlignCenter);

    cmdSave_ = MakeButton("cmdSave", "Save", 0);
    cmdLoad_ = MakeButton("cmdLoad", "Load", 72);
    cmdRemove_ = MakeButton("cmdRemove", "Remove", 144);
    cmdAdd_ = MakeButton("cmdAdd", "Add", 216);
    cmdImport_ = MakeButton("cmdImport", "Import\u2026", 0);
    // MakeButton has put it in the bottom row, on top of Save; this moves it up into the strip.
    cmdImport_->setGeometry(0, kImportTop, kImportWidth, kImportHeight);
    cmdImport_->setToolTip(QStringLiteral("Import a table of depth and sound speed, a CTD cast or an Acoustics Toolbox .env file"));
    cmdPaste_ = MakeButton("cmdPaste", "Paste", 144);
    cmdPaste_->setGeometry(144, kImportTop, kImportWidth, kImportHeight);
    cmdPaste_->setToolTip(QStringLiteral("Paste rows of depth and sound speed (or temperature and salinity) copied from a spreadsheet"));
    // The real clipboard and dialog are the defaults; SetImportSeams replaces both.
    clipboard_ = SystemClipboardText;
    askColumns_ = [this](int columnCount, const std::string& source) { return AskColumnsWithDialog(this, columnCount, source); };

    // A selection made by the program is handled exactly like a click.
    connect(lstSSP_, &QListWidget::currentRowChanged, this, &frmSSPEditor::ListClicked);
    connect(cmdAdd_, &QPushButton::clicked, this, &frmSSPEditor::AddClicked);
    connect(cmdRemove_, &QPushButton::clicked, this, &frmSSPEditor::RemoveClicked);
    connect(cmdSave_, &QPushButton::clicked, this, &frmSSPEditor::SaveClicked);
    connect(cmdLoad_, &QPushButton::clicked, this, &frmSSPEditor::LoadClicked);
    connect(cmdImport_, &QPushButton::clicked, this, &frmSSPEditor::ImportClicked);
    connect(cmdPaste_, &QPushButton::clicked, this, &frmSSPEditor::PasteClicked);

    // The window sees every key first, whichever control has the focus.
    installEventFilter(this);
    // Covers only the children that exist now, so a new control has to be created above this loop
    // for its keys to be seen.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

// The window is the parent and so deletes the button. The place is always in the bottom row; a
// caller that wants another sets the geometry afterwards.
QPushButton* frmSSPEditor::MakeButton(const char* name, const char* caption, int x)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), this);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(x, kButtonTop, kButtonWidth, kButtonHeight);
    return button;
}

// Builds the contents once per opening. Closing resets loaded_, and whichever comes first, showing
// the window or SetControlsEnabled, fills it again.
void frmSSPEditor::EnsureLoaded()
{
    if (loaded_) {
        return;
    }
    loaded_ = true;
    FillList();
    edtDepth_->clear();
    edtSpeed_->clear();
    // With 0 here, Enter changes nothing until a point is picked.
    currentPoint_ = 0;
}

void frmSSPEditor::showEvent(QShowEvent* event)
{
    EnsureLoaded();
    QWidget::showEvent(event);
}

void frmSSPEditor::closeEvent(QCloseEvent* event)
{
    // Closing only hides the window; its contents are built again when it
    // is next shown or touched.
    event->accept();
    loaded_ = false;
}

void frmSSPEditor::SetControlsEnabled(bool state)
{
    EnsureLoaded();
    // The casts give the list one element type; without them the pointers are of different classes
    // and the loop does not compile.
    for (QWidget* widget :
        {static_cast<QWidget*>(edtDepth_), static_cast<QWidget*>(edtSpeed_), static_cast<QWidget*>(cmdAdd_), static_cast<QWidget*>(cmdRemove_), static_cast<QWidget*>(cmdSave_),
            static_cast<QWidget*>(cmdLoad_), static_cast<QWidget*>(lstSSP_), static_cast<QWidget*>(cmdImport_), static_cast<QWidget*>(cmdPaste_)}) {
        widget->setEnabled(state);
    }
}

// Sorting moves the points in the profile itself, so a point number taken before this call may
// mean another point after it. That is why AddClicked looks its point up again by depth.
void frmSSPEditor::FillList()
{
    SortProfile(profile_);
    const NumberText& numbers = params_.Numbers();
    lstSSP_->clear();
    // Element 0 of Points is not shown; the points in use run from 1 to Count.
    for (int i = 1; i <= profile_.Count; ++i) {
        const SSPPoint& point = profile_.Points[static_cast<std::size_t>(i)];
        lstSSP_->addItem(QString::fromStdString(numbers.NumberToText(point.Depth, 4) + " : " + numbers.NumberToText(point.Speed, 4)));
    }
}

void frmSSPEditor::ListClicked()
{
    // With no current row Qt gives -1, so i is 0 and the boxes keep their text.
    const int i = lstSSP_->currentRow() + 1;
    if (i < 1 || i > profile_.Count) {
        return;
    }
    const SSPPoint& point = profile_.Points[static_cast<std::size_t>(i)];
    const NumberText& numbers = params_.Numbers();
    edtDepth_->setText(QString::fromStdString(numbers.NumberToText(point.Depth)));
    edtSpeed_->setText(QString::fromStdString(numbers.NumberToText(point.Speed)));
    // EnterPressed writes the boxes back to this point.
    currentPoint_ = i;
}

void frmSSPEditor::SelectDepth(double depth)
{
    // Every match is picked in turn, so the last point of that depth wins.
    for (int i = 1; i <= profile_.Count; ++i) {
        // The comparison is exact, so depth has to be the value as stored, not a rounded one read
        // from the list.
        if (profile_.Points[static_cast<std::size_t>(i)].Depth == depth) {
            lstSSP_->setCurrentRow(i - 1);
        }
    }
}

void frmSSPEditor::AddClicked()
{
    // Tested before the boxes are read, so a full profile is left as it is.
    if (profile_.Count >= SoundSpeedProfile::kCapacity) {
        params_.Messages().Show("The profile holds at most " + std::to_string(SoundSpeedProfile::kCapacity) + " points; the point was not added.");
        return;
    }
    // A box that holds no number gives the new point 0 there.
    const NumberText& numbers = params_.Numbers();
    double depth = 0;
    double speed = 0;
    numbers.TextToNumber(BoxText(edtDepth_), depth);
    numbers.TextToNumber(BoxText(edtSpeed_), speed);
    profile_.Append(depth, speed);
    FillList();
    // Sorting may have put the new point anywhere. Selecting its row also runs ListClicked, which
    // fills the boxes and sets currentPoint_, so that Enter then edits the point just picked.
    SelectDepth(depth);
    emit SSPChanged();
}

void frmSSPEditor::RemoveClicked()
{
    const int i = lstSSP_->currentRow() + 1;
    if (i < 1 || i > profile_.Count) {
        return;
    }
    auto& points = profile_.Points;
    // Moves the later points down by one: removing point 2 of 4 copies 3 to 2 and 4 to 3, and
    // Count becomes 3. The loop ends before Count, so k + 1 never passes the last point in use.
    for (int k = i; k < profile_.Count; ++k) {
        points[static_cast<std::size_t>(k)] = points[static_cast<std::size_t>(k + 1)];
    }
    --profile_.Count;
    FillList();
    emit SSPChanged();
}

// Save and Load share the remembered name, so each offers the file last chosen in either.
FileNameRequest frmSSPEditor::SSPFileRequest(const char* mode) const
{
    return FileNameRequest{mode, "Select filename for SSP ", params_.SSPFileName, "txt", "Text files"};
}

void frmSSPEditor::SaveClicked()
{
    const std::string name = getFilename_(SSPFileRequest("save"));
    if (name.empty()) {
        return;
    }
    // Stored before the file is written, so the name is offered again whatever becomes of the
    // save.
    params_.SSPFileName = name;
    SaveSSPFile(name, profile_, params_.Numbers(), params_.Messages());
}

void frmSSPEditor::LoadClicked()
{
    const std::string name = getFilename_(SSPFileRequest("open"));
    if (!name.empty()) {
        params_.SSPFileName = name;
        LoadSSPFile(name, profile_, params_.Numbers(), params_.Messages());
    }
    // Also after a cancel: the list then shows whatever the profile holds now.
    FillList();
    emit SSPChanged();
}

// Import and Paste call these without testing them, so neither should be empty: calling an empty
// std::function throws.
void frmSSPEditor::SetImportSeams(ClipboardText clipboard, ColumnQuestion askColumns)
{
    clipboard_ = std::move(clipboard);
    askColumns_ = std::move(askColumns);
}

void frmSSPEditor::ImportClicked()
{
    const std::string name = getFilename_(FileNameRequest{"open", "Select profile to import", importFileName_, "csv", "Profile tables"});
    if (name.empty()) {
        return;
    }
    // Kept apart from params_.SSPFileName, so an import does not change the name that Save offers.
    importFileName_ = name;
    // Borrows name by reference, which holds because ImportIntoProfile uses the function only
    // during the call.
    const auto read = [&](const ColumnOptions& options) { return ImportProfileFile(name, options); };
    // A false result means the profile is as it was, so the list stays and no change is signalled.
    if (ImportIntoProfile(name, read, askColumns_, params_.Messages(), profile_)) {
        FillList();
        emit SSPChanged();
    }
}

void frmSSPEditor::PasteClicked()
{
    const std::string text = clipboard_();
    const std::string source = "The clipboard";
    // Each read gets a new stream over the same text. The second read, after the columns were
    // asked for, thus starts at the first row again, even if the clipboard has changed meanwhile.
    const auto read = [&](const ColumnOptions& options) {
        std::istringstream in(text);
        return ReadProfileColumns(in, options, source);
    };
    if (ImportIntoProfile(source, read, askColumns_, params_.Messages(), profile_)) {
        FillList();
        emit SSPChanged();
    }
}

void frmSSPEditor::EnterPressed()
{
    if (currentPoint_ <= 0) {
        return;
    }
    // A box that holds no number leaves that coordinate as it was.
    const NumberText& numbers = params_.Numbers();
    double depth = 0;
    double speed = 0;
    // The results, not the values, decide what is written, so a typed 0 is stored while a box
    // without a number is passed over.
    const bool haveDepth = numbers.TextToNumber(BoxText(edtDepth_), depth);
    const bool haveSpeed = numbers.TextToNumber(BoxText(edtSpeed_), speed);
    // The picked point may have been removed since.
    if (currentPoint_ <= profile_.Count) {
        SSPPoint& point = profile_.Points[static_cast<std::size_t>(currentPoint_)];
        if (haveDepth) {
            point.Depth = depth;
        }
        if (haveSpeed) {
            point.Speed = speed;
        }
    }
    FillList();
    SelectDepth(depth);
    emit SSPChanged();
}

void frmSSPEditor::PreviewKey(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EnterPressed();
        break;
    // Moving the row runs ListClicked, so the boxes follow the arrows while they keep the focus.
    // The ends do not wrap.
    case Qt::Key_Up: {
        const int row = lstSSP_->currentRow();
        if (row > 0) {
            lstSSP_->setCurrentRow(row - 1);
        }
        break;
    }
    case Qt::Key_Down: {
        const int row = lstSSP_->currentRow();
        // With no current row, -1 leads to row 0 if the list has entries; in an empty list -1 is
        // not below -1 and nothing moves.
        if (row < lstSSP_->count() - 1) {
            lstSSP_->setCurrentRow(row + 1);
        }
        break;
    }
    default:
        break;
    }
}

bool frmSSPEditor::ArrivesAt(QObject* watched) const
{
    // A key the focused control ignores travels on up to the window; the
    // preview acts where the key arrived and not again on its way up.
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const QWidget* focus = focusWidget();
    // For a key typed in edtDepth this is true at the box itself and false at the window, which is
    // its ancestor. With no focus widget the key counts as arrived wherever it is seen.
    return focus == nullptr || focus == widget || !widget->isAncestorOf(focus);
}

bool frmSSPEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == lstSSP_) {
        // The list never keeps the focus: typing belongs in the boxes. The
        // move waits until the list's own focus change has finished.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (lstSSP_->hasFocus()) {
                    edtDepth_->setFocus(Qt::OtherFocusReason);
                }
            },
            Qt::QueuedConnection);
        // The list would otherwise make its first entry current on a Tab.
        return true;
    }
    // The key is only looked at here, not taken, so it still goes on to the control and typing in
    // the boxes works as usual.
    if (event->type() == QEvent::KeyPress && ArrivesAt(watched)) {
        PreviewKey(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace varnok
