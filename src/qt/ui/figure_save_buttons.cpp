/*
 * Puts the save buttons on a figure window and carries out their clicks. SaveFigureAs builds a
 * proposed name from the target and the format, lets the dialog settle the path, and passes it to
 * the table writer for CSV or the figure writer for PNG and PDF. Both writers return a Status, and
 * only a failed one reaches the message sink.
 */
#include "ui/figure_save_buttons.h"

#include "figure/figure_file.h"
#include "files/output_file.h"
#include "platform/message_sink.h"

#include <qcustomplot.h>

#include <QBoxLayout>
#include <QPushButton>
#include <QWidget>

namespace varnok {

namespace {

struct FormatText {
    const char* ObjectName;
    const char* Caption;
    const char* Extension;
    const char* Description;
};

FormatText TextOf(FigureSaveFormat format)
{
    // With no default label, a compiler can warn about a format that was left out. CSV breaks out
    // to the last return, so every path gives a value.
    switch (format) {
    case FigureSaveFormat::Png:
        return {"savePng", "Save PNG...", "png", "PNG image"};
    case FigureSaveFormat::Pdf:
        return {"savePdf", "Save PDF...", "pdf", "PDF document"};
    case FigureSaveFormat::Csv:
        break;
    }
    return {"saveCsv", "Save CSV...", "csv", "CSV table"};
}

Status WriteTable(const FigureSaveTarget& target, const std::string& path)
{
    const Status written = WriteOutputFile(path, target.WriteTable);
    if (!written) {
        return Status::Error("Could not write the " + target.TableName + " " + path + ": " + written.Message() + ". Nothing was written.");
    }
    return written;
}

Status WriteFigure(const FigureSaveTarget& target, const std::string& path)
{
    QCPLayerable* hidden = target.HiddenInFile ? target.HiddenInFile() : nullptr;
    // The old visibility is put back after the writing, whether or not it succeeded, so an item
    // that was already hidden does not appear.
    const bool wasVisible = hidden != nullptr && hidden->visible();
    if (hidden != nullptr) {
        hidden->setVisible(false);
    }
    const Status written = WriteFigureFile(*target.Plot, path, kFigureWidth, kFigureHeight, target.Title());
    if (hidden != nullptr) {
        hidden->setVisible(wasVisible);
    }
    // Drawing at the file's size laid the plot out for it.
    target.Plot->replot();
    return written;
}

} // namespace

void AddFigureSaveButtons(QWidget& window, QBoxLayout& row, const FigureSaveTarget& target, const FileNameDialog& dialog, MessageSink& messages)
{
    for (const FigureSaveFormat format : {FigureSaveFormat::Png, FigureSaveFormat::Pdf, FigureSaveFormat::Csv}) {
        if (format == FigureSaveFormat::Csv && !target.WriteTable) {
            continue;
        }
        const FormatText text = TextOf(format);
        auto* button = new QPushButton(QString::fromLatin1(text.Caption), &window);
        button->setObjectName(QString::fromLatin1(text.ObjectName));
        // The target is copied into the lambda, but dialog and messages are held by reference, so
        // both must outlive the window.
        QObject::connect(button, &QPushButton::clicked, &window, [target, format, &dialog, &messages] { SaveFigureAs(target, format, dialog, messages); });
        row.addWidget(button);
    }
}

void SaveFigureAs(const FigureSaveTarget& target, FigureSaveFormat format, const FileNameDialog& dialog, MessageSink& messages)
{
    const FormatText text = TextOf(format);
    // BaseName is asked at the click, not when the button is made; "slice" with PNG proposes
    // "slice.png".
    const std::string path = dialog(FileNameRequest{"save", "Select filename", target.BaseName() + "." + text.Extension, text.Extension, text.Description});
    if (path.empty()) {
        return;
    }
    const Status written = format == FigureSaveFormat::Csv ? WriteTable(target, path) : WriteFigure(target, path);
    if (!written) {
        messages.Show(written.Message());
    }
}

} // namespace varnok
