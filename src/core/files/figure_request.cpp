#include "files/figure_request.h"

#include <algorithm>
#include <cctype>

namespace varnok {

std::optional<FigureFormat> FigureFormatOfPath(const std::string& path)
{
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') {
        return std::nullopt;
    }
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "png") {
        return FigureFormat::Png;
    }
    if (extension == "pdf") {
        return FigureFormat::Pdf;
    }
    return std::nullopt;
}

} // namespace varnok
