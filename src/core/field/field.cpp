#include "field/field.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace varnok {

std::uint64_t FieldBytes(const FieldSize& size)
{
    const auto count = [](int value) { return static_cast<std::uint64_t>(std::max(value, 0)); };
    const std::uint64_t cells = (count(size.ClientWidth) + 1) * (count(size.ClientHeight) + 1);
    const std::uint64_t pixels = count(size.PictureWidth) * count(size.PictureHeight);
    return 2 * sizeof(double) * cells + (3 + 2 * sizeof(std::uint32_t)) * pixels;
}

void Field::ResetField(const FieldSize& size)
{
    const int maxX = std::max(size.ClientWidth, 0);
    const int maxY = std::max(size.ClientHeight, 0);
    const std::size_t cells = static_cast<std::size_t>(maxX + 1) * static_cast<std::size_t>(maxY + 1);
    // Built aside first: when memory runs out (std::bad_alloc) the old field
    // is kept whole.
    std::vector<double> phase(cells, 0.0);
    std::vector<double> sum(cells, 0.0);
    PixelBuffer bitmap;
    // The bitmap must never reach outside the grids, whose cells it shades.
    const bool fits = size.PictureWidth - 1 <= maxX && size.PictureHeight - 1 <= maxY && PixelBuffer::IsAddressable(size.PictureWidth, size.PictureHeight);
    const bool created = fits && bitmap.Create(size.PictureWidth, size.PictureHeight);
    if (fits && !created) {
        throw std::bad_alloc();
    }
    std::vector<std::uint32_t> touchStamp;
    std::vector<std::uint32_t> touched;
    if (created) {
        const std::size_t pictureCells = static_cast<std::size_t>(size.PictureWidth) * static_cast<std::size_t>(size.PictureHeight);
        touchStamp.assign(pictureCells, 0);
        touched.reserve(pictureCells);
    }
    GridMaxX = maxX;
    GridMaxY = maxY;
    PhaseGrid = std::move(phase);
    SumGrid = std::move(sum);
    ReleaseScreenBitmap();
    if (!created) {
        return;
    }
    ScreenBitmap = std::move(bitmap);
    PictureMaxX = size.PictureWidth - 1;
    PictureMaxY = size.PictureHeight - 1;
    TouchStamp = std::move(touchStamp);
    Touched = std::move(touched);
    CurrentStamp = 1;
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
