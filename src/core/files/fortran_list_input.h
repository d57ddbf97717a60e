#pragma once

#include "files/text_lines.h"

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace varnok {

// Fortran list-directed input, as the Acoustics Toolbox reads its files.
// Every read starts at a new line (record) and takes values separated by
// blanks or commas, over as many lines as it needs; a '/' ends the read
// early. A null value (two commas in a row, or "r*") and the values after a
// '/' are not given: the reader's variable keeps what it held. "r*value"
// repeats a value; quoted texts ('...' or "...") are single values.
class FortranListInput {
public:
    using Items = std::vector<std::optional<std::string>>;

    explicit FortranListInput(std::istream& in);

    // Fills up to items.size() items from the next lines: an item gets the
    // text of its value, or stays empty when null or not reached. False when
    // the input had no line left to start the read with. A read that the
    // input ends early gives what it found and sets EndedEarly.
    bool Read(Items& items);

    bool EndedEarly() const { return endedEarly_; }
    // The lines (from 1) the last read took.
    int FirstLine() const { return firstLine_; }
    int LastLine() const { return line_; }
    std::vector<int> LinesOfLastRead() const;
    // Why the input gave no more lines, once it has not.
    TextLinesEnd Stop() const { return lines_.Stop(); }

private:
    TextLineReader lines_;
    int line_ = 0;
    int firstLine_ = 0;
    bool endedEarly_ = false;
};

// A Fortran real or integer ("1500", "1500.", "1.5E3", "1.5d3", "+.5"):
// false, and value untouched, for anything else, infinities and NaN included.
bool ParseFortranNumber(const std::string& text, double& value);

} // namespace varnok
