/*
 * Opens slice and loss figure windows from the picture's context menu and keeps the visible ones
 * current. A right-click becomes a picture pixel, which is checked against the shape of the loss
 * grid and turned into the depth or range of a new slice. Visibility decides what counts as open:
 * hidden slices stay in the list until the next slice is opened, while the one loss figure is kept
 * and shown again.
 */
#include "ui/figure_windows.h"

#include "engine/model.h"
#include "field/loss_grid.h"
#include "platform/message_sink.h"
#include "platform/rounding.h"
#include "ui/loss_figure_window.h"
#include "ui/picture_box.h"
#include "ui/slice_window.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <string>

namespace varnok {

FigureWindows::FigureWindows(const Model& model, PictureBox& picture, std::function<std::string()> settingsPath, FileNameDialog saveDialog, MessageSink& messages)
    : model_(model)
    , picture_(picture)
    , settingsPath_(std::move(settingsPath))
    , saveDialog_(std::move(saveDialog))
    , messages_(messages)
    , menuPresenter_([](QMenu& menu, const QPoint& globalPosition) { return menu.exec(globalPosition); })
{
    // The widget emits customContextMenuRequested only under this policy.
    picture_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&picture_, &QWidget::customContextMenuRequested, this, &FigureWindows::ShowMenu);
    connect(&picture_, &PictureBox::MouseMoved, this, &FigureWindows::PictureMouseMoved);
}

// Defined here, where the window classes are complete, because the unique_ptr members need that to
// delete them.
FigureWindows::~FigureWindows() = default;

void FigureWindows::ShowMenu(const QPoint& position)
{
    // The position is in widget coordinates, so the corner of the contents is taken off to get a
    // picture pixel. With the contents at (2, 2), a click at (12, 7) is pixel (10, 5).
    const QPointF inner = QPointF(position - picture_.contentsRect().topLeft());
    const LossGrid shape = LossGridShape(model_.Field.PictureMaxX + 1, model_.Field.PictureMaxY + 1, model_.Settings);
    const int column = RoundToInt32(inner.x());
    const int row = RoundToInt32(inner.y());
    const bool onPicture = column >= 0 && row >= 0 && column < shape.Columns && row < shape.Rows;

    QMenu menu(&picture_);
    QAction* alongDepth = menu.addAction(QStringLiteral("Loss along this depth"));
    QAction* alongRange = menu.addAction(QStringLiteral("Loss along this range"));
    menu.addSeparator();
    QAction* figure = menu.addAction(QStringLiteral("Loss figure"));
    alongDepth->setEnabled(onPicture);
    alongRange->setEnabled(onPicture);
    // A menu dismissed without a choice gives null, which matches none of the actions below. The
    // menu is still alive during the comparisons.
    QAction* chosen = menuPresenter_(menu, picture_.mapToGlobal(position));
    if (chosen == alongDepth) {
        OpenSlice(SliceAxis::AtDepth, inner.x(), inner.y());
    } else if (chosen == alongRange) {
        OpenSlice(SliceAxis::AtRange, inner.x(), inner.y());
    } else if (chosen == figure) {
        OpenLossFigure();
    }
}

SliceWindow* FigureWindows::OpenSlice(SliceAxis axis, double x, double y)
{
    const LossGrid shape = LossGridShape(model_.Field.PictureMaxX + 1, model_.Field.PictureMaxY + 1, model_.Settings);
    const int column = RoundToInt32(x);
    const int row = RoundToInt32(y);
    // Tested here as well as in ShowMenu, since this method is public and can be called without
    // the menu.
    if (column < 0 || row < 0 || column >= shape.Columns || row >= shape.Rows) {
        return nullptr;
    }
    // Hidden windows go before the count, so twelve held with one hidden leave eleven and another
    // may open. Pointers to the dropped windows are invalid from here on.
    DropClosed();
    if (slices_.size() >= kMaxSliceWindows) {
        messages_.Show("There are already " + std::to_string(kMaxSliceWindows) + " slice windows open; close one to open another.");
        return nullptr;
    }
    // The slice keeps its place in metres: the depth of the row, the range of the column.
    const double position = PositionOfIndex(shape, axis, axis == SliceAxis::AtDepth ? row : column);
    slices_.push_back(std::make_unique<SliceWindow>(model_, axis, position, settingsPath_, saveDialog_, messages_));
    SliceWindow* window = slices_.back().get();
    window->FollowPicturePoint(x, y);
    window->show();
    window->raise();
    return window;
}

LossFigureWindow* FigureWindows::OpenLossFigure()
{
    if (!figure_) {
        figure_ = std::make_unique<LossFigureWindow>(model_, settingsPath_, saveDialog_, messages_);
    } else {
        // Refresh passes over a hidden figure, so one that is reopened has to read the field here.
        figure_->Refresh();
    }
    figure_->show();
    figure_->raise();
    return figure_.get();
}

void FigureWindows::DropClosed()
{
    std::erase_if(slices_, [](const std::unique_ptr<SliceWindow>& window) { return !window->isVisible(); });
}

std::vector<SliceWindow*> FigureWindows::SliceWindows() const
{
    std::vector<SliceWindow*> open;
    for (const auto& window : slices_) {
        if (window->isVisible()) {
            open.push_back(window.get());
        }
    }
    return open;
}

void FigureWindows::Refresh()
{
    for (const auto& window : slices_) {
        if (window->isVisible()) {
            window->Refresh();
        }
    }
    if (figure_ && figure_->isVisible()) {
        figure_->Refresh();
    }
}

void FigureWindows::HideAll()
{
    // The windows are only hidden, so pointers handed out earlier stay valid.
    for (const auto& window : slices_) {
        window->hide();
    }
    if (figure_) {
        figure_->hide();
    }
}

void FigureWindows::PictureMouseMoved(double x, double y)
{
    // Only slice windows are given the mouse point; the loss figure is not.
    for (const auto& window : slices_) {
        if (window->isVisible()) {
            window->FollowPicturePoint(x, y);
        }
    }
}

} // namespace varnok
