#pragma once

#include "ui/file_name_dialog.h"

#include <QString>

#include <functional>
#include <ostream>
#include <string>

class QBoxLayout;
class QCPLayerable;
class QCustomPlot;
class QWidget;

namespace varnok {

class MessageSink;

enum class FigureSaveFormat { Png, Pdf, Csv };

// What a figure window saves, and how.
struct FigureSaveTarget {
    QCustomPlot* Plot = nullptr;
    // The name the dialog proposes, without its extension.
    std::function<std::string()> BaseName;
    // The title the figure is drawn with, also a PDF's Title.
    std::function<QString()> Title;
    // Something on the plot that follows the mouse and stays out of the
    // file; none when empty or when it gives null.
    std::function<QCPLayerable*()> HiddenInFile;
    // The plot's values as a CSV table ("slice table"), for a CSV button;
    // none when WriteTable is empty.
    std::string TableName;
    std::function<void(std::ostream& out)> WriteTable;
};

// Adds the buttons "Save PNG...", "Save PDF..." and, when the target has a
// table, "Save CSV..." (objects savePng, savePdf, saveCsv) to row; each
// saves as SaveFigureAs does. The window owns the buttons, and the target's
// plot and callbacks must live as long as it.
void AddFigureSaveButtons(QWidget& window, QBoxLayout& row, const FigureSaveTarget& target, const FileNameDialog& dialog, MessageSink& messages);

// Asks the dialog for a file name and writes the figure or its table
// there; nothing when the dialog is cancelled, a message when the writing
// failed.
void SaveFigureAs(const FigureSaveTarget& target, FigureSaveFormat format, const FileNameDialog& dialog, MessageSink& messages);

} // namespace varnok
