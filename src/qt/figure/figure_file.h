#pragma once

#include "platform/status.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

class QCustomPlot;

namespace varnok {

enum class FigureFormat { Png, Pdf };

// The size figures are drawn at unless another is asked for.
inline constexpr int kFigureWidth = 1200;
inline constexpr int kFigureHeight = 700;

// The format a figure file's name asks for: ".png" or ".pdf", in any case.
std::optional<FigureFormat> FigureFormatOfPath(const std::string& path);

// The plot drawn at width x height (pixels for PNG, points for PDF) as the
// bytes of a file of that format; empty when drawing failed.
QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title);

// Draws the plot and writes it through the program's output writer, in the
// format the name asks for. The message names the file.
Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title);

// Writes bytes already made through the output writer.
Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what);

} // namespace varnok
