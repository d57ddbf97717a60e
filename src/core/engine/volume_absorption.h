#pragma once

namespace varnok {

// Thorp's absorption of sea water in dB per km at a frequency in Hz, with
// f in kHz:
//     a = 0.11 f^2 / (1 + f^2) + 44 f^2 / (4100 + f^2) + 2.75e-4 f^2 + 0.003
// (Thorp's boric acid and magnesium sulphate relaxations, pure water's
// viscosity and a low-frequency floor). BELLHOP's 'T' option adds the update
// of Jensen, Kuperman, Porter and Schmidt, Computational Ocean Acoustics,
// eq. 1.34, whose last terms are 3e-4 f^2 + 3.3e-3: 0.0003 dB/km more at
// 1 kHz, 0.03 dB over 100 km, well inside the agreement of the two models.
// A frequency of 0 or less, a run without a frequency, absorbs nothing.
double ThorpAbsorption(double frequency);

// The factor 10^(−α s / 10) by which an intensity falls over a path of
// pathLength metres in water that absorbs absorption dB per km.
double AbsorptionFactor(double absorption, double pathLength);

} // namespace varnok
