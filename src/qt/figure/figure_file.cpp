#include "figure/figure_file.h"

#include "files/output_file.h"

#include <qcustomplot.h>

#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>

#include <algorithm>
#include <cctype>

namespace varnok {

std::optional<FigureFormat> FigureFormatOfPath(const std::string& path)
{
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") {
        return FigureFormat::Png;
    }
    if (extension == "pdf") {
        return FigureFormat::Pdf;
    }
    return std::nullopt;
}

namespace {

QByteArray PngBytes(QCustomPlot& plot, int width, int height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const QPixmap pixmap = plot.toPixmap(width, height);
    if (pixmap.isNull() || !pixmap.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

// One page of width x height points, one device pixel a point, the plot
// drawn as vectors.
QByteArray PdfBytes(QCustomPlot& plot, int width, int height, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Varnok 1.9 beta"));
        writer.setTitle(title);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QCPPainter painter;
        if (!painter.begin(&writer)) {
            return {};
        }
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        // The map's cells stay exact: no JPEG for its image.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        plot.toPainter(&painter, width, height);
        painter.end();
    }
    return bytes;
}

} // namespace

QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title)
{
    return format == FigureFormat::Png ? PngBytes(plot, width, height) : PdfBytes(plot, width, height, title);
}

Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what)
{
    const Status written = WriteOutputFile(path, [&bytes](std::ostream& out) { out.write(bytes.constData(), bytes.size()); });
    if (!written) {
        return Status::Error("Could not write the " + what + " " + path + ": " + written.Message() + ". Nothing was written.");
    }
    return Status::Ok();
}

Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title)
{
    const auto format = FigureFormatOfPath(path);
    if (!format) {
        return Status::Error("Could not write the figure " + path + ": its name must end in .png or .pdf. Nothing was written.");
    }
    const QByteArray bytes = FigureBytes(plot, *format, width, height, title);
    if (bytes.isEmpty()) {
        return Status::Error("Could not draw the figure " + path + ". Nothing was written.");
    }
    return WriteBytesFile(path, bytes, "figure");
}

} // namespace varnok
