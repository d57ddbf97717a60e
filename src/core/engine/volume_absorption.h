#pragma once

namespace varnok {

// Thorp's absorption of sea water in dB per km at a frequency in Hz, in the
// form BELLHOP adds for the volume attenuation option 'T' (CRCI in the
// Acoustics Toolbox's AttenMod.f90, bellhopcxx's module/atten.cpp): the
// update of Jensen, Kuperman, Porter and Schmidt, Computational Ocean
// Acoustics, eq. 1.34, with f in kHz,
//     α = 3.3e-3 + 0.11 f² / (1 + f²) + 44 f² / (4100 + f²) + 3e-4 f²  dB/km.
// It is in dB per kilometre as it stands; BELLHOP divides it by 8685.8896 for
// nepers per metre. Thorp's own 1967 formula, 0.1 f² / (1 + f²) +
// 40 f² / (4100 + f²) in dB per kiloyard, is only in its comments. The form
// often quoted with 2.75e-4 f² + 0.003 for the last two terms is in dB per
// km too, and gives a little less (1.187 against 1.190 dB/km at 10 kHz).
// A frequency of 0 or less, a run without a frequency, absorbs nothing.
double ThorpAbsorption(double frequency);

// The factor 10^(−α s / 10) by which an intensity falls over a path of
// pathLength metres in water that absorbs absorption dB per km.
double AbsorptionFactor(double absorption, double pathLength);

} // namespace varnok
