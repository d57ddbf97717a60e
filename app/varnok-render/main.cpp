#include "render/render_command.h"
#include "render/render_options.h"

#include <QApplication>
#include <QGuiApplication>

#include <iostream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// Qt's own notices (a missing runtime folder on a headless machine, say) are
// no business of a renderer's user; errors still get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) {
        std::cerr << message.toStdString() << "\n";
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Our options are read before Qt takes its own out of argv.
    varnok::RenderOptions options;
    if (const varnok::Status parsed = varnok::ParseRenderArguments(argc, argv, options); !parsed) {
        std::cerr << "varnok-render: " << parsed.Message() << "\n"
                  << "Try 'varnok-render --help'.\n";
        return 2;
    }
    if (options.Help || options.Version) {
        return varnok::RunRender(options, std::cout, std::cerr, false);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qInstallMessageHandler(QuietQtMessages);
    int qtArgc = 1;
    // The figures are widgets; a plain render keeps the lighter start-up.
    std::unique_ptr<QGuiApplication> application;
    if (options.NeedsWidgets()) {
        application = std::make_unique<QApplication>(qtArgc, argv);
    } else {
        application = std::make_unique<QGuiApplication>(qtArgc, argv);
    }
    return varnok::RunRender(options, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}
