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
    // From 0 m to BottomDepth, close enough for linear interpolation to stay
    // within kBellhopProfileTolerance of the run's profile.
    std::vector<ProfilePoint> Profile;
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

// The most profile points the Acoustics Toolbox's BELLHOP reads (its
// MaxSSP); a profile sampled more densely needs a build with a larger one.
inline constexpr std::size_t kBellhopMostProfilePoints = 2001;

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

} // namespace varnok
