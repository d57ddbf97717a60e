#include "ui/qt_text_box.h"

#include <QApplication>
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
    // Only the enabled look carries the colour: a disabled box keeps the
    // style's disabled look, and the colour is back once it is enabled.
    QPalette palette = edit_->palette();
    const QPalette standard = QApplication::palette(edit_);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, QColor(colour.Red, colour.Green, colour.Blue));
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    palette.setColor(QPalette::Disabled, QPalette::Base, standard.color(QPalette::Disabled, QPalette::Base));
    palette.setColor(QPalette::Disabled, QPalette::Text, standard.color(QPalette::Disabled, QPalette::Text));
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
