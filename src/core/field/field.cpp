/*
 * Prepares the grids and the picture shaded from them for a run, and turns the cells marked as
 * changed into grey levels. A picture cell counts as marked while its stamp equals the current
 * stamp, and the list of changed cells lets ShadeChanged visit just those. Advancing the current
 * stamp therefore forgets the marks without touching the stamps. The picture may be empty while
 * the grids exist: its maxima are then -1, its change list is empty, and the shading loops do
 * nothing.
 */
#include "field/field.h"

#include "field/shading.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace varnok {

// Grid maxima are inclusive, hence the + 1, while picture sizes are counts. Maxima of 99 and 49
// with a picture of 90 x 40 give 5000 cells of two doubles, 3600 pixels of 11 bytes and 90 column
// records. Widening before multiplying keeps large sizes from overflowing an int.
std::uint64_t FieldBytes(const FieldSize& size)
{
    const auto count = [](int value) { return static_cast<std::uint64_t>(std::max(value, 0)); };
    const std::uint64_t cells = (count(size.GridMaxX) + 1) * (count(size.GridMaxY) + 1);
    const std::uint64_t pixels = count(size.PictureWidth) * count(size.PictureHeight);
    return 2 * sizeof(double) * cells + (3 + 2 * sizeof(std::uint32_t)) * pixels + sizeof(Field::MarkedRows) * count(size.PictureWidth);
}

void Field::ResetField(const FieldSize& size, const RangeSplitter& split)
{
    const int maxX = std::max(size.GridMaxX, 0);
    const int maxY = std::max(size.GridMaxY, 0);
    const std::size_t cells = static_cast<std::size_t>(maxX + 1) * static_cast<std::size_t>(maxY + 1);
    // Built aside first: when memory runs out (std::bad_alloc) the old field
    // is kept whole. Grids of the same size are cleared in place instead,
    // which needs no second copy and no fresh pages.
    const bool sameGrids = maxX == GridMaxX && maxY == GridMaxY && PhaseGrid.size() == cells && SumGrid.size() == cells;
    Grid phase;
    Grid sum;
    if (!sameGrids) {
        phase.resize(cells);
        sum.resize(cells);
    }
    PixelBuffer bitmap;
    // The bitmap must never reach outside the grids, whose cells it shades.
    const bool fits = size.PictureWidth - 1 <= maxX && size.PictureHeight - 1 <= maxY && PixelBuffer::IsAddressable(size.PictureWidth, size.PictureHeight);
    // A bitmap of the same size is made black in place, like the grids.
    const bool sameBitmap = fits && !ScreenBitmap.IsNull() && ScreenBitmap.Width() == size.PictureWidth && ScreenBitmap.Height() == size.PictureHeight;
    const bool created = fits && (sameBitmap || bitmap.Create(size.PictureWidth, size.PictureHeight));
    if (fits && !created) {
        throw std::bad_alloc();
    }
    decltype(changedStamp_) changedStamp;
    std::unique_ptr<std::uint32_t[]> changedCells;
    if (created) {
        const std::size_t pictureCells = static_cast<std::size_t>(size.PictureWidth) * static_cast<std::size_t>(size.PictureHeight);
        // Stamps and list are reused when the number of picture cells matches, even if the shape
        // differs, because the stamps are cleared below and the list is read only up to its count.
        if (changedStamp_.size() == pictureCells && changedCells_) {
            changedStamp = std::move(changedStamp_);
            changedCells = std::move(changedCells_);
        } else {
            changedStamp.resize(pictureCells);
            changedCells = std::make_unique_for_overwrite<std::uint32_t[]>(pictureCells);
        }
    }
    // From here the members change, so the allocations for grids, bitmap, stamps and list come
    // before this point.
    GridMaxX = maxX;
    GridMaxY = maxY;
    if (sameGrids) {
        phase = std::move(PhaseGrid);
        sum = std::move(SumGrid);
    }
    if (sameBitmap) {
        bitmap = std::move(ScreenBitmap);
    }
    // The picture's stamps are no more than the grids' cells, and the
    // bitmap's bytes are split on their own.
    const auto clearCells = [&](std::size_t first, std::size_t last) {
        std::fill(phase.begin() + static_cast<std::ptrdiff_t>(first), phase.begin() + static_cast<std::ptrdiff_t>(last) + 1, 0.0);
        std::fill(sum.begin() + static_cast<std::ptrdiff_t>(first), sum.begin() + static_cast<std::ptrdiff_t>(last) + 1, 0.0);
        // Ranges are inclusive and run over the grid cells, of which the stamps may cover only the
        // first part. With 5000 cells and 3600 stamps, the range 3000 to 4999 clears stamps 3000
        // to 3599.
        if (first < changedStamp.size()) {
            const std::size_t end = std::min(last + 1, changedStamp.size());
            std::fill(changedStamp.begin() + static_cast<std::ptrdiff_t>(first), changedStamp.begin() + static_cast<std::ptrdiff_t>(end), 0);
        }
    };
    std::uint8_t* bits = bitmap.Bits();
    const auto clearBytes = [bits](std::size_t first, std::size_t last) { std::fill(bits + first, bits + last + 1, std::uint8_t{0}); };
    const auto inRanges = [&split](std::size_t count, const std::function<void(std::size_t, std::size_t)>& clear) {
        if (split) {
            split(count, clear);
        } else {
            // The count is at least 1 here, as a grid has at least one cell and only an existing
            // bitmap is cleared, so count - 1 cannot wrap.
            clear(0, count - 1);
        }
    };
    inRanges(cells, clearCells);
    if (sameBitmap) {
        inRanges(bitmap.SizeInBytes(), clearBytes);
    }
    PhaseGrid = std::move(phase);
    SumGrid = std::move(sum);
    // A bitmap to be reused has already been moved out. Releasing before the return leaves an
    // empty picture beside the new grids when none was created.
    ReleaseScreenBitmap();
    if (!created) {
        return;
    }
    ScreenBitmap = std::move(bitmap);
    PictureMaxX = size.PictureWidth - 1;
    PictureMaxY = size.PictureHeight - 1;
    changedStamp_ = std::move(changedStamp);
    changedCells_ = std::move(changedCells);
    changedCount_ = 0;
    // The stamps were cleared to 0, so starting at 1 leaves no cell marked.
    currentStamp_ = 1;
    markedRows_.assign(static_cast<std::size_t>(size.PictureWidth), MarkedRows{});
}

// Replaces the picture but leaves the grids as they are. A size of 0 or less gives an empty
// picture and is no error; on failure the previous picture is not restored.
Status Field::CreateScreenBitmap(int width, int height)
{
    const bool created = width > 0 && height > 0 && ScreenBitmap.Create(width, height);
    // The bitmap must never reach outside the grids, whose cells it shades.
    if (created && width - 1 <= GridMaxX && height - 1 <= GridMaxY) {
        PictureMaxX = width - 1;
        PictureMaxY = height - 1;
        const std::size_t cells = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        changedStamp_.assign(cells, 0);
        changedCells_ = std::make_unique_for_overwrite<std::uint32_t[]>(cells);
        changedCount_ = 0;
        currentStamp_ = 1;
        markedRows_.assign(static_cast<std::size_t>(width), MarkedRows{});
        return Status::Ok();
    }
    ScreenBitmap.Release();
    PictureMaxX = -1;
    PictureMaxY = -1;
    if (width <= 0 || height <= 0) {
        return Status::Ok();
    }
    return Status::Error("The picture of " + std::to_string(width) + " x " + std::to_string(height)
        + " pixels could not be made (not enough memory, or larger than the field); the picture stays empty");
}

void Field::ReleaseScreenBitmap()
{
    ScreenBitmap.Release();
    PictureMaxX = -1;
    PictureMaxY = -1;
    changedStamp_.clear();
    changedCells_.reset();
    changedCount_ = 0;
    markedRows_.clear();
}

void Field::ShadeChanged(const EngineSettings& settings)
{
    const GrayScale& gray = GrayScaleFor(settings);
    const std::uint32_t columns = static_cast<std::uint32_t>(PictureMaxX + 1);
    for (std::size_t i = 0; i < changedCount_; ++i) {
        const std::uint32_t pictureCell = changedCells_[i];
        // Cells are numbered row by row: with 90 columns, cell 275 is x = 5, y = 3. An empty
        // picture has no changed cells, so this never divides by zero columns.
        const int x = static_cast<int>(pictureCell % columns);
        const int y = static_cast<int>(pictureCell / columns);
        ScreenBitmap.SetGray(x, y, gray.Level(std::fabs(Phase(x, y))));
    }
    ForgetChanged();
}

// Finds marked cells by scanning stamps instead of the list, for the columns left to right
// inclusive, clipped to the picture. It forgets nothing, so other column ranges can follow until
// ForgetChanged is called.
void Field::ShadeStampedColumns(int left, int right, const GrayScale& gray)
{
    const std::size_t columns = static_cast<std::size_t>(PictureMaxX + 1);
    const int first = std::max(left, 0);
    const int last = std::min(right, PictureMaxX);
    for (int y = 0; y <= PictureMaxY; ++y) {
        const std::uint32_t* stamps = changedStamp_.data() + static_cast<std::size_t>(y) * columns;
        for (int x = first; x <= last; ++x) {
            if (stamps[x] == currentStamp_) {
                ScreenBitmap.SetGray(x, y, gray.Level(std::fabs(Phase(x, y))));
            }
        }
    }
}

void Field::ForgetChanged()
{
    changedCount_ = 0;
    // A column's rows are emptied here rather than tied to the stamp, so a
    // fill's every strip checks them without the stamp.
    std::fill(markedRows_.begin(), markedRows_.end(), MarkedRows{});
    // When the 32-bit stamp wraps to 0, old stamps could match new values again, so all are
    // cleared and counting restarts at 1.
    if (++currentStamp_ == 0) {
        std::fill(changedStamp_.begin(), changedStamp_.end(), 0);
        currentStamp_ = 1;
    }
}

double Field::Intensity(int x, int y) const
{
    // Phase values can be negative, so their magnitude is taken; the sum is added as it stands.
    return std::fabs(Phase(x, y)) + Sum(x, y);
}

} // namespace varnok
