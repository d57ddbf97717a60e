#pragma once

#include "ui/controls.h"

#include <QObject>

class QLineEdit;

namespace varnok {

// A QLineEdit as the parameters see a text box: every text change, also one
// made by the program, and the focus changes reach the attached parameter.
class QtTextBox final : public QObject, public TextBoxControl {
    Q_OBJECT
public:
    explicit QtTextBox(QLineEdit* edit);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    void SetToolTip(const std::string& text) override;
    void SetBackground(Rgb colour) override;
    void SetEnabled(bool enabled) override;
    void SetEvents(ControlEvents* events) override { events_ = events; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    ControlEvents* events_ = nullptr;
};

} // namespace varnok
