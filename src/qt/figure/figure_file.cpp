#include "figure/figure_file.h"

#include "figure/figure_axes.h"
#include "figure/loss_figure.h"
#include "figure/slice_figure.h"
#include "files/output_file.h"
#include "platform/version.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

#include <algorithm>
#include <functional>
#include <vector>

namespace varnok {

namespace {

// A figure file is laid out in pixels of 1/96 inch, the size the plots'
// lines, ticks and markers are made for: a PDF's page at exactly that, a
// PNG at 1.5 of its pixels to one (144 to the inch), where a PNG of the
// PDF's page size would look small beside the picture.
constexpr double kLayoutPixelsPerInch = 96;
constexpr double kPngPixelsPerLayoutPixel = 1.5;
constexpr double kPointsPerInch = 72;
constexpr double kMillimetresPerInch = 25.4;

// The text of a figure file in layout pixels: tick labels at 8.25 points,
// axis labels and legends at 9, the title at 9.75 and bold. Pixel sizes, not
// point sizes, so that the text keeps its place whatever the screen's dots
// per inch that Qt measures point sizes by.
constexpr int kTickLabelPixels = 11;
constexpr int kLabelPixels = 12;
constexpr int kTitlePixels = 13;

QFont FileFont(const QCustomPlot& plot, int pixels, bool bold)
{
    QFont font = plot.font();
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Gives every text of the plot the file's sizes while it lives and its own
// ones back after, since a window's plot is drawn into a file and then shown
// again.
class FileFonts {
public:
    explicit FileFonts(QCustomPlot& plot)
    {
        const QFont ticks = FileFont(plot, kTickLabelPixels, false);
        const QFont labels = FileFont(plot, kLabelPixels, false);
        const QFont title = FileFont(plot, kTitlePixels, true);
        for (QCPLayoutElement* element : plot.plotLayout()->elements(true)) {
            if (auto* rect = qobject_cast<QCPAxisRect*>(element)) {
                for (QCPAxis* axis : rect->axes()) {
                    SetAxisFonts(*axis, labels, ticks);
                }
            } else if (auto* scale = qobject_cast<QCPColorScale*>(element)) {
                SetAxisFonts(*scale->axis(), labels, ticks);
            } else if (auto* legend = qobject_cast<QCPLegend*>(element)) {
                // The legend hands its font to its items.
                restores_.push_back([legend, font = legend->font()] { legend->setFont(font); });
                legend->setFont(labels);
            } else if (auto* text = qobject_cast<QCPTextElement*>(element)) {
                restores_.push_back([text, font = text->font()] { text->setFont(font); });
                text->setFont(title);
            }
        }
    }

    ~FileFonts()
    {
        for (auto restore = restores_.rbegin(); restore != restores_.rend(); ++restore) {
            (*restore)();
        }
    }

    FileFonts(const FileFonts&) = delete;
    FileFonts& operator=(const FileFonts&) = delete;

private:
    void SetAxisFonts(QCPAxis& axis, const QFont& label, const QFont& ticks)
    {
        restores_.push_back([&axis, label = axis.labelFont(), ticks = axis.tickLabelFont()] {
            axis.setLabelFont(label);
            axis.setTickLabelFont(ticks);
        });
        axis.setLabelFont(label);
        axis.setTickLabelFont(ticks);
    }

    std::vector<std::function<void()>> restores_;
};

// Lays the plot out in whole layout pixels and draws it scaled to fill the
// device's area exactly, lines and markers scaled with it.
void DrawScaled(QCustomPlot& plot, QCPPainter& painter, const QSizeF& deviceSize, double devicePixelsPerLayoutPixel)
{
    const int width = std::max(1, qRound(deviceSize.width() / devicePixelsPerLayoutPixel));
    const int height = std::max(1, qRound(deviceSize.height() / devicePixelsPerLayoutPixel));
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);
    painter.scale(deviceSize.width() / width, deviceSize.height() / height);
    plot.toPainter(&painter, width, height);
}

QByteArray PngBytes(QCustomPlot& plot, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    image.fill(Qt::white);
    {
        QCPPainter painter;
        if (!painter.begin(&image)) {
            return {};
        }
        DrawScaled(plot, painter, QSizeF(size), kPngPixelsPerLayoutPixel);
    }
    // Placed at its own size, as a report's typesetting does, the text is
    // as large as the PDF's.
    const int dotsPerMetre = qRound(kPngPixelsPerLayoutPixel * kLayoutPixelsPerInch / kMillimetresPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

// One page of pagePoints, laid out at kLayoutPixelsPerInch, the plot drawn
// as vectors.
QByteArray PdfBytes(QCustomPlot& plot, const QSizeF& pagePoints, const QString& title)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Varnok ") + QString::fromLatin1(VersionText()));
        writer.setTitle(title);
        writer.setResolution(qRound(kLayoutPixelsPerInch));
        writer.setPageLayout(QPageLayout(QPageSize(pagePoints, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QCPPainter painter;
        if (!painter.begin(&writer)) {
            return {};
        }
        painter.setMode(QCPPainter::pmVectorized);
        // The map's cells stay exact: no JPEG for its image.
        painter.setRenderHint(QPainter::LosslessImageRendering);
        // The page as the writer made it, which may round its size to whole points.
        const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Point).size();
        DrawScaled(plot, painter, page * (kLayoutPixelsPerInch / kPointsPerInch), 1);
        painter.end();
    }
    return bytes;
}

} // namespace

QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title)
{
    const FileFonts fonts(plot);
    const bool sizeGiven = width > 0 && height > 0;
    if (format == FigureFormat::Png) {
        return PngBytes(plot, sizeGiven ? QSize(width, height) : QSize(kPngFigureWidth, kPngFigureHeight));
    }
    const QSizeF defaultPage = QSizeF(kPdfPageWidthMillimetres, kPdfPageHeightMillimetres) * (kPointsPerInch / kMillimetresPerInch);
    return PdfBytes(plot, sizeGiven ? QSizeF(width, height) : defaultPage, title);
}

Status WriteBytesFile(const std::string& path, const QByteArray& bytes, const std::string& what, const FigureRequest* request)
{
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    const Status written = request != nullptr && request->WriteBytes ? request->WriteBytes(path, view) : WriteOutputFile(path, view);
    if (!written) {
        return Status::Error("Could not write the " + what + " " + path + ": " + written.Message() + ". Nothing was written.");
    }
    return Status::Ok();
}

Status WriteFigureFile(QCustomPlot& plot, const std::string& path, int width, int height, const QString& title, const FigureRequest* request)
{
    const auto format = FigureFormatOfPath(path);
    if (!format) {
        return Status::Error("Could not write the figure " + path + ": its name must end in .png or .pdf. Nothing was written.");
    }
    const QByteArray bytes = FigureBytes(plot, *format, width, height, title);
    if (bytes.isEmpty()) {
        return Status::Error("Could not draw the figure " + path + ". Nothing was written.");
    }
    return WriteBytesFile(path, bytes, "figure", request);
}

Status WriteRequestedFigures(const FigureRequest& request)
{
    // The plots are widgets; without a widget application Qt would abort.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return Status::Error("A figure needs a widget application, and none was started. Nothing was written.");
    }
    const QString title = QString::fromStdString(FigureTitle(request));
    if (!request.LossFigurePath.empty() && request.Grid != nullptr) {
        QCustomPlot plot;
        BuildLossFigure(plot, *request.Grid, LossFigureSettings{title, request.SourceDepth, request.ColourRange});
        if (Status status = WriteFigureFile(plot, request.LossFigurePath, request.Width, request.Height, title, &request); !status) {
            return status;
        }
    }
    if (!request.SliceFigurePath.empty() && request.Grid != nullptr && request.Slices != nullptr) {
        QCustomPlot plot;
        BuildSliceFigure(plot, *request.Slices, request.Grid->MaxRange(), title);
        if (Status status = WriteFigureFile(plot, request.SliceFigurePath, request.Width, request.Height, title, &request); !status) {
            return status;
        }
    }
    return Status::Ok();
}

} // namespace varnok
