#include "params/param_definitions.h"

namespace varnok {

const std::array<ParamDefinition, 18> kParamDefinitions{{
    {"Distance scale", "m/px", 0.1, 0.01, 2, false, "Distance scale in meters per pixel. Smaller values means larger distance. Use this to change simulation range."},
    {"Depth scale", "m/px", 1, 0.01, 2, false, "Depth scale in meters per pixel. Use this to change simulation depth"},
    {"Display step", "px", 1, 0, 10, false,
        "Display step in pixels. Generaly you don't need to modify this, however larger values will give faster rendering. This parameter does not affect simulation quality. Note "
        "that each step is "
        "drawn with one color, so rought steps will create circular banding artifacts."},
    {"Simulation step", "m", 1, 0, 1000, true,
        "Simulation step in meters. This value controls quality if bending simulation and is independent of display scale or display step size, except when display step is "
        "smaller then simulation "
        "step. There is always at least one simulation step per display step. Smaller values gives better simulation but slower rendering times."},
    {"Delta angle", "deg", 0.1, 0, 10, false,
        "Angle step in degrees. Smaller value will give better simulation but slower rendering times. Use smaller values for removing patterns ray-like patterns."},
    {"Angle range", "deg", 80, 0, 80, false,
        "Angle range in degrees.step. Rays are generated in this range above and below horizontal direction. Usefull for long-range simulations."},
    {"Split beam treshold", "px", 5, 0.01, 10, false,
        "Split beam treshold is maximum width of beam in pixels. When beam is wider then this treshold it is split into two beams. This improves rendering of areas with dramatic "
        "beam widening, like "
        "border of sound channel. Unsolved problem of this method is that it creates ray-like patterns."},
    {"Split limit", "count", 0, 0, 20, true,
        "Split limit is maximum number of beam splits. Use this if computation takes too much time in areas where beams widen a lot, or use zero to disable beam spliting."},
    {"Surface bounce", "", 1, 0, 1, true, "Surface bounce. Must be on for interference simulation. Only perfect reflection is simulated at the moment."},
    {"Frequency", "Hz", 0, 0, 10000, false,
        "Frequency in Hz for interference simulation. 0 means no interference is simulated. Use more then 1 phase to remove cilcular pattern of individual waves."},
    {"Phase count", "count", 1, 1, 100, true,
        "Number of iterations for whole simulation. Use 1 for normal simulation, higher values for interference simulation. Individual phases in interval 0 to pi/2 and summed "
        "together."},
    {"Old method", "", 0, 0, 1, true,
        "Old method of filling. Only line between simulation steps is filled, not whole area. Gives good coverage only with small display steps but is little faster."},
    {"Scatter", "px", 0.25, 0, 10, false,
        "Scattering in pixels, only used with the old method. 0 means no scattering - this can product some pixel interference patterns. Higher values will show more noise but "
        "less interference. "
        "Higher values will also widen the sound-beams which helps to 'fill' sparse areas."},
    {"Nice pixels", "", 1, 0, 1, true, "Only used with the old method. Nice pixels is more exact but slightly slower method of pixel rendering."},
    {"Smooth SSP", "", 1, 0, 1, true,
        "Use linear SSP instead of smoothed. Linear SSPs sometimes creates sharp streaks comming from depth of abrupt speed change, but otherwise they provide more control. Also "
        "literature mostly "
        "uses linear SSPs."},
    {"Source depth", "m", 120, 0, 1000, false, ""},
    {"Brightness", "ratio", 300, 0, 1000000, false, "Controls brightness of the display."},
    {"Exponent", "ratio", 0.3, 0, 10, false, "Controls how fast brightness fall down for weaker signals. Use low values to brighten the dark areas."},
}};

} // namespace varnok
