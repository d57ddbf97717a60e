/*
 * Lets the user edit the sea floor's points in a small tool window: pick one in the list, change
 * it through the two boxes, add, delete or clear, or replace them all from a file or the
 * clipboard. List rows and points share their indexes, so a change to the points is followed by
 * FillList, which also drops the pick. Add and Enter then pick the affected point again through
 * Edited. FloorChanged is emitted last, once points and list agree; a refused or empty operation
 * emits nothing.
 */
#include "ui/bathymetry_editor.h"

#include "engine/bathymetry_edit.h"
#include "files/bathymetry_file.h"
#include "params/param_table.h"
#include "platform/message_sink.h"
#include "ui/push_button.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <sstream>
#include <utility>

namespace varnok {

namespace {

// The profile editor's size and rows: the list, a line that sums the floor
// up, Import and Paste, the boxes, the commands.
constexpr int kClientWidth = 282;
constexpr int kClientHeight = 364;
// The rows are placed by hand, so a taller one pushes into the next: the list ends at 265, the
// summary runs from 268 to 285, Import and Paste from 290 to 311, the boxes from 312 to 331 and
// the commands from 336 to 361, within a height of 364.
constexpr int kListHeight = 265;
constexpr int kSummaryTop = 268;
constexpr int kSummaryHeight = 17;
constexpr int kImportTop = 290;
constexpr int kImportWidth = 137;
constexpr int kImportHeight = 21;
constexpr int kBoxTop = 312;
constexpr int kLabelWidth = 41;
constexpr int kLabelHeight = 17;
constexpr int kEditWidth = 65;
constexpr int kEditHeight = 19;
constexpr int kRangeLabelLeft = 4;
constexpr int kDepthLabelLeft = 139;
constexpr int kLabelToEdit = 4;
constexpr int kEditToUnit = 3;
constexpr int kUnitWidth = 14;
constexpr int kButtonTop = 336;
constexpr int kButtonWidth = 65;
constexpr int kButtonHeight = 25;
// Three commands spread over the window's width.
constexpr int kButtonStep = (kClientWidth - 2 - kButtonWidth) / 2;
constexpr int kListFontPoints = 9;
// Wide enough for ranges of 100 km with a decimal, so the colons line up.
constexpr int kRangeTextWidth = 8;
constexpr int kDepthTextWidth = 6;

} // namespace

std::vector<std::string> BathymetryImportFilters()
{
    const std::string bellhop = "*.bty";
    const std::string tables = "*.csv *.txt *.tsv *.dat";
    // The combined filter comes first, so that both kinds of file can be listed without switching
    // filters.
    return {
        "Bathymetry (" + bellhop + " " + tables + ")",
        "BELLHOP bathymetry (" + bellhop + ")",
        "Tables of range and depth (" + tables + ")",
        "All Files (*)",
    };
}

BathymetryEditor::BathymetryEditor(std::vector<BathymetryPoint>& points, const ParamTable& params, MessageSink& messages, FileNameDialog getFilename, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , points_(points)
    , params_(params)
    , messages_(messages)
    , getFilename_(std::move(getFilename))
    , clipboard_(SystemClipboardText)
{
    setObjectName(QStringLiteral("frmBathymetryEditor"));
    setWindowTitle(QStringLiteral("Bathymetry editor"));
    setFixedSize(kClientWidth, kClientHeight);

    pointList_ = new QListWidget(this);
    pointList_->setObjectName(QStringLiteral("lstBathymetry"));
    pointList_->setGeometry(0, 0, kClientWidth - 1, kListHeight);
    pointList_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tabbing into the list would make its first entry current, which picks
    // that point; only a click does.
    pointList_->setFocusPolicy(Qt::ClickFocus);
    // Padded columns line up only in a font of fixed pitch.
    QFont listFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    listFont.setPointSize(kListFontPoints);
    pointList_->setFont(listFont);
    summaryLabel_ = new QLabel(this);
    summaryLabel_->setObjectName(QStringLiteral("lblSummary"));
    summaryLabel_->setGeometry(kRangeLabelLeft, kSummaryTop, kClientWidth - 2 * kRangeLabelLeft, kSummaryHeight);

    importButton_ = MakeButton("cmdImport", "Import\u2026", 0, kImportTop, kImportWidth, kImportHeight);
    importButton_->setToolTip(QStringLiteral("Import a BELLHOP bathymetry (.bty) or a table of range and depth in metres"));
    pasteButton_ = MakeButton("cmdPaste", "Paste", kClientWidth - 1 - kImportWidth, kImportTop, kImportWidth, kImportHeight);
    pasteButton_->setToolTip(QStringLiteral("Paste rows of range and depth in metres copied from a spreadsheet"));

    MakeLabel("lblRange", "Range", kRangeLabelLeft, kLabelWidth, Qt::AlignRight);
    rangeEdit_ = MakeBox("edtRange", kRangeLabelLeft + kLabelWidth + kLabelToEdit);
    // QRect::right() is the last column inside the box, hence the + 1. The range box starts at 4 +
    // 41 + 4 = 49 and is 65 wide, so right() is 113 and the unit starts at 113 + 1 + 3 = 117.
    MakeLabel("lblRangeUnit", "m", rangeEdit_->geometry().right() + 1 + kEditToUnit, kUnitWidth, Qt::AlignLeft);
    MakeLabel("lblDepth", "Depth", kDepthLabelLeft, kLabelWidth, Qt::AlignRight);
    depthEdit_ = MakeBox("edtDepth", kDepthLabelLeft + kLabelWidth + kLabelToEdit);
    MakeLabel("lblDepthUnit", "m", depthEdit_->geometry().right() + 1 + kEditToUnit, kUnitWidth, Qt::AlignLeft);

    clearButton_ = MakeButton("cmdClear", "Clear", 0, kButtonTop, kButtonWidth, kButtonHeight);
    clearButton_->setToolTip(QStringLiteral("Removes every point: the floor is flat at Bottom depth again"));
    // The step is (282 - 2 - 65) / 2 = 107 in whole pixels, which puts the commands at 0, 107 and
    // 214; the last ends at 279, inside the window.
    deleteButton_ = MakeButton("cmdDelete", "Delete", kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    addButton_ = MakeButton("cmdAdd", "Add", 2 * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);

    // A selection made by the program is handled exactly like a click.
    connect(pointList_, &QListWidget::currentRowChanged, this, &BathymetryEditor::ListClicked);
    connect(addButton_, &QPushButton::clicked, this, &BathymetryEditor::AddClicked);
    connect(deleteButton_, &QPushButton::clicked, this, &BathymetryEditor::DeleteClicked);
    connect(clearButton_, &QPushButton::clicked, this, &BathymetryEditor::ClearClicked);
    connect(importButton_, &QPushButton::clicked, this, &BathymetryEditor::ImportClicked);
    connect(pasteButton_, &QPushButton::clicked, this, &BathymetryEditor::PasteClicked);
    // Return in either box changes the picked point; adding a new one takes the Add button.
    connect(rangeEdit_, &QLineEdit::returnPressed, this, &BathymetryEditor::EnterPressed);
    connect(depthEdit_, &QLineEdit::returnPressed, this, &BathymetryEditor::EnterPressed);
    FillList();
}

QLabel* BathymetryEditor::MakeLabel(const char* name, const char* caption, int x, int width, Qt::Alignment alignment)
{
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(x, kBoxTop, width, kLabelHeight);
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QLineEdit* BathymetryEditor::MakeBox(const char* name, int x)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(x, kBoxTop, kEditWidth, kEditHeight);
    edit->setAlignment(Qt::AlignCenter);
    return edit;
}

QPushButton* BathymetryEditor::MakeButton(const char* name, const char* caption, int x, int y, int width, int height)
{
    QPushButton* button = MakePushButton(this, name, caption);
    button->setGeometry(x, y, width, height);
    return button;
}

// Refilling drops the pick, so after the window is shown Delete and Enter do nothing until a row
// is picked.
void BathymetryEditor::showEvent(QShowEvent* event)
{
    // The points may have changed while the window was hidden.
    FillList();
    rangeEdit_->setFocus(Qt::OtherFocusReason);
    QWidget::showEvent(event);
}

void BathymetryEditor::SetControlsEnabled(bool state)
{
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* widget : {static_cast<QWidget*>(pointList_), static_cast<QWidget*>(rangeEdit_), static_cast<QWidget*>(depthEdit_), static_cast<QWidget*>(importButton_),
             static_cast<QWidget*>(pasteButton_), static_cast<QWidget*>(clearButton_), static_cast<QWidget*>(deleteButton_), static_cast<QWidget*>(addButton_)}) {
        widget->setEnabled(state);
    }
}

// Rebuilds the list and the summary from the points and leaves nothing picked. The boxes keep
// their text, since ListClicked doesn't run while the list's signals are blocked. A caller that
// wants a point picked must call Pick afterwards.
void BathymetryEditor::FillList()
{
    const NumberText& numbers = params_.Numbers();
    // The old index may name another point, or none, once the points have changed.
    picked_.reset();
    // Refilling moves the current row; that is no pick.
    const QSignalBlocker quiet(pointList_);
    pointList_->clear();
    for (const BathymetryPoint& point : points_) {
        pointList_->addItem(QString::fromStdString(numbers.NumberToText(point.Range, kRangeTextWidth) + " : " + numbers.NumberToText(point.Depth, kDepthTextWidth)));
    }
    if (points_.empty()) {
        summaryLabel_->setText(QStringLiteral("No points: the floor is flat at Bottom depth."));
    } else {
        const std::string count = points_.size() == 1 ? "1 point" : std::to_string(points_.size()) + " points";
        summaryLabel_->setText(QString::fromStdString(count + " of range : depth, in metres"));
    }
}

// Copies the current row's point into the boxes and remembers its index for Delete and Enter.
void BathymetryEditor::ListClicked()
{
    const int row = pointList_->currentRow();
    // The current row is -1 when the list has none, and the index must lie within the points
    // before it is used.
    if (row < 0 || static_cast<std::size_t>(row) >= points_.size()) {
        return;
    }
    const BathymetryPoint& point = points_[static_cast<std::size_t>(row)];
    const NumberText& numbers = params_.Numbers();
    rangeEdit_->setText(QString::fromStdString(numbers.NumberToText(point.Range)));
    depthEdit_->setText(QString::fromStdString(numbers.NumberToText(point.Depth)));
    picked_ = row;
}

// Moving the current row makes the list signal ListClicked, which fills the boxes and sets the
// pick. A row that is already current gives no signal, so this relies on FillList having rebuilt
// the list first. Without an index nothing is picked.
void BathymetryEditor::Pick(std::optional<int> index)
{
    if (index) {
        pointList_->setCurrentRow(*index);
    }
}

// Gives no value when the text isn't a number. The callers treat that differently: Add refuses the
// point, while Enter keeps the old coordinate.
std::optional<double> BathymetryEditor::BoxNumber(const QLineEdit* edit) const
{
    double value = 0;
    if (!params_.Numbers().TextToNumber(edit->text().toStdString(), value)) {
        return std::nullopt;
    }
    return value;
}

// Finishes an added or changed point. The list is refilled before picking, because FillList drops
// the pick, and the point is looked up by range because its index may have moved.
void BathymetryEditor::Edited(double range)
{
    FillList();
    Pick(BathymetryPointAtRange(points_, range));
    emit FloorChanged();
}

void BathymetryEditor::AddClicked()
{
    const std::optional<double> range = BoxNumber(rangeEdit_);
    const std::optional<double> depth = BoxNumber(depthEdit_);
    // A new point has no earlier coordinates to fall back on, so both boxes must hold a number.
    if (!range || !depth) {
        messages_.Show("Type the new point's range and depth in metres; the point was not added.");
        return;
    }
    // A refusal returns before Edited, so the list, the pick and the typed text stay for another
    // try.
    if (const Status added = AddBathymetryPoint(points_, {*range, *depth}); !added) {
        messages_.Show(added.Message());
        return;
    }
    Edited(*range);
}

void BathymetryEditor::DeleteClicked()
{
    // The pick is tested first because reading an empty optional is undefined. After a deletion
    // nothing is picked, so a second click on Delete doesn't remove the neighbouring point.
    if (!picked_ || !RemoveBathymetryPoint(points_, *picked_)) {
        return;
    }
    FillList();
    emit FloorChanged();
}

void BathymetryEditor::ClearClicked()
{
    // With no points the floor is flat already, so listeners aren't told of a change.
    if (points_.empty()) {
        return;
    }
    points_.clear();
    FillList();
    emit FloorChanged();
}

void BathymetryEditor::EnterPressed()
{
    if (!picked_) {
        return;
    }
    // A box that holds no number leaves that coordinate as it was.
    const BathymetryPointChange change{BoxNumber(rangeEdit_), BoxNumber(depthEdit_)};
    const int index = *picked_;
    // A point whose range stays stays where it was.
    if (const Status changed = ChangeBathymetryPoint(points_, index, change); !changed) {
        messages_.Show(changed.Message());
        return;
    }
    // The lookup needs the range the point has now. With 3000 typed that is 3000; with no number
    // in the range box it is read back from the point, which is still at the same index because
    // its range didn't change.
    Edited(change.Range.value_or(points_[static_cast<std::size_t>(index)].Range));
}

// Common end of Import and Paste. A successful read replaces the points as a whole rather than
// merging them; a failed one changes nothing and adds to the reader's message that the old points
// remain.
void BathymetryEditor::Replace(const Status& read, const Bathymetry& bathymetry)
{
    if (!read) {
        messages_.Show(read.Message() + " The bathymetry was kept.");
        return;
    }
    points_ = bathymetry.Points();
    FillList();
    emit FloorChanged();
}

void BathymetryEditor::ImportClicked()
{
    const std::string name = getFilename_(FileNameRequest{"open", "Select bathymetry to import", importFileName_, "bty", "BELLHOP bathymetry", BathymetryImportFilters()});
    // Without a name there is nothing to read, and the points and the remembered name stay as they
    // are.
    if (name.empty()) {
        return;
    }
    // Remembered before reading, so the next request offers this name even if the read fails.
    importFileName_ = name;
    // Reading goes into a separate object, so a file that fails halfway can't leave the editor's
    // points half replaced.
    Bathymetry bathymetry;
    const Status read = ReadBathymetryFile(name, messages_, bathymetry);
    Replace(read, bathymetry);
}

void BathymetryEditor::PasteClicked()
{
    std::istringstream in(clipboard_());
    Bathymetry bathymetry;
    // Clipboard text has no file name to tell its format by, so it is read as a table of range and
    // depth.
    const Status read = ReadBathymetry(in, BathymetryFormat::Table, "The clipboard", messages_, bathymetry);
    Replace(read, bathymetry);
}

} // namespace varnok
