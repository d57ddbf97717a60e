#include "ui/qt_text_box.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

namespace varnok {

QtTextBox::QtTextBox(QLineEdit* edit)
    : edit_(edit)
{
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (events_ != nullptr) {
            events_->TextChanged(text.toStdString());
        }
    });
    edit_->installEventFilter(this);
}

std::string QtTextBox::Text() const
{
    return edit_->text().toStdString();
}

void QtTextBox::SetText(const std::string& text)
{
    const QString newText = QString::fromStdString(text);
    if (edit_->text() == newText) {
        // Qt reports no change for the same text; the parameter still wants
        // to see it, as the colour depends on the text being written.
        if (events_ != nullptr) {
            events_->TextChanged(text);
        }
        return;
    }
    edit_->setText(newText);
}

void QtTextBox::SetToolTip(const std::string& text)
{
    edit_->setToolTip(QString::fromStdString(text));
}

void QtTextBox::SetBackground(Rgb colour)
{
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, QColor(colour.Red, colour.Green, colour.Blue));
    palette.setColor(QPalette::Text, Qt::black);
    edit_->setPalette(palette);
}

void QtTextBox::SetEnabled(bool enabled)
{
    edit_->setEnabled(enabled);
}

bool QtTextBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && events_ != nullptr) {
        if (event->type() == QEvent::FocusIn) {
            events_->FocusGained();
        } else if (event->type() == QEvent::FocusOut) {
            events_->FocusLost();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace varnok
