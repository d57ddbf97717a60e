/*
 * Converts a sound speed profile to and from text with one depth and speed pair per line, and
 * wraps both directions in file save and load. Loading runs from LoadSSPFile through SSPFromText
 * to SSPFromLines, which parses into a copy and assigns it to the caller's profile only after the
 * reading has stopped acceptably. SSPFromLines also takes a reader that has already given out
 * earlier lines. Failures to open or read come back as a Status, while complaints about size or
 * capacity go to the message sink and leave the Status Ok.
 */
#include "files/ssp_file.h"

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/text_lines.h"

#include <cerrno>
#include <fstream>
#include <string_view>

namespace varnok {

namespace {

// A point line holds exactly one ":" with a number on either side.
bool ParsePointLine(std::string_view line, const NumberText& numbers, double& depth, double& speed)
{
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || line.find(':', colon + 1) != std::string_view::npos) {
        return false;
    }
    double parsedSpeed = 0;
    double parsedDepth = 0;
    // Both numbers go into locals first, so depth and speed stay untouched when only one side
    // parses. "10:1500" gives depth 10 and speed 1500.
    if (!numbers.TextToNumber(line.substr(colon + 1), parsedSpeed) || !numbers.TextToNumber(line.substr(0, colon), parsedDepth)) {
        return false;
    }
    depth = parsedDepth;
    speed = parsedSpeed;
    return true;
}

} // namespace

void SSPToText(std::ostream& out, const SoundSpeedProfile& profile, const NumberText& numbers)
{
    for (const SSPPoint& point : profile) {
        out << numbers.NumberToText(point.Depth) << ':' << numbers.NumberToText(point.Speed) << "\r\n";
    }
}

void SSPFromText(std::istream& in, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages, const std::string& fileName)
{
    TextLineReader lines(in);
    SSPFromLines(lines, profile, numbers, messages, fileName);
}

void SSPFromLines(TextLineReader& lines, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages, const std::string& fileName)
{
    // Filled from the first slot over a copy, so the slots past the new end
    // hold what they held before, exactly as when filling in place.
    SoundSpeedProfile read = profile;
    read.Count = 0;
    std::string line;
    bool full = false;
    while (lines.Next(line)) {
        double depth = 0;
        double speed = 0;
        if (!ParsePointLine(line, numbers, depth, speed)) {
            continue;
        }
        // Only a further point that does not fit sets full; a file with exactly as many points as
        // fit, or with nothing but unparsable lines after them, draws no message.
        if (!read.Append(depth, speed)) {
            full = true;
            break;
        }
    }
    if (full) {
        // The rest belongs to the profile section too: a settings file must
        // not read it as parameter lines.
        lines.SkipRest();
    }
    const std::string shownName = EscapeControlCharacters(fileName);
    // Silent here because the stream is then bad, which LoadSSPFile tests and reports itself. A
    // read error during SkipRest ends here too and drops the points already read.
    if (lines.Stop() == TextLinesEnd::ReadError) {
        return;
    }
    if (!full && lines.Stop() == TextLinesEnd::LineTooLong) {
        messages.Show(shownName + ": line " + std::to_string(lines.LinesRead() + 1) + " is longer than " + MebibytesText(kMaxLineLength)
            + ", which no profile line is; reading stopped there and the profile was kept.");
        return;
    }
    if (!full && lines.Stop() == TextLinesEnd::InputTooLarge) {
        messages.Show(shownName + " is larger than " + MebibytesText(kMaxInputSize) + ", far more than any profile needs; reading stopped there and the profile was kept.");
        return;
    }
    // An input without a single point gets here as well and leaves the caller with an empty
    // profile.
    profile = read;
    if (full) {
        messages.Show(shownName + ": the profile holds at most " + std::to_string(SoundSpeedProfile::kCapacity) + " points; the first "
            + std::to_string(SoundSpeedProfile::kCapacity) + " were loaded and the rest of the file was ignored.");
    }
}

Status SaveSSPFile(const std::string& path, const SoundSpeedProfile& profile, const NumberText& numbers)
{
    const Status written = WriteOutputFile(path, [&](std::ostream& out) { SSPToText(out, profile, numbers); });
    if (!written) {
        return Status::Error("Could not save the profile to " + EscapeControlCharacters(path) + ": " + written.Message() + ". The file was not changed.");
    }
    return Status::Ok();
}

Status LoadSSPFile(const std::string& path, SoundSpeedProfile& profile, const NumberText& numbers, MessageSink& messages)
{
    const std::string shownPath = EscapeControlCharacters(path);
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the profile file " + shownPath + ": " + opened.Message() + ". The profile was kept.");
    }
    // Tested before any line is read: lines that do not parse are skipped silently, so text in the
    // wrong encoding could otherwise end as an empty profile and no error.
    if (StartsAsUtf16(in)) {
        return Status::Error("Could not read the profile file " + shownPath
            + ": it is UTF-16 text, which no profile file of this program is; save it as plain (ASCII or UTF-8) text. The profile was kept.");
    }
    // Cleared so that a value left by an earlier call is not taken for the cause of a failed read
    // below.
    errno = 0;
    SkipByteOrderMark(in);
    SSPFromText(in, profile, numbers, messages, path);
    // Only badbit marks a failed read; reaching the end normally sets failbit too, so testing
    // fail() would turn good loads into errors.
    if (in.bad()) {
        return Status::Error("Could not read the profile file " + shownPath + ": " + InputReadFailureText() + ". The profile was kept.");
    }
    return Status::Ok();
}

} // namespace varnok
