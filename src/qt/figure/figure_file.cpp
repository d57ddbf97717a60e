#include "figure/figure_file.h"

#include "figure/cell_colour_map.h"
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
#include <memory>
#include <new>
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

// Enough for a painter to end a page, whatever was drawn on it; address
// space only, as it is never written.
constexpr std::size_t kPainterEndingReserveBytes = std::size_t(64) << 20;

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

Status PngBytes(QCustomPlot& plot, const QSize& size, QByteArray& bytes)
{
    QImage image(size, QImage::Format_RGB32);
    if (image.isNull()) {
        return Status::Error("there was not enough memory for its image of " + std::to_string(size.width()) + " x " + std::to_string(size.height()) + " pixels");
    }
    image.fill(Qt::white);
    if (Status drawn = DrawFigure(plot, image, QSizeF(size), FigureFormat::Png); !drawn) {
        return drawn;
    }
    // Placed at its own size, as a report's typesetting does, the text is
    // as large as the PDF's.
    const int dotsPerMetre = qRound(kPngPixelsPerLayoutPixel * kLayoutPixelsPerInch / kMillimetresPerInch * 1000);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty()) {
        return Status::Error("its image could not be encoded as PNG");
    }
    return Status::Ok();
}

// One page of pagePoints, laid out at kLayoutPixelsPerInch, the plot drawn
// as vectors.
Status PdfBytes(QCustomPlot& plot, const QSizeF& pagePoints, const QString& title, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Varnok ") + QString::fromLatin1(VersionText()));
    writer.setTitle(title);
    writer.setResolution(qRound(kLayoutPixelsPerInch));
    writer.setPageLayout(QPageLayout(QPageSize(pagePoints, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    // The page as the writer made it, which may round its size to whole points.
    const QSizeF page = writer.pageLayout().fullRect(QPageLayout::Point).size();
    if (Status drawn = DrawFigure(plot, writer, page * (kLayoutPixelsPerInch / kPointsPerInch), FigureFormat::Pdf); !drawn) {
        return drawn;
    }
    if (bytes.isEmpty()) {
        return Status::Error("the PDF writer wrote nothing");
    }
    return Status::Ok();
}

} // namespace

Status DrawFigure(QCustomPlot& plot, QPaintDevice& device, const QSizeF& deviceSize, FigureFormat format)
{
    const bool vectors = format == FigureFormat::Pdf;
    // Qt's PDF writer needs memory to end its page, and ends the program
    // when it has none, also while a failed drawing unwinds: memory kept
    // aside for that is given back before the painter ends.
    auto endingReserve = std::make_unique_for_overwrite<char[]>(kPainterEndingReserveBytes);
    QCPPainter painter;
    if (!painter.begin(&device)) {
        return Status::Error(std::string("no painter could begin on its ") + (vectors ? "page" : "image"));
    }
    if (vectors) {
        painter.setMode(QCPPainter::pmVectorized);
        // The map's cells stay exact: no JPEG for its image.
        painter.setRenderHint(QPainter::LosslessImageRendering);
    }
    try {
        DrawScaled(plot, painter, deviceSize, vectors ? 1 : kPngPixelsPerLayoutPixel);
    } catch (const std::bad_alloc&) {
        endingReserve.reset();
        painter.end();
        throw;
    }
    endingReserve.reset();
    if (!painter.end()) {
        return Status::Error(std::string("its painter could not finish the ") + (vectors ? "page" : "image"));
    }
    if (!ColourMapsDrawn(plot)) {
        return Status::Error("there was not enough memory for the image of its colour map");
    }
    return Status::Ok();
}

Status DrawFigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title, QByteArray& bytes)
{
    bytes.clear();
    if (Status size = CheckFigureSize(format, width, height); !size) {
        return size;
    }
    const FileFonts fonts(plot);
    const bool sizeGiven = width > 0 && height > 0;
    Status drawn = Status::Ok();
    try {
        if (format == FigureFormat::Png) {
            drawn = PngBytes(plot, sizeGiven ? QSize(width, height) : QSize(kPngFigureWidth, kPngFigureHeight), bytes);
        } else {
            const QSizeF defaultPage = QSizeF(kPdfPageWidthMillimetres, kPdfPageHeightMillimetres) * (kPointsPerInch / kMillimetresPerInch);
            drawn = PdfBytes(plot, sizeGiven ? QSizeF(width, height) : defaultPage, title, bytes);
        }
    } catch (const std::bad_alloc&) {
        drawn = Status::Error("there was not enough memory to draw it");
    }
    if (!drawn) {
        // Half a file is no figure.
        bytes.clear();
    }
    return drawn;
}

QByteArray FigureBytes(QCustomPlot& plot, FigureFormat format, int width, int height, const QString& title)
{
    QByteArray bytes;
    (void)DrawFigureBytes(plot, format, width, height, title, bytes);
    return bytes;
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
    QByteArray bytes;
    if (Status drawn = DrawFigureBytes(plot, *format, width, height, title, bytes); !drawn) {
        return Status::Error("Could not draw the figure " + path + ": " + drawn.Message() + ". Nothing was written.");
    }
    return WriteBytesFile(path, bytes, "figure", request);
}

Status WriteRequestedFigures(const FigureRequest& request)
{
    const SeaFloor& floor = request.Floor;
    // The plots are widgets; without a widget application Qt would abort.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return Status::Error("A figure needs a widget application, and none was started. Nothing was written.");
    }
    const QString title = QString::fromStdString(FigureTitle(request));
    if (!request.LossFigurePath.empty() && request.Grid != nullptr) {
        if (request.ColourRange) {
            if (Status range = CheckColourRange(*request.ColourRange); !range) {
                return Status::Error("Could not draw the figure " + request.LossFigurePath + ": its colour range is refused: " + range.Message() + ". Nothing was written.");
            }
        }
        QCustomPlot plot;
        try {
            BuildLossFigure(plot, *request.Grid, LossFigureSettings{title, request.SourceDepth, request.ColourRange}, floor);
        } catch (const std::bad_alloc&) {
            return Status::Error("Could not draw the figure " + request.LossFigurePath + ": there was not enough memory for its colour map. Nothing was written.");
        }
        if (Status status = WriteFigureFile(plot, request.LossFigurePath, request.Width, request.Height, title, &request); !status) {
            return status;
        }
    }
    if (!request.SliceFigurePath.empty() && request.Grid != nullptr && request.Slices != nullptr) {
        if (request.Slices->size() > static_cast<std::size_t>(kMaxSlicesPerFigure)) {
            return Status::Error("Could not draw the figure " + request.SliceFigurePath + ": it shows at most " + std::to_string(kMaxSlicesPerFigure) + " slices, not "
                + std::to_string(request.Slices->size()) + ". Nothing was written.");
        }
        QCustomPlot plot;
        BuildSliceFigure(plot, *request.Slices, request.Grid->MaxRange(), title, floor);
        if (Status status = WriteFigureFile(plot, request.SliceFigurePath, request.Width, request.Height, title, &request); !status) {
            return status;
        }
    }
    return Status::Ok();
}

} // namespace varnok
