#pragma once

#include <string>
#include <vector>

namespace varnok {

// The cells of a line of the loss table, as written between its commas.
inline std::vector<std::string> SplitCells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = line.find(',', start);
        cells.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) {
            return cells;
        }
        start = comma + 1;
    }
}

} // namespace varnok
