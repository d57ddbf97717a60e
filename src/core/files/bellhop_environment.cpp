#include "files/bellhop_environment.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace varnok {

namespace {

// More beams than a fan of angles could sensibly hold.
constexpr double kMostBeams = 1e7;
// The profile's breakpoints are approached this close from above, so a jump
// (two points at one depth) stays a jump.
constexpr double kJumpWidth = 0.001;
// A little inside the tolerance, for the rounding of the samples' depths.
constexpr double kSampleError = kBellhopProfileTolerance * 0.9;

void WriteShortest(std::ostream& out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, result.ptr - buffer);
}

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

// Samples of SoundSpeedAt from 0 to bottom: every point of the profile, and
// between two points with the S-shaped curve enough samples for a straight
// line between them to stay within the tolerance. The curve's second
// derivative is at most dc pi^2 / (2 L^2), so a chord of length h departs
// from it by at most h^2 dc pi^2 / (16 L^2).
std::vector<ProfilePoint> SampledProfile(const SoundSpeedProfile& profile, bool smooth, double bottom)
{
    std::vector<double> depths{0, bottom};
    for (int i = 1; i <= profile.Count; ++i) {
        const double depth = profile.Points[static_cast<std::size_t>(i)].Depth;
        if (depth > 0 && depth < bottom) {
            depths.push_back(depth);
        }
    }
    std::sort(depths.begin(), depths.end());
    depths.erase(std::unique(depths.begin(), depths.end()), depths.end());

    std::vector<ProfilePoint> samples;
    const auto add = [&](double depth) { samples.push_back(ProfilePoint{depth, SoundSpeedAt(profile, smooth, depth)}); };
    add(depths.front());
    for (std::size_t i = 1; i < depths.size(); ++i) {
        const double top = depths[i - 1];
        const double bottomOfStep = depths[i];
        std::size_t pieces = 1;
        if (smooth) {
            // The profile interval that holds this step: the last point at or
            // above its top and the first point below it.
            double upperDepth = 0;
            double lowerDepth = 0;
            double change = 0;
            for (int k = 2; k <= profile.Count; ++k) {
                const SSPPoint& a = profile.Points[static_cast<std::size_t>(k - 1)];
                const SSPPoint& b = profile.Points[static_cast<std::size_t>(k)];
                if (a.Depth <= top && top < b.Depth) {
                    upperDepth = a.Depth;
                    lowerDepth = b.Depth;
                    change = std::abs(b.Speed - a.Speed);
                    break;
                }
            }
            if (change > 0) {
                const double length = lowerDepth - upperDepth;
                const double longest = 4 * length / kPi * std::sqrt(kSampleError / change);
                pieces = static_cast<std::size_t>(std::ceil((bottomOfStep - top) / longest));
                pieces = std::max<std::size_t>(pieces, 1);
            }
        }
        for (std::size_t k = 1; k < pieces; ++k) {
            add(top + (bottomOfStep - top) * static_cast<double>(k) / static_cast<double>(pieces));
        }
        const double before = std::max(bottomOfStep - kJumpWidth, (samples.back().Depth + bottomOfStep) / 2);
        if (std::abs(SoundSpeedAt(profile, smooth, before) - SoundSpeedAt(profile, smooth, bottomOfStep)) > kSampleError) {
            add(before);
        }
        add(bottomOfStep);
    }
    return samples;
}

void WriteList(std::ostream& out, const std::vector<double>& values, bool kilometres)
{
    constexpr std::size_t kPerLine = 10;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (kilometres) {
            out << KilometresText(values[i]);
        } else {
            WriteShortest(out, values[i]);
        }
        out << (i + 1 == values.size() ? " /\n" : (i + 1) % kPerLine == 0 ? "\n" : " ");
    }
}

} // namespace

Status MakeBellhopEnvironment(
    const EngineSettings& settings, const SoundSpeedProfile& profile, int pictureWidth, int pictureHeight, const std::string& title, BellhopEnvironment& environment)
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
    made.BottomDepth = (pictureHeight - 1) / settings.DepthScale;
    if (settings.SourceDepth > made.BottomDepth || !(settings.SourceDepth >= 0)) {
        return Status::Error(
            "The source at " + MessageNumberText(settings.SourceDepth, 3) + " m is not within the picture, which reaches " + MessageNumberText(made.BottomDepth, 3) + " m deep.");
    }
    if (made.BottomDepth <= 0) {
        return Status::Error("The picture must be more than one row deep.");
    }
    made.Profile = SampledProfile(profile, smooth, made.BottomDepth);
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
    made.Frequency = settings.Frequency > 0 ? settings.Frequency : kBellhopDefaultFrequency;
    made.VacuumSurface = settings.SurfaceBounce > 0;
    made.SurfaceSpeed = made.Profile.front().Speed;
    made.BottomSpeed = made.Profile.back().Speed;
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
    made.BoxDepth = pictureHeight / settings.DepthScale;
    made.BoxRange = pictureWidth / settings.DistanceScale;
    environment = std::move(made);
    return Status::Ok();
}

void WriteBellhopEnvironment(std::ostream& out, const BellhopEnvironment& environment)
{
    out << '\'' << environment.Title << "' ! TITLE\n";
    WriteShortest(out, environment.Frequency);
    out << " ! FREQ (Hz)\n";
    out << "1 ! NMEDIA\n";
    out << (environment.VacuumSurface ? "'CVW'" : "'CAW'") << " ! SSPOPT: C-linear; " << (environment.VacuumSurface ? "vacuum surface" : "surface half-space")
        << "; attenuation in dB per wavelength\n";
    if (!environment.VacuumSurface) {
        out << "0 ";
        WriteShortest(out, environment.SurfaceSpeed);
        out << " 0 1 0 0 / ! top half-space: depth, speed, shear speed, density, attenuations\n";
    }
    out << "0 0 ";
    WriteShortest(out, environment.BottomDepth);
    out << " ! NMESH SIGMA Z (m)\n";
    for (const ProfilePoint& point : environment.Profile) {
        WriteShortest(out, point.Depth);
        out << ' ';
        WriteShortest(out, point.Speed);
        out << " /\n";
    }
    out << "'A' 0 ! bottom: half-space, roughness\n";
    WriteShortest(out, environment.BottomDepth);
    out << ' ';
    WriteShortest(out, environment.BottomSpeed);
    out << " 0 1 0 0 / ! bottom half-space: depth, speed, shear speed, density, attenuations\n";
    out << "1 ! NSD\n";
    WriteShortest(out, environment.SourceDepth);
    out << " / ! SD (m)\n";
    out << environment.ReceiverDepths.size() << " ! NRD\n";
    WriteList(out, environment.ReceiverDepths, false);
    out << environment.ReceiverRanges.size() << " ! NR\n";
    WriteList(out, environment.ReceiverRanges, true);
    out << "'IG' ! RUN TYPE: incoherent transmission loss, geometric hat beams\n";
    out << environment.BeamCount << " ! NBEAMS\n";
    WriteShortest(out, environment.FirstAngle);
    out << ' ';
    WriteShortest(out, environment.LastAngle);
    out << " / ! ALPHA1,2 (degrees)\n";
    out << "0 ";
    WriteShortest(out, environment.BoxDepth);
    out << ' ' << KilometresText(environment.BoxRange) << " ! STEP (m), ZBOX (m), RBOX (km)\n";
}

} // namespace varnok
