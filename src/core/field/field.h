#pragma once

#include "field/gray_scale.h"
#include "params/engine_settings.h"
#include "platform/pixel_buffer.h"
#include "platform/status.h"
#include "platform/uninitialized_allocator.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varnok {

// The sizes a new field is built with, in cells: the grids' last column and
// row (the last column over the distance scale is as far as a run traces),
// and the picture's width and height, which the screen bitmap has and which
// the deposits reach. The caller decides them; the window's rule is
// FieldSizeForClient (qt/picture).
struct FieldSize {
    int GridMaxX = 0;
    int GridMaxY = 0;
    int PictureWidth = 0;
    int PictureHeight = 0;
};

// The bytes a field of this size holds: the two grids, the screen bitmap and
// its list of changed cells.
std::uint64_t FieldBytes(const FieldSize& size);

// The two intensity grids, one 64-bit float per pixel, and the screen bitmap
// they are shaded into. Grid cell (x, y), x = 0..GridMaxX, y = 0..GridMaxY,
// is element y * (GridMaxX + 1) + x. The intensity of a cell is
// |PhaseGrid| + SumGrid. Sizes are fixed until the next ResetField.
class Field {
public:
    // Calls clear(first, last) for ranges that together make 0..count-1,
    // perhaps at the same time on several threads.
    using RangeSplitter = std::function<void(std::size_t count, const std::function<void(std::size_t first, std::size_t last)>& clear)>;

    // New all-zero grids to the last column and row of size and a new black
    // bitmap at its picture size; the previous contents are dropped. Throws std::bad_alloc
    // when the memory cannot be had, and then keeps the old field whole.
    // Grids of the same size are cleared in place, in the ranges of split
    // when there is one.
    void ResetField(const FieldSize& size, const RangeSplitter& split = {});

    // A picture without pixels (a window too small for one) has no bitmap
    // and is no failure. A failed creation (no memory, a size too large, a
    // picture beyond the grids) also leaves no bitmap. Either way
    // PictureMaxX = PictureMaxY = -1, so no pixel writer is ever reached.
    Status CreateScreenBitmap(int width, int height);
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

    // Cleared where they are used first, on several threads when a run has
    // them: new cells are left unwritten as they are made.
    using Grid = std::vector<double, UninitializedAllocator<double>>;
    Grid PhaseGrid;
    Grid SumGrid;
    int GridMaxX = -1;
    int GridMaxY = -1;

    PixelBuffer ScreenBitmap;
    int PictureMaxX = -1;
    int PictureMaxY = -1;

    // Picture cell (x, y), inside the picture, changed since the last
    // ShadeChanged. Never allocates.
    void MarkChanged(int x, int y)
    {
        const std::size_t pictureCell = PictureCell(x, y);
        if (changedStamp_[pictureCell] != currentStamp_) {
            changedStamp_[pictureCell] = currentStamp_;
            changedCells_[changedCount_++] = static_cast<std::uint32_t>(pictureCell);
        }
    }
    // Shades every cell marked since the last call once, from its |PhaseGrid|
    // now, and forgets the marks.
    void ShadeChanged(const EngineSettings& settings);

    // The marks of fills that run at the same time on different columns: a
    // stamp only, found again by ShadeStampedColumns. ForgetChanged ends the
    // marks of both kinds once every column is shaded.
    void StampChanged(int x, int y) { changedStamp_[PictureCell(x, y)] = currentStamp_; }
    void ShadeStampedColumns(int left, int right, const GrayScale& gray);
    void ForgetChanged();

    // Rows Top..Bottom of one picture column, every one of them marked since
    // the marks were last forgotten: a fill that marks rows among them has
    // nothing left to do. ForgetChanged empties them (Bottom < Top).
    struct MarkedRows {
        int Top = 0;
        int Bottom = -1;
    };

    // The marks as a fill sets them, many cells at a time: a picture cell
    // (y * Columns + x) is marked as MarkChanged or StampChanged does, through
    // these, and EndMarks hands the list's length back before anything else
    // marks or shades. A fill keeps Rows[x] to what it knows is marked in
    // column x; fills of different columns touch different entries.
    struct Marks {
        std::uint32_t* Stamps = nullptr;
        std::uint32_t* Cells = nullptr;
        std::size_t Count = 0;
        std::uint32_t Stamp = 0;
        std::size_t Columns = 0;
        MarkedRows* Rows = nullptr;
    };
    Marks BeginMarks() { return Marks{changedStamp_.data(), changedCells_.get(), changedCount_, currentStamp_, static_cast<std::size_t>(PictureMaxX + 1), markedRows_.data()}; }
    void EndMarks(const Marks& marks) { changedCount_ = marks.Count; }

    // The gray scale of the settings' brightness and exponent, found again
    // only when they change.
    const GrayScale& GrayScaleFor(const EngineSettings& settings)
    {
        grayScale_.Prepare(settings.Brightness, settings.Exponent);
        return grayScale_;
    }

    // The gray scale that GrayScaleFor prepared last.
    const GrayScale& PreparedGrayScale() const { return grayScale_; }

private:
    std::size_t PictureCell(int x, int y) const { return static_cast<std::size_t>(y) * static_cast<std::size_t>(PictureMaxX + 1) + static_cast<std::size_t>(x); }

    // Each changed cell is listed once, so a cell added to several times is
    // shaded once; the list has room for every picture cell.
    std::vector<std::uint32_t, UninitializedAllocator<std::uint32_t>> changedStamp_;
    // Left unwritten until used: a run on several threads never lists a
    // cell, and its pages then cost no memory.
    std::unique_ptr<std::uint32_t[]> changedCells_;
    std::size_t changedCount_ = 0;
    std::uint32_t currentStamp_ = 1;
    // One per picture column, for the fills' Marks.
    std::vector<MarkedRows> markedRows_;
    GrayScale grayScale_;
};

} // namespace varnok
