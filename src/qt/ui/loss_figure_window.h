#pragma once

#include "field/loss_grid.h"
#include "ui/file_name_dialog.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QCustomPlot;
class QCPColorMap;
class QCPTextElement;
class QDoubleSpinBox;
class QLabel;

namespace varnok {

class MessageSink;
class Model;

// The loss figure of the current field in a window of its own: the colour
// map with its colour bar, read again at each Refresh, saved as PNG or PDF.
// The colour range follows the field (the default of its lit cells) until
// one is given in the two boxes below the plot.
class LossFigureWindow final : public QWidget {
    Q_OBJECT
public:
    LossFigureWindow(const Model& model, std::function<std::string()> settingsPath, const FileNameDialog& dialog, MessageSink& messages);
    ~LossFigureWindow() override;

    QCustomPlot& Plot() { return *plot_; }
    QCPColorMap& Map() { return *map_; }

    // Reads the field again. Only while no run writes to it. Without the
    // memory for its cells the figure stays empty, and a message says so
    // once.
    void Refresh();

    // The colour range shown: given, or the field's default when automatic.
    void SetColourRange(const std::optional<LossRange>& range);

private:
    void RangeBoxesChanged();
    void ShowRangeInBoxes();

    const Model& model_;
    std::function<std::string()> settingsPath_;
    const FileNameDialog& dialog_;
    MessageSink& messages_;
    QCustomPlot* plot_;
    QCPColorMap* map_ = nullptr;
    QCPTextElement* title_ = nullptr;
    std::optional<LossRange> givenRange_;
    // The default of the field shown.
    LossRange automaticRange_;
    QCheckBox* automaticColours_;
    QDoubleSpinBox* lowLoss_;
    QDoubleSpinBox* highLoss_;
    QLabel* rangeProblem_;
    bool showingRange_ = false;
    // The last Refresh had no memory for the field's cells.
    bool lacksMemory_ = false;
};

} // namespace varnok
