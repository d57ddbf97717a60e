#pragma once

#include "files/figure_request.h"
#include "platform/status.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;

namespace varnok {

// The plot drawn as the bytes of a file of that format: a PNG of width x
// height pixels or a PDF page of width x height points, 0 x 0 for the
// format's default (1200 x 700 pixels, a page of 160 x 100 mm). Its text is
// 8 to 10 points on the PDF's page and on the PNG at 144 pixels to the inch,
// which the PNG says of itself. Empty when drawing failed.
QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title);

// Draws the plot and writes it through the program's output writer, in the
// format the name asks for, or hands the bytes to the request's WriteBytes.
// The message names the file.
Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title, const FigureRequest* request = nullptr);

// The figures of a request, as the renderer asks for them; needs a
// QApplication (an error says so without one).
Status WriteRequestedFigures(const FigureRequest& request);

// Writes bytes already made through the output writer, or the request's
// WriteBytes when it has one.
Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what, const FigureRequest* request = nullptr);

} // namespace varnok
