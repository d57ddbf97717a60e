#include "files/bellhop_environment.h"

#include "engine/sea_floor.h"
#include "platform/shortest_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace varnok {

namespace {

// More beams than a fan of angles could sensibly hold.
constexpr double kMostBeams = 1e7;
// The profile's breakpoints are approached this close from above, so a jump
// (two points at one depth) stays a jump.
constexpr double kJumpWidth = 0.001;
// A little inside the tolerance, for the rounding of the samples' depths.
constexpr double kSampleError = kBellhopProfileTolerance * 0.9;

// Metres as kilometres, the decimal point moved three places, so the range is
// the loss table's decimal text divided by 1000 exactly.
std::string KilometresText(double metres)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, metres, std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        text.erase(0, 1);
    }
    std::size_t point = text.find('.');
    if (point == std::string::npos) {
        point = text.size();
    } else {
        text.erase(point, 1);
    }
    while (point < 4) {
        text.insert(0, 1, '0');
        ++point;
    }
    text.insert(point - 3, 1, '.');
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    while (text.size() > 1 && text[0] == '0' && text[1] != '.') {
        text.erase(0, 1);
    }
    return negative ? "-" + text : text;
}

// The depths between which the profile is sampled: 0, every point of the
// profile above bottom, and bottom.
std::vector<double> BreakDepths(const SoundSpeedProfile& profile, double bottom)
{
    std::vector<double> depths{0, bottom};
    for (const SSPPoint& point : profile) {
        const double depth = point.Depth;
        if (depth > 0 && depth < bottom) {
            depths.push_back(depth);
        }
    }
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());
    return depths;
}

// The longest step of the smoothed samples below top, up to the next break
// depth; 0 where the speed is constant there, which needs no samples. The
// S-shaped curve's second derivative is at most dc pi^2 / (2 L^2), so a
// chord of length h departs from it by at most h^2 dc pi^2 / (16 L^2).
double SmoothedSpacing(const SoundSpeedProfile& profile, double top)
{
    // The profile interval that holds the step: the last point at or above
    // its top and the first point below it.
    for (int k = 1; k < profile.Count; ++k) {
        const SSPPoint& a = profile.At(k - 1);
        const SSPPoint& b = profile.At(k);
        if (a.Depth <= top && top < b.Depth) {
            const double change = std::abs(b.Speed - a.Speed);
            if (!(change > 0)) {
                return 0;
            }
            const double withinTolerance = 4 * (b.Depth - a.Depth) / kPi * std::sqrt(kSampleError / change);
            return std::min(kBellhopProfileSpacing, withinTolerance);
        }
    }
    return 0;
}

// Each step's length in its finest spacing; 0 for a step without samples.
std::vector<double> LengthsInSpacings(const SoundSpeedProfile& profile, const std::vector<double>& depths)
{
    std::vector<double> lengths(depths.size() - 1, 0);
    for (std::size_t i = 0; i + 1 < depths.size(); ++i) {
        const double spacing = SmoothedSpacing(profile, depths[i]);
        if (spacing > 0) {
            lengths[i] = (depths[i + 1] - depths[i]) / spacing;
        }
    }
    return lengths;
}

// Each step in equal pieces of at most factor spacings; more than
// kBellhopMostProfilePoints counts as that many.
std::vector<std::size_t> PiecesOfSteps(const std::vector<double>& lengthsInSpacings, double factor)
{
    constexpr double kMost = static_cast<double>(kBellhopMostProfilePoints);
    std::vector<std::size_t> pieces;
    for (const double length : lengthsInSpacings) {
        const double count = std::ceil(length / factor);
        pieces.push_back(count > kMost ? kBellhopMostProfilePoints : count >= 1 ? static_cast<std::size_t>(count) : 1);
    }
    return pieces;
}

// Samples of SoundSpeedAt at 0, each step's pieces and the break depths. A
// break depth is approached to within 1 mm when the speed there differs
// from the speed just above, so that a jump (two points at one depth) stays
// a jump.
std::vector<ProfilePoint> SampledProfile(const SoundSpeedProfile& profile, bool smooth, const std::vector<double>& depths, const std::vector<std::size_t>& pieces)
{
    std::vector<ProfilePoint> samples;
    const auto add = [&](double depth) { samples.push_back(ProfilePoint{depth, SoundSpeedAt(profile, smooth, depth)}); };
    add(depths.front());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const double top = depths[i];
        const double bottom = depths[i + 1];
        for (std::size_t k = 1; k < pieces[i]; ++k) {
            add(top + (bottom - top) * static_cast<double>(k) / static_cast<double>(pieces[i]));
        }
        const double before = std::max(bottom - kJumpWidth, (samples.back().Depth + bottom) / 2);
        if (std::abs(SoundSpeedAt(profile, smooth, before) - SoundSpeedAt(profile, smooth, bottom)) > kSampleError) {
            add(before);
        }
        add(bottom);
    }
    return samples;
}

// Up to three significant digits, so that the spacing a message gives is the
// one used.
double RoundedUp(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor)) {
        return factor;
    }
    const double unit = std::pow(10.0, std::floor(std::log10(factor)) - 2);
    return std::ceil(factor / unit) * unit;
}

// The smoothed profile in its finest spacings when that fits in
// kBellhopMostProfilePoints, else with every spacing made coarser by one
// factor, rounded up. Of N steps each may add a point above its end (a
// jump), so the points are fewer than 1 + 2 N + (sum of the lengths in
// spacings) / factor.
std::vector<ProfilePoint> SmoothedProfile(const SoundSpeedProfile& profile, const std::vector<double>& depths, double& spacing)
{
    const std::vector<double> lengths = LengthsInSpacings(profile, depths);
    const std::vector<std::size_t> finest = PiecesOfSteps(lengths, 1);
    double finestCount = 1;
    for (const std::size_t count : finest) {
        finestCount += static_cast<double>(count);
    }
    if (finestCount <= static_cast<double>(kBellhopMostProfilePoints)) {
        std::vector<ProfilePoint> samples = SampledProfile(profile, true, depths, finest);
        if (samples.size() <= kBellhopMostProfilePoints) {
            spacing = kBellhopProfileSpacing;
            return samples;
        }
    }
    double total = 0;
    for (const double length : lengths) {
        total += length;
    }
    // One point less, for the rounding of the sum.
    const double room = static_cast<double>(kBellhopMostProfilePoints - 2 - 2 * lengths.size());
    const double factor = RoundedUp(total / room);
    spacing = kBellhopProfileSpacing * factor;
    return SampledProfile(profile, true, depths, PiecesOfSteps(lengths, factor));
}

void WriteList(std::ostream& out, const std::vector<double>& values, bool kilometres)
{
    constexpr std::size_t kPerLine = 10;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (kilometres) {
            out << KilometresText(values[i]);
        } else {
            WriteShortestNumber(out, values[i]);
        }
        out << (i + 1 == values.size() ? " /\n" : (i + 1) % kPerLine == 0 ? "\n" : " ");
    }
}

// The metres of a range as BELLHOP reads kilometres back, times 1000.
bool ReadsBackAs(const std::string& kilometres, double metres)
{
    double read = 0;
    const auto result = std::from_chars(kilometres.data(), kilometres.data() + kilometres.size(), read);
    return result.ec == std::errc() && read * 1000 == metres;
}

// The fewest digits of kilometres that read back as the metres: the decimal
// point moved, else the shortest text of the nearest kilometres or of a
// neighbour, whose product may round to the metres where the nearest's does
// not.
std::string BathymetryRangeText(double metres)
{
    std::vector<std::string> candidates{KilometresText(metres)};
    const double kilometres = metres / 1000;
    for (const double near :
        {kilometres, std::nextafter(kilometres, -std::numeric_limits<double>::infinity()), std::nextafter(kilometres, std::numeric_limits<double>::infinity())}) {
        candidates.push_back(ShortestNumberText(near));
    }
    for (const std::string& candidate : candidates) {
        if (ReadsBackAs(candidate, metres)) {
            return candidate;
        }
    }
    return candidates[1];
}

// The floor as BELLHOP takes it: the deepest depth, which the profile must
// reach, and the half-space below it.
Status MakeFloor(const EngineSettings& settings, const std::vector<BathymetryPoint>& floorPoints, BellhopEnvironment& made)
{
    const SeaFloor floor = FloorOfSettings(settings, floorPoints);
    if (!floor.Exists()) {
        return Status::Ok();
    }
    const FluidHalfSpace& bottom = floor.Bottom;
    if (!(bottom.Speed > 0) || !std::isfinite(bottom.Speed) || !(bottom.Density > 0) || !std::isfinite(bottom.Density) || !(bottom.Attenuation >= 0)
        || !std::isfinite(bottom.Attenuation)) {
        return Status::Error("The half-space below the floor needs a bottom speed and a bottom density above 0 and a bottom attenuation of 0 or more.");
    }
    made.HasFloor = true;
    made.Bathymetry = floor.Shape.Points();
    made.BottomDepth = floor.Shape.DepthAt(0);
    for (const BathymetryPoint& point : made.Bathymetry) {
        made.BottomDepth = std::max(made.BottomDepth, point.Depth);
    }
    if (!(made.BottomDepth > 0)) {
        return Status::Error("The floor lies at 0 m everywhere, and BELLHOP needs water above it.");
    }
    if (settings.SourceDepth > floor.Shape.DepthAt(0)) {
        return Status::Error(
            "The source at " + MessageNumberText(settings.SourceDepth, 3) + " m is below the floor, which lies at " + MessageNumberText(floor.Shape.DepthAt(0), 3) + " m there.");
    }
    made.BottomSpeed = bottom.Speed;
    made.BottomDensity = bottom.Density;
    made.BottomAttenuation = bottom.Attenuation;
    return Status::Ok();
}

} // namespace

Status MakeBellhopEnvironment(
    const EngineSettings& settings, const SoundSpeedProfile& profile, int pictureWidth, int pictureHeight, const std::string& title, BellhopEnvironment& environment)
{
    return MakeBellhopEnvironment(settings, profile, {}, pictureWidth, pictureHeight, title, environment);
}

Status MakeBellhopEnvironment(const EngineSettings& settings, const SoundSpeedProfile& profile, const std::vector<BathymetryPoint>& floorPoints, int pictureWidth,
    int pictureHeight, const std::string& title, BellhopEnvironment& environment)
{
    if (pictureWidth < 1 || pictureHeight < 1) {
        return Status::Error("There is no picture to cover: the window is too small.");
    }
    if (!(settings.DistanceScale > 0) || !(settings.DepthScale > 0)) {
        return Status::Error("The distance scale and the depth scale must be above 0.");
    }
    if (!(settings.DeltaAngle > 0) || !(settings.AngleRange >= 0) || 2 * settings.AngleRange / settings.DeltaAngle > kMostBeams) {
        return Status::Error("The fan needs a delta angle above 0 and an angle range of 0 or more, with at most " + std::to_string(static_cast<long>(kMostBeams)) + " beams.");
    }
    const bool smooth = settings.SmoothSSP > 0;
    BellhopEnvironment made;
    const double lastRow = (pictureHeight - 1) / settings.DepthScale;
    made.BottomDepth = lastRow;
    if (settings.SourceDepth > lastRow || !(settings.SourceDepth >= 0)) {
        return Status::Error(
            "The source at " + MessageNumberText(settings.SourceDepth, 3) + " m is not within the picture, which reaches " + MessageNumberText(lastRow, 3) + " m deep.");
    }
    if (Status floor = MakeFloor(settings, floorPoints, made); !floor) {
        return floor;
    }
    if (made.BottomDepth <= 0) {
        return Status::Error("The picture must be more than one row deep.");
    }
    const std::vector<double> depths = BreakDepths(profile, made.BottomDepth);
    if (smooth) {
        made.Profile = SmoothedProfile(profile, depths, made.ProfileSpacing);
    } else {
        made.Profile = SampledProfile(profile, false, depths, std::vector<std::size_t>(depths.size() - 1, 1));
    }
    for (const ProfilePoint& point : made.Profile) {
        if (!(point.Speed > 0) || !std::isfinite(point.Speed)) {
            return Status::Error(
                "The profile has a speed of " + MessageNumberText(point.Speed, 3) + " m/s at " + MessageNumberText(point.Depth, 3) + " m; BELLHOP needs speeds above 0.");
        }
    }
    made.Title = title;
    std::replace(made.Title.begin(), made.Title.end(), '\'', ' ');
    std::replace(made.Title.begin(), made.Title.end(), '\n', ' ');
    std::replace(made.Title.begin(), made.Title.end(), '\r', ' ');
    made.ThorpAbsorption = settings.AbsorptionFrequency > 0;
    made.Frequency = made.ThorpAbsorption ? settings.AbsorptionFrequency : settings.Frequency > 0 ? settings.Frequency : kBellhopDefaultFrequency;
    made.VacuumSurface = settings.SurfaceBounce > 0;
    made.SurfaceSpeed = made.Profile.front().Speed;
    if (!made.HasFloor) {
        made.BottomSpeed = made.Profile.back().Speed;
    }
    made.SourceDepth = settings.SourceDepth;
    for (int y = 0; y < pictureHeight; ++y) {
        made.ReceiverDepths.push_back(y / settings.DepthScale);
    }
    for (int x = 0; x < pictureWidth; ++x) {
        made.ReceiverRanges.push_back(x / settings.DistanceScale);
    }
    // Tiny for the rounding of a whole number of angle steps.
    made.BeamCount = static_cast<int>(std::floor(2 * settings.AngleRange / settings.DeltaAngle + 1e-9)) + 1;
    made.FirstAngle = -settings.AngleRange;
    made.LastAngle = made.BeamCount == 1 ? settings.AngleRange : -settings.AngleRange + (made.BeamCount - 1) * settings.DeltaAngle;
    if (std::abs(made.LastAngle - settings.AngleRange) < 1e-9 * std::max(1.0, settings.AngleRange)) {
        made.LastAngle = settings.AngleRange;
    }
    // BELLHOP ends a ray that leaves the box: one row below the last
    // receiver, and below a deeper floor, off which every ray reflects.
    made.BoxDepth = pictureHeight / settings.DepthScale;
    if (made.HasFloor) {
        made.BoxDepth = std::max(made.BoxDepth, made.BottomDepth + 1 / settings.DepthScale);
    }
    made.BoxRange = pictureWidth / settings.DistanceScale;
    environment = std::move(made);
    return Status::Ok();
}

namespace {

// The bottom option and the half-space line: the floor's half-space, with
// its depth along the range in the .bty file when it has points; without a
// floor the water's, which lets the sound leave.
void WriteBottom(std::ostream& out, const BellhopEnvironment& environment)
{
    if (!environment.HasFloor) {
        out << "'A' 0 ! bottom: half-space, roughness\n";
    } else if (environment.Bathymetry.empty()) {
        out << "'A' 0 ! bottom: the floor's half-space, roughness\n";
    } else {
        out << "'A*' 0 ! bottom: the floor's half-space, the floor's depth along the range from the .bty file, roughness\n";
    }
    WriteShortestNumber(out, environment.BottomDepth);
    out << ' ';
    WriteShortestNumber(out, environment.BottomSpeed);
    out << " 0 ";
    WriteShortestNumber(out, environment.BottomDensity);
    out << ' ';
    WriteShortestNumber(out, environment.BottomAttenuation);
    out << " 0 / ! bottom half-space: depth, speed, shear speed, density, attenuations\n";
}

} // namespace

void WriteBellhopEnvironment(std::ostream& out, const BellhopEnvironment& environment)
{
    out << '\'' << environment.Title << "' ! TITLE\n";
    WriteShortestNumber(out, environment.Frequency);
    out << " ! FREQ (Hz)\n";
    out << "1 ! NMEDIA\n";
    const char* thorp = environment.ThorpAbsorption ? "T" : "";
    out << (environment.VacuumSurface ? "'CVW" : "'CAW") << thorp << "' ! SSPOPT: C-linear; " << (environment.VacuumSurface ? "vacuum surface" : "surface half-space")
        << "; attenuation in dB per wavelength" << (environment.ThorpAbsorption ? "; Thorp volume attenuation" : "") << "\n";
    if (!environment.VacuumSurface) {
        out << "0 ";
        WriteShortestNumber(out, environment.SurfaceSpeed);
        out << " 0 1 0 0 / ! top half-space: depth, speed, shear speed, density, attenuations\n";
    }
    out << "0 0 ";
    WriteShortestNumber(out, environment.BottomDepth);
    out << " ! NMESH SIGMA Z (m)\n";
    for (const ProfilePoint& point : environment.Profile) {
        WriteShortestNumber(out, point.Depth);
        out << ' ';
        WriteShortestNumber(out, point.Speed);
        out << " /\n";
    }
    WriteBottom(out, environment);
    out << "1 ! NSD\n";
    WriteShortestNumber(out, environment.SourceDepth);
    out << " / ! SD (m)\n";
    out << environment.ReceiverDepths.size() << " ! NRD\n";
    WriteList(out, environment.ReceiverDepths, false);
    out << environment.ReceiverRanges.size() << " ! NR\n";
    WriteList(out, environment.ReceiverRanges, true);
    out << "'IG' ! RUN TYPE: incoherent transmission loss, geometric hat beams\n";
    out << environment.BeamCount << " ! NBEAMS\n";
    WriteShortestNumber(out, environment.FirstAngle);
    out << ' ';
    WriteShortestNumber(out, environment.LastAngle);
    out << " / ! ALPHA1,2 (degrees)\n";
    out << "0 ";
    WriteShortestNumber(out, environment.BoxDepth);
    out << ' ' << KilometresText(environment.BoxRange) << " ! STEP (m), ZBOX (m), RBOX (km)\n";
}

void WriteBellhopBathymetry(std::ostream& out, const BellhopEnvironment& environment)
{
    out << "'L'\n" << environment.Bathymetry.size() << '\n';
    for (const BathymetryPoint& point : environment.Bathymetry) {
        out << BathymetryRangeText(point.Range) << ' ';
        WriteShortestNumber(out, point.Depth);
        out << '\n';
    }
}

std::string BellhopBathymetryPath(const std::string& environmentPath)
{
    constexpr std::string_view kEnvironment = ".env";
    const bool named
        = environmentPath.size() >= kEnvironment.size() && environmentPath.compare(environmentPath.size() - kEnvironment.size(), kEnvironment.size(), kEnvironment) == 0;
    return (named ? environmentPath.substr(0, environmentPath.size() - kEnvironment.size()) : environmentPath) + ".bty";
}

std::vector<std::string> BellhopEnvironmentWarnings(const EngineSettings& settings, const BellhopEnvironment& environment)
{
    std::vector<std::string> warnings;
    if (environment.ProfileSpacing > kBellhopProfileSpacing) {
        warnings.push_back("the smoothed profile is written every " + MessageNumberText(environment.ProfileSpacing, 3) + " m or finer, not every "
            + MessageNumberText(kBellhopProfileSpacing, 3) + " m, to stay within " + std::to_string(kBellhopMostProfilePoints) + " points; BELLHOP's loss may not have converged.");
    }
    if (environment.Profile.size() > kAcousticsToolboxMostProfilePoints) {
        warnings.push_back("the profile has " + std::to_string(environment.Profile.size()) + " points, and the Acoustics Toolbox's BELLHOP reads at most "
            + std::to_string(kAcousticsToolboxMostProfilePoints) + " (MaxSSP): it needs a build that reads more (bellhopcxx reads " + std::to_string(kBellhopMostProfilePoints)
            + "), or \"Smooth SSP\" off.");
    }
    const std::string notInterference = ": not the picture's interference field, which neither BELLHOP's incoherent nor its coherent run gives.";
    if (settings.Frequency > 0 && environment.ThorpAbsorption) {
        const std::string frequency = MessageNumberText(environment.Frequency, 3) + " Hz";
        warnings.push_back("Frequency is " + MessageNumberText(settings.Frequency, 3) + " Hz and Absorption frequency " + frequency
            + ", and the environment is BELLHOP's incoherent loss at " + frequency + ", the one frequency of the file, at which its Thorp absorption is taken" + notInterference);
    } else if (settings.Frequency > 0) {
        const std::string frequency = MessageNumberText(settings.Frequency, 3) + " Hz";
        warnings.push_back("Frequency is " + frequency + ", and the environment is BELLHOP's incoherent loss at " + frequency + notInterference);
    }
    const double lastRow = environment.ReceiverDepths.empty() ? 0 : environment.ReceiverDepths.back();
    if (environment.HasFloor && lastRow > environment.BottomDepth) {
        warnings.push_back("the picture reaches " + MessageNumberText(lastRow, 3) + " m deep, below the deepest floor at " + MessageNumberText(environment.BottomDepth, 3)
            + " m: BELLHOP moves the receivers below it up to it, so its rows there repeat the loss at the floor, where the picture has none.");
    }
    if (settings.SplitLimit != 0) {
        warnings.push_back("Split limit is " + std::to_string(settings.SplitLimit) + ", but BELLHOP splits no beams.");
    }
    if (settings.DisplayStep != 1) {
        warnings.push_back("Display step is " + MessageNumberText(settings.DisplayStep, 3) + " px, which has no counterpart in BELLHOP.");
    }
    if (settings.UsesLineFill()) {
        warnings.push_back("Old method is on, and the line method (with Scatter and Nice pixels) has no counterpart in BELLHOP.");
    }
    return warnings;
}

} // namespace varnok
