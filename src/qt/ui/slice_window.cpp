/*
 * Shows the loss along one line through the field as a curve, with a marker and a line of text for
 * the cell under the mouse. Refresh takes a new slice from the model, building the figure the
 * first time and updating it afterwards. Mouse moves on the picture and on the plot both become a
 * cell index for FollowCell, which reads the slice and not the field. That index is remembered, so
 * Refresh can set the marker on the same cell again with its new loss.
 */
#include "ui/slice_window.h"

#include "engine/model.h"
#include "field/loss_grid.h"
#include "figure/figure_axes.h"
#include "figure/slice_figure.h"
#include "platform/message_sink.h"
#include "platform/rounding.h"
#include "platform/shortest_number.h"
#include "ui/figure_save_buttons.h"

#include <qcustomplot.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace varnok {

namespace {

constexpr int kWindowWidth = 560;
constexpr int kWindowHeight = 360;

} // namespace

SliceWindow::SliceWindow(const Model& model, SliceAxis axis, double position, std::function<std::string()> settingsPath, const FileNameDialog& dialog, MessageSink& messages)
    : model_(model)
    , axis_(axis)
    , position_(position)
    , settingsPath_(std::move(settingsPath))
    , dialog_(dialog)
    , messages_(messages)
    , plot_(new QCustomPlot(this))
    , readout_(new QLabel(this))
{
    setObjectName(QStringLiteral("sliceWindow"));
    plot_->setObjectName(QStringLiteral("slicePlot"));
    readout_->setObjectName(QStringLiteral("sliceReadout"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(plot_, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(readout_, 1);
    FigureSaveTarget target;
    target.Plot = plot_;
    // These functions read the members when called, so they find the marker, which is still null
    // here, and the slice of the latest Refresh.
    target.BaseName = [this] { return BaseName(); };
    target.Title = [this] { return SceneFigureTitle(settingsPath_(), model_.Settings); };
    // The file shows the slice, not where the mouse was.
    target.HiddenInFile = [this] { return marker_; };
    target.TableName = "slice table";
    target.WriteTable = [this](std::ostream& out) { WriteSliceTable(out, {slice_}); };
    AddFigureSaveButtons(*this, *row, target, dialog_, messages_);
    layout->addLayout(row);
    resize(kWindowWidth, kWindowHeight);

    // Builds the curve. The marker is still null at this point, so Refresh leaves out FollowCell,
    // which would use it.
    Refresh();
    marker_ = new QCPItemTracer(plot_);
    marker_->setStyle(QCPItemTracer::tsCircle);
    marker_->setSize(9);
    marker_->setPen(QPen(Qt::black, 1.5));
    marker_->setBrush(QColor(255, 255, 255, 160));
    marker_->position->setAxes(plot_->xAxis, plot_->yAxis);
    marker_->setVisible(false);
    connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { FollowPlotMouse(event->position().x(), event->position().y()); });
}

SliceWindow::~SliceWindow() = default;

void SliceWindow::Refresh()
{
    const Field& field = model_.Field;
    const LossGrid shape = LossGridShape(field.PictureMaxX + 1, field.PictureMaxY + 1, model_.Settings);
    // Looked up anew each time, because the cell that a position in metres falls in depends on the
    // picture size and the settings.
    const auto index = IndexOfPosition(shape, axis_, position_);
    maxRange_ = shape.IsEmpty() ? 0 : shape.MaxRange();
    if (index) {
        slice_ = SliceAt(field, model_.Settings, model_.TLReference, axis_, *index);
    } else {
        // The empty slice still carries its axis and position, which the window title and the file
        // name are made from.
        slice_ = LossSlice{};
        slice_.Axis = axis_;
        slice_.Position = position_;
    }
    const QString title = SceneFigureTitle(settingsPath_(), model_.Settings);
    // The floor of the settings as they are now, as the picture draws it.
    const SeaFloor floor = FloorOfSettings(model_.Settings, model_.BathymetryPoints);
    if (curve_ == nullptr) {
        curve_ = BuildSliceFigure(*plot_, {slice_}, maxRange_, title, floor).front();
        // The cast gives null if the top left element is not a text; later title updates are then
        // left out.
        title_ = qobject_cast<QCPTextElement*>(plot_->plotLayout()->element(0, 0));
    } else {
        UpdateSliceFigure({curve_}, {slice_}, maxRange_, floor);
        if (title_ != nullptr) {
            title_->setText(title);
        }
    }
    const QString name = SliceName(slice_, maxRange_);
    // Only the first letter is lowered to follow the prefix; capitals further on, as in units,
    // stay.
    setWindowTitle(QStringLiteral("Loss along ") + name.left(1).toLower() + name.mid(1));
    // FollowCell leaves the readout alone while the slice is empty, so this text survives the call
    // below.
    if (!index) {
        readout_->setText(name + QStringLiteral(" lies outside the picture"));
    }
    if (marker_ != nullptr) {
        FollowCell(followed_);
    }
    plot_->replot();
}

void SliceWindow::FollowPicturePoint(double x, double y)
{
    FollowCell(RoundToInt32(axis_ == SliceAxis::AtDepth ? x : y));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

void SliceWindow::FollowPlotMouse(double pixelX, double pixelY)
{
    if (slice_.Along.empty()) {
        return;
    }
    const bool atDepth = axis_ == SliceAxis::AtDepth;
    // Range runs across the plot and depth runs down it, so the key comes from the x pixel for a
    // slice at a depth and from the y pixel otherwise.
    const double key = curve_->keyAxis()->pixelToCoord(atDepth ? pixelX : pixelY);
    // The range axis counts in the unit chosen for maxRange_. With 1000 metres per unit, 30.2
    // becomes 30200 m, and a distance scale of 0.01 then gives cell 302.
    const double metres = atDepth ? key * RangeUnitFor(maxRange_).MetresPerUnit : key;
    FollowCell(RoundToInt32(metres * (atDepth ? model_.Settings.DistanceScale : model_.Settings.DepthScale)));
    plot_->replot(QCustomPlot::rpQueuedReplot);
}

// Does not draw; the callers replot afterwards. The index is stored even when it lies outside the
// slice, so the marker can appear once a later Refresh brings a longer one.
void SliceWindow::FollowCell(int index)
{
    followed_ = index;
    if (index < 0 || index >= static_cast<int>(slice_.Along.size())) {
        marker_->setVisible(false);
        if (!slice_.Along.empty()) {
            readout_->clear();
        }
        return;
    }
    const auto at = static_cast<std::size_t>(index);
    const bool atDepth = axis_ == SliceAxis::AtDepth;
    const RangeUnit unit = RangeUnitFor(maxRange_);
    const double key = atDepth ? slice_.Along[at] / unit.MetresPerUnit : slice_.Along[at];
    const double loss = slice_.Loss[at];
    const QLocale locale = QLocale::system();
    const QString where = atDepth ? QStringLiteral("Range %1 %2").arg(locale.toString(key, 'g', 6), unit.Name) : QStringLiteral("Depth %1 m").arg(locale.toString(key, 'g', 6));
    if (std::isfinite(loss)) {
        // The axes swap with the kind of slice: range across and loss down at a depth, loss across
        // and depth down at a range.
        marker_->position->setCoords(atDepth ? key : loss, atDepth ? loss : key);
        marker_->setVisible(true);
        readout_->setText(where + QStringLiteral(": ") + locale.toString(loss, 'f', 1) + QStringLiteral(" dB"));
    } else {
        marker_->setVisible(false);
        readout_->setText(where + QStringLiteral(": no energy"));
    }
}

QString SliceWindow::Readout() const
{
    return readout_->text();
}

std::string SliceWindow::BaseName() const
{
    // A slice at depth 50 gives "Varnok loss at depth 50 m".
    const bool atDepth = axis_ == SliceAxis::AtDepth;
    return std::string("Varnok loss at ") + (atDepth ? "depth " : "range ") + ShortestNumberText(slice_.Position) + " m";
}

} // namespace varnok
