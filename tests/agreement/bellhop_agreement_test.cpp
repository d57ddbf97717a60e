// The loss of scenes with a sea floor against what BELLHOP computed for the
// same scenes (tests/data/bellhop: its input files, its loss tables, and the
// same scenes as settings files of this program). Both are ray models, so
// what is compared is the intensity mean over a window of ranges along one
// depth, not single cells.
#include "engine/model.h"
#include "engine/run_preparation.h"
#include "engine/simulation.h"
#include "engine/worker_pool.h"
#include "files/settings_file.h"
#include "support/comma_cells.h"
#include "support/fake_run_host.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {
namespace {

const std::string kData = VARNOK_TEST_DATA_DIR "/bellhop/";

// A loss table as the renderer's --tl writes it and BELLHOP's tables here
// are: a header row of ranges (m), then per depth (m) the loss in dB, empty
// where no energy arrived.
struct LossTableFile {
    std::vector<double> Ranges;
    std::vector<double> Depths;
    // Intensities re 1 m, 0 where no energy arrived, row by row.
    std::vector<std::vector<double>> Intensities;
};

LossTableFile ReadTable(const std::string& path)
{
    LossTableFile table;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = SplitCells(line);
    for (std::size_t i = 1; i < header.size(); ++i) {
        table.Ranges.push_back(std::stod(header[i]));
    }
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = SplitCells(line);
        table.Depths.push_back(std::stod(fields.at(0)));
        std::vector<double>& row = table.Intensities.emplace_back();
        for (std::size_t i = 1; i < fields.size(); ++i) {
            row.push_back(fields[i].empty() ? 0.0 : std::pow(10.0, -std::stod(fields[i]) / 10));
        }
    }
    return table;
}

// The loss (dB) of the mean intensity over centre +- half metres of range,
// at the table's depth nearest to depth; none (NaN) where no energy arrived.
double WindowLoss(const LossTableFile& table, double depth, double centre, double half)
{
    std::size_t row = 0;
    for (std::size_t i = 1; i < table.Depths.size(); ++i) {
        if (std::abs(table.Depths[i] - depth) < std::abs(table.Depths[row] - depth)) {
            row = i;
        }
    }
    double sum = 0;
    int cells = 0;
    for (std::size_t i = 0; i < table.Ranges.size(); ++i) {
        if (std::abs(table.Ranges[i] - centre) <= half) {
            sum += table.Intensities[row][i];
            ++cells;
        }
    }
    return sum > 0 ? -10 * std::log10(sum / cells) : std::nan("");
}

// The run of a settings file on all the process's threads, as its loss
// table: every picture cell, at its range and depth.
LossTableFile RunSettingsFile(const std::string& name, const FieldSize& size)
{
    RecordingMessageSink messages;
    Model model(messages);
    model.StartUp('.');
    EXPECT_TRUE(LoadSettingsFile(kData + name, model.Params, model.BathymetryPoints, model.Profile, messages).IsOk());
    EXPECT_TRUE(messages.Messages.empty());
    FakeRunHost host(model.Run.BreakRequested);
    Simulation simulation(model, host);
    simulation.SetThreads(WorkerPool::AvailableThreads());
    EXPECT_TRUE(PrepareRun(model, size).IsOk());
    simulation.Simulate(size);
    const EngineSettings& s = model.Settings;
    LossTableFile table;
    for (int x = 0; x < model.Field.PictureMaxX; ++x) {
        table.Ranges.push_back(x / s.DistanceScale);
    }
    for (int y = 0; y < model.Field.PictureMaxY; ++y) {
        table.Depths.push_back(y / s.DepthScale);
        std::vector<double>& row = table.Intensities.emplace_back();
        for (int x = 0; x < model.Field.PictureMaxX; ++x) {
            row.push_back(model.Field.Intensity(x, y) / model.TLReference);
        }
    }
    return table;
}

struct Agreement {
    double Median = 0;
    double Worst = 0;
    std::string Rows;
};

// |ΔTL| of the window means at each centre where the water reaches the
// depth (below the floor there is nothing to compare).
Agreement Compare(const LossTableFile& ours, const LossTableFile& bellhop, double depth, const std::vector<double>& centres, double half, double (*floorDepth)(double))
{
    std::vector<double> differences;
    std::ostringstream rows;
    for (const double centre : centres) {
        if (!(depth < floorDepth(centre))) {
            continue;
        }
        const double a = WindowLoss(ours, depth, centre, half);
        const double b = WindowLoss(bellhop, depth, centre, half);
        rows << centre / 1000 << " km: " << a << " / " << b << " dB\n";
        differences.push_back(std::isnan(a) || std::isnan(b) ? 1e9 : std::abs(a - b));
    }
    std::sort(differences.begin(), differences.end());
    Agreement agreement;
    if (!differences.empty()) {
        agreement.Median = differences[differences.size() / 2];
        agreement.Worst = differences.back();
    }
    agreement.Rows = rows.str();
    return agreement;
}

std::vector<double> Every(double first, double step, double last)
{
    std::vector<double> values;
    for (double v = first; v <= last + step / 2; v += step) {
        values.push_back(v);
    }
    return values;
}

double Pekeris(double)
{
    return 100;
}
double Downslope(double range)
{
    return 100 + 300 * std::clamp(range / 10000, 0.0, 1.0);
}
double Munk(double)
{
    return 5000;
}

TEST(BellhopAgreement, LossAlongADepthAgreesWithBellhopsWithinTheTolerances)
{
    // Fields whose pictures have a cell for each of BELLHOP's receivers:
    // 1000 columns by the table's depths, 96 and 4 pixels of window frame
    // around them.
    const struct {
        const char* scene;
        FieldSize size;
        std::vector<double> depths;
        std::vector<double> centres;
        double half;
        double median;
        double worst;
        double (*floor)(double);
    } cases[] = {
        {"pekeris", FieldSize{1096, 104, 1000, 100}, {24, 50}, Every(1000, 1000, 10000), 250, 1.0, 3.0, Pekeris},
        {"downslope", FieldSize{1096, 204, 1000, 200}, {48, 200}, Every(1000, 1000, 10000), 250, 1.0, 3.0, Downslope},
        {"munk_floor", FieldSize{1096, 504, 1000, 500}, {1000}, Every(5000, 5000, 100000), 750, 1.5, 3.0, Munk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        const LossTableFile ours = RunSettingsFile(std::string(c.scene) + ".vnk", c.size);
        const LossTableFile bellhop = ReadTable(kData + c.scene + ".csv");
        for (const double depth : c.depths) {
            const Agreement agreement = Compare(ours, bellhop, depth, c.centres, c.half, c.floor);
            EXPECT_LE(agreement.Median, c.median) << depth << " m\n" << agreement.Rows;
            EXPECT_LE(agreement.Worst, c.worst) << depth << " m\n" << agreement.Rows;
            std::printf("%s at %g m: median %.2f dB, worst %.2f dB\n%s", c.scene, depth, agreement.Median, agreement.Worst, agreement.Rows.c_str());
        }
    }
}

// Thorp's absorption at 1 kHz adds what BELLHOP's adds, within 0.3 dB.
TEST(BellhopAgreement, AbsorptionChangesTheLossAsBellhopsDoes)
{
    const FieldSize size{1096, 504, 1000, 500};
    const LossTableFile without = RunSettingsFile("munk_floor.vnk", size);
    const LossTableFile with = RunSettingsFile("munk_floor_thorp.vnk", size);
    const LossTableFile bellhopWithout = ReadTable(kData + "munk_floor.csv");
    const LossTableFile bellhopWith = ReadTable(kData + "munk_floor_thorp.csv");
    for (const double centre : {25000.0, 50000.0, 100000.0}) {
        const double ours = WindowLoss(with, 1000, centre, 750) - WindowLoss(without, 1000, centre, 750);
        const double bellhop = WindowLoss(bellhopWith, 1000, centre, 750) - WindowLoss(bellhopWithout, 1000, centre, 750);
        EXPECT_NEAR(ours, bellhop, 0.3) << centre / 1000 << " km";
        std::printf("Thorp at 1 kHz, 1000 m, %g km: %.2f dB here, %.2f dB in BELLHOP\n", centre / 1000, ours, bellhop);
    }
}

} // namespace
} // namespace varnok
