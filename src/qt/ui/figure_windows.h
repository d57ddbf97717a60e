#pragma once

#include "field/loss_slice.h"
#include "ui/file_name_dialog.h"

#include <QObject>
#include <QPoint>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace varnok {

class LossFigureWindow;
class MessageSink;
class Model;
class PictureBox;
class SliceWindow;

// The plot windows opened from the picture: a right-click offers "Loss along
// this depth", "Loss along this range" and "Loss figure". Each opens a
// window of its own, which Refresh keeps up with the field and which
// follows the mouse over the picture.
class FigureWindows final : public QObject {
    Q_OBJECT
public:
    // Shows the menu at a global position and returns the action chosen, or
    // null; tests choose without a popup.
    using MenuPresenter = std::function<QAction*(QMenu& menu, const QPoint& globalPosition)>;

    // settingsPath gives the settings file loaded last, "" for none.
    FigureWindows(const Model& model, PictureBox& picture, std::function<std::string()> settingsPath, FileNameDialog saveDialog, MessageSink& messages);
    ~FigureWindows() override;

    void SetMenuPresenter(MenuPresenter presenter) { menuPresenter_ = std::move(presenter); }
    void SetSaveDialog(FileNameDialog dialog) { saveDialog_ = std::move(dialog); }

    // Reads the field again into every open window. Only while no run
    // writes to the field: at a redraw, or when idle.
    void Refresh();

    // Hides every window, as the program ends.
    void HideAll();

    // The most slice windows open at once: each holds a plot that follows
    // every redraw of a run, and more than a screenful cannot be watched.
    static constexpr std::size_t kMaxSliceWindows = 12;

    // Opens a window for the slice through picture pixel (x, y); null when
    // the point lies outside the picture, or when kMaxSliceWindows are open
    // (a message says to close one).
    SliceWindow* OpenSlice(SliceAxis axis, double x, double y);
    LossFigureWindow* OpenLossFigure();

    // The windows open now (shown), oldest first.
    std::vector<SliceWindow*> SliceWindows() const;
    LossFigureWindow* FigureWindow() const { return figure_.get(); }

private:
    void ShowMenu(const QPoint& position);
    void PictureMouseMoved(double x, double y);
    void DropClosed();

    const Model& model_;
    PictureBox& picture_;
    std::function<std::string()> settingsPath_;
    FileNameDialog saveDialog_;
    MessageSink& messages_;
    MenuPresenter menuPresenter_;
    std::vector<std::unique_ptr<SliceWindow>> slices_;
    std::unique_ptr<LossFigureWindow> figure_;
};

} // namespace varnok
