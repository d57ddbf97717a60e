#pragma once

#include "ui/file_name_dialog.h"

#include <QWidget>

#include <functional>
#include <string>

class QCustomPlot;
class QCPColorMap;
class QCPTextElement;

namespace varnok {

class MessageSink;
class Model;

// The loss figure of the current field in a window of its own: the colour
// map with its colour bar, read again at each Refresh, saved as PNG or PDF.
class LossFigureWindow final : public QWidget {
    Q_OBJECT
public:
    LossFigureWindow(const Model& model, std::function<std::string()> settingsPath, const FileNameDialog& dialog, MessageSink& messages);
    ~LossFigureWindow() override;

    QCustomPlot& Plot() { return *plot_; }
    QCPColorMap& Map() { return *map_; }

    // Reads the field again. Only while no run writes to it.
    void Refresh();

    void SavePng();
    void SavePdf();

private:
    void Save(const std::string& extension, const std::string& description);

    const Model& model_;
    std::function<std::string()> settingsPath_;
    const FileNameDialog& dialog_;
    MessageSink& messages_;
    QCustomPlot* plot_;
    QCPColorMap* map_ = nullptr;
    QCPTextElement* title_ = nullptr;
};

} // namespace varnok
