#pragma once

namespace varnok {

// Qt's notices (a missing runtime folder on a headless machine, say) are no
// business of a program without windows; its errors still go to standard
// error. For the renderer and the Python module, before they start Qt.
void QuietenQtMessages();

} // namespace varnok
