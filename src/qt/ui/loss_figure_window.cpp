#include "ui/loss_figure_window.h"

#include "engine/model.h"
#include "field/loss_grid.h"
#include "figure/figure_axes.h"
#include "figure/loss_figure.h"
#include "files/figure_request.h"
#include "platform/message_sink.h"
#include "ui/figure_save_buttons.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <new>
#include <string>

namespace varnok {

namespace {

constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 480;

} // namespace

LossFigureWindow::LossFigureWindow(const Model& model, std::function<std::string()> settingsPath, const FileNameDialog& dialog, MessageSink& messages)
    : model_(model)
    , settingsPath_(std::move(settingsPath))
    , dialog_(dialog)
    , messages_(messages)
    , plot_(new QCustomPlot(this))
    , automaticColours_(new QCheckBox(QStringLiteral("Automatic colours"), this))
    , lowLoss_(new QDoubleSpinBox(this))
    , highLoss_(new QDoubleSpinBox(this))
    , rangeProblem_(new QLabel(this))
{
    setObjectName(QStringLiteral("lossFigureWindow"));
    setWindowTitle(QStringLiteral("Loss figure"));
    plot_->setObjectName(QStringLiteral("lossFigurePlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(plot_, 1);
    auto* row = new QHBoxLayout;
    automaticColours_->setObjectName(QStringLiteral("automaticColours"));
    automaticColours_->setChecked(true);
    automaticColours_->setToolTip(QStringLiteral("Colours span the 2nd to 98th percentile of the lit cells, in 5 dB steps."));
    row->addWidget(automaticColours_);
    row->addWidget(new QLabel(QStringLiteral("from"), this));
    for (QDoubleSpinBox* box : {lowLoss_, highLoss_}) {
        // As --tl-range: ends within any loss a figure shows, a tenth of a
        // dB apart at the least (one decimal).
        box->setRange(kMinColourRangeLoss, kMaxColourRangeLoss);
        box->setSingleStep(5);
        box->setDecimals(1);
        box->setSuffix(QStringLiteral(" dB"));
        connect(box, &QDoubleSpinBox::valueChanged, this, &LossFigureWindow::RangeBoxesChanged);
    }
    lowLoss_->setObjectName(QStringLiteral("lowLoss"));
    highLoss_->setObjectName(QStringLiteral("highLoss"));
    row->addWidget(lowLoss_);
    row->addWidget(new QLabel(QStringLiteral("to"), this));
    row->addWidget(highLoss_);
    rangeProblem_->setObjectName(QStringLiteral("colourRangeProblem"));
    row->addWidget(rangeProblem_);
    connect(automaticColours_, &QCheckBox::toggled, this, [this](bool automatic) {
        if (automatic) {
            SetColourRange(std::nullopt);
        } else {
            RangeBoxesChanged();
        }
    });
    row->addStretch(1);
    FigureSaveTarget target;
    target.Plot = plot_;
    target.BaseName = [] { return std::string("Varnok loss"); };
    target.Title = [this] { return SceneFigureTitle(settingsPath_(), model_.Settings); };
    AddFigureSaveButtons(*this, *row, target, dialog_, messages_);
    layout->addLayout(row);
    resize(kWindowWidth, kWindowHeight);
    Refresh();
}

LossFigureWindow::~LossFigureWindow() = default;

void LossFigureWindow::Refresh()
{
    const QString title = SceneFigureTitle(settingsPath_(), model_.Settings);
    const double sourceDepth = model_.Settings.SourceDepth;
    // The floor of the settings as they are now, as the picture draws it.
    const SeaFloor floor = FloorOfSettings(model_.Settings, model_.BathymetryPoints);
    if (map_ == nullptr) {
        // Built without cells, so that the figure stands whatever the field's size.
        map_ = BuildLossFigure(*plot_, LossGrid{}, LossFigureSettings{title, sourceDepth, givenRange_});
        title_ = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    }
    try {
        const LossGrid grid = MakeLossGrid(model_.Field, model_.Settings, model_.TLReference);
        // Kept for the automatic colours, so that the field need not be read again.
        automaticRange_ = FigureLossRange(grid, std::nullopt);
        UpdateLossFigure(*plot_, *map_, grid, LossFigureSettings{title, sourceDepth, givenRange_.value_or(automaticRange_)}, floor);
        lacksMemory_ = false;
    } catch (const std::bad_alloc&) {
        UpdateLossFigure(*plot_, *map_, LossGrid{}, LossFigureSettings{title, sourceDepth, givenRange_});
        // Once, not at every redraw of the run.
        if (!lacksMemory_) {
            messages_.Show("There is not enough memory for the loss figure of " + std::to_string(model_.Field.PictureMaxX + 1) + " x "
                + std::to_string(model_.Field.PictureMaxY + 1) + " cells; it stays empty until a smaller picture is computed.");
        }
        lacksMemory_ = true;
    }
    if (title_ != nullptr) {
        title_->setText(title);
    }
    ShowRangeInBoxes();
    plot_->replot();
}

void LossFigureWindow::SetColourRange(const std::optional<LossRange>& range)
{
    givenRange_ = range;
    const LossRange shown = range.value_or(automaticRange_);
    map_->setDataRange(QCPRange(shown.Low, shown.High));
    ShowRangeInBoxes();
    plot_->replot();
}

// A range the renderer's --tl-range would refuse is not taken either (the
// label beside the boxes says why); the figure keeps the one it shows.
void LossFigureWindow::RangeBoxesChanged()
{
    if (showingRange_ || automaticColours_->isChecked()) {
        return;
    }
    const LossRange range{lowLoss_->value(), highLoss_->value()};
    const Status usable = CheckColourRange(range);
    // The boxes hold no end beyond the bounds: only the order and the gap are left to refuse.
    rangeProblem_->setText(usable ? QString() : QStringLiteral("Not shown: the low end must be %1 dB or more below the high end").arg(kMinColourRangeSpan));
    if (usable) {
        SetColourRange(range);
    }
}

void LossFigureWindow::ShowRangeInBoxes()
{
    showingRange_ = true;
    const QCPRange shown = map_->dataRange();
    lowLoss_->setValue(shown.lower);
    highLoss_->setValue(shown.upper);
    automaticColours_->setChecked(!givenRange_.has_value());
    lowLoss_->setEnabled(givenRange_.has_value() || !automaticColours_->isChecked());
    highLoss_->setEnabled(lowLoss_->isEnabled());
    showingRange_ = false;
}

} // namespace varnok
