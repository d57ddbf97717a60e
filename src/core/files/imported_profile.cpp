/*
 * Turns the points a reader found into points a profile can hold, and words the messages about
 * what was left out. FinishImport runs the steps in order: KeepDownCast leaves strictly increasing
 * depths, the points move from the deque into a vector, and a list above the profile's capacity is
 * reduced. A step that drops points adds its own message, with numbers and lines worded by the
 * text helpers. ApplyProfilePoints is the separate last step that replaces a profile's contents.
 */
#include "files/imported_profile.h"

#include "files/profile_reduction.h"
#include "files/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varnok {

namespace {

constexpr std::size_t kMostRangesNamed = 12;

// From here on a number in a message is shown in six significant digits
// and its exponent (1e+308), not in its hundreds of digits.
constexpr double kLargestPlainNumber = 1e9;

} // namespace

std::string MessageNumberText(double value, int decimals)
{
    char buffer[400];
    // Negated so that NaN, which fails the comparison, takes this branch too. What passes on has
    // at most ten digits before the point, so the buffer has room for hundreds of decimals.
    if (!(std::abs(value) < kLargestPlainNumber)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
        return std::string(buffer, result.ptr);
    }
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    }
    std::string text(buffer, result.ptr);
    // Zeros are stripped after a point alone, so that a plain 1500 keeps its own. With 3 decimals,
    // 1500.25 goes from "1500.250" to "1500.25", 12 from "12.000" to "12", and -0.0001 from
    // "-0.000" to "-0", which is returned as "0".
    if (text.find('.') != std::string::npos && text.find('e') == std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text == "-0" ? "0" : text;
}

namespace {

// Turns a list read from the bottom up round; keeps the down-going part of
// a cast and drops its lines that did not go deeper than the ones before,
// in place, so that a long cast is not held twice.
void KeepDownCast(ReadPoints& points, std::vector<std::string>& messages, const std::string& fileName)
{
    // The sort test lets neighbours of equal depth through, so a bottom-up list with repeats is
    // still turned round. One that goes deeper anywhere is not: it is treated as a cast with two
    // parts.
    const bool fromBottomUp = points.size() > 1 && points.front().Point.Depth > points.back().Point.Depth
        && std::is_sorted(points.begin(), points.end(), [](const ReadPoint& a, const ReadPoint& b) { return a.Point.Depth > b.Point.Depth; });
    if (fromBottomUp) {
        std::reverse(points.begin(), points.end());
    }
    // Needs at least one point, which FinishImport makes sure of. The first of several equally
    // deep points is taken, so a later one at that depth counts as up-cast. The depth is copied
    // because the resize below may drop the element.
    const auto deepest = std::max_element(points.begin(), points.end(), [](const ReadPoint& a, const ReadPoint& b) { return a.Point.Depth < b.Point.Depth; });
    const double deepestDepth = deepest->Point.Depth;
    std::vector<int> upCast;
    for (auto it = deepest + 1; it != points.end(); ++it) {
        upCast.push_back(it->Line);
    }
    std::size_t kept = 0;
    std::vector<int> notDeeper;
    for (auto it = points.begin(); it != deepest + 1; ++it) {
        // The comparison is with the last point kept: depths 0, 5, 4, 4.5, 10 leave 0, 5, 10. kept
        // does not pass the reading position, so no point is overwritten before it is read.
        if (kept > 0 && !(it->Point.Depth > points[kept - 1].Point.Depth)) {
            notDeeper.push_back(it->Line);
        } else {
            points[kept++] = *it;
        }
    }
    points.resize(kept);
    if (!upCast.empty()) {
        // After a list is turned round its line numbers fall, while LineNumbersText joins rising
        // ones into ranges.
        std::sort(upCast.begin(), upCast.end());
        messages.push_back(fileName + ": kept the down-cast to its deepest point (" + MessageNumberText(deepestDepth, 3) + " m); the up-cast after it, " + LineNumbersText(upCast)
            + ", was left out.");
    }
    if (!notDeeper.empty()) {
        std::sort(notDeeper.begin(), notDeeper.end());
        messages.push_back(fileName + ": " + LineNumbersText(notDeeper) + " did not go deeper than the line before and " + (notDeeper.size() == 1 ? "was" : "were") + " left out.");
    }
}

} // namespace

std::string ImportedProfile::MessageText() const
{
    std::string text;
    for (const std::string& message : Messages) {
        if (!text.empty()) {
            text += '\n';
        }
        text += message;
    }
    return text;
}

std::string LineNumbersText(const std::vector<int>& lines)
{
    std::string text = lines.size() == 1 ? "line " : "lines ";
    std::size_t ranges = 0;
    std::size_t i = 0;
    while (i < lines.size()) {
        std::size_t j = i;
        while (j + 1 < lines.size() && lines[j + 1] == lines[j] + 1) {
            ++j;
        }
        if (ranges == kMostRangesNamed) {
            // This counts the lines still unnamed, not their ranges.
            text += " and " + std::to_string(lines.size() - i) + " more";
            break;
        }
        if (ranges > 0) {
            text += ", ";
        }
        text += std::to_string(lines[i]);
        if (j > i) {
            text += '-';
            text += std::to_string(lines[j]);
        }
        ++ranges;
        i = j + 1;
    }
    return text;
}

ImportedProfile FinishImport(ReadPoints points, std::vector<std::string> messages, const std::string& name)
{
    const std::string fileName = EscapeControlCharacters(name);
    ImportedProfile result;
    if (points.empty()) {
        messages.push_back(fileName + ": no profile points could be read.");
        result.Messages = std::move(messages);
        return result;
    }
    KeepDownCast(points, messages, fileName);
    std::vector<ProfilePoint> profile;
    profile.reserve(points.size());
    // Taken from the front, so that the points read are given back as the
    // profile grows.
    while (!points.empty()) {
        profile.push_back(points.front().Point);
        points.pop_front();
    }
    const std::size_t capacity = SoundSpeedProfile::kCapacity;
    if (profile.size() > capacity) {
        ReducedProfile reduced = ReduceProfilePoints(profile, capacity);
        // The message is composed before profile is replaced, as it gives the size from before the
        // reduction.
        messages.push_back(fileName + ": the " + std::to_string(profile.size()) + " points were reduced to " + std::to_string(reduced.Points.size()) + " (a profile holds at most "
            + std::to_string(capacity) + "), keeping the curve's shape; the largest speed error left is " + MessageNumberText(reduced.LargestSpeedError, 3) + " m/s.");
        profile = std::move(reduced.Points);
    }
    result.Points = std::move(profile);
    result.Messages = std::move(messages);
    return result;
}

Status ApplyProfilePoints(const std::vector<ProfilePoint>& points, SoundSpeedProfile& profile)
{
    // Both refusals come before Count is reset, which is what leaves the old profile intact on an
    // error.
    if (points.empty()) {
        return Status::Error("There are no points to put into the profile; it was kept.");
    }
    if (points.size() > static_cast<std::size_t>(SoundSpeedProfile::kCapacity)) {
        return Status::Error("A profile holds at most " + std::to_string(SoundSpeedProfile::kCapacity) + " points, not " + std::to_string(points.size()) + "; it was kept.");
    }
    profile.Count = 0;
    for (const ProfilePoint& point : points) {
        static_cast<void>(profile.Append(point.Depth, point.Speed));
    }
    return Status::Ok();
}

} // namespace varnok
