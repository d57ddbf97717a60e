#include "figure/figure_file.h"

#include "figure/figure_axes.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"
#include "files/output_file.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QPageSize>
#include <QPdfWriter>
#include <QPixmap>

namespace varnok {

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

Status WriteRequestedFigures(const FigureRequest& request)
{
    // The plots are widgets; without a widget application Qt would abort.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return Status::Error("A figure needs a widget application, and none was started. Nothing was written.");
    }
    const QString title = SettingsTitle(request.SettingsPath);
    if (!request.LossFigurePath.empty() && request.Grid != nullptr) {
        QCustomPlot plot;
        BuildLossFigure(plot, *request.Grid, LossFigureSettings{title, request.SourceDepth, request.ColourRange});
        if (Status status = WriteFigureFile(plot, request.LossFigurePath, request.Width, request.Height, title); !status) {
            return status;
        }
    }
    if (!request.SliceFigurePath.empty() && request.Grid != nullptr && request.Slices != nullptr) {
        QCustomPlot plot;
        BuildSliceFigure(plot, *request.Slices, request.Grid->MaxRange(), title);
        if (Status status = WriteFigureFile(plot, request.SliceFigurePath, request.Width, request.Height, title); !status) {
            return status;
        }
    }
    return Status::Ok();
}

} // namespace varnok
