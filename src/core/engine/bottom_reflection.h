#pragma once

#include <complex>
#include <optional>

namespace varnok {

// The sediment below the floor as a fluid half-space: no shear, one sound
// speed, density and attenuation all the way down.
struct FluidHalfSpace {
    // Sound speed, m/s.
    double Speed = 1600;
    // Density in g/cm³, the water's being 1.
    double Density = 1.8;
    // Attenuation in dB per wavelength (BELLHOP's and the Acoustics
    // Toolbox's unit 'W').
    double Attenuation = 0;
};

// The speed of the half-space as a complex number, with the attenuation in
// its imaginary part as BELLHOP makes it (CRCI in the Acoustics Toolbox's
// AttenMod.f90, bellhopcxx's module/atten.cpp). For 'W' it turns α dB/λ into
// α f / (8.6858896 c) nepers per metre and then into the imaginary speed
// α_T c² / ω, which is
//     c (1 + i δ),   δ = α / (40 π log10 e),
// since 8.6858896 is 20 log10 e, the decibels of one neper. The positive
// imaginary part belongs to BELLHOP's sign convention, in which a wave that
// has travelled for a time τ carries the phase factor exp(-i ω τ).
std::complex<double> ComplexSoundSpeed(double speed, double attenuation);

// The plane-wave reflection coefficient of the half-space below water of the
// given speed (m/s) and density (g/cm³), for a wave that meets the floor at
// grazingAngle (radians from the floor's plane, 0 to π/2; the coefficient is
// the same for the angle's mirror images). Rayleigh's coefficient
//     R = (ρ2 k1z − ρ1 k2z) / (ρ2 k1z + ρ1 k2z)
// with k1z and k2z the wavenumbers normal to the floor in the water and in
// the half-space, in BELLHOP's convention (ComplexSoundSpeed): its Reflect
// gives the same R for a fluid half-space, and a reflection multiplies a
// beam's amplitude by |R| and adds arg R to its phase. Without attenuation
// |R| is 1 below the critical angle; at grazing incidence R is −1 unless the
// speeds are equal. Pure, without allocation.
std::complex<double> ReflectionCoefficient(double waterSpeed, double waterDensity, const FluidHalfSpace& bottom, double grazingAngle);

// The loss of one reflection in dB, −20 log10 |R|.
double ReflectionLoss(std::complex<double> coefficient);

// The grazing angle (radians) below which a half-space faster than the water
// reflects everything when it has no attenuation: arccos(c1 / c2). None when
// the half-space is not faster than the water.
std::optional<double> CriticalGrazingAngle(double waterSpeed, double bottomSpeed);

} // namespace varnok
