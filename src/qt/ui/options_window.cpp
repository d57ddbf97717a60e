#include "ui/options_window.h"

#include "params/param_table.h"
#include "picture/overlays.h"
#include "platform/rounding.h"
#include "ui/param_binding.h"
#include "ui/qt_check_box.h"
#include "ui/qt_text_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstddef>

namespace varnok {

namespace {

constexpr int kHelpLeft = 192;
constexpr int kWindowWidth = 420;
constexpr double kRowHeight = 20;

// The rows stand in groups, each a run of the parameter table in its order:
// the numerics, then the sea floor below them. The main window's three boxes
// (Source depth, Brightness, Exponent) lie between the two runs and get no
// row here.
struct RowGroup {
    // The table's rows from First up to (not including) End.
    std::size_t First;
    std::size_t End;
    // The top of the group's first row.
    double Top;
};
constexpr std::size_t kSeaFloorFirst = IndexOf(ParamId::BottomDepth);
static_assert(IndexOf(ParamId::SourceDepth) == kOptionsParamCount && IndexOf(ParamId::Exponent) + 1 == kSeaFloorFirst,
    "the main window's three parameters lie between the two groups of rows");
// The sea floor's group starts below the first one and its Defaults button,
// under a title line.
constexpr int kSeaFloorTitleTop = 314;
constexpr double kSeaFloorTop = 338;
constexpr RowGroup kRowGroups[] = {{0, kOptionsParamCount, 10}, {kSeaFloorFirst, kParamCount, kSeaFloorTop}};
constexpr int kWindowHeight = static_cast<int>(kSeaFloorTop + (kParamCount - kSeaFloorFirst) * kRowHeight) + 8;

// A row's name label: a click on it shows the parameter's help.
class HelpLabel final : public QLabel {
public:
    HelpLabel(const QString& text, QWidget* parent)
        : QLabel(text, parent)
    {
    }
    void SetBinding(ControlEvents* events) { events_ = events; }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (events_ != nullptr) {
            events_->LabelClicked();
        }
        QLabel::mousePressEvent(event);
    }

private:
    ControlEvents* events_ = nullptr;
};

// A name or unit wider than its label is drawn narrower, down to three
// quarters of its width, and only if that is not enough cut short with an
// ellipsis; the row's tool tip and help keep the whole text.
void FitTextToWidth(QLabel* label)
{
    constexpr int kNarrowestStretch = 75;
    const int available = label->width();
    const QString text = label->text();
    QFont font = label->font();
    const int natural = QFontMetrics(font).horizontalAdvance(text);
    if (natural <= available) {
        return;
    }
    const int stretch = std::max(kNarrowestStretch, available * 100 / natural);
    font.setStretch(stretch);
    label->setFont(font);
    const QFontMetrics narrow(font);
    if (narrow.horizontalAdvance(text) > available) {
        label->setText(narrow.elidedText(text, Qt::ElideRight, available));
    }
}

// Row geometry is computed in fractions of a pixel; widgets take whole ones.
QRect RowRect(double left, double top, double width, double height)
{
    return QRect(RoundToInt32(left), RoundToInt32(top), RoundToInt32(width), RoundToInt32(height));
}

} // namespace

OptionsWindow::OptionsWindow(ParamTable& params, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , params_(params)
{
    setObjectName(QStringLiteral("frmOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setFixedSize(kWindowWidth, kWindowHeight);
    // The rows are laid out in fixed pixels for a small 8-point sans serif.
    QFont small = PictureFont();
    small.setBold(false);
    small.setStyleStrategy(QFont::PreferDefault);
    setFont(small);
    helpLabel_ = new QLabel(this);
    helpLabel_->setObjectName(QStringLiteral("lblHelp"));
    helpLabel_->setGeometry(kHelpLeft, 8, 225, 297);
    helpLabel_->setFrameStyle(QFrame::Box | QFrame::Plain);
    helpLabel_->setLineWidth(1);
    helpLabel_->setBackgroundRole(QPalette::Base);
    helpLabel_->setForegroundRole(QPalette::Text);
    helpLabel_->setAutoFillBackground(true);
    helpLabel_->setWordWrap(true);
    helpLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    defaultsButton_ = new QPushButton(QStringLiteral("Defaults"), this);
    defaultsButton_->setObjectName(QStringLiteral("cmdDefaults"));
    defaultsButton_->setGeometry(120, 280, 65, 25);
    connect(defaultsButton_, &QPushButton::clicked, this, [this] { params_.SetDefaults(); });
    CreateSeaFloorGroup();
}

void OptionsWindow::CreateSeaFloorGroup()
{
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("linSeaFloor"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(0, kSeaFloorTitleTop, kWindowWidth, 2);
    auto* title = new QLabel(QStringLiteral("Sea floor"), this);
    title->setObjectName(QStringLiteral("lblSeaFloor"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setGeometry(8, kSeaFloorTitleTop + 4, kHelpLeft - 8, 17);
    // The floor's points are edited in a window of their own; the button
    // stands beside the group's first row.
    bathymetryButton_ = new QPushButton(QStringLiteral("Bathymetry\u2026"), this);
    bathymetryButton_->setObjectName(QStringLiteral("cmdBathymetry"));
    bathymetryButton_->setGeometry(kHelpLeft, static_cast<int>(kSeaFloorTop), 90, 25);
    bathymetryButton_->setToolTip(QStringLiteral("Opens the bathymetry editor: the floor's depth along the range, point by point."));
    connect(bathymetryButton_, &QPushButton::clicked, this, &OptionsWindow::BathymetryRequested);
    auto* note = new QLabel(QStringLiteral("Without bathymetry points the floor is flat at Bottom depth; a Bottom depth of 0 means no floor."), this);
    note->setObjectName(QStringLiteral("lblBathymetryNote"));
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note->setGeometry(kHelpLeft, static_cast<int>(kSeaFloorTop) + 31, kWindowWidth - kHelpLeft - 3, 48);
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::EnsureLoaded()
{
    if (!rowsCreated_) {
        CreateRows();
        rowsCreated_ = true;
    }
}

void OptionsWindow::CreateRows()
{
    const double width = kHelpLeft - 3;
    for (const RowGroup& group : kRowGroups) {
        double y = group.Top;
        for (std::size_t i = group.First; i < group.End; ++i) {
            CreateControl(params_.All()[i], y, width, kRowHeight);
            y = y + kRowHeight;
        }
    }
}

void OptionsWindow::CreateControl(Param& param, double y, double width, double lineHeight)
{
    const QString suffix = QString::fromStdString(params_.Numbers().LocaleText(y));
    auto* label = new HelpLabel(QString::fromStdString(param.Name), this);
    label->setObjectName(QStringLiteral("Label") + suffix);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setToolTip(QString::fromStdString(param.Name));
    const double labelWidth = width * 0.5;
    label->setGeometry(RowRect(0, y + 2, labelWidth, lineHeight));
    FitTextToWidth(label);
    label->show();
    const double valueLeft = 0 + labelWidth + 3;
    if (!param.IsOnOff()) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Textbox") + suffix);
        auto box = std::make_unique<QtTextBox>(edit);
        rows_.push_back(std::make_unique<ParamBinding>(param, params_.Numbers(), *box, ParamBinding::ToolTip::None));
        edit->setAlignment(Qt::AlignCenter);
        const double editWidth = width * 0.3;
        edit->setGeometry(RowRect(valueLeft, y, editWidth, lineHeight));
        edit->show();
        textBoxes_.push_back(std::move(box));
        auto* unit = new QLabel(QString::fromStdString(param.Unit), this);
        unit->setObjectName(QStringLiteral("UnitLabel") + suffix);
        unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        unit->setGeometry(RowRect(valueLeft + editWidth + 3, y + 2, width * 0.15, lineHeight));
        FitTextToWidth(unit);
        unit->show();
    } else {
        auto* check = new QCheckBox(this);
        check->setObjectName(QStringLiteral("checkbox") + suffix);
        auto box = std::make_unique<QtCheckBox>(check);
        rows_.push_back(std::make_unique<ParamBinding>(param, params_.Numbers(), *box));
        check->setGeometry(RowRect(valueLeft, y, width * 0.1, lineHeight));
        check->show();
        checkBoxes_.push_back(std::move(box));
    }
    label->SetBinding(rows_.back().get());
    rows_.back()->SetOwner(this);
}

void OptionsWindow::Enable(bool state)
{
    EnsureLoaded();
    for (const auto& row : rows_) {
        row->Enable(state);
    }
    defaultsButton_->setEnabled(state);
    bathymetryButton_->setEnabled(state);
}

void OptionsWindow::TakeOverRows()
{
    for (const auto& row : rows_) {
        row->TakeOver();
    }
}

void OptionsWindow::Changed()
{
    emit OptionsChanged();
}

void OptionsWindow::SetHelpText(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    helpLabel_->setText(shown);
}

void OptionsWindow::showEvent(QShowEvent* event)
{
    EnsureLoaded();
    QWidget::showEvent(event);
}

void OptionsWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    hide();
}

} // namespace varnok
