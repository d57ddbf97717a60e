#pragma once

#include "platform/pixel_buffer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varnok {

// The sizes a new field is built with: the main window's client size for the
// grids and the picture area's inner size for the screen bitmap.
struct FieldSize {
    int ClientWidth = 0;
    int ClientHeight = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
};

// The two intensity grids, one 64-bit float per pixel, and the screen bitmap
// they are shaded into. Grid cell (x, y), x = 0..GridMaxX, y = 0..GridMaxY,
// is element y * (GridMaxX + 1) + x. The intensity of a cell is
// |PhaseGrid| + SumGrid. Sizes are fixed until the next ResetField.
class Field {
public:
    // New all-zero grids at the client size and a new black bitmap at the
    // picture size; the previous contents are dropped.
    void ResetField(const FieldSize& size);

    // A failed creation leaves no bitmap and PictureMaxX = PictureMaxY = -1,
    // so no pixel writer is ever reached.
    bool CreateScreenBitmap(int width, int height);
    // Safe to call with no bitmap.
    void ReleaseScreenBitmap();
    bool HasScreenBitmap() const { return !ScreenBitmap.IsNull(); }

    std::size_t Columns() const { return static_cast<std::size_t>(GridMaxX + 1); }
    std::size_t CellIndex(int x, int y) const { return static_cast<std::size_t>(y) * Columns() + static_cast<std::size_t>(x); }
    double& Phase(int x, int y) { return PhaseGrid[CellIndex(x, y)]; }
    double& Sum(int x, int y) { return SumGrid[CellIndex(x, y)]; }
    double Phase(int x, int y) const { return PhaseGrid[CellIndex(x, y)]; }
    double Sum(int x, int y) const { return SumGrid[CellIndex(x, y)]; }
    double Intensity(int x, int y) const;

    std::vector<double> PhaseGrid;
    std::vector<double> SumGrid;
    int GridMaxX = -1;
    int GridMaxY = -1;

    PixelBuffer ScreenBitmap;
    int PictureMaxX = -1;
    int PictureMaxY = -1;

    // Picture cells changed since the last reshade, each listed once, so a
    // polygon that adds to a cell several times shades it once. Sized with
    // the bitmap, so marking a cell never allocates.
    std::vector<std::uint32_t> TouchStamp;
    std::vector<std::uint32_t> Touched;
    std::uint32_t CurrentStamp = 1;
};

} // namespace varnok
