#pragma once

#include "field/loss_slice.h"
#include "ui/file_name_dialog.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QCustomPlot;
class QCPGraph;
class QCPItemText;
class QCPItemTracer;
class QCPTextElement;
class QLabel;

namespace varnok {

class MessageSink;
class Model;

// A small window with the loss along one depth (against range) or along one
// range (against depth) of the current field, cell by cell. It keeps the
// depth or range in metres and reads the field again at each Refresh; a
// marker follows the cell the mouse is over, on the picture or on the plot.
class SliceWindow final : public QWidget {
    Q_OBJECT
public:
    SliceWindow(const Model& model, SliceAxis axis, double position, std::function<std::string()> settingsPath, const FileNameDialog& dialog, MessageSink& messages);
    ~SliceWindow() override;

    SliceAxis Axis() const { return axis_; }
    // The slice shown, as of the last Refresh; empty when its depth or range
    // lies outside the current picture.
    const LossSlice& Slice() const { return slice_; }
    QCustomPlot& Plot() { return *plot_; }
    QCPGraph& Curve() { return *curve_; }
    // "Range 30.2 km: 85.3 dB", what the marker stands on.
    QString Readout() const;

    // Reads the field again. Only while no run writes to it.
    void Refresh();
    // The mouse at picture pixel (x, y): the marker goes to that column (at a
    // depth) or row (at a range).
    void FollowPicturePoint(double x, double y);

private:
    void FollowCell(int index);
    void FollowPlotMouse(double pixelX, double pixelY);
    std::string BaseName() const;

    const Model& model_;
    SliceAxis axis_;
    double position_;
    std::function<std::string()> settingsPath_;
    const FileNameDialog& dialog_;
    MessageSink& messages_;
    LossSlice slice_;
    double maxRange_ = 0;
    int followed_ = -1;
    QCustomPlot* plot_;
    QCPTextElement* title_ = nullptr;
    QCPGraph* curve_ = nullptr;
    QCPItemTracer* marker_ = nullptr;
    QLabel* readout_;
};

} // namespace varnok
