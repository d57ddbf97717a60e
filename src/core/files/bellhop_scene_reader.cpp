/*
 * Turns the text of a BELLHOP environment, with the .bty file its bottom option may ask for, into
 * settings, profile points, floor points, a picture size and notes, and puts such a scene into the
 * program's tables. The input has no labels, so SceneReading takes its parts in a fixed order, and
 * each must use up its own records before the next can start. The heading read with the water
 * steers the later parts. What the program can't represent becomes a note; what can't be read or
 * makes no scene is an error, and the caller's scene is filled after the last part has succeeded.
 */
#include "files/bellhop_scene_reader.h"

#include "files/bathymetry_file.h"
#include "files/bellhop_environment.h"
#include "files/environment_profile_reader.h"
#include "files/fortran_list_input.h"
#include "files/input_file.h"
#include "files/text_lines.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>

namespace varnok {

namespace {

// Also compared with the end of the .bty reader's message in ReadBathymetry, so that the phrase is
// not written twice.
constexpr const char* kNothingRead = "; nothing was read.";

// More values in one list (sources, receivers, beams, frequencies) than any
// scene holds: the count is wrong.
constexpr double kMostListValues = 1000000;

// Decibels in a neper, as BELLHOP converts its attenuation units.
constexpr double kDecibelsPerNeper = 8.6858896;

// How far a receiver may be from the even grid of its list, in steps, and
// still be on it: well below what a picture of a receiver could show.
constexpr double kGridTolerance = 1e-6;

// The message text of a number.
std::string Number(double value)
{
    return MessageNumberText(value, 3);
}

std::string Quoted(char letter)
{
    std::string quoted(1, '\'');
    // The letter comes straight from the file and may be a control character, which must not reach
    // a message as it is.
    quoted += EscapeControlCharacters(std::string_view(&letter, 1));
    quoted += '\'';
    return quoted;
}

// Metres of the kilometres of a file, the decimal point moved by the text,
// so that 5.91 km is 5910 m exactly, as the loss table writes it.
std::optional<double> MetresOfKilometresText(const std::string& text)
{
    double kilometres = 0;
    // The parsed value decides whether the text is a number at all. It is also the fallback,
    // multiplied by 1000, wherever the decimal point can't be moved in the text.
    if (!ParseFortranNumber(text, kilometres)) {
        return std::nullopt;
    }
    std::string plain = text;
    // std::from_chars knows no Fortran exponent letters such as D or Q. Turning E into e as well
    // leaves one letter for the find below.
    std::replace_if(
        plain.begin(), plain.end(), [](char c) { return c == 'd' || c == 'D' || c == 'q' || c == 'Q' || c == 'E'; }, 'e');
    // std::from_chars accepts a minus sign but no leading plus; the sign of the exponent is
    // skipped below for the same reason.
    if (!plain.empty() && plain[0] == '+') {
        plain.erase(0, 1);
    }
    const std::size_t exponent = plain.find('e');
    long power = 0;
    if (exponent != std::string::npos) {
        const char* first = plain.data() + exponent + 1 + (plain[exponent + 1] == '+' ? 1 : 0);
        const auto read = std::from_chars(first, plain.data() + plain.size(), power);
        // The bounds keep power + 3 far from overflow. An exponent that is missing its digits or
        // is absurdly large falls back to the plain product.
        if (read.ec != std::errc() || power < -100000 || power > 100000) {
            return kilometres * 1000;
        }
        plain.resize(exponent);
    }
    // The exponent is raised by three in the text and the result converted once, so there is one
    // rounding and not two. "5.91" becomes "5.91e3" and gives 5910; "1.5D+01" is cut to "1.5", its
    // power 1 becomes 4, and "1.5e4" gives 15000.
    plain += "e" + std::to_string(power + 3);
    double metres = 0;
    const auto read = std::from_chars(plain.data(), plain.data() + plain.size(), metres);
    // A number out of the range of double ends here. The product returned may be infinite, which
    // ReadList refuses.
    if (read.ec != std::errc() || !std::isfinite(metres)) {
        return kilometres * 1000;
    }
    return metres;
}

// value rounded to digits significant decimal digits, whatever the locale.
double Significant(double value, int digits)
{
    char text[64];
    // Scientific form has one digit before the point, so digits - 1 after it make digits in total:
    // 0.0999999999 with one digit is written as 1e-01 and read back as 0.1.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

// The attenuation in dB per wavelength of one given in the file's unit
// (CRCI's conversions to nepers per metre, then back by the wavelength
// speed / frequency).
double AttenuationPerWavelength(char unit, double value, double speed, double frequency)
{
    // The wavelength is that of the medium whose speed is passed, speed / frequency. With 'M', 0.1
    // dB per metre at 1600 m/s and 800 Hz is 0.1 over a wavelength of 2 m, so 0.2 dB per
    // wavelength.
    switch (unit) {
    case 'N':
        return value * kDecibelsPerNeper * speed / frequency;
    case 'M':
    case 'm':
        return value * speed / frequency;
    case 'F':
        // The frequency cancels out: the loss grows with it in kHz while the wavelength shrinks
        // with it. 0.5 dB per metre and kHz at 1600 m/s is 0.8 dB per wavelength at any frequency.
        return value * speed / 1000;
    case 'Q':
        // A quality factor of 0 is taken as no attenuation and keeps the division from giving
        // infinity. Otherwise the loss is pi / Q nepers per wavelength, so Q = 100 gives about
        // 0.273 dB.
        return value == 0 ? 0 : kDecibelsPerNeper * std::numbers::pi / value;
    case 'L':
        return value * 2 * std::numbers::pi * kDecibelsPerNeper;
    default:
        // Here the unit is 'W', already per wavelength, since ReadProfileOptions refuses letters
        // outside its list before the bottom is read.
        return value;
    }
}

// The wording for the letters of AttenuationPerWavelength; a unit added there needs its text here,
// or messages call it dB per wavelength.
std::string UnitText(char unit)
{
    switch (unit) {
    case 'N':
        return "nepers per metre";
    case 'M':
    case 'm':
        return "dB per metre";
    case 'F':
        return "dB per metre and kHz";
    case 'Q':
        return "as a quality factor";
    case 'L':
        return "as a loss parameter";
    default:
        return "dB per wavelength";
    }
}

// The receivers along one axis as the picture's pixels along it.
struct ReceiverAxis {
    // Pixels per metre; 0 keeps the parameter's value.
    double Scale = 0;
    // The defaults describe an axis with a single receiver at 0 m: one pixel, and no scale that
    // could be derived from it.
    int Pixels = 1;
    // Whether each receiver of the file falls on a pixel. The reverse need not hold: a list
    // starting at 20 m in steps of 10 m also gets pixels at 0 and 10 m.
    bool AtPixels = true;
};

// What one axis of receivers is called and may be made into.
struct AxisRules {
    // The first two names go into messages as they stand, in the plural.
    const char* Receivers;
    const char* Pixels;
    // The parameter that takes the scale; the Min and Max of its definition bound what AxisAtScale
    // and AxisOfPositions may choose.
    ParamId ScaleId;
    int MostPixels;
};

// The reading of a whole environment; an error ends it, and only a
// complete reading hands its scene over.
class SceneReading {
public:
    // The arguments are kept as references, so they must outlive the reading. One object reads one
    // environment: Read moves the collected scene out at its end.
    SceneReading(FortranListInput& input, const std::string& fileName, const BathymetryOpener& openBathymetry, const PictureLimits& limits)
        : input_(input)
        , fileName_(fileName)
        , openBathymetry_(openBathymetry)
        , limits_(limits)
    {
    }

    Status Read(BellhopScene& scene);

private:
    Status ReadWater();
    Status ReadOtherMedia();
    Status ReadProfileOptions();
    Status ReadSurface();
    Status ReadBottom();
    Status ReadBottomHalfSpace(bool flat);
    Status ReadBathymetry();
    Status ReadSources();
    Status ReadReceivers();
    Status ReadFrequencies();
    Status ReadRunType();
    Status ReadFan();
    Status SetFan(const std::vector<double>& angles, std::size_t count);
    Status ReadBox();
    Status MakeAxis(std::vector<double> positions, const AxisRules& rules, ReceiverAxis& axis);
    Status AxisOfPositions(const std::vector<double>& positions, const AxisRules& rules, ReceiverAxis& axis);
    ReceiverAxis AxisAtScale(const std::vector<double>& positions, const AxisRules& rules, double scale, double step, std::string why);
    double ScaleOfReceivers(const std::vector<double>& positions, double ideal, double step) const;

    // Reads values.size() values; the first required must be given. Values
    // not given keep what they held, as in Fortran.
    Status ReadValues(const std::string& what, std::vector<double>& values, std::size_t required);
    Status ReadText(const std::string& what, std::string& text);
    Status ReadCount(const std::string& what, double least, double most, std::size_t& count);
    // A list of count values as BELLHOP reads it: all of them, or for more
    // than two the first and the last alone (the values between them spaced
    // evenly); sorted. In kilometres, given back in metres.
    Status ReadList(const std::string& what, std::size_t count, bool kilometres, std::vector<double>& values);

    // The ending holds for an error from any part, since Read hands over the scene only after the
    // last one.
    Status Error(const std::string& what) const { return Status::Error(fileName_ + ": " + what + kNothingRead); }
    // Describes the latest read of the input, so a message about a record must be built before the
    // next one is read.
    std::string Lines() const { return LineNumbersText(input_.LinesOfLastRead()); }
    std::string LinesDo() const { return Lines() + (input_.LinesOfLastRead().size() == 1 ? " does" : " do"); }
    void Note(const std::string& text) { scene_.Notes.push_back(fileName_ + ": " + text); }
    // Settings are collected here and applied later by ApplyBellhopScene. A parameter that gets no
    // entry keeps the value it has in the table, which is what the notes saying that something
    // stays as it was rely on.
    void Set(ParamId id, double value) { scene_.Settings.push_back({id, value}); }

    // Shared by the parts, each of which goes on where the one before it stopped.
    FortranListInput& input_;
    const std::string& fileName_;
    const BathymetryOpener& openBathymetry_;
    const PictureLimits& limits_;
    BellhopScene scene_;
    // Filled by ReadWater. Later parts take the option letters, the frequency, the depth of the
    // water and the count of media from it, so none of them may run before ReadWater.
    EnvironmentHeading heading_;
    // The speed at the bottom of the water.
    double bottomWaterSpeed_ = 0;
    std::string runType_;
    // The last receiver's depth and range, m.
    double lastDepth_ = 0;
    // Both are set by ReadReceivers from the lists as read, receivers below 0 m included, and are
    // compared with the box by ReadBox.
    double lastRange_ = 0;
};

Status SceneReading::Read(BellhopScene& scene)
{
    // The order of the records in the file. Changing it, or leaving a part out, would make the
    // next part read the wrong values, even where a part's result is of no use to the program.
    for (Status (SceneReading::*part)() : {&SceneReading::ReadWater, &SceneReading::ReadBottom, &SceneReading::ReadSources, &SceneReading::ReadReceivers,
             &SceneReading::ReadFrequencies, &SceneReading::ReadRunType, &SceneReading::ReadFan, &SceneReading::ReadBox}) {
        if (Status read = (this->*part)(); !read) {
            return read;
        }
    }
    scene = std::move(scene_);
    return Status::Ok();
}

Status SceneReading::ReadValues(const std::string& what, std::vector<double>& values, std::size_t required)
{
    FortranListInput::Items items(values.size());
    if (!input_.Read(items)) {
        return Error("the file ends before " + what);
    }
    // Input that ends after the first of the values is told apart from input that ends before
    // them, so that the message can name the line where the record starts.
    if (input_.EndedEarly()) {
        return Error("the file ends within " + what + ", which starts on " + LineNumbersText({input_.FirstLine()}));
    }
    // Parsing goes into a copy, so values is unchanged after an error. An item that was not given
    // keeps the number the caller put there, or the one from the previous call when the caller
    // uses the same vector again.
    std::vector<double> read = values;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Only the first required items must be present. With six values of which four are
        // required, a record of four numbers leaves the last two as they were.
        if (i < required && !items[i]) {
            return Error(LinesDo() + " not hold " + what + ": " + (required == 1 ? "it is" : std::to_string(required) + " numbers are") + " needed");
        }
        if (items[i] && !ParseFortranNumber(*items[i], read[i])) {
            return Error(LinesDo() + " not hold " + what + " as numbers, but \"" + ShownText(*items[i]) + "\"");
        }
    }
    values = std::move(read);
    return Status::Ok();
}

Status SceneReading::ReadText(const std::string& what, std::string& text)
{
    FortranListInput::Items items(1);
    if (!input_.Read(items) || input_.EndedEarly()) {
        return Error("the file ends before " + what);
    }
    if (!items[0]) {
        return Error(LinesDo() + " not hold " + what);
    }
    text = *items[0];
    return Status::Ok();
}

Status SceneReading::ReadCount(const std::string& what, double least, double most, std::size_t& count)
{
    // The 0 is never used as a count: the value is required, so a missing one is an error.
    std::vector<double> value{0};
    if (Status read = ReadValues(what, value, 1); !read) {
        return read;
    }
    // The test comes before the cast, as converting a double outside the range of size_t is
    // undefined. A NaN fails it too, being unequal to its own floor, and an infinity is above
    // most.
    if (value[0] != std::floor(value[0]) || value[0] < least || value[0] > most) {
        return Error(LinesDo() + " not hold " + what + ", a whole number from " + Number(least) + " to " + Number(most) + ", but " + Number(value[0]));
    }
    count = static_cast<std::size_t>(value[0]);
    return Status::Ok();
}

Status SceneReading::ReadList(const std::string& what, std::size_t count, bool kilometres, std::vector<double>& values)
{
    // Two items are asked for even when count is 1. The second may then be missing, and is dropped
    // if it is there.
    FortranListInput::Items items(std::max<std::size_t>(count, 2));
    if (!input_.Read(items)) {
        return Error("the file ends before the " + what);
    }
    if (input_.EndedEarly()) {
        return Error("the file ends within the " + what + ", which start on " + LineNumbersText({input_.FirstLine()}));
    }
    // The number of values before the first gap; a value after a gap does not count as given.
    const std::size_t given = static_cast<std::size_t>(std::find(items.begin(), items.end(), std::nullopt) - items.begin());
    // The short form needs exactly two leading values and nothing after them. A list of 5 holding
    // two values, a gap and another value is therefore an error and not a short form.
    const bool firstAndLast = count > 2 && given == 2 && std::all_of(items.begin() + 2, items.end(), [](const auto& item) { return !item; });
    if (given < std::min<std::size_t>(count, 2) || (given < count && !firstAndLast)) {
        return Error(LinesDo() + " not hold the " + std::to_string(count) + " " + what + (count > 2 ? ", or the first and the last of them," : "") + " but " + std::to_string(given)
            + (given == 1 ? " value" : " values"));
    }
    std::vector<double> read;
    for (std::size_t i = 0; i < std::min(given, count); ++i) {
        double value = 0;
        // Only kilometres go through the text, to keep round figures exact; other lists are parsed
        // directly. Either way a text that is not a number ends the reading.
        const std::optional<double> metres = kilometres ? MetresOfKilometresText(*items[i]) : std::nullopt;
        if (kilometres ? !metres : !ParseFortranNumber(*items[i], value)) {
            return Error(LinesDo() + " not hold the " + what + " as numbers, but \"" + ShownText(*items[i]) + "\"");
        }
        value = metres.value_or(value);
        if (!std::isfinite(value)) {
            return Error(Lines() + ": the " + what + " reach beyond any a picture can have");
        }
        read.push_back(value);
    }
    if (firstAndLast) {
        const double first = read[0];
        // For 501 receivers given as 0 and 5 km, already converted to 0 and 5000 m, the step is
        // 5000 / 500 = 10 m.
        const double step = (read[1] - first) / static_cast<double>(count - 1);
        // Two finite ends may still lie so far apart that their difference overflows.
        if (!std::isfinite(step)) {
            return Error(Lines() + ": the " + what + " reach beyond any a picture can have");
        }
        read.resize(count);
        for (std::size_t i = 1; i < count; ++i) {
            // Each value is computed from the first one, since adding the step again and again
            // would let rounding errors pile up over a long list.
            read[i] = first + static_cast<double>(i) * step;
        }
    }
    // Callers depend on this order: front() is the least value and back() the greatest, and the
    // steps computed from them are not negative, even for a list written in descending order.
    std::sort(read.begin(), read.end());
    values = std::move(read);
    return Status::Ok();
}

Status SceneReading::ReadWater()
{
    ReadPoints points;
    if (Status read = ReadEnvironmentFirstMedium(input_, fileName_, SeparateProfile::FilesOwn, heading_, points); !read) {
        // The reader's message ends with a full stop, which has to go before the common ending
        // that starts with a semicolon.
        std::string message = read.Message();
        if (!message.empty() && message.back() == '.') {
            message.pop_back();
        }
        return Status::Error(message + kNothingRead);
    }
    if (!heading_.BadProfileLines.empty()) {
        return Error(LineNumbersText(heading_.BadProfileLines) + (heading_.BadProfileLines.size() == 1 ? " does" : " do") + " not hold a profile point, its depth and speed");
    }
    if (heading_.EndsBeforeDepth) {
        return Error("the file ends before the profile reaches the depth of the water (" + Number(heading_.Depth) + " m)");
    }
    // Written as a negated comparison so that a NaN is refused too; the other checks of this form
    // do the same. The frequency is a divisor in AttenuationPerWavelength.
    if (!(heading_.Frequency > 0)) {
        return Error("line 2 gives the frequency " + Number(heading_.Frequency) + " Hz, and BELLHOP needs one above 0");
    }
    scene_.Frequency = heading_.Frequency;
    // A depth above 0 is also needed later: it is the upper bound of the clamp in ReadSources, and
    // a Bottom depth of 0 would mean no floor.
    if (!(heading_.Depth > 0)) {
        return Error("the depth of the water (the Z of NMESH SIGMA Z) is " + Number(heading_.Depth) + " m, and it must be above 0");
    }
    for (const ReadPoint& point : points) {
        if (!(point.Point.Speed > 0)) {
            return Error(LineNumbersText({point.Line}) + ": the speed " + Number(point.Point.Speed) + " m/s of the profile is not above 0");
        }
    }
    // Has to be taken before the points are moved into FinishImport. ReadBottomHalfSpace compares
    // the speed of the bottom with it.
    bottomWaterSpeed_ = points.back().Point.Speed;
    const ImportedProfile profile = FinishImport(std::move(points), {}, fileName_);
    if (!profile.HasPoints()) {
        return Error("it holds no profile points");
    }
    scene_.Profile = profile.Points;
    scene_.Notes.insert(scene_.Notes.end(), profile.Messages.begin(), profile.Messages.end());
    // The options and the surface are worked out from the heading and use no input, but
    // ReadSurface needs the profile stored above. ReadOtherMedia comes last because it reads on,
    // up to the bottom option.
    if (Status options = ReadProfileOptions(); !options) {
        return options;
    }
    if (Status surface = ReadSurface(); !surface) {
        return surface;
    }
    return ReadOtherMedia();
}

// The media below the first are sediment layers, which BELLHOP itself
// refuses; their lines are passed over.
Status SceneReading::ReadOtherMedia()
{
    if (heading_.Media == 1) {
        return Status::Ok();
    }
    // The count of media comes from the heading, and the note is made before their lines are
    // passed over.
    Note("it has " + std::to_string(heading_.Media) + " media, and BELLHOP and this program take one: only the first, the water down to " + Number(heading_.Depth)
        + " m, was read, and the floor there is the bottom half-space of the file; the layers below it were left out.");
    for (int medium = 2; medium <= heading_.Media; ++medium) {
        std::vector<double> mesh{0, 0, 0};
        if (Status read = ReadValues("NMESH SIGMA Z of medium " + std::to_string(medium), mesh, 3); !read) {
            return read;
        }
        // Declared outside the loop, so a value left out repeats that of the point before it. Only
        // the depth is required, and the numbers serve for nothing but finding the end of the
        // medium.
        std::vector<double> point{0, 1500, 0, 1, 0, 0};
        // A medium has no count of points: it ends with the point that reaches its lower depth Z,
        // to within 0.1 mm. With Z = 120, points at 100 and 120 m end after the second. If none
        // gets there, ReadValues reports the end of the file.
        do {
            if (Status read = ReadValues("a profile point of medium " + std::to_string(medium), point, 1); !read) {
                return read;
            }
        } while (point[0] < mesh[2] - 1e-4);
    }
    return Status::Ok();
}

Status SceneReading::ReadProfileOptions()
{
    // The letters are taken by position, here and in the parts after it, up to the sixth, so the
    // string must be at least six long.
    const std::string& options = heading_.Options;
    // std::toupper is undefined for a negative char, hence the cast.
    switch (std::toupper(static_cast<unsigned char>(options[0]))) {
    case 'C':
        Set(ParamId::SmoothSSP, 0);
        break;
    case 'N':
        Set(ParamId::SmoothSSP, 0);
        Note("its profile is N2-linear ('N'), and is read as linear in the speed (Smooth SSP off), a little apart between its points.");
        break;
    case 'Q':
    case 'H':
        Set(ParamId::SmoothSSP, 0);
        Note("its profile is range-dependent (" + Quoted(options[0])
            + ", in a separate .ssp file), which the program cannot take: the profile of the .env file, at range 0, holds at every range.");
        break;
    default:
        Set(ParamId::SmoothSSP, 1);
        Note(std::string("its profile is a ") + (std::toupper(static_cast<unsigned char>(options[0])) == 'S' ? "cubic spline ('S')" : "PCHIP curve ('P')")
            + ", and is read with Smooth SSP on, the program's own smooth curve through the same points.");
        break;
    }
    // Checked here even when the bottom turns out to have no attenuation, so that
    // AttenuationPerWavelength never sees a letter it does not know.
    const char unit = options[2];
    if (std::string_view("NFMmWQL").find(unit) == std::string_view::npos) {
        return Error("the attenuation unit " + Quoted(unit) + " (the third letter of the options " + ShownText(options) + ") is not one of N, F, M, W, Q or L");
    }
    const char volume = options[3];
    if (volume == 'T' || volume == 'F') {
        // The limit is taken from the parameter's own definition, so test and message follow it if
        // it changes. Without volume absorption the frequency is not held to it.
        if (heading_.Frequency > DefinitionOf(ParamId::AbsorptionFrequency).Max) {
            return Error("the frequency " + Number(heading_.Frequency) + " Hz of its volume absorption is above the " + Number(DefinitionOf(ParamId::AbsorptionFrequency).Max)
                + " Hz that Absorption frequency takes");
        }
        Set(ParamId::AbsorptionFrequency, heading_.Frequency);
        if (volume == 'F') {
            Note("its volume absorption by Francois and Garrison ('F') is read as Thorp's at the same frequency, the one the program has.");
        }
    } else if (volume == 'B' || volume == ' ') {
        // Set to 0 explicitly; with no entry, an absorption frequency already in the table would
        // go on damping the new scene.
        Set(ParamId::AbsorptionFrequency, 0);
        if (volume == 'B') {
            Note("its biological attenuation ('B') is left out: the program has Thorp's absorption alone.");
        }
    } else {
        return Error("the volume attenuation " + Quoted(volume) + " (the fourth letter of the options " + ShownText(options) + ") is not one of T, F or B");
    }
    if (options[4] == '*' || options[4] == '~') {
        Note("its surface's shape (" + Quoted(options[4]) + ", the altimetry of an .ati file) is left out: the program's surface is flat.");
    } else if (std::string_view("-_ ").find(options[4]) == std::string_view::npos) {
        return Error("the altimetry option " + Quoted(options[4]) + " (the fifth letter of the options " + ShownText(options) + ") is not '*', '~' or '-'");
    }
    // Only the spelling is checked here. 'B' makes ReadFrequencies expect an extra list, and 'I'
    // leads to a note in ReadFan.
    if (std::string_view("IB ").find(options[5]) == std::string_view::npos) {
        return Error("the sixth letter " + Quoted(options[5]) + " of the options " + ShownText(options) + " is not 'I' (a single beam) or 'B' (broadband)");
    }
    return Status::Ok();
}

Status SceneReading::ReadSurface()
{
    const char top = heading_.Options[1];
    // The two settings together give: 'V' and 'F' reflect with pressure release, 'R' reflects
    // without it, and 'A' does not reflect. An unknown letter is set as well, but the error below
    // drops the scene.
    Set(ParamId::SurfaceBounce, top == 'A' ? 0 : 1);
    Set(ParamId::PressureReleaseSurface, top == 'V' || top == 'F' ? 1 : 0);
    if (top == 'F') {
        Note("its surface's reflection coefficients ('F', from a .trc file) are left out: the surface is read as a pressure-release surface ('V').");
    } else if (top == 'A') {
        // The values are in the order depth, speed, shear speed, density, attenuation, so the
        // depth at index 0 is passed over here.
        const std::vector<double>& space = heading_.TopHalfSpace;
        // A half-space of the surface water lets the sound leave as a run
        // without Surface bounce does.
        const bool water = space[1] == scene_.Profile.front().Speed && space[2] == 0 && space[3] == 1 && space[4] == 0;
        // The comparison is exact, but it only decides whether there is a note: a half-space that
        // differs slightly from the water gets the same settings.
        if (!water) {
            Note("its top half-space (" + Number(space[1]) + " m/s, " + Number(space[3])
                + " g/cm3) is not taken: the program's surface reflects every beam or none, and the sound that reaches it is read as leaving the water (Surface bounce off).");
        }
    } else if (top != 'V' && top != 'R') {
        return Error("the top option " + Quoted(top) + " (the second letter of the options " + ShownText(heading_.Options) + ") is not one of V, R, A or F");
    }
    return Status::Ok();
}

Status SceneReading::ReadBottom()
{
    std::string option;
    // The second item of the record may be missing and is not used.
    FortranListInput::Items items(2);
    if (!input_.Read(items) || input_.EndedEarly() || !items[0]) {
        return Error("the file ends before the bottom option");
    }
    option = *items[0];
    // A bottom option of one letter gets a blank second one, which stands for a flat floor, so
    // option[1] can be read. An empty option becomes two blanks and is refused by the switch.
    option.resize(std::max<std::size_t>(option.size(), 2), ' ');
    const char shape = option[1];
    const bool fromFile = shape == '*' || shape == '~';
    if (!fromFile && std::string_view("-_ ").find(shape) == std::string_view::npos) {
        return Error(Lines() + ": the bathymetry option " + Quoted(shape) + " (the second letter of the bottom option " + ShownText(option) + ") is not '*', '~' or '-'");
    }
    switch (option[0]) {
    case 'A':
        // The half-space has a record of its own in the .env file, which is read before any .bty
        // file is opened. With bathymetry the floor is not flat and may not be treated as open
        // water.
        if (Status read = ReadBottomHalfSpace(!fromFile); !read) {
            return read;
        }
        break;
    case 'V':
    case 'R':
        // Both reflect every beam whole; so does a fluid far faster and
        // denser than the water, but for the steepest.
        Set(ParamId::BottomSpeed, DefinitionOf(ParamId::BottomSpeed).Max);
        Set(ParamId::BottomDensity, DefinitionOf(ParamId::BottomDensity).Max);
        Set(ParamId::BottomAttenuation, 0);
        Note(std::string("its bottom is ") + (option[0] == 'V' ? "a vacuum ('V')" : "rigid ('R')") + ", and the program's floor is a fluid half-space: it is read as one of "
            + Number(DefinitionOf(ParamId::BottomSpeed).Max) + " m/s, " + Number(DefinitionOf(ParamId::BottomDensity).Max)
            + " g/cm3 and no attenuation, which reflects every beam but the steepest whole.");
        break;
    case 'G': {
        std::vector<double> grain{0, 0};
        // Read for the sake of the position in the file: without it ReadSources would take the
        // grain size record for the number of sources.
        if (Status read = ReadValues("the bottom's depth and grain size", grain, 2); !read) {
            return read;
        }
        Note("its bottom is given by a grain size ('G'), which the program does not take: the floor keeps Bottom speed, Bottom density and Bottom attenuation as they were.");
        break;
    }
    case 'F':
    case 'P':
    case 'W':
        // No further values are read for these letters, unlike 'A' and 'G', and the next record is
        // already that of the sources.
        Note("its bottom is given by reflection coefficients (" + Quoted(option[0])
            + "), which the program does not take: the floor keeps Bottom speed, Bottom density and Bottom attenuation as they were.");
        break;
    default:
        return Error(Lines() + ": the bottom option " + Quoted(option[0]) + " is not one of A, V, R, G, F or P");
    }
    // For 'A', ReadBottomHalfSpace has already set the depth, which may be 0 there for no floor; a
    // second entry would undo that.
    if (option[0] != 'A') {
        Set(ParamId::BottomDepth, heading_.Depth);
    }
    return fromFile ? ReadBathymetry() : Status::Ok();
}

Status SceneReading::ReadBottomHalfSpace(bool flat)
{
    std::vector<double> space{0, 0, 0, 0, 0, 0};
    // Speed, shear speed and density must be given, and the depth too. The two attenuations may be
    // left out and are then 0.
    if (Status read = ReadValues("the bottom half-space (depth, speed, shear speed, density, attenuations)", space, 4); !read) {
        return read;
    }
    const double speed = space[1];
    const double shear = space[2];
    const double density = space[3];
    const double attenuation = space[4];
    if (!(speed > 0)) {
        return Error(Lines() + ": the bottom speed " + Number(speed) + " m/s is not above 0");
    }
    if (!(density > 0)) {
        return Error(Lines() + ": the bottom density " + Number(density) + " g/cm3 is not above 0");
    }
    // The sixth value is the attenuation of the shear waves. It is checked along with the other,
    // though the shear itself is dropped.
    if (attenuation < 0 || space[5] < 0) {
        return Error(Lines() + ": the bottom attenuation " + Number(std::min(attenuation, space[5])) + " is below 0");
    }
    if (shear < 0) {
        return Error(Lines() + ": the bottom's shear speed " + Number(shear) + " m/s is below 0");
    }
    const char unit = heading_.Options[2];
    // The speed is that of the bottom and not of the water, since the wavelength wanted is the one
    // in the bottom.
    const double perWavelength = AttenuationPerWavelength(unit, attenuation, speed, heading_.Frequency);
    // A finite attenuation can still overflow in the conversion, for example with a very low
    // frequency or a quality factor close to 0.
    if (!std::isfinite(perWavelength)) {
        return Error(Lines() + ": the bottom attenuation " + Number(attenuation) + " " + UnitText(unit) + " is beyond any in dB per wavelength");
    }
    // The conversion is reported so that the user can recognise the number that appears in Bottom
    // attenuation. With 'W' or no attenuation there was nothing to convert.
    if (unit != 'W' && attenuation != 0) {
        Note("its bottom attenuation, " + Number(attenuation) + " " + UnitText(unit) + " at " + Number(heading_.Frequency) + " Hz and " + Number(speed) + " m/s, is "
            + Number(perWavelength) + " dB per wavelength.");
    }
    if (shear > 0) {
        Note("its bottom is elastic (a shear speed of " + Number(shear) + " m/s), and the program's floor is a fluid: the shear was left out.");
    }
    Set(ParamId::BottomSpeed, speed);
    Set(ParamId::BottomDensity, density);
    Set(ParamId::BottomAttenuation, perWavelength);
    // A flat half-space of the water at the bottom of the profile reflects
    // nothing: the sound leaves, as it does in a run without a floor.
    const bool water = flat && speed == bottomWaterSpeed_ && shear == 0 && density == 1 && attenuation == 0;
    // A Bottom depth of 0 means no floor. The depth of the water has been checked to be above 0,
    // so a real floor can't turn into none by accident.
    Set(ParamId::BottomDepth, water ? 0 : heading_.Depth);
    return Status::Ok();
}

// A collecting sink for the notes of the .bty reader, which come only once
// it has read the file whole.
class NoteList final : public MessageSink {
public:
    void Show(const std::string& text) override { Notes.push_back(text); }
    std::vector<std::string> Notes;
};

Status SceneReading::ReadBathymetry()
{
    // An empty function stands for having no .bty file. The scene then fails, because a flat floor
    // in its place would be a different scene.
    if (!openBathymetry_) {
        return Error("its bottom reads the floor from a .bty file, and there is none beside it");
    }
    NoteList notes;
    Bathymetry floor;
    if (Status read = openBathymetry_(notes, floor); !read) {
        std::string why = read.Message();
        // The reader may or may not have ended its message with the common phrase. It is added
        // only where it is missing, after taking off a full stop, and Status::Error is used below
        // because Error would add it once more.
        if (why.size() < std::string_view(kNothingRead).size() || why.compare(why.size() - std::string_view(kNothingRead).size(), std::string::npos, kNothingRead) != 0) {
            if (!why.empty() && why.back() == '.') {
                why.pop_back();
            }
            why += kNothingRead;
        }
        return Status::Error(fileName_ + ": its bottom option reads the floor from a .bty file: " + why);
    }
    scene_.FloorPoints = floor.Points();
    // Taken over only on success; when the floor can't be read, its notes go with it.
    scene_.Notes.insert(scene_.Notes.end(), notes.Notes.begin(), notes.Notes.end());
    return Status::Ok();
}

Status SceneReading::ReadSources()
{
    std::size_t count = 0;
    if (Status read = ReadCount("the number of source depths (NSD)", 1, kMostListValues, count); !read) {
        return read;
    }
    std::vector<double> depths;
    if (Status read = ReadList("source depths (m)", count, false, depths); !read) {
        return read;
    }
    if (count > 1) {
        Note("it has " + std::to_string(count) + " sources, from " + Number(depths.front()) + " to " + Number(depths.back())
            + " m, and the program traces one: the picture is of the first, at " + Number(depths.front()) + " m.");
    }
    // The list is sorted, so this is the shallowest source, whatever the order in the file.
    double depth = depths.front();
    if (depth < 0 || depth > heading_.Depth) {
        // In water 100 m deep, a source at -5 m goes to 0 m and one at 120 m to 100 m. The depth
        // is that of the heading, also when the floor comes from a .bty file.
        const double moved = std::clamp(depth, 0.0, heading_.Depth);
        Note("its source at " + Number(depth) + " m is outside the water; it is moved to " + Number(moved) + " m, as BELLHOP moves it.");
        depth = moved;
    }
    Set(ParamId::SourceDepth, depth);
    return Status::Ok();
}

// The way out when the receivers can't be the pixels: it picks a scale the picture can take, and
// explains the difference in a note. The step is used for the text alone, and why may come in
// empty when only a limit is in the way.
ReceiverAxis SceneReading::AxisAtScale(const std::vector<double>& positions, const AxisRules& rules, double scale, double step, std::string why)
{
    const ParamDefinition& definition = DefinitionOf(rules.ScaleId);
    ReceiverAxis axis;
    // A scale outside the parameter's range moves to its nearer end, and the comparison below
    // finds out whether that happened.
    axis.Scale = std::clamp(scale, definition.Min, definition.Max);
    const double last = positions.back();
    if (axis.Scale != scale) {
        why += std::string(why.empty() ? "" : "; and ") + "receivers every " + Number(step) + " m would need " + std::string(definition.Name) + " " + Number(scale)
            + " px/m, and it takes " + Number(definition.Min) + " to " + Number(definition.Max);
    }
    if (last * axis.Scale + 1 > rules.MostPixels) {
        why = std::string(why.empty() ? "" : "; and ") + "receivers down to " + Number(last) + " m would need more than the " + std::to_string(rules.MostPixels) + " "
            + rules.Pixels + " a picture may have";
        // Puts the last receiver on the last pixel: 2001 pixels and a receiver at 10000 m give
        // 2000 / 10000 = 0.2 px/m. The scale does not go below the parameter's minimum, even if
        // the picture then ends before the last receiver.
        axis.Scale = std::max(definition.Min, (rules.MostPixels - 1) / last);
    }
    // Pixel 0 is at 0 m, hence the 1 added. The tiny factor keeps a product just under a whole
    // number from losing the last pixel: 100 m at 0.1 px/m is to give 11 pixels, also when the
    // product comes out a little below 10.
    const double pixels = std::floor(last * axis.Scale * (1 + 1e-12)) + 1;
    // Needed when the minimum scale still asks for more pixels than allowed. The limit is applied
    // before the cast, so a huge count can't overflow int.
    axis.Pixels = static_cast<int>(std::min<double>(pixels, rules.MostPixels));
    axis.AtPixels = false;
    Note("its " + std::string(rules.Receivers) + " cannot be the picture's " + rules.Pixels + ": " + why + ". The picture's " + rules.Pixels + " are every "
        + Number(1 / axis.Scale) + " m, " + std::to_string(axis.Pixels) + " of them, and the loss table's cells are not all at BELLHOP's receivers.");
    return axis;
}

Status SceneReading::MakeAxis(std::vector<double> positions, const AxisRules& rules, ReceiverAxis& axis)
{
    const std::size_t given = positions.size();
    // The positions were passed by value, so the caller's list keeps the negative ones. Removing
    // them leaves the rest sorted.
    positions.erase(std::remove_if(positions.begin(), positions.end(), [](double p) { return p < 0; }), positions.end());
    if (positions.empty()) {
        return Error("all its " + std::string(rules.Receivers) + " are below 0 m, where the picture starts");
    }
    const bool allGiven = positions.size() == given;
    if (!allGiven) {
        Note(std::to_string(given - positions.size()) + " of its " + rules.Receivers + " are below 0 m, outside the picture, which starts at 0 m; they were left out.");
    }
    if (Status made = AxisOfPositions(positions, rules, axis); !made) {
        return made;
    }
    // The remaining receivers may fit the pixels perfectly, but with some left out the loss table
    // no longer covers the list of the file.
    axis.AtPixels = axis.AtPixels && allGiven;
    return Status::Ok();
}

Status SceneReading::AxisOfPositions(const std::vector<double>& positions, const AxisRules& rules, ReceiverAxis& axis)
{
    // No scale follows from a single receiver at 0 m. The default axis has scale 0, for which
    // ReadReceivers makes no setting.
    if (positions.size() == 1 && positions[0] == 0) {
        axis = ReceiverAxis{};
        return Status::Ok();
    }
    const double first = positions.front();
    const double last = positions.back();
    // One receiver at a distance is the second pixel of a picture from 0.
    const double step = positions.size() == 1 ? first : (last - first) / static_cast<double>(positions.size() - 1);
    // The list is sorted, so the step can't be negative; it is 0 when several receivers share one
    // place, and would be a divisor further on.
    if (!(step > 0)) {
        return Error("its " + std::to_string(positions.size()) + " " + rules.Receivers + " are all at " + Number(first) + " m; the picture needs them apart");
    }
    bool even = true;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The deviation is measured in steps, which makes the test the same for centimetres and
        // kilometres. For 0, 10 and 21 m the step is 10.5 m, and the middle one is half a metre
        // off.
        even = even && std::abs(positions[i] - (first + static_cast<double>(i) * step)) <= kGridTolerance * step;
    }
    // Pixels per metre, from the count and the span directly and not as 1 / step, which would
    // round twice. Eleven receivers from 0 to 100 m give 10 / 100 = 0.1.
    const double ideal = static_cast<double>(positions.size() == 1 ? 1 : positions.size() - 1) / (positions.size() == 1 ? first : last - first);
    // How many steps the first receiver is from 0 m. It must be whole for a picture that starts at
    // 0 m to have a pixel there: 20, 30, 40 m give 2 and fit, while 5, 15, 25 m give 0.5 and do
    // not.
    const double offset = first * ideal;
    std::string why;
    if (!even) {
        why = "they are not evenly spaced";
    } else if (std::abs(offset - std::round(offset)) > kGridTolerance) {
        why = "the first, at " + Number(first) + " m, is not a whole number of their steps of " + Number(step) + " m from 0 m, where the picture starts";
    }
    const ParamDefinition& definition = DefinitionOf(rules.ScaleId);
    // When only a limit of the scale or of the picture stands in the way, why is still empty and
    // AxisAtScale supplies the reason.
    if (!why.empty() || ideal < definition.Min || ideal > definition.Max || last * ideal + 1 > rules.MostPixels) {
        axis = AxisAtScale(positions, rules, ideal, step, why);
        return Status::Ok();
    }
    axis.Scale = ScaleOfReceivers(positions, ideal, step);
    // Rounded and not cut off, since the last receiver is known to lie on a pixel and the product
    // may be slightly below the whole number.
    axis.Pixels = static_cast<int>(std::round(last * axis.Scale)) + 1;
    axis.AtPixels = true;
    return Status::Ok();
}

// The scale of the fewest digits whose pixels are the receivers, exactly
// where one is, else to a billionth of a step: 0.1 px/m, not the quotient
// with its last digit off.
double SceneReading::ScaleOfReceivers(const std::vector<double>& positions, double ideal, double step) const
{
    // Takes each position to its nearest pixel and back to metres, the way a pixel's place follows
    // from the scale, and compares that with the receiver.
    const auto fits = [&](double scale, double tolerance) {
        for (const double position : positions) {
            if (std::abs(std::round(position * scale) / scale - position) > tolerance) {
                return false;
            }
        }
        return true;
    };
    // All digit counts are tried for an exact match before any is accepted with the small
    // tolerance, so an exact scale with more digits wins over a shorter one that is merely close.
    for (const double tolerance : {0.0, 1e-9 * step}) {
        for (int digits = 1; digits <= 17; ++digits) {
            const double candidate = Significant(ideal, digits);
            // Candidates that are simply rounded too far are thrown out first. For receivers every
            // 8 m the ideal is 0.125: one digit and two digits are too far off, and three give
            // 0.125 itself, which fits.
            if (std::abs(candidate - ideal) <= 1e-9 * ideal && fits(candidate, tolerance)) {
                return candidate;
            }
        }
    }
    // Reached when no candidate meets even the small tolerance. The receivers are then still on
    // the pixels within kGridTolerance, as the caller has checked.
    return ideal;
}

Status SceneReading::ReadReceivers()
{
    std::size_t depthCount = 0;
    std::vector<double> depths;
    if (Status read = ReadCount("the number of receiver depths (NRD)", 1, kMostListValues, depthCount); !read) {
        return read;
    }
    if (Status read = ReadList("receiver depths (m)", depthCount, false, depths); !read) {
        return read;
    }
    std::size_t rangeCount = 0;
    std::vector<double> ranges;
    if (Status read = ReadCount("the number of receiver ranges (NR)", 1, kMostListValues, rangeCount); !read) {
        return read;
    }
    if (Status read = ReadList("receiver ranges (km)", rangeCount, true, ranges); !read) {
        return read;
    }
    ReceiverAxis rows;
    ReceiverAxis columns;
    // MakeAxis works on a copy, so depths and ranges still hold the complete lists for the last
    // receivers below.
    if (Status made = MakeAxis(depths, AxisRules{"receiver depths", "rows", ParamId::DepthScale, limits_.MostRows}, rows); !made) {
        return made;
    }
    if (Status made = MakeAxis(ranges, AxisRules{"receiver ranges", "columns", ParamId::DistanceScale, limits_.MostColumns}, columns); !made) {
        return made;
    }
    // A scale of 0 means that the axis has none to offer, and the parameter keeps its value.
    if (columns.Scale > 0) {
        Set(ParamId::DistanceScale, columns.Scale);
    }
    if (rows.Scale > 0) {
        Set(ParamId::DepthScale, rows.Scale);
    }
    scene_.PictureWidth = columns.Pixels;
    scene_.PictureHeight = rows.Pixels;
    lastDepth_ = depths.back();
    lastRange_ = ranges.back();
    // One axis off the receivers is enough to spoil the match, because a cell of the loss table
    // has both a depth and a range.
    scene_.ReceiversArePixels = rows.AtPixels && columns.AtPixels;
    return Status::Ok();
}

Status SceneReading::ReadFrequencies()
{
    // These records exist only in a broadband environment, between the receivers and the run type,
    // so reading them in any other would swallow the run type.
    if (heading_.Options[5] != 'B') {
        return Status::Ok();
    }
    std::size_t count = 0;
    if (Status read = ReadCount("the number of frequencies of the broadband run", 1, kMostListValues, count); !read) {
        return read;
    }
    std::vector<double> frequencies;
    // The values themselves are not used, but the list must be read to get past it.
    if (Status read = ReadList("frequencies (Hz)", count, false, frequencies); !read) {
        return read;
    }
    Note("it is a broadband run of " + std::to_string(count) + " frequencies, and the picture is of one: the frequency of line 2, " + Number(heading_.Frequency) + " Hz.");
    return Status::Ok();
}

Status SceneReading::ReadRunType()
{
    if (Status read = ReadText("the run type", runType_); !read) {
        return read;
    }
    // A short run type such as 'I' is padded with blanks, so the letters below can be tested by
    // position; a blank matches none of the special cases.
    runType_.resize(std::max<std::size_t>(runType_.size(), 6), ' ');
    const char run = runType_[0];
    if (std::string_view("IRESCAa").find(run) == std::string_view::npos) {
        return Error(Lines() + ": the run type " + Quoted(run) + " is not one of I, C, S, R, E, A or a");
    }
    // The picture is the loss of an incoherent run: the program's
    // interference (Frequency) is not BELLHOP's coherent field.
    Set(ParamId::Frequency, 0);
    if (run == 'C' || run == 'S') {
        Note(std::string("it is a ") + (run == 'C' ? "coherent ('C')" : "semi-coherent ('S')")
            + " run, read as the incoherent loss (Frequency 0): the program's interference is not BELLHOP's coherent field.");
    } else if (run != 'I') {
        Note("its run type " + Quoted(run) + " is not a loss run: the picture is the incoherent loss of the same scene.");
    }
    const char beam = runType_[1];
    // Any other letter passes without a note and is read as hat beams.
    if (std::string_view("CRSbBg").find(beam) != std::string_view::npos) {
        Note("its beams " + Quoted(beam) + " are " + (beam == 'g' ? "ray-centred" : "Gaussian")
            + ", and the program's are geometric hat beams in Cartesian coordinates ('G'): they were read as those.");
    }
    if (runType_[2] == '*') {
        Note("its source beam pattern ('*', from an .sbp file) is left out: the source sends the same energy at every angle.");
    }
    if (runType_[3] == 'X') {
        Note("its source is a line source ('X'), and the program's a point source: it was read as one.");
    }
    if (runType_[4] == 'I') {
        Note("its receivers are an irregular grid ('I'), read as the picture's grid over their ranges and depths.");
    }
    return Status::Ok();
}

Status SceneReading::ReadFan()
{
    std::size_t count = 0;
    // Zero is allowed here, unlike in the other counts: it leaves the number to BELLHOP, and
    // SetFan then keeps Delta angle.
    if (Status read = ReadCount("the number of beams (NBEAMS)", 0, kMostListValues, count); !read) {
        return read;
    }
    std::vector<double> angles;
    // Without a count, the first and the last angle.
    if (Status read = ReadList("beam angles (degrees)", count == 0 ? 2 : count, false, angles); !read) {
        return read;
    }
    if (heading_.Options[5] == 'I') {
        Note("it traces a single beam of its fan ('I' in the options), and the program traces them all.");
    }
    // Gets the count of the file and not the 2 used for reading, since SetFan treats 0 as a case
    // of its own.
    return SetFan(angles, count);
}

Status SceneReading::SetFan(const std::vector<double>& angles, std::size_t count)
{
    const double first = angles.front();
    const double last = angles.back();
    // Angle range is half the width of a fan that is even about the horizontal, so the steeper end
    // decides it: a fan from -10 to 20 degrees needs 20.
    const double widest = std::max(std::abs(first), std::abs(last));
    if (count == 0) {
        Set(ParamId::AngleRange, widest);
        Note("it leaves the number of beams to BELLHOP (0); the fan from " + Number(-widest) + " to " + Number(widest) + " degrees keeps Delta angle as it was.");
        return Status::Ok();
    }
    // Several beams at one angle would make the step 0. The list is sorted, so equal ends mean
    // that they are all the same.
    if (count > 1 && first == last) {
        return Error("its " + std::to_string(count) + " beams are all launched at " + Number(first) + " degrees; the first and the last angle must differ");
    }
    if (count == 1) {
        Set(ParamId::AngleRange, widest);
        // A beam at 10 degrees becomes a fan from -10 to 10 with a step of 20, so beams at -10 and
        // 10. For a horizontal beam the step would be 0, so Delta angle is left alone and the
        // range of 0 stands.
        if (widest > 0) {
            Set(ParamId::DeltaAngle, 2 * widest);
            Note("it launches one beam, at " + Number(first) + " degrees, and the program's fan is even about the horizontal: it was read as the two beams at " + Number(-widest)
                + " and " + Number(widest) + " degrees.");
        }
        return Status::Ok();
    }
    const double step = (last - first) / static_cast<double>(count - 1);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        if (std::abs(angles[i] - (first + static_cast<double>(i) * step)) > kGridTolerance * step) {
            Note("its beam angles are not evenly spaced, and the program's are: they were read as " + std::to_string(count) + " beams evenly from " + Number(first) + " to "
                + Number(last) + " degrees.");
            // One note is enough however many angles are off.
            break;
        }
    }
    if (std::abs(first + last) > kGridTolerance * step) {
        Note("its fan from " + Number(first) + " to " + Number(last) + " degrees is not even about the horizontal, and the program's is: it was read as the fan from "
            + Number(-widest) + " to " + Number(widest) + " degrees in the same steps of " + Number(step) + " degrees.");
    }
    Set(ParamId::AngleRange, widest);
    // An even fan has its step computed again from the range being set, so that the two settings
    // agree: 41 beams from -20 to 20 give 40 / 40 = 1 degree. An uneven one keeps the step of the
    // file: 31 beams from -10 to 20 give 1 degree, now over -20 to 20.
    Set(ParamId::DeltaAngle, std::abs(first + last) > kGridTolerance * step ? step : 2 * widest / static_cast<double>(count - 1));
    return Status::Ok();
}

Status SceneReading::ReadBox()
{
    // The step, box[0], is required but not used. The depth of the box is in metres and its range
    // in kilometres, hence the factor in the comparison with the last range.
    std::vector<double> box{0, 0, 0};
    if (Status read = ReadValues("the step and the box (STEP, ZBOX, RBOX)", box, 3); !read) {
        return read;
    }
    // The program traces to the picture's sides, and the picture holds
    // every receiver.
    if (box[1] < lastDepth_ || box[2] * 1000 < lastRange_) {
        // A note and not an error: the scene can be traced all the same, but beyond the box the
        // two losses can't be expected to agree.
        Note("its beams end at its box, " + Number(box[1]) + " m deep and " + Number(box[2])
            + " km long, before its last receivers, and the program's reach the sides of the picture.");
    }
    return Status::Ok();
}

} // namespace

Status ReadBellhopScene(std::istream& in, const std::string& fileName, const BathymetryOpener& openBathymetry, const PictureLimits& limits, BellhopScene& scene)
{
    const std::string shownName = EscapeControlCharacters(fileName);
    // Tested first, because such text would otherwise fail later with a message about values that
    // says nothing of the real cause.
    if (StartsAsUtf16(in)) {
        return Status::Error(shownName + ": it is UTF-16 text, which no BELLHOP environment is: save it as plain (ASCII or UTF-8) text" + kNothingRead);
    }
    SkipByteOrderMark(in);
    FortranListInput input(in);
    SceneReading reading(input, shownName, openBathymetry, limits);
    // A local scene, so that the caller's stays untouched until both the reading and the input are
    // known to be in order.
    BellhopScene read;
    // Not returned at once. If the input itself gave up, an error of the parts may be no more than
    // a consequence of that, and the reason for the stop is the one to report.
    const Status status = reading.Read(read);
    // What was read before would be only part of the file.
    if (const auto stop = StopText(input.Stop(), input.LastLine() + 1, "BELLHOP environment")) {
        return Status::Error(shownName + ": " + *stop + kNothingRead);
    }
    if (status) {
        scene = std::move(read);
    }
    return status;
}

Status ReadBellhopSceneFile(const std::string& path, const PictureLimits& limits, BellhopScene& scene)
{
    const std::string shownPath = EscapeControlCharacters(path);
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Status::Error("Could not open the BELLHOP environment " + shownPath + ": " + opened.Message() + ".");
    }
    // The floor is looked for beside the .env file under the name BELLHOP uses, and opened only if
    // the bottom option asks for it. The path is captured by reference, which is enough because
    // the function is used within this call alone.
    const BathymetryOpener openBathymetry = [&path](MessageSink& notes, Bathymetry& floor) { return ReadBathymetryFile(BellhopBathymetryPath(path), notes, floor); };
    Status read = ReadBellhopScene(in, path, openBathymetry, limits, scene);
    // A stream that fails midway looks like a file that ends too soon, so the failure is reported
    // in place of whatever the reading made of it.
    if (in.bad()) {
        return Status::Error("Could not read the BELLHOP environment " + shownPath + " to its end: " + InputReadFailureText() + ".");
    }
    return read;
}

Status ApplyBellhopScene(const BellhopScene& scene, ParamTable& table, SoundSpeedProfile& profile, std::vector<BathymetryPoint>& floorPoints)
{
    // Comes first because it is the step that can fail: an error returns before the table or the
    // floor has been changed.
    if (Status applied = ApplyProfilePoints(scene.Profile, profile); !applied) {
        return applied;
    }
    // Parameters without an entry in the scene keep their values.
    for (const SceneSetting& setting : scene.Settings) {
        table[setting.Id].SetValue(setting.Value);
    }
    // Replaced even when the scene has no floor points, so that the floor of an earlier scene does
    // not stay behind.
    floorPoints = scene.FloorPoints;
    return Status::Ok();
}

} // namespace varnok
