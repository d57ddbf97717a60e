#pragma once

#include "field/field.h"

namespace varnok {

// The main window's geometry that the field depends on: the column of
// 89-pixel buttons with its 3-pixel gap to the right of the picture, and the
// picture's 2-pixel sunken border. The renderer's --size is a main window's
// client size, so that it draws the picture the window would; a program
// without windows sizes its field by the same rule.
inline constexpr int kButtonColumnWidth = 89;
inline constexpr int kColumnGap = 3;
inline constexpr int kPictureBorder = 2;
// What a client area holds besides the picture, across and down.
inline constexpr int kClientWidthBesidePicture = kButtonColumnWidth + kColumnGap + 2 * kPictureBorder;
inline constexpr int kClientHeightBesidePicture = 2 * kPictureBorder;
// The client sizes a program without windows takes (the renderer's --size,
// the Python module's size): the smallest whose picture still has a pixel,
// and a generous top.
inline constexpr int kMinClientWidth = 97;
inline constexpr int kMinClientHeight = 5;
inline constexpr int kMaxClientSize = 16384;

// The field sizes for a main window of this client size: grids that reach
// as far as the client area does, and the picture area's inner size.
inline FieldSize FieldSizeForClient(int clientWidth, int clientHeight)
{
    const int outerWidth = clientWidth - kButtonColumnWidth - kColumnGap;
    const int innerWidth = outerWidth - 2 * kPictureBorder;
    const int innerHeight = clientHeight - 2 * kPictureBorder;
    return FieldSize{clientWidth, clientHeight, innerWidth > 0 ? innerWidth : 0, innerHeight > 0 ? innerHeight : 0};
}

} // namespace varnok
