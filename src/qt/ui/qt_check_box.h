#pragma once

#include "ui/controls.h"

#include <QObject>

class QCheckBox;

namespace varnok {

// A QCheckBox as the parameters see a check box: every change of its state,
// a click or one set by the program, reaches the attached parameter.
class QtCheckBox final : public QObject, public CheckBoxControl {
    Q_OBJECT
public:
    explicit QtCheckBox(QCheckBox* box);

    int State() const override;
    void SetState(int state) override;
    void SetEnabled(bool enabled) override;
    void SetEvents(ControlEvents* events) override { events_ = events; }

private:
    QCheckBox* box_;
    ControlEvents* events_ = nullptr;
};

} // namespace varnok
