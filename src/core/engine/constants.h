#pragma once

namespace varnok {

// The engine's pi, everywhere: the 64-bit float nearest to 3.1415926.
inline constexpr double kPi = 3.1415926;

// The nominal sound speed that turns a display step into a time step.
inline constexpr double kNominalSoundSpeed = 1600;

} // namespace varnok
