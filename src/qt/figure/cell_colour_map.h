#pragma once

#include <qcustomplot.h>

namespace varnok {

// A colour map that draws its cells as they are, one image pixel a cell
// scaled up without smoothing, and that tells when it could not be drawn.
//
// QCustomPlot 2.1 draws a map for a vector painter (a PDF) into a pixmap of
// three times the device's resolution over the whole axis rect and embeds
// that: a page of 16384 points asks for 18 GB. On any painter it draws a
// turned copy of its image where an axis is reversed, as depth is. A pixmap
// or a copy that cannot be had leaves the plot blank without a word. The
// cells hold no more detail than themselves, so here the map's own image of
// exactly keys x values pixels is drawn, turned by the painter, on screen,
// in a PNG and embedded in a PDF alike.
class CellColourMap final : public QCPColorMap {
public:
    CellColourMap(QCPAxis* keyAxis, QCPAxis* valueAxis)
        : QCPColorMap(keyAxis, valueAxis)
    {
    }

    // Whether the last draw left the cells out because their image could
    // not be had (QCustomPlot then shows a small black square in their place).
    bool DrawFailed() const { return drawFailed_; }

protected:
    void draw(QCPPainter* painter) override;
    void updateMapImage() override;

private:
    // The image of one pixel a cell, as the base class keeps it: its own
    // map image, or the one it scales up for a map of few cells.
    const QImage& CellImage() const;
    QSize CellImageSize() const;
    void DrawCellImage(QCPPainter& painter, const QImage& image);

    bool imageFailed_ = false;
    bool drawFailed_ = false;
};

// Whether the last draw of the plot drew every cell colour map in it.
bool ColourMapsDrawn(QCustomPlot& plot);

} // namespace varnok
