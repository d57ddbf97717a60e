/*
 * Checks how sound speed profiles are read from and written to text, from the bottom up. The first
 * suite covers the line layer: splitting at line ends, the limits on line and input size, and the
 * text shown in messages. The second covers the profile layer on top of it, first over streams
 * with SSPToText and SSPFromText, then over real files with SaveSSPFile and LoadSSPFile. Limits
 * and read errors are provoked with stream buffers that repeat a pattern or throw, so no huge file
 * is needed. The tests share no state and can run in any order.
 */
#include "files/ssp_file.h"

#include "core/repeating_input.h"
#include "core/temp_folder.h"
#include "files/text_lines.h"
#include "platform/locale_number.h"
#include "support/recording_message_sink.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace varnok {
namespace {

namespace fs = std::filesystem;

// Reads until ReadTextLine returns false. A last line without a line end still counts as a line,
// while a line end at the very end of the text adds no empty line after it.
std::vector<std::string> AllLines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (ReadTextLine(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The points go in through Append in the order given, so a test can compare them with the order of
// a file.
SoundSpeedProfile ProfileOf(const std::vector<std::pair<double, double>>& points)
{
    SoundSpeedProfile profile;
    for (const auto& [depth, speed] : points) {
        profile.Append(depth, speed);
    }
    return profile;
}

// Only the first Count entries of Points belong to the profile, so the copy stops there. As a
// vector of pairs the points can be compared in one expectation.
std::vector<std::pair<double, double>> PointsOf(const SoundSpeedProfile& profile)
{
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < profile.Count; ++i) {
        points.emplace_back(profile.Points[static_cast<std::size_t>(i)].Depth, profile.Points[static_cast<std::size_t>(i)].Speed);
    }
    return points;
}

// A buffer whose reads fail the way a file buffer's do when the system
// refuses them.
class FailingBuffer final : public std::streambuf {
protected:
    // The exception must not reach the caller of the reading functions: the tests with this buffer
    // expect it to show up as a bad stream or a read error.
    int_type underflow() override { throw std::runtime_error("read refused"); }
};

TEST(SspFileTextLines, SplitsAtEveryKindOfLineEnd)
{
    // CR LF is one line end, but LF CR is two. So "a\r\r\nb" has an empty line between its lone CR
    // and its CR LF, and "a\n\rb" has one between its LF and its CR. The last case gives the
    // length 5 explicitly, because a string built from the bare literal would end at the first
    // zero byte; zero bytes are ordinary characters of a line.
    const struct {
        std::string input;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\n", {""}},
        {"\n\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\n\r\n", {"a", ""}},
        {std::string("a\0b\n\0", 5), {std::string("a\0b", 3), std::string(1, '\0')}},
    };
    for (const auto& c : cases) {
        // PrintToString shows the CR, LF and zero bytes as escapes, so a failing case can be told
        // from the others.
        SCOPED_TRACE(testing::PrintToString(c.input));
        EXPECT_EQ(AllLines(c.input), c.lines);
    }
}

TEST(SspFileTextLines, LineUpToTheLimitIsOneLineAndALongerOneStopsTheReading)
{
    // The limit counts the characters of the line without its line end, so kMaxLineLength
    // characters followed by CR LF still pass.
    const std::string longest(kMaxLineLength, 'x');
    EXPECT_EQ(AllLines(longest + "\r\nend"), (std::vector<std::string>{longest, "end"}));

    // As from /dev/zero: no line end ever comes, so reading must stop.
    std::istringstream in("first\n" + longest + "y\r\nafter");
    std::string line;
    // Starts as true to show that a successful read clears the flag.
    bool tooLong = true;
    ASSERT_TRUE(ReadTextLine(in, line, tooLong));
    EXPECT_EQ(line, "first");
    EXPECT_FALSE(tooLong);
    EXPECT_FALSE(ReadTextLine(in, line, tooLong));
    EXPECT_TRUE(tooLong);
    // The line holds as much as the limit allows; the "y" past it is not stored, so memory stays
    // bounded however long the input runs.
    EXPECT_EQ(line.size(), kMaxLineLength);
    // A line that is too long also returns false, like a read error. The flag and bad() keep the
    // two apart.
    EXPECT_FALSE(in.bad());
}

TEST(SspFileTextLines, ControlCharactersAreEscapedForMessages)
{
    // Bytes from 0x80 up pass unchanged, so the two UTF-8 bytes of the last case stay one readable
    // character. Below that, control characters and 0x7F are replaced, by a short escape where one
    // exists and by \x and two hex digits otherwise.
    const std::pair<std::string, std::string> cases[] = {
        {"plain text: 1,5", "plain text: 1,5"},
        {std::string("a\0b", 3), "a\\0b"},
        {"tab\tcr\rlf\n", "tab\\tcr\\rlf\\n"},
        {"\x1b[2Jescape\x7f", "\\x1B[2Jescape\\x7F"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(EscapeControlCharacters(text), escaped);
    }
}

TEST(SspFileTextLines, ReadErrorEndsReadingWithABadStream)
{
    FailingBuffer buffer;
    std::istream in(&buffer);
    // Starts with old text to show that a failed read clears the line and does not leave the
    // previous one to be taken for new input.
    std::string line = "old";
    EXPECT_FALSE(ReadTextLine(in, line));
    EXPECT_TRUE(in.bad());
    EXPECT_EQ(line, "");
}

// A file of exactly kMaxInputSize bytes is read to its end; one byte more,
// or an input without an end (a device), stops the reading there.
TEST(SspFileTextLines, ReaderNumbersTheLinesAndStopsPastTheInputLimit)
{
    const std::string line = "0:1500\r\n";
    // The line has 8 bytes, so the limit of 64 MiB is exactly 8388608 whole lines. That is why all
    // three cases expect the same count: the byte past the limit would only begin another line,
    // and it is not handed out.
    const int linesInTheLimit = static_cast<int>(kMaxInputSize / line.size());
    const struct {
        const char* what;
        std::size_t size;
        TextLinesEnd stop;
    } cases[] = {
        {"exactly the limit", kMaxInputSize, TextLinesEnd::End},
        {"a byte more", kMaxInputSize + 1, TextLinesEnd::InputTooLarge},
        {"without an end", std::numeric_limits<std::size_t>::max(), TextLinesEnd::InputTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepeatingInput input("", line, c.size);
        std::istream in(&input);
        TextLineReader lines(in);
        std::string text;
        int count = 0;
        while (lines.Next(text)) {
            ++count;
            ASSERT_EQ(text, "0:1500");
        }
        EXPECT_EQ(count, linesInTheLimit);
        EXPECT_EQ(lines.LinesRead(), linesInTheLimit);
        EXPECT_EQ(lines.Stop(), c.stop);
        // Once the reading has stopped, another call must not start it again.
        EXPECT_FALSE(lines.Next(text));
    }

    std::istringstream shortInput("a\r\nb\n" + std::string(kMaxLineLength + 1, 'x'));
    TextLineReader lines(shortInput);
    std::string text;
    // Stop() gives a reason only after Next has returned false; until then it is NotYet.
    EXPECT_EQ(lines.Stop(), TextLinesEnd::NotYet);
    ASSERT_TRUE(lines.Next(text) && lines.Next(text));
    EXPECT_EQ(text, "b");
    EXPECT_FALSE(lines.Next(text));
    EXPECT_EQ(lines.Stop(), TextLinesEnd::LineTooLong);
    // The line that was too long is not counted, so its own number is LinesRead() + 1.
    EXPECT_EQ(lines.LinesRead(), 2);

    FailingBuffer failing;
    std::istream failingInput(&failing);
    TextLineReader unreadable(failingInput);
    EXPECT_FALSE(unreadable.Next(text));
    EXPECT_EQ(unreadable.Stop(), TextLinesEnd::ReadError);
}

TEST(SspFileTextLines, SkippingTheRestStopsAtTheInputLimitToo)
{
    // SkipRest looks for no lines, so the limit on a line's length does not apply: three times
    // that length without a line end still finishes with End. Only the limit on the whole input
    // can cut it short.
    const struct {
        const char* what;
        std::size_t size;
        TextLinesEnd stop;
    } cases[] = {
        {"the end within the limit", 1000, TextLinesEnd::End},
        {"a line longer than a line may be", kMaxLineLength * 3, TextLinesEnd::End},
        {"without an end", std::numeric_limits<std::size_t>::max(), TextLinesEnd::InputTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepeatingInput input("first\n", "x", c.size);
        std::istream in(&input);
        TextLineReader lines(in);
        std::string text;
        ASSERT_TRUE(lines.Next(text));
        lines.SkipRest();
        EXPECT_EQ(lines.Stop(), c.stop);
        EXPECT_FALSE(lines.Next(text));
    }
}

// A name, a value or a line of a file in a message: short, and without the
// control characters a terminal would act on.
TEST(SspFileTextLines, ShownTextIsShortAndEscaped)
{
    // The UTF-8 bytes of the single character U+2026.
    const std::string ellipsis = "\xE2\x80\xA6";
    const std::string sixty(kMaxShownTextLength, 'a');
    // Length is counted before escaping. In the last case ESC, "[", "2" and "J" use up 4
    // characters, though ESC is shown as the four characters \x1B, which leaves room for
    // kMaxShownTextLength - 4 of the "a".
    const std::pair<std::string, std::string> cases[] = {
        {"Source depth", "Source depth"},
        {sixty, sixty},
        {sixty + "b", sixty + ellipsis},
        {std::string(120000, 'n'), std::string(kMaxShownTextLength, 'n') + ellipsis},
        // Characters, not bytes, are counted, and none is cut in two.
        {std::string(kMaxShownTextLength - 1, 'a') + "\xC3\xA9\xC3\xA9", std::string(kMaxShownTextLength - 1, 'a') + "\xC3\xA9" + ellipsis},
        {"\x1B[2J" + sixty, "\\x1B[2J" + std::string(kMaxShownTextLength - 4, 'a') + ellipsis},
    };
    for (const auto& [text, shown] : cases) {
        // The text is cut here because one case has 120000 characters, which would flood the
        // output of a failure.
        EXPECT_EQ(ShownText(text), shown) << text.substr(0, 80);
    }
    EXPECT_EQ(MebibytesText(kMaxLineLength), "1 MiB");
    EXPECT_EQ(MebibytesText(kMaxInputSize), "64 MiB");
}

TEST(SspFile, WritesOnePointPerLineWithAFullStop)
{
    // The last profile covers a fraction, a negative depth and a number small enough for an
    // exponent, which is written as 1E-07.
    const struct {
        SoundSpeedProfile profile;
        std::string text;
    } cases[] = {
        {ProfileOf({{0, 1550}}), "0:1550\r\n"},
        {ProfileOf({}), ""},
        {ProfileOf({{12.5, 1500.25}, {-3, 0.1}, {1e-7, 123456.789}}), "12.5:1500.25\r\n-3:0.1\r\n1E-07:123456.789\r\n"},
    };
    // The separator of NumberText must not show in the file: a profile written under a comma
    // setting has the same bytes as one written under a full stop.
    for (const char separator : {'.', ',', SystemDecimalSeparator()}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        const NumberText numbers(separator);
        for (const auto& c : cases) {
            std::ostringstream out;
            SSPToText(out, c.profile, numbers);
            EXPECT_EQ(out.str(), c.text);
        }
    }
}

TEST(SspFile, ReadsPointLinesAndSkipsTheRest)
{
    using Points = std::vector<std::pair<double, double>>;
    // A line counts only if it is two numbers around a single colon. Any other line is dropped
    // without ending the reading, so the points after it still load. Both 12,5 and 12.5 are
    // accepted whatever the separator is.
    const struct {
        const char* what;
        std::string text;
        Points points;
    } cases[] = {
        {"comma decimal", "12,5:1500\r\n", {{12.5, 1500}}},
        {"spaces around numbers", "12.5 : 1500\r\n", {{12.5, 1500}}},
        {"skipped lines between good ones", "0:1550\r\n100\r\n100:\r\n:1500\r\n1:2:3\r\ndepth:speed\r\n\r\n200:1490\r\n", {{0, 1550}, {200, 1490}}},
        {"order of the file kept", "300:1400\r\n0:1550\r\n100:1500\r\n", {{300, 1400}, {0, 1550}, {100, 1500}}},
        {"LF only", "0:1550\n100:1500\n", {{0, 1550}, {100, 1500}}},
        {"CR only", "0:1550\r100:1500\r", {{0, 1550}, {100, 1500}}},
        {"mixed line ends, no last line end", "0:1550\r100:1500\n200:1490\r\n300:1480", {{0, 1550}, {100, 1500}, {200, 1490}, {300, 1480}}},
        {"nothing valid", "junk\r\n", {}},
        {"empty", "", {}},
    };
    for (const char separator : {'.', ',', SystemDecimalSeparator()}) {
        const NumberText numbers(separator);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", separator " + separator);
            // The four points present beforehand show that reading replaces a profile and does not
            // add to it, even when the text holds no point and the result is empty.
            SoundSpeedProfile profile = ProfileOf({{1, 2}, {3, 4}, {5, 6}, {7, 8}});
            RecordingMessageSink messages;
            std::istringstream in(c.text);
            SSPFromText(in, profile, numbers, messages, "p.txt");
            EXPECT_EQ(PointsOf(profile), c.points);
            // Skipped lines are not reported.
            EXPECT_TRUE(messages.Messages.empty());
        }
    }
}

// A profile holds 100 points: a file of exactly 100 loads without a word, one
// with more loads its first 100, says so once and is read to its end.
TEST(SspFile, KeepsTheFirstHundredPointsAndSaysSoOnlyWhenMoreCome)
{
    const struct {
        int points;
        std::vector<std::string> messages;
    } cases[] = {
        {100, {}},
        {101, {"big.txt: the profile holds at most 100 points; the first 100 were loaded and the rest of the file was ignored."}},
        {150, {"big.txt: the profile holds at most 100 points; the first 100 were loaded and the rest of the file was ignored."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        std::string text;
        for (int i = 1; i <= c.points; ++i) {
            // Point i has depth i and speed 1400 + i, so the last one kept, point 100, must have
            // speed 1500. A junk line after every tenth point makes lines and points differ in
            // number: 100 points take 110 lines, and the capacity must be counted in points.
            text += std::to_string(i) + ":" + std::to_string(1400 + i) + "\r\n";
            if (i % 10 == 0) {
                text += "skipped\r\n";
            }
        }
        SoundSpeedProfile profile;
        RecordingMessageSink messages;
        // With exactly 100 points this line follows a full profile. It is no point, so it must not
        // bring up the message about ignored points.
        std::istringstream in(text + "not a point\r\n");
        SSPFromText(in, profile, NumberText('.'), messages, "big.txt");

        ASSERT_EQ(profile.Count, 100);
        EXPECT_EQ(profile.Points[0].Depth, 1);
        EXPECT_EQ(profile.Points[99].Depth, 100);
        EXPECT_EQ(profile.Points[99].Speed, 1500);
        EXPECT_EQ(messages.Messages, c.messages);
        std::string rest;
        EXPECT_FALSE(ReadTextLine(in, rest)) << "the rest of the file must be consumed";
    }
}

// What is no file of profile points (a device without an end, a binary
// file) stops the reading with a message; the profile is kept, unless it was
// full before.
TEST(SspFile, InputThatIsNoProfileFileStopsTheReading)
{
    // One point more than a profile holds, so that the message about the full profile is due
    // before the endless junk begins.
    std::string hundredAndOne;
    for (int i = 1; i <= 101; ++i) {
        hundredAndOne += std::to_string(i) + ":1500\r\n";
    }
    const struct {
        const char* what;
        std::string start;
        std::string pattern;
        std::string message;
        // In the second case one point had already been read when the limit was met, yet the count
        // is 2: the earlier profile stays whole, and points read so far do not replace it. In the
        // last case the 100 points are the file's own.
        int count;
    } cases[] = {
        {"a line without an end", "0:1500\r\n1:1490\r\n", "x", "p.txt: line 3 is longer than 1 MiB, which no profile line is; reading stopped there and the profile was kept.", 2},
        {"lines without an end", "0:1500\r\n", "junk\r\n", "p.txt is larger than 64 MiB, far more than any profile needs; reading stopped there and the profile was kept.", 2},
        {"a full profile, then lines without an end", hundredAndOne, "junk\r\n",
            "p.txt: the profile holds at most 100 points; the first 100 were loaded and the rest of the file was ignored.", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RepeatingInput input(c.start, c.pattern);
        std::istream in(&input);
        SoundSpeedProfile profile = ProfileOf({{0, 1550}, {100, 1500}});
        RecordingMessageSink messages;
        SSPFromText(in, profile, NumberText('.'), messages, "p.txt");
        // Exactly one message is expected. With a full profile the endless rest also runs past the
        // input limit, but that is not reported a second time.
        EXPECT_EQ(messages.Messages, std::vector<std::string>{c.message});
        EXPECT_EQ(profile.Count, c.count);
    }
}

TEST(SspFile, ReadErrorKeepsTheProfile)
{
    FailingBuffer buffer;
    std::istream in(&buffer);
    SoundSpeedProfile profile = ProfileOf({{0, 1550}, {100, 1500}});
    RecordingMessageSink messages;
    SSPFromText(in, profile, NumberText('.'), messages, "p.txt");
    // An input that can't be read must not pass for an empty one, which would leave the profile
    // without points.
    EXPECT_EQ(PointsOf(profile), (std::vector<std::pair<double, double>>{{0, 1550}, {100, 1500}}));
}

TEST(SspFile, SaveThenLoadGivesTheProfileTo15Digits)
{
    TempFolder folder;
    const std::string path = folder.File("SSP.txt");
    // Thirds and sevenths have no finite decimal form, and the other values need exponents or a
    // sign, so both the rounding and the notation are put to the test.
    const SoundSpeedProfile saved = ProfileOf({{0, 1550}, {1.0 / 3, 1e-7}, {123456.789, 1500.0 / 7}, {-2.5e20, 1e300}, {4.9e-5, -0.1}});
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(std::string("separator ") + separator);
        const NumberText numbers(separator);
        RecordingMessageSink messages;
        ASSERT_TRUE(SaveSSPFile(path, saved, numbers));
        SoundSpeedProfile loaded;
        ASSERT_TRUE(LoadSSPFile(path, loaded, numbers, messages));
        EXPECT_TRUE(messages.Messages.empty());
        // Stops the test on a mismatch, since the loop below compares the two profiles point by
        // point.
        ASSERT_EQ(loaded.Count, saved.Count);
        for (int i = 0; i < saved.Count; ++i) {
            const SSPPoint& a = saved.Points[static_cast<std::size_t>(i)];
            const SSPPoint& b = loaded.Points[static_cast<std::size_t>(i)];
            // Rounding to 15 significant digits changes a value by at most 5 parts in 1e15, which
            // is within this relative tolerance. For a depth of 0 the tolerance is 0, so it must
            // come back exactly.
            EXPECT_NEAR(b.Depth, a.Depth, std::abs(a.Depth) * 1e-14) << "point " << i;
            EXPECT_NEAR(b.Speed, a.Speed, std::abs(a.Speed) * 1e-14) << "point " << i;
        }
    }
}

TEST(SspFile, SavingAnEmptyProfileGivesAnEmptyFile)
{
    TempFolder folder;
    const std::string path = folder.File("SSP.txt");
    RecordingMessageSink messages;
    ASSERT_TRUE(SaveSSPFile(path, SoundSpeedProfile{}, NumberText('.')));
    EXPECT_EQ(ReadBytes(path), "");
    // Starts with a point, so the count of 0 below proves that loading an empty file succeeds and
    // empties the profile.
    SoundSpeedProfile loaded = ProfileOf({{0, 1550}});
    ASSERT_TRUE(LoadSSPFile(path, loaded, NumberText('.'), messages));
    EXPECT_EQ(loaded.Count, 0);
}

// The ways a save fails are the output writer's (output_file_test). A file
// without write permission is refused by the writer alone, also for root, so
// this failure shows that the save goes through it; the profile file adds
// the message that names the file and what was kept.
TEST(SspFile, SaveFailureOfTheOutputWriterNamesTheFileAndKeepsIt)
{
    TempFolder folder;
    const std::string path = folder.File("SSP.txt");
    WriteBytes(path, "0:1550\r\n");
    // Replaces all permissions by reading for the owner, which blocks the save but still lets
    // ReadBytes check the contents afterwards.
    fs::permissions(path, fs::perms::owner_read);
    const Status saved = SaveSSPFile(path, ProfileOf({{5, 1500}}), NumberText('.'));
    EXPECT_FALSE(saved);
    EXPECT_EQ(saved.Message(), "Could not save the profile to " + path + ": the existing file is not writable. The file was not changed.");
    EXPECT_EQ(ReadBytes(path), "0:1550\r\n");
}

TEST(SspFile, LoadFailureKeepsTheProfile)
{
    TempFolder folder;
    const struct {
        std::string path;
        // The errno value the open is expected to fail with. File("") gives the path of the folder
        // itself, hence EISDIR.
        int reason;
    } cases[] = {
        {folder.File("missing.txt"), ENOENT},
        {folder.File(""), EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        SoundSpeedProfile profile = ProfileOf({{0, 1550}, {100, 1500}});
        RecordingMessageSink messages;
        const Status loaded = LoadSSPFile(c.path, profile, NumberText('.'), messages);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(PointsOf(profile), (std::vector<std::pair<double, double>>{{0, 1550}, {100, 1500}}));
        // The reason is taken from the system's own error text, because its wording differs
        // between platforms.
        EXPECT_EQ(loaded.Message(), "Could not open the profile file " + c.path + ": " + std::generic_category().message(c.reason) + ". The profile was kept.");
        EXPECT_TRUE(messages.Messages.empty());
    }
}

// UTF-16 text reads as no point at all; it would empty the profile.
TEST(SspFile, UnicodeTextOfSixteenBitsIsRefusedAndTheProfileKept)
{
    TempFolder folder;
    // The byte order mark of little-endian UTF-16. The loop below follows each ASCII character
    // with a zero byte, which makes it a 16-bit unit in that order.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("0:1500\r\n")) {
        utf16 += c;
        utf16 += '\0';
    }
    // The name contains an escape character, which the message must show as \x1B and not send raw
    // to a terminal.
    const std::string path = folder.File("wide\x1B.txt");
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is loaded.
    std::ofstream(path, std::ios::binary) << utf16;
    SoundSpeedProfile profile = ProfileOf({{0, 1550}, {100, 1500}});
    RecordingMessageSink messages;
    const Status loaded = LoadSSPFile(path, profile, NumberText('.'), messages);
    ASSERT_FALSE(loaded.IsOk());
    EXPECT_EQ(loaded.Message(),
        "Could not read the profile file " + folder.File("wide\\x1B.txt")
            + ": it is UTF-16 text, which no profile file of this program is; save it as plain (ASCII or UTF-8) text. The profile was kept.");
    EXPECT_EQ(PointsOf(profile), (std::vector<std::pair<double, double>>{{0, 1550}, {100, 1500}}));
}

TEST(SspFile, BinaryJunkNeverBreaksTheProfile)
{
    // A fixed seed gives the same junk in every run, so a failure can be repeated.
    std::mt19937 random(12345);
    const char alphabetChars[] = "\0\r\n::::0123456789.,eE+- \xff\x80";
    // The explicit length keeps the zero byte at the front of the alphabet; the 1 taken off is the
    // terminator of the literal.
    const std::string alphabet(alphabetChars, sizeof alphabetChars - 1);
    for (int round = 0; round < 50; ++round) {
        std::string junk(static_cast<std::size_t>(random() % 20000), '\0');
        for (char& c : junk) {
            // Even rounds use arbitrary bytes. Odd rounds draw from the characters of point lines,
            // with the colon listed four times, so that many lines come close to being points and
            // some are.
            c = round % 2 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        SoundSpeedProfile profile;
        RecordingMessageSink messages;
        std::istringstream in(junk);
        SSPFromText(in, profile, NumberText('.'), messages, "junk");
        EXPECT_GE(profile.Count, 0);
        // However many points the junk happens to contain, the count must stay within the capacity
        // of the profile.
        EXPECT_LE(profile.Count, SoundSpeedProfile::kCapacity);
        EXPECT_LE(messages.Messages.size(), 1u);
    }
}

} // namespace
} // namespace varnok
