#pragma once

#include "engine/sea_floor.h"
#include "files/figure_request.h"
#include "platform/status.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;
class QPaintDevice;
class QSizeF;

namespace varnok {

// The plot drawn as the bytes of a file of that format: a PNG of width x
// height pixels or a PDF page of width x height points, 0 x 0 for the
// format's default (1200 x 700 pixels, a page of 160 x 100 mm), within
// CheckFigureSize's bounds. Its text is 8 to 10 points on the PDF's page and
// on the PNG at 144 pixels to the inch, which the PNG says of itself. A
// drawing that fails leaves bytes empty and says why, in words that follow
// "Could not draw the figure FILE: ": a size out of bounds, a painter that
// could not begin or finish, a colour map or image without the memory for
// it, or too little memory anywhere in the drawing; never a blank figure.
Status DrawFigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title, QByteArray& bytes);

// The same bytes, empty when drawing failed.
QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title);

// Draws the plot onto a paint device of deviceSize (in its own pixels) as a
// figure of that format draws it: laid out in pixels of 1/96 inch, 1.5
// device pixels to one for a PNG's image, one for a PDF's page at 96 to the
// inch, drawn as vectors with its colour map's cells in one exact image.
Status DrawFigure(QCustomPlot& plot, QPaintDevice& device, const QSizeF& deviceSize, FigureFormat format);

// Draws the plot and writes it through the program's output writer, in the
// format the name asks for, or hands the bytes to the request's WriteBytes.
// The message names the file.
Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title, const FigureRequest* request = nullptr);

// The figures of a request, as the renderer asks for them, over the
// request's floor; needs a QApplication (an error says so without one).
Status WriteRequestedFigures(const FigureRequest& request);

// Writes bytes already made through the output writer, or the request's
// WriteBytes when it has one.
Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what, const FigureRequest* request = nullptr);

} // namespace varnok
