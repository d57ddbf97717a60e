#pragma once

#include "files/figure_request.h"
#include "platform/status.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;

namespace varnok {

// The plot drawn at width x height (pixels for PNG, points for PDF) as the
// bytes of a file of that format; empty when drawing failed.
QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title);

// Draws the plot and writes it through the program's output writer, in the
// format the name asks for. The message names the file.
Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title);

// The figures of a request, as the renderer asks for them; needs a
// QApplication (an error says so without one).
Status WriteRequestedFigures(const FigureRequest& request);

// Writes bytes already made through the output writer.
Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what);

} // namespace varnok
