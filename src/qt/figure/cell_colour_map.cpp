#include "figure/cell_colour_map.h"

#include <utility>

namespace varnok {

QSize CellColourMap::CellImageSize() const
{
    const QSize cells(data()->keySize(), data()->valueSize());
    return keyAxis()->orientation() == Qt::Horizontal ? cells : cells.transposed();
}

const QImage& CellColourMap::CellImage() const
{
    // The base class colours a map of few cells into mUndersampledMapImage
    // and scales that up into mMapImage; else mMapImage is the cells.
    return mUndersampledMapImage.isNull() ? mMapImage : mUndersampledMapImage;
}

void CellColourMap::updateMapImage()
{
    QCPColorMap::updateMapImage();
    // Without memory for its image the base class keeps a black 10 x 10 one.
    imageFailed_ = mMapImage.isNull() || CellImage().size() != CellImageSize();
}

void CellColourMap::draw(QCPPainter* painter)
{
    drawFailed_ = false;
    if (data()->isEmpty() || keyAxis() == nullptr || valueAxis() == nullptr) {
        return;
    }
    applyDefaultAntialiasingHint(painter);
    // Whether the cells changed since the last draw is the base class's
    // secret: they are coloured afresh at every draw, as fast as once more
    // reading the field for it.
    updateMapImage();
    if (imageFailed_) {
        drawFailed_ = true;
        return;
    }
    if (!painter->modes().testFlag(QCPPainter::pmVectorized)) {
        DrawCellImage(*painter, CellImage());
        return;
    }
    // The PDF writer copies the pixels of any image not in its own formats,
    // on threads that never start when memory runs short; every colour of
    // the map is opaque, so its pixels read as RGB32 as they are. Once
    // embedded they are the PDF's, and their memory is better left to the
    // writer, which Qt ends without a word when it runs out.
    QImage cells = std::move(mUndersampledMapImage.isNull() ? mMapImage : mUndersampledMapImage);
    mMapImage = QImage();
    mUndersampledMapImage = QImage();
    cells.reinterpretAsFormat(QImage::Format_RGB32);
    DrawCellImage(*painter, cells);
}

// As the base class places its image: each cell centred on its key and
// value, the outer cells reaching half a cell beyond the map's range.
void CellColourMap::DrawCellImage(QCPPainter& painter, const QImage& image)
{
    const QCPColorMapData& cells = *data();
    QRectF target = QRectF(coordsToPixels(cells.keyRange().lower, cells.valueRange().lower), coordsToPixels(cells.keyRange().upper, cells.valueRange().upper)).normalized();
    const bool keysAcross = keyAxis()->orientation() == Qt::Horizontal;
    const int across = keysAcross ? cells.keySize() : cells.valueSize();
    const int down = keysAcross ? cells.valueSize() : cells.keySize();
    const double halfWidth = across > 1 ? 0.5 * target.width() / (across - 1) : 0;
    const double halfHeight = down > 1 ? 0.5 * target.height() / (down - 1) : 0;
    target.adjust(-halfWidth, -halfHeight, halfWidth, halfHeight);
    const bool mirrorAcross = (keysAcross ? keyAxis() : valueAxis())->rangeReversed();
    const bool mirrorDown = (keysAcross ? valueAxis() : keyAxis())->rangeReversed();

    painter.save();
    // Each cell one flat colour, its edges where the cells meet.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, mInterpolate);
    if (mTightBoundary) {
        painter.setClipRect(QRectF(coordsToPixels(cells.keyRange().lower, cells.valueRange().lower), coordsToPixels(cells.keyRange().upper, cells.valueRange().upper)).normalized(),
            Qt::IntersectClip);
    }
    // A reversed axis turns the image round on the page or the screen,
    // where the base class would draw a turned copy, or nothing at all when
    // there is no memory for one.
    painter.translate(target.center());
    painter.scale(mirrorAcross ? -1 : 1, mirrorDown ? -1 : 1);
    painter.translate(-target.center());
    painter.drawImage(target, image);
    painter.restore();
}

bool ColourMapsDrawn(QCustomPlot& plot)
{
    for (int i = 0; i < plot.plottableCount(); ++i) {
        const auto* map = dynamic_cast<const CellColourMap*>(plot.plottable(i));
        if (map != nullptr && map->DrawFailed()) {
            return false;
        }
    }
    return true;
}

} // namespace varnok
