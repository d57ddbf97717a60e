/*
 * Replaces Qt's message handler for the whole process with one that prints critical and fatal
 * messages and drops the rest, warnings included.
 */
#include "picture/quiet_qt_messages.h"

#include <QString>
#include <QtGlobal>

#include <iostream>

namespace varnok {

namespace {

void ShowOnlyErrors(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << message.toStdString() << "\n";
    }
}

} // namespace

void QuietenQtMessages()
{
    qInstallMessageHandler(ShowOnlyErrors);
}

} // namespace varnok
