/*
 * Shows each message in a modal box, whose own event loop holds Show until it closes.
 */
#include "ui/message_box_sink.h"

#include <QApplication>
#include <QMessageBox>

namespace varnok {

void MessageBoxSink::Show(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}

} // namespace varnok
