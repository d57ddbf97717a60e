/*
 * Turns a BELLHOP .bty file or a two-column table into floor points in metres and hands them to a
 * Bathymetry. ReadBathymetryFile opens the path and picks the format by name; ReadBathymetry
 * refuses UTF-16, skips a byte order mark and passes the stream to ReadBellhop or ReadTable. Both
 * collect points in a PointList, which refuses a bad point, and the first error ends the reading.
 * Points gather in a local vector, so the caller's bathymetry is touched only by the final
 * SetPoints.
 */
#include "files/bathymetry_file.h"

#include "files/delimited_text.h"
#include "files/fortran_list_input.h"
#include "files/imported_profile.h"
#include "files/input_file.h"
#include "files/text_lines.h"
#include "platform/shortest_number.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

namespace varnok {

namespace {

// Closes the error texts below and starts with a semicolon, so the text before it must not end in
// a full stop.
constexpr const char* kNothingRead = "; nothing was read.";

// Metres in a unit of range of a file.
constexpr double kMetresPerKilometre = 1000;

std::string Quoted(std::string_view text)
{
    // Parentheses, not braces: braces would make a string of two characters, the one with code 1
    // and the quote.
    std::string quoted(1, '"');
    quoted += ShownText(text);
    quoted += '"';
    return quoted;
}

std::string LineText(int line)
{
    return "line " + std::to_string(line);
}

// A point as the file gave it, in the file's unit of range, beside the point in metres.
struct PointAsRead {
    BathymetryPoint Point;
    // Kept so that a message quotes the number as it stands in the file: 2.5 km, not the 2500 m
    // that Point holds.
    double FileRange = 0;
};

// What is wrong with point after previous, in the words and the unit of the
// file; empty when nothing is.
std::string PointProblemText(const PointAsRead& point, const PointAsRead* previous, const char* rangeUnit)
{
    const auto rangeText = [&](double range) { return ShortestNumberText(range) + " " + rangeUnit; };
    switch (ProblemOfPoint(point.Point, previous ? &previous->Point : nullptr)) {
    case BathymetryPointProblem::None:
        break;
    // The check sees the range in metres, which can overflow where the file's number did not:
    // 1e306 km times 1000 is more than a double holds.
    case BathymetryPointProblem::RangeNotFinite:
        return "the range " + rangeText(point.FileRange) + " is beyond any a floor can have";
    case BathymetryPointProblem::RangeNotIncreasing:
        return "the range " + rangeText(point.FileRange) + " is not greater than the range " + rangeText(previous->FileRange) + " of the point before; the ranges must increase";
    case BathymetryPointProblem::DepthNotFinite:
        return "the depth is not a finite number";
    case BathymetryPointProblem::DepthBelowZero:
        return "the depth " + ShortestNumberText(point.Point.Depth) + " m is above the surface; a floor lies at 0 m or deeper";
    }
    return {};
}

// The points read so far, each checked against the one before as it comes.
class PointList {
public:
    explicit PointList(const char* rangeUnit)
        : rangeUnit_(rangeUnit)
    {
    }

    // The problem of the point, or empty when it was added.
    std::string Add(const PointAsRead& point)
    {
        // The first point has no predecessor and passes null. A refused point changes neither
        // points_ nor last_.
        std::string problem = PointProblemText(point, last_ ? &*last_ : nullptr, rangeUnit_);
        if (problem.empty()) {
            points_.push_back(point.Point);
            last_ = point;
        }
        return problem;
    }
    std::size_t Size() const { return points_.size(); }
    void Reserve(std::size_t count) { points_.reserve(count); }
    // Callable only as std::move(list).Take(), which shows at the call that the list is used up.
    std::vector<BathymetryPoint> Take() && { return std::move(points_); }

private:
    // Not copied, so the text must outlive the list; the callers pass string literals.
    const char* rangeUnit_;
    std::vector<BathymetryPoint> points_;
    // Empty until the first point is added; unlike points_, it also keeps the file's own range for
    // the message about the next point.
    std::optional<PointAsRead> last_;
};

// The reading of a .bty file up to its points; an error text names the file
// and ends the reading.
class BellhopReading {
public:
    BellhopReading(FortranListInput& input, const std::string& fileName)
        : input_(input)
        , fileName_(fileName)
    {
    }

    // Reads type, count, points and end in that order, since each step needs what the one before
    // stored. points is assigned only when all of them succeeded.
    Status Read(std::vector<BathymetryPoint>& points);
    // What the user should know of a file that was read.
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    Status ReadType();
    Status ReadCount();
    Status ReadPoint(std::size_t index);
    Status CheckNothingFollows();
    Status Error(const std::string& what) const { return Status::Error(fileName_ + ": " + what + kNothingRead); }
    // "line 4 does" or "lines 4-5 do", for the lines of the last read.
    std::string LinesOfReadDo() const
    {
        const std::vector<int> lines = input_.LinesOfLastRead();
        return LineNumbersText(lines) + (lines.size() == 1 ? " does" : " do");
    }
    std::string LinesOfRead() const { return LineNumbersText(input_.LinesOfLastRead()); }

    // Both references must outlive the reading, which copies neither the input nor the name.
    FortranListInput& input_;
    const std::string& fileName_;
    std::vector<std::string> notes_;
    bool longFormat_ = false;
    std::size_t count_ = 0;
    // Remembered so that a later mismatch between the count and the points can name the line that
    // gave the count.
    int countLine_ = 0;
    PointList points_{"km"};
};

Status BellhopReading::Read(std::vector<BathymetryPoint>& points)
{
    if (Status type = ReadType(); !type) {
        return type;
    }
    if (Status count = ReadCount(); !count) {
        return count;
    }
    // ReadCount has already held count_ to kMostBathymetryPoints, so a wild number in the file
    // cannot ask for a huge block of memory here.
    points_.Reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) {
        if (Status read = ReadPoint(i); !read) {
            return read;
        }
    }
    if (Status rest = CheckNothingFollows(); !rest) {
        return rest;
    }
    points = std::move(points_).Take();
    return Status::Ok();
}

Status BellhopReading::ReadType()
{
    FortranListInput::Items type(1);
    if (!input_.Read(type) || input_.EndedEarly()) {
        return Error("the file is empty, but a BELLHOP bathymetry file starts with its interpolation type, 'L' or 'C'");
    }
    // An item without a value becomes empty text, then a blank type, and is refused below.
    const std::string text = type[0].value_or("");
    const char interpolation = text.empty() ? ' ' : text[0];
    // 'LL' gives type L and the long format; a lone 'C' gives a blank here, which counts as short.
    // Characters after the second are not looked at, and lower case is refused.
    const char format = text.size() > 1 ? text[1] : ' ';
    if (interpolation != 'L' && interpolation != 'C') {
        return Error(LinesOfReadDo() + " not start with the interpolation type 'L' (linear) or 'C' (curvilinear) of a BELLHOP bathymetry file but with " + Quoted(text));
    }
    if (format != 'S' && format != ' ' && format != 'L') {
        return Error(LinesOfRead() + ": the format " + Quoted(std::string_view(&format, 1)) + " after the interpolation type is neither 'S' (short) nor 'L' (long)");
    }
    if (interpolation == 'C') {
        notes_.push_back(fileName_ + ": the curvilinear interpolation ('C') is read as linear: the floor runs straight from point to point.");
    }
    longFormat_ = format == 'L';
    if (longFormat_) {
        notes_.push_back(
            fileName_ + ": the sediment given at each point (the long format, 'L' after the interpolation type) was left out; the floor's own half-space holds at every range.");
    }
    return Status::Ok();
}

Status BellhopReading::ReadCount()
{
    FortranListInput::Items count(1);
    if (!input_.Read(count) || input_.EndedEarly()) {
        return Error("the file ends after the interpolation type, before the number of points");
    }
    countLine_ = input_.FirstLine();
    double value = 0;
    // The comparison with the floor refuses 2.5 and would refuse a NaN, which equals nothing; the
    // last test refuses 0 and negative counts.
    if (!count[0] || !ParseFortranNumber(*count[0], value) || value != std::floor(value) || value < 1) {
        return Error(LinesOfReadDo() + " not hold the number of points, a whole number of 1 or more");
    }
    // Compared as a double before the cast below, because converting a double too large for the
    // integer type is undefined.
    if (value > static_cast<double>(kMostBathymetryPoints)) {
        return Error(LinesOfRead() + " gives " + MessageNumberText(value, 0) + " points, more than the " + std::to_string(kMostBathymetryPoints) + " a bathymetry may hold");
    }
    count_ = static_cast<std::size_t>(value);
    return Status::Ok();
}

Status BellhopReading::ReadPoint(std::size_t index)
{
    // The long format's sediment values may be left out (they then keep the
    // values before, in Fortran); the range and the depth may not.
    FortranListInput::Items values(longFormat_ ? 7 : 2);
    if (!input_.Read(values) || input_.EndedEarly()) {
        // index counts from 0, so it is also the number of points already read: at index 3 this
        // says "after 3", while the message further down speaks of point 4.
        return Error("the file ends after " + std::to_string(index) + " of the " + std::to_string(count_) + " points that " + LineText(countLine_) + " gives");
    }
    PointAsRead point;
    // The first two tests must come before the dereferences: a range or depth left out has no
    // value to parse.
    bool numbers = values[0] && values[1] && ParseFortranNumber(*values[0], point.FileRange) && ParseFortranNumber(*values[1], point.Point.Depth);
    // Runs only for the long format. A sediment value that is given must still be a number, though
    // it is then dropped.
    for (std::size_t i = 2; i < values.size(); ++i) {
        double ignored = 0;
        numbers = numbers && (!values[i] || ParseFortranNumber(*values[i], ignored));
    }
    if (!numbers) {
        return Error(LinesOfReadDo() + " not hold point " + std::to_string(index + 1) + ", its range (km) and depth (m)"
            + (longFormat_ ? " and the sediment there (five numbers)" : "") + " as numbers");
    }
    point.Point.Range = point.FileRange * kMetresPerKilometre;
    if (const std::string problem = points_.Add(point); !problem.empty()) {
        return Error(LinesOfRead() + ": " + problem);
    }
    return Status::Ok();
}

Status BellhopReading::CheckNothingFollows()
{
    FortranListInput::Items more(1);
    // A failed read is the good case here, as nothing is left. With a count of 3 and a fourth
    // point in the file, the read succeeds and the count is questioned.
    if (input_.Read(more) && more[0]) {
        return Error(LineText(input_.FirstLine()) + " holds more than the " + std::to_string(count_) + " points that " + LineText(countLine_) + " gives; is that number right?");
    }
    return Status::Ok();
}

Status ReadBellhop(std::istream& in, const std::string& fileName, MessageSink& messages, std::vector<BathymetryPoint>& points)
{
    FortranListInput input(in);
    BellhopReading reading(input, fileName);
    // Not returned at once: if the input stopped early, the reading may blame a missing point, so
    // the reason for the stop is reported instead.
    const Status read = reading.Read(points);
    // What was read before would be only part of the file.
    if (const auto stop = StopText(input.Stop(), input.LastLine() + 1, "bathymetry")) {
        return Status::Error(fileName + ": " + *stop + kNothingRead);
    }
    // Notes wait for success, so a refused file does not also announce how it was interpreted.
    if (read) {
        for (const std::string& note : reading.Notes()) {
            messages.Show(note);
        }
    }
    return read;
}

// The fields of a row: at its commas, else at its semicolons, else at its
// blanks.
void RowFields(std::string_view line, std::vector<std::string_view>& fields)
{
    // The comma is tried first, so "0;12,5" is cut at its comma into "0;12" and "5"; the semicolon
    // counts only in a row without commas.
    for (const char mark : {',', ';'}) {
        if (line.find(mark) != std::string_view::npos) {
            MarkedFields(line, mark, fields);
            return;
        }
    }
    BlankSeparated(line, fields);
    for (std::string_view& field : fields) {
        field = Unquoted(field);
    }
}

Status ReadTable(std::istream& in, const std::string& fileName, std::vector<BathymetryPoint>& points)
{
    const auto error = [&](const std::string& what) { return Status::Error(fileName + ": " + what + kNothingRead); };
    const std::string row = "row of two numbers, the range (m) and the depth (m)";
    TextLineReader lines(in);
    PointList read("m");
    bool headerAllowed = true;
    std::string text;
    // Reused from row to row; the views must not be used after Next has changed text.
    std::vector<std::string_view> fields;
    while (lines.Next(text)) {
        const int line = lines.LinesRead();
        const std::string_view trimmed = Trimmed(text);
        if (trimmed.empty() || trimmed.front() == '#') {
            continue;
        }
        RowFields(trimmed, fields);
        // Only the first line that is neither blank nor a comment may be a header. "range,depth"
        // there is skipped, but a second line of words, or one after a row of numbers, is an
        // error.
        const bool numbers = IsNumberLine(fields);
        if (!numbers && headerAllowed) {
            headerAllowed = false;
            continue;
        }
        headerAllowed = false;
        if (!numbers) {
            return error(LineText(line) + " is not a " + row);
        }
        if (fields.size() != 2) {
            return error(LineText(line) + " holds " + std::to_string(fields.size()) + (fields.size() == 1 ? " number" : " numbers") + ", not a " + row);
        }
        PointAsRead point;
        if (!ReadNumber(fields[0], point.FileRange) || !ReadNumber(fields[1], point.Point.Depth)) {
            return error(LineText(line) + ": the range or the depth is not a finite number");
        }
        // The table is in metres already, so no factor applies.
        point.Point.Range = point.FileRange;
        // Tested before Add, so a full list is reported as such whatever the extra point holds.
        // Equality is enough because the size grows by one per row.
        if (read.Size() == kMostBathymetryPoints) {
            return error(LineText(line) + " holds one point more than the " + std::to_string(kMostBathymetryPoints) + " a bathymetry may hold");
        }
        if (const std::string problem = read.Add(point); !problem.empty()) {
            return error(LineText(line) + ": " + problem);
        }
    }
    // Next also returns false when the reader gave up. This must come before the test for no rows,
    // or a stop at the first line would be reported as a table without rows.
    if (const auto stop = StopText(lines.Stop(), lines.LinesRead() + 1, "bathymetry")) {
        return error(*stop);
    }
    if (read.Size() == 0) {
        return error("it holds no " + row);
    }
    points = std::move(read).Take();
    return Status::Ok();
}

} // namespace

BathymetryFormat BathymetryFormatOfName(std::string_view fileName)
{
    constexpr std::string_view kExtension = ".bty";
    // Without this, the unsigned subtraction below would wrap for a name such as "bty" and substr
    // would throw.
    if (fileName.size() < kExtension.size()) {
        return BathymetryFormat::Table;
    }
    const std::string_view end = fileName.substr(fileName.size() - kExtension.size());
    for (std::size_t i = 0; i < kExtension.size(); ++i) {
        // The cast matters for bytes above 127, as in UTF-8 names: tolower is undefined for
        // negative values other than EOF.
        if (std::tolower(static_cast<unsigned char>(end[i])) != kExtension[i]) {
            return BathymetryFormat::Table;
        }
    }
    return BathymetryFormat::Bellhop;
}

Status ReadBathymetry(std::istream& in, BathymetryFormat format, const std::string& fileName, MessageSink& messages, Bathymetry& bathymetry)
{
    const std::string shownName = EscapeControlCharacters(fileName);
    // Tested first, since the readers below take the text as single bytes.
    if (StartsAsUtf16(in)) {
        return Status::Error(shownName + ": it is UTF-16 text, which this reader does not take: save it as plain (ASCII or UTF-8) text" + kNothingRead);
    }
    SkipByteOrderMark(in);
    std::vector<BathymetryPoint> points;
    const Status read = format == BathymetryFormat::Bellhop ? ReadBellhop(in, shownName, messages, points) : ReadTable(in, shownName, points);
    if (!read) {
        return read;
    }
    // The readers checked every point as it came; this only hands them over.
    return bathymetry.SetPoints(std::move(points));
}

Status ReadBathymetryFile(const std::string& path, MessageSink& messages, Bathymetry& bathymetry)
{
    const std::string shownPath = EscapeControlCharacters(path);
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the bathymetry file " + shownPath + ": " + opened.Message() + ".");
    }
    // Passes path as it is, not shownPath, because ReadBathymetry escapes the name itself.
    Status read = ReadBathymetry(in, BathymetryFormatOfName(path), path, messages, bathymetry);
    // A device failure ends the stream much as the end of the file does, so it outranks whatever
    // the reading concluded, success included.
    if (in.bad()) {
        return Status::Error("Could not read the bathymetry file " + shownPath + " to its end: " + InputReadFailureText() + ".");
    }
    return read;
}

} // namespace varnok
