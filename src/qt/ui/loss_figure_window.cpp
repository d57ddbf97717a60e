#include "ui/loss_figure_window.h"

#include "engine/model.h"
#include "field/loss_grid.h"
#include "figure/figure_axes.h"
#include "figure/figure_file.h"
#include "figure/loss_figure.h"
#include "params/message_sink.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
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
{
    setObjectName(QStringLiteral("lossFigureWindow"));
    setWindowTitle(QStringLiteral("Loss figure"));
    plot_->setObjectName(QStringLiteral("lossFigurePlot"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(plot_, 1);
    auto* row = new QHBoxLayout;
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
    const LossGrid grid = MakeLossGrid(model_.field, model_.settings, model_.TLReference);
    const LossFigureSettings settings{SettingsTitle(settingsPath_()), model_.settings.SourceDepth, std::nullopt};
    if (map_ == nullptr) {
        map_ = BuildLossFigure(*plot_, grid, settings);
        title_ = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    } else {
        UpdateLossFigure(*plot_, *map_, grid, settings);
        if (title_ != nullptr) {
            title_->setText(settings.Title);
        }
    }
    plot_->replot();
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
    const Status written = WriteFigureFile(*plot_, path, kFigureWidth, kFigureHeight, SettingsTitle(settingsPath_()));
    plot_->replot();
    if (!written) {
        messages_.Show(written.Message());
    }
}

} // namespace varnok
