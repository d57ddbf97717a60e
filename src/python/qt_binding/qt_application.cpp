#include "qt_binding/qt_application.h"

#include "picture/quiet_qt_messages.h"

#include <QApplication>
#include <QByteArray>

namespace varnok {

void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QuietenQtMessages();
    // Qt keeps the arguments for the application's whole life, which is the
    // process's: it is never deleted, as Python may still draw at its exit.
    static int argumentCount = 1;
    static char name[] = "varnok";
    static char* arguments[] = {name, nullptr};
    new QApplication(argumentCount, arguments);
}

} // namespace varnok
