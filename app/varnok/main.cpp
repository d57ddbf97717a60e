#include "engine/model.h"
#include "params/param_table.h"
#include "ui/main_window.h"
#include "ui/message_box_sink.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // The settings file named on the command line is the whole argument text.
    const std::string commandLine = varnok::CommandLineText(argc, argv);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok"));
    varnok::MessageBoxSink messages;
    varnok::Model model(messages);
    varnok::MainWindow window(model, commandLine);
    messages.SetParent(&window);
    window.show();
    return QApplication::exec();
}
