#include "engine/model.h"
#include "params/param_table.h"
#include "platform/version.h"
#include "ui/main_window.h"
#include "ui/message_box_sink.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>

#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage = "Usage: varnok [SETTINGS-FILE]\n"
                               "\n"
                               "Shows how underwater sound travels from a source: traces a fan of beams\n"
                               "through a sound speed profile and shades their energy into a range x depth\n"
                               "picture, with a transmission-loss readout, settings files, a profile editor\n"
                               "and an options window.\n"
                               "\n"
                               "The whole argument text names a settings file that is loaded at start if it\n"
                               "exists (the arguments are joined by single spaces and double quotes are\n"
                               "removed, so a name with spaces needs no quoting). Only these two are read\n"
                               "as options instead, and only when they are the whole argument text:\n"
                               "\n"
                               "  --help     show this help and exit\n"
                               "  --version  show the program's version and exit\n"
                               "\n"
                               "varnok-render computes the same pictures without a window.\n";

// The icon's sizes are built in as PNGs, so that no SVG plugin is needed.
QIcon ProgramIcon()
{
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files);
    while (sizes.hasNext()) {
        icon.addFile(sizes.next());
    }
    return icon;
}

} // namespace

int main(int argc, char** argv)
{
    // The settings file named on the command line is the whole argument text.
    const std::string commandLine = varnok::CommandLineText(argc, argv);
    // Answered before Qt starts, so that they work without a display.
    if (commandLine == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (commandLine == "--version") {
        std::cout << "varnok " << varnok::VersionText() << "\n";
        return 0;
    }
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnok"));
    QApplication::setApplicationVersion(QString::fromLatin1(varnok::VersionText()));
    // Lets a Wayland or X11 desktop match the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("varnok"));
    QApplication::setWindowIcon(ProgramIcon());
    varnok::MessageBoxSink messages;
    varnok::Model model(messages);
    varnok::MainWindow window(model, commandLine);
    messages.SetParent(&window);
    window.show();
    return QApplication::exec();
}
