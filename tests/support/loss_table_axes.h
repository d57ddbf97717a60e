#pragma once

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace varnok {

// The ranges (m) of a loss table's header and the depths (m) of its rows,
// as the renderer's --tl and BELLHOP's tables here write them.
struct LossTableAxes {
    std::vector<double> Ranges;
    std::vector<double> Depths;
};

// A number as a table writes it, with a full stop; NaN for anything else.
inline double TableNumber(const std::string& text)
{
    double value = std::nan("");
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

inline LossTableAxes AxesOfLossTable(const std::string& text)
{
    LossTableAxes axes;
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    std::istringstream header(line);
    std::string cell;
    std::getline(header, cell, ',');
    while (std::getline(header, cell, ',')) {
        axes.Ranges.push_back(TableNumber(cell));
    }
    while (std::getline(in, line)) {
        axes.Depths.push_back(TableNumber(line.substr(0, line.find(','))));
    }
    return axes;
}

} // namespace varnok
