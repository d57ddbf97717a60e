#pragma once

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
// with geometric hat beams in the same water, from the same source, with
// receivers at the pixels of the loss table.
struct BellhopEnvironment {
    std::string Title;
    double Frequency = 0;
    // A pressure-release surface, or a half-space of the surface water into
    // which the sound leaves.
    bool VacuumSurface = true;
    double SurfaceSpeed = 0;
    // From 0 m to BottomDepth, strictly deeper point by point, with every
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
    double BottomSpeed = 0;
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
// beams and no attenuation does not depend on it.
inline constexpr double kBellhopDefaultFrequency = 1000;

// The environment of a run with these settings and profile on a picture of
// pictureWidth x pictureHeight pixels. An error, and environment unchanged,
// for a scene BELLHOP cannot take: a source below the picture, no picture,
// no fan, or a speed of 0 or less.
Status MakeBellhopEnvironment(
    const EngineSettings& settings, const SoundSpeedProfile& profile, int pictureWidth, int pictureHeight, const std::string& title, BellhopEnvironment& environment);

// The environment as an .env file for BELLHOP, with a comment after every
// line but the lists.
void WriteBellhopEnvironment(std::ostream& out, const BellhopEnvironment& environment);

// What a user comparing BELLHOP's loss with the picture must know of the
// environment made with these settings, one sentence each, without the
// file's name: a profile too long for some builds or sampled coarser than
// kBellhopProfileSpacing, and each setting away from its default that BELLHOP
// has no counterpart of (interference, Split limit, Display step, the line
// method). Empty for the default settings and a profile that fits.
[[nodiscard]] std::vector<std::string> BellhopEnvironmentWarnings(const EngineSettings& settings, const BellhopEnvironment& environment);

} // namespace varnok
