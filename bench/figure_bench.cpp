#include "engine/headless_run_host.h"
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "field/loss_grid.h"
#include "field/loss_slice.h"
#include "figure/figure_file.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"
#include "files/settings_file.h"
#include "picture/main_window_layout.h"
#include "platform/stream_message_sink.h"
#include "ui/loss_figure_window.h"
#include "ui/slice_window.h"

#include <qcustomplot.h>

#include <QApplication>

#include <iostream>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace varnok {
namespace {

// The deep-ocean example computed once at the default window size (a
// 592 x 557 picture); the figures are drawn from it.
const Model& DeepOcean()
{
    static StreamMessageSink messages(std::cerr);
    static std::unique_ptr<Model> model;
    if (!model) {
        model = std::make_unique<Model>(messages);
        model->StartUp('.');
        if (!LoadSettingsFile(std::string(VARNOK_EXAMPLES_DIR) + "/deep-ocean-munk.vnk", model->Params, model->BathymetryPoints, model->Profile, messages) || !PrepareRun(*model)) {
            std::cerr << "the deep-ocean example could not be loaded\n";
            return *model;
        }
        HeadlessRunHost host(model->Run.BreakRequested);
        Simulation(*model, host).Simulate(FieldSizeForClient(688, 561));
    }
    return *model;
}

// From the field to the bytes of the file: the loss of every cell, the plot
// built and drawn at the format's default size (a PNG of 1200 x 700, a PDF
// page of 160 x 100 mm), encoded.
void LossFigure(benchmark::State& state, FigureFormat format)
{
    const Model& model = DeepOcean();
    for (auto _ : state) {
        const LossGrid grid = MakeLossGrid(model.Field, model.Settings, model.TLReference);
        QCustomPlot plot;
        BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("deep-ocean-munk \u2014 incoherent"), model.Settings.SourceDepth, std::nullopt});
        benchmark::DoNotOptimize(FigureBytes(plot, format, kFigureWidth, kFigureHeight, QStringLiteral("deep-ocean-munk \u2014 incoherent")).size());
    }
}
BENCHMARK_CAPTURE(LossFigure, png, FigureFormat::Png)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LossFigure, pdf, FigureFormat::Pdf)->Unit(benchmark::kMillisecond);

// The largest page, A0: its map is the same image of a pixel a cell.
void LossFigurePdfAtTheLargestPage(benchmark::State& state)
{
    const Model& model = DeepOcean();
    const LossGrid grid = MakeLossGrid(model.Field, model.Settings, model.TLReference);
    QCustomPlot plot;
    BuildLossFigure(plot, grid, LossFigureSettings{QStringLiteral("deep-ocean-munk \u2014 incoherent"), model.Settings.SourceDepth, std::nullopt});
    for (auto _ : state) {
        benchmark::DoNotOptimize(FigureBytes(plot, FigureFormat::Pdf, kMaxPdfPageSidePoints, 2384, QString()).size());
    }
}
BENCHMARK(LossFigurePdfAtTheLargestPage)->Unit(benchmark::kMillisecond);

// The default colour range of a field of 4000 x 4000 cells, read in place.
void ColourRangeOfALargeField(benchmark::State& state)
{
    LossGrid grid;
    grid.Columns = 4000;
    grid.Rows = 4000;
    grid.Loss.resize(static_cast<std::size_t>(grid.Columns) * static_cast<std::size_t>(grid.Rows));
    for (std::size_t i = 0; i < grid.Loss.size(); ++i) {
        grid.Loss[i] = 40 + static_cast<double>((i * 2654435761u) % 100000) / 1000;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DefaultLossRange(grid));
    }
}
BENCHMARK(ColourRangeOfALargeField)->Unit(benchmark::kMillisecond);

void LossGridOnly(benchmark::State& state)
{
    const Model& model = DeepOcean();
    for (auto _ : state) {
        benchmark::DoNotOptimize(MakeLossGrid(model.Field, model.Settings, model.TLReference).Loss.data());
    }
}
BENCHMARK(LossGridOnly)->Unit(benchmark::kMillisecond);

// Three slices at a depth, as --slice-figure draws them, and as many as it takes.
void SliceFigurePng(benchmark::State& state)
{
    const Model& model = DeepOcean();
    for (auto _ : state) {
        std::vector<LossSlice> slices;
        for (int slice = 0; slice < state.range(0); ++slice) {
            slices.push_back(SliceAt(model.Field, model.Settings, model.TLReference, SliceAxis::AtDepth, 30 + 40 * slice));
        }
        QCustomPlot plot;
        BuildSliceFigure(plot, slices, 59100, QStringLiteral("deep-ocean-munk \u2014 incoherent"));
        benchmark::DoNotOptimize(FigureBytes(plot, FigureFormat::Png, kFigureWidth, kFigureHeight, QString()).size());
    }
}
BENCHMARK(SliceFigurePng)->Arg(3)->Arg(kMaxSlicesPerFigure)->Unit(benchmark::kMillisecond);

// What an open window costs at each redraw of a run: reading the field
// again and replotting at the window's size.
void LossFigureWindowRefresh(benchmark::State& state)
{
    const Model& model = DeepOcean();
    StreamMessageSink messages(std::cerr);
    const FileNameDialog noDialog = [](const FileNameRequest&) { return std::string(); };
    LossFigureWindow window(
        model, [] { return std::string("deep-ocean-munk.vnk"); }, noDialog, messages);
    for (auto _ : state) {
        window.Refresh();
    }
}
BENCHMARK(LossFigureWindowRefresh)->Unit(benchmark::kMillisecond);

void SliceWindowRefresh(benchmark::State& state)
{
    const Model& model = DeepOcean();
    StreamMessageSink messages(std::cerr);
    const FileNameDialog noDialog = [](const FileNameRequest&) { return std::string(); };
    SliceWindow window(
        model, SliceAxis::AtDepth, 1000, [] { return std::string("deep-ocean-munk.vnk"); }, noDialog, messages);
    for (auto _ : state) {
        window.Refresh();
    }
}
BENCHMARK(SliceWindowRefresh)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace varnok

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
