#pragma once

#include "engine/profile.h"
#include "platform/status.h"

#include <deque>
#include <string>
#include <vector>

namespace varnok {

// One point of a profile read from another program's file.
struct ProfilePoint {
    double Depth = 0;
    double Speed = 0;
};

// A point as read, with the number of the line it came from.
struct ReadPoint {
    ProfilePoint Point;
    int Line = 0;
};

// The points a reader found. A deque grows without moving what it holds, so
// a cast of millions of rows is never held twice while it is read.
using ReadPoints = std::deque<ReadPoint>;

// What a profile reader found: the points, sorted by increasing depth and at
// most a profile's capacity, and what the user should be told about the file
// (each message names it). No points means nothing could be read and the
// profile must be kept; the messages say why, and the caller says what it
// does about it.
struct [[nodiscard]] ImportedProfile {
    std::vector<ProfilePoint> Points;
    std::vector<std::string> Messages;
    // Neither the caller nor a header said which column is which; ColumnCount
    // is the number of columns of the first line of numbers, for the question.
    bool NeedsColumns = false;
    int ColumnCount = 0;

    bool HasPoints() const { return !Points.empty(); }
    // The messages as one text, one per line; empty when all went well.
    std::string MessageText() const;
};

// "line 4" or "lines 3-5, 9", at most a dozen ranges and then how many more.
std::string LineNumbersText(const std::vector<int>& lines);

// A number for a message: at most `decimals` decimals, no trailing zeros;
// from 1e9 on (and for infinities and NaN) six significant digits and the
// exponent, as in 1e+308.
std::string MessageNumberText(double value, int decimals);

// The common end of every reader: no points gives the message that none
// could be read; a cast with a down- and an up-going part keeps the
// down-cast up to its deepest point, without the lines that did not go deeper
// (a list from the bottom up is turned round first); more points than a
// profile holds are reduced to its capacity, keeping the curve's shape.
// Control characters in fileName are escaped in the messages.
ImportedProfile FinishImport(ReadPoints points, std::vector<std::string> messages, const std::string& fileName);

// Replaces the profile by the points; an error, and the profile unchanged,
// when there are none or more than it holds.
Status ApplyProfilePoints(const std::vector<ProfilePoint>& points, SoundSpeedProfile& profile);

} // namespace varnok
