#include "ui/options_window.h"

#include "params/param_table.h"
#include "picture/overlays.h"
#include "platform/rounding.h"
#include "ui/param_binding.h"
#include "ui/qt_check_box.h"
#include "ui/qt_text_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace varnok {

namespace {

constexpr int kHelpLeft = 192;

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
    setFixedSize(420, 310);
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
    double y = 10;
    const double width = kHelpLeft - 3;
    for (int i = 0; i < kOptionsParamCount; ++i) {
        CreateControl(params_.All()[static_cast<std::size_t>(i)], y, width, 20);
        y = y + 20;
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
