#pragma once

#include "platform/status.h"
#include "render/picture_load.h"
#include "render/render_command.h"
#include "render/render_options.h"
#include "render_picture/qt_picture_maker.h"

#include <ostream>
#include <string>
#include <vector>

namespace varnok {

// The renderer run on these arguments, after the program's name, writing to
// out and err (not a terminal), its picture drawn with the Qt linked here; a
// refused option is said on err, status 2.
inline int RenderWithArguments(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err, const FigureWriter& figures = {}, SignalWatch* interrupts = nullptr)
{
    std::vector<const char*> argv{"varnok-render"};
    for (const std::string& word : arguments) {
        argv.push_back(word.c_str());
    }
    RenderOptions options;
    if (const Status parsed = ParseRenderArguments(static_cast<int>(argv.size()), argv.data(), options); !parsed) {
        err << parsed.Message();
        return 2;
    }
    PictureLoad pictures(MakeQtPictureMaker);
    return RunRender(options, out, err, false, figures, interrupts, &pictures);
}

} // namespace varnok
