#pragma once

#include "platform/message_sink.h"

class QWidget;

namespace varnok {

// Messages as a modal box with only an OK button and the application's own
// title. Tests give the windows a recording sink instead.
class MessageBoxSink final : public MessageSink {
public:
    void Show(const std::string& text) override;
    void SetParent(QWidget* parent) { parent_ = parent; }

private:
    QWidget* parent_ = nullptr;
};

} // namespace varnok
