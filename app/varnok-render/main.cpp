#include "render/escaping_stream.h"
#include "render/picture_load.h"
#include "render/picture_module.h"
#include "render/picture_process.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "render/signal_watch.h"

#ifdef VARNOK_RENDER_FIGURES
#include "figure/figure_file.h"
#include "render_picture/qt_picture_maker.h"

#include <QApplication>
#endif

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace {

// Everything the renderer writes is in place once RunRender returns: the
// files renamed into place, the streams written, the probes' readouts in
// standard output. What a normal exit adds is tearing down Qt (its
// font database destroys fontconfig's whole configuration), the libraries'
// static objects and their unloading, a millisecond or more that changes
// nothing. So the renderer ends at once, after writing out what standard
// output may still hold; a failure there still fails the program, which a
// normal exit would not even notice. Sanitizer builds end the long way, for
// the leak check at exit.
int EndAfterOutput(int status)
{
    // std::cout writes through C's stdout (synchronised), which may still
    // hold some of it; RunRender has said so already when a write failed.
    errno = 0;
    if (std::fflush(stdout) != 0 && status == 0) {
        const int error = errno;
        std::cerr << "varnok-render: standard output could not be written" << (error != 0 ? std::string(": ") + std::strerror(error) : std::string()) << "\n";
        status = 2;
    }
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return status;
#else
    std::_Exit(status);
#endif
}

// What the end above leaves to the process's end.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr varnok::RenderEnd kRenderEnd = varnok::RenderEnd::TakenDown;
#else
constexpr varnok::RenderEnd kRenderEnd = varnok::RenderEnd::ProcessEnds;
#endif

#ifndef VARNOK_RENDER_FIGURES
// The folder this program was started from, empty when the system does not
// say.
std::filesystem::path ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

// The figures draw with the widget libraries, whose loading would slow every
// start: a render that asks for one goes on in varnok-render-figures, the
// same renderer with them, next to this program in the build and in the
// libexec folder once installed. Returns only when it could not be started.
int RunWithFigures(char** argv, varnok::SignalWatch& interrupts)
{
    // A signal that comes during the hand-over waits for the helper, whose
    // own watch then ends it with the usual message.
    interrupts.Hold();
    const std::filesystem::path own = ProgramFolder();
    const std::filesystem::path folder = own.empty() ? std::filesystem::path(argv[0]).parent_path() : own;
    std::string tried;
    for (const std::filesystem::path& helper : {folder / "varnok-render-figures", folder / VARNOK_LIBEXEC_FROM_BINDIR / "varnok-render-figures"}) {
        ::execv(helper.c_str(), argv);
        tried += (tried.empty() ? "" : ", ") + helper.lexically_normal().string() + " (" + std::strerror(errno) + ")";
    }
    interrupts.EndAtOnce("nothing was written");
    std::cerr << "varnok-render: the figures are drawn by varnok-render-figures, which could not be started: " << tried << "\n";
    return 2;
}

// Qt's part of the renderer, loaded only for a picture: next to this program
// in the build, in the libexec folder once installed. Never looked for
// anywhere else: a name without a folder would be searched on the library
// path, and a folder from the command line or the working folder would run
// whatever code is there.
std::vector<std::filesystem::path> PictureModuleFiles()
{
    const std::filesystem::path folder = ProgramFolder();
    if (folder.empty()) {
        return {};
    }
    return {folder / VARNOK_PICTURE_MODULE_NAME, folder / VARNOK_LIBEXEC_FROM_BINDIR / VARNOK_PICTURE_MODULE_NAME};
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // First, so that a signal at any moment ends the renderer with its
    // message and status, also while an input is a FIFO or a pipe that waits.
    varnok::SignalWatch interrupts;
    varnok::RenderOptions options;
    if (const varnok::Status parsed = varnok::ParseRenderArguments(argc, argv, options); !parsed) {
        // The message quotes the argument, which may hold any bytes.
        varnok::EscapingStream err(std::cerr);
        err << "varnok-render: " << parsed.Message() << "\n"
            << "Try 'varnok-render --help'.\n";
        return 2;
    }
    if (options.Help || options.Version) {
        return varnok::RunRender(options, std::cout, std::cerr, false);
    }
#ifndef VARNOK_RENDER_FIGURES
    if (options.NeedsWidgets()) {
        return RunWithFigures(argv, interrupts);
    }
#endif
    // Set now, before any thread may read the environment.
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); platform == nullptr || *platform == '\0') {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    varnok::FigureWriter figures;
#ifdef VARNOK_RENDER_FIGURES
    if (options.NeedsWidgets()) {
        figures = varnok::WriteRequestedFigures;
    }
    // A widget application only for a figure; a plain render starts lighter.
    varnok::PictureLoad pictures([&options](std::string&) -> std::unique_ptr<varnok::PictureMaker> {
        if (!options.NeedsWidgets()) {
            return std::make_unique<varnok::QtPictureMaker>();
        }
        return std::make_unique<varnok::QtPictureMaker>([](int& argumentCount, char** arguments) { return std::make_unique<QApplication>(argumentCount, arguments); });
    });
#else
    const varnok::PictureMakerSource module = [](std::string& error) { return varnok::LoadPictureModule(PictureModuleFiles(), error); };
    // Forked now, while no other thread runs. Where it cannot be had, the
    // module loads in this process.
    varnok::PictureLoad pictures(module, options.DrawsPictures() ? varnok::PictureProcess::Start(module) : nullptr);
#endif
    // Qt, once started, stays to the end: the program ends without tearing
    // it down.
    try {
        const int status = varnok::RunRender(options, std::cout, std::cerr, isatty(STDERR_FILENO) != 0, figures, &interrupts, &pictures, kRenderEnd);
        pictures.EndProcess();
        return EndAfterOutput(status);
    } catch (const std::bad_alloc&) {
        // RunRender says what it was doing; this is for what is around it.
        std::cerr << "varnok-render: not enough memory; nothing was written\n";
        return 2;
    }
}
