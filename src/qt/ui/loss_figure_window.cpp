#include "ui/loss_figure_window.h"

#include "engine/model.h"
#include "field/loss_grid.h"
#include "figure/figure_axes.h"
#include "figure/figure_file.h"
#include "figure/loss_figure.h"
#include "params/message_sink.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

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
    , automaticRange_(new QCheckBox(QStringLiteral("Automatic colours"), this))
    , lowLoss_(new QDoubleSpinBox(this))
    , highLoss_(new QDoubleSpinBox(this))
{
    setObjectName(QStringLiteral("lossFigureWindow"));
    setWindowTitle(QStringLiteral("Loss figure"));
    plot_->setObjectName(QStringLiteral("lossFigurePlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(plot_, 1);
    auto* row = new QHBoxLayout;
    automaticRange_->setObjectName(QStringLiteral("automaticColours"));
    automaticRange_->setChecked(true);
    automaticRange_->setToolTip(QStringLiteral("Colours span the 2nd to 98th percentile of the lit cells, in 5 dB steps."));
    row->addWidget(automaticRange_);
    row->addWidget(new QLabel(QStringLiteral("from"), this));
    for (QDoubleSpinBox* box : {lowLoss_, highLoss_}) {
        box->setRange(-200, 500);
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
    connect(automaticRange_, &QCheckBox::toggled, this, [this](bool automatic) {
        if (automatic) {
            SetColourRange(std::nullopt);
        } else {
            RangeBoxesChanged();
        }
    });
    row->addStretch(1);
    const auto addButton = [&](const char* name, const char* caption, void (LossFigureWindow::*save)()) {
        auto* button = new QPushButton(QString::fromLatin1(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, save);
        row->addWidget(button);
    };
    addButton("savePng", "Save PNG...", &LossFigureWindow::SavePng);
    addButton("savePdf", "Save PDF...", &LossFigureWindow::SavePdf);
    layout->addLayout(row);
    resize(kWindowWidth, kWindowHeight);
    Refresh();
}

LossFigureWindow::~LossFigureWindow() = default;

void LossFigureWindow::Refresh()
{
    const LossGrid grid = MakeLossGrid(model_.Field, model_.Settings, model_.TLReference);
    const LossFigureSettings settings{SceneFigureTitle(settingsPath_(), model_.Settings), model_.Settings.SourceDepth, givenRange_};
    if (map_ == nullptr) {
        map_ = BuildLossFigure(*plot_, grid, settings);
        title_ = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    } else {
        UpdateLossFigure(*plot_, *map_, grid, settings);
        if (title_ != nullptr) {
            title_->setText(settings.Title);
        }
    }
    ShowRangeInBoxes();
    plot_->replot();
}

void LossFigureWindow::SetColourRange(const std::optional<LossRange>& range)
{
    givenRange_ = range;
    if (range) {
        map_->setDataRange(QCPRange(range->Low, range->High));
    } else {
        const LossGrid grid = MakeLossGrid(model_.Field, model_.Settings, model_.TLReference);
        const LossRange automatic = FigureLossRange(grid, std::nullopt);
        map_->setDataRange(QCPRange(automatic.Low, automatic.High));
    }
    ShowRangeInBoxes();
    plot_->replot();
}

// A range with its low end at or above its high end is not taken; the
// figure keeps the one it shows.
void LossFigureWindow::RangeBoxesChanged()
{
    if (showingRange_ || automaticRange_->isChecked() || !(lowLoss_->value() < highLoss_->value())) {
        return;
    }
    SetColourRange(LossRange{lowLoss_->value(), highLoss_->value()});
}

void LossFigureWindow::ShowRangeInBoxes()
{
    showingRange_ = true;
    const QCPRange shown = map_->dataRange();
    lowLoss_->setValue(shown.lower);
    highLoss_->setValue(shown.upper);
    automaticRange_->setChecked(!givenRange_.has_value());
    lowLoss_->setEnabled(givenRange_.has_value() || !automaticRange_->isChecked());
    highLoss_->setEnabled(lowLoss_->isEnabled());
    showingRange_ = false;
}

void LossFigureWindow::SavePng()
{
    Save("png", "PNG image");
}

void LossFigureWindow::SavePdf()
{
    Save("pdf", "PDF document");
}

void LossFigureWindow::Save(const std::string& extension, const std::string& description)
{
    const std::string path = dialog_(FileNameRequest{"save", "Select filename", "Varnok loss." + extension, extension, description});
    if (path.empty()) {
        return;
    }
    const Status written = WriteFigureFile(*plot_, path, kFigureWidth, kFigureHeight, SceneFigureTitle(settingsPath_(), model_.Settings));
    plot_->replot();
    if (!written) {
        messages_.Show(written.Message());
    }
}

} // namespace varnok
