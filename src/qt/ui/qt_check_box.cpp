/*
 * Maps Qt's check states to 0, 1 and 2 and back, and passes state changes on while an events
 * object is attached.
 */
#include "ui/qt_check_box.h"

#include <QCheckBox>

namespace varnok {

QtCheckBox::QtCheckBox(QCheckBox* box)
    : box_(box)
{
    connect(box_, &QCheckBox::stateChanged, this, [this](int) {
        if (events_ != nullptr) {
            events_->CheckStateChanged();
        }
    });
}

int QtCheckBox::State() const
{
    switch (box_->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return 2;
    }
}

void QtCheckBox::SetState(int state)
{
    // Anything but 0 and 1 gives the partial state, so 7 reads back as 2.
    box_->setCheckState(state == 0 ? Qt::Unchecked : (state == 1 ? Qt::Checked : Qt::PartiallyChecked));
}

void QtCheckBox::SetEnabled(bool enabled)
{
    box_->setEnabled(enabled);
}

} // namespace varnok
