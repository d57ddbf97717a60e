#include "field/field.h"

#include <algorithm>
#include <cmath>

namespace varnok {

void Field::ResetField(const FieldSize& size)
{
    GridMaxX = std::max(size.ClientWidth, 0);
    GridMaxY = std::max(size.ClientHeight, 0);
    const std::size_t cells = static_cast<std::size_t>(GridMaxX + 1) * static_cast<std::size_t>(GridMaxY + 1);
    // Replace, never resize in place: assign() keeps no old value.
    PhaseGrid.assign(cells, 0.0);
    SumGrid.assign(cells, 0.0);
    ReleaseScreenBitmap();
    CreateScreenBitmap(size.PictureWidth, size.PictureHeight);
}

bool Field::CreateScreenBitmap(int width, int height)
{
    const bool created = ScreenBitmap.Create(width, height);
    // The bitmap must never reach outside the grids, whose cells it shades.
    if (created && width - 1 <= GridMaxX && height - 1 <= GridMaxY) {
        PictureMaxX = width - 1;
        PictureMaxY = height - 1;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        TouchStamp.assign(cells, 0);
        Touched.clear();
        Touched.reserve(cells);
        CurrentStamp = 1;
        return true;
    }
    ScreenBitmap.Release();
    PictureMaxX = -1;
    PictureMaxY = -1;
    return false;
}

void Field::ReleaseScreenBitmap()
{
    ScreenBitmap.Release();
    PictureMaxX = -1;
    PictureMaxY = -1;
    TouchStamp.clear();
    Touched.clear();
}

double Field::Intensity(int x, int y) const
{
    return std::fabs(Phase(x, y)) + Sum(x, y);
}

} // namespace varnok
