#pragma once

namespace varnok {

// The widget application the picture's font and the figures' plots need,
// made once for the process: on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another, as the renderer draws, so that the
// pictures are the renderer's pixel for pixel. Qt's notices stay off
// standard error; its errors are shown. An application the process made
// already (a Qt program embedding Python) is used as it is.
void EnsureQtApplication();

} // namespace varnok
