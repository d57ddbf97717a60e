#pragma once

class QPushButton;
class QWidget;

namespace varnok {

// A button of a window, named for the tests and the key handling that find it
// by name; its caption is UTF-8. The window places and sizes it.
QPushButton* MakePushButton(QWidget* parent, const char* name, const char* caption, const char* toolTip = nullptr);

} // namespace varnok
