#pragma once

#include "engine/bathymetry.h"
#include "engine/profile.h"
#include "files/imported_profile.h"
#include "params/engine_settings.h"
#include "platform/status.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace varnok {

// The scene of a run as a BELLHOP environment: incoherent transmission loss
// with geometric hat beams in the same water, over the same floor, from the
// same source, with receivers at the pixels of the loss table.
struct BellhopEnvironment {
    std::string Title;
    double Frequency = 0;
    // Thorp's volume absorption at Frequency, BELLHOP's 'T'.
    bool ThorpAbsorption = false;
    // A pressure-release surface, or a half-space of the surface water into
    // which the sound leaves.
    bool VacuumSurface = true;
    double SurfaceSpeed = 0;
    // From 0 m to BottomDepth (the floor's deepest point, or without a floor
    // the picture's last row), strictly deeper point by point, with every
    // point of the run's profile in that span (and one 1 mm above it where
    // the speed jumps there). With Smooth SSP off, only those and the two
    // ends: BELLHOP's linear interpolation is then the run's profile. With
    // it on, the S-shaped curve between two points of different speed is
    // sampled in equal steps of at most ProfileSpacing, and finer where
    // needed for linear interpolation to stay within
    // kBellhopProfileTolerance of it: the rays feel the curve's curvature,
    // which straight pieces only approach when they are short. Where the
    // profile is constant (between two points of one speed, above the first
    // and below the last) only the ends.
    std::vector<ProfilePoint> Profile;
    // The longest step of the smoothed samples: kBellhopProfileSpacing, or
    // more when that would take more than kBellhopMostProfilePoints, since a
    // coarser profile BELLHOP can read is of more use than none; then every
    // step is made coarser by the same factor. 0 with Smooth SSP off.
    double ProfileSpacing = 0;
    double BottomDepth = 0;
    // The half-space below the floor; without a floor one of the water at
    // BottomDepth, into which the sound leaves as it does in the run.
    bool HasFloor = false;
    double BottomSpeed = 0;
    double BottomDensity = 1;
    // dB per wavelength.
    double BottomAttenuation = 0;
    // The floor's points (range and depth in metres) when it has them, for
    // the .bty file beside the .env; none for a flat floor.
    std::vector<BathymetryPoint> Bathymetry;
    double SourceDepth = 0;
    // Metres, then kilometres, as BELLHOP reads them.
    std::vector<double> ReceiverDepths;
    std::vector<double> ReceiverRanges;
    int BeamCount = 0;
    double FirstAngle = 0;
    double LastAngle = 0;
    double BoxDepth = 0;
    double BoxRange = 0;
};

// m/s.
inline constexpr double kBellhopProfileTolerance = 0.01;

// m: short enough for BELLHOP's rays to follow a smoothed curve. On the deep
// Munk example its loss moves by about 0.1 dB from this step to 0.25 m, and
// by several dB from points placed only for kBellhopProfileTolerance.
inline constexpr double kBellhopProfileSpacing = 0.5;

// The most profile points bellhopcxx reads; the environment never holds
// more.
inline constexpr std::size_t kBellhopMostProfilePoints = 100001;

// The most profile points the Acoustics Toolbox's BELLHOP reads (its
// MaxSSP); a longer profile needs a build that reads more.
inline constexpr std::size_t kAcousticsToolboxMostProfilePoints = 2001;

// Frequency used when the settings have none: incoherent loss with geometric
// beams, a bottom attenuation in dB per wavelength and no volume absorption
// does not depend on it.
inline constexpr double kBellhopDefaultFrequency = 1000;

// The environment of a run with these settings, profile and floor points on
// a picture of pictureWidth x pictureHeight pixels. The file's frequency is
// Absorption frequency when there is one (BELLHOP has one frequency, and
// only Thorp's absorption makes its incoherent loss depend on it), else
// Frequency, else kBellhopDefaultFrequency. An error, and environment
// unchanged, for a scene BELLHOP cannot take: a source below the picture or
// below the floor, no picture, no fan, a speed of 0 or less, a floor no
// deeper than 0 m or a half-space below it of a speed or a density of 0 or
// less or a negative attenuation.
Status MakeBellhopEnvironment(const EngineSettings& settings, const SoundSpeedProfile& profile, const std::vector<BathymetryPoint>& floorPoints, int pictureWidth,
    int pictureHeight, const std::string& title, BellhopEnvironment& environment);

// The same without floor points: a flat floor at Bottom depth, or none.
Status MakeBellhopEnvironment(
    const EngineSettings& settings, const SoundSpeedProfile& profile, int pictureWidth, int pictureHeight, const std::string& title, BellhopEnvironment& environment);

// The environment as an .env file for BELLHOP, with a comment after every
// line but the lists. A floor with points is read by BELLHOP from the .bty
// file beside it (BellhopBathymetryPath).
void WriteBellhopEnvironment(std::ostream& out, const BellhopEnvironment& environment);

// The floor's points as BELLHOP's .bty file: 'L' (straight lines between
// the points, as the run's floor), their count, then per point its range in
// km, in the fewest digits that BELLHOP's reading (kilometres times 1000)
// turns back into the metres of the point where any digits do, and its depth
// in m, exactly.
void WriteBellhopBathymetry(std::ostream& out, const BellhopEnvironment& environment);

// The name BELLHOP reads the bathymetry of an environment from: the
// environment's name without ".env", then ".bty".
std::string BellhopBathymetryPath(const std::string& environmentPath);

// What a user comparing BELLHOP's loss with the picture must know of the
// environment made with these settings, one sentence each, without the
// file's name: a profile too long for some builds or sampled coarser than
// kBellhopProfileSpacing, receivers below the deepest floor (which BELLHOP
// moves up to it), and each setting away from its default that BELLHOP has
// no counterpart of (interference, Split limit, Display step, the line
// method). Empty for the default settings and a profile that fits.
[[nodiscard]] std::vector<std::string> BellhopEnvironmentWarnings(const EngineSettings& settings, const BellhopEnvironment& environment);

} // namespace varnok
