#include "qt_binding/qt_application.h"

#include <QApplication>
#include <QByteArray>

#include <iostream>

namespace varnok {

namespace {

void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << message.toStdString() << "\n";
    }
}

} // namespace

void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietQtMessages);
    // Qt keeps the arguments for the application's whole life, which is the
    // process's: it is never deleted, as Python may still draw at its exit.
    static int argumentCount = 1;
    static char name[] = "varnok";
    static char* arguments[] = {name, nullptr};
    new QApplication(argumentCount, arguments);
}

} // namespace varnok
