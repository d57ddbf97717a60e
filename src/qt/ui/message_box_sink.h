#pragma once

#include "params/message_sink.h"

#include <functional>

class QWidget;

namespace varnok {

// Messages as a modal box with only an OK button and the application's own
// title. Tests replace the box through SetPresenter.
class MessageBoxSink final : public MessageSink {
public:
    using Presenter = std::function<void(const std::string& text)>;

    void Show(const std::string& text) override;
    void SetParent(QWidget* parent) { parent_ = parent; }
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

private:
    QWidget* parent_ = nullptr;
    Presenter presenter_;
};

} // namespace varnok
