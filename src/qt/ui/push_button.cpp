/*
 * Makes a push button that its parent owns, with a Latin-1 object name and, unless null, a UTF-8
 * tool tip.
 */
#include "ui/push_button.h"

#include <QPushButton>
#include <QString>

namespace varnok {

QPushButton* MakePushButton(QWidget* parent, const char* name, const char* caption, const char* toolTip)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    if (toolTip != nullptr) {
        button->setToolTip(QString::fromUtf8(toolTip));
    }
    return button;
}

} // namespace varnok
