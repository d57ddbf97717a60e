#include "engine/bottom_reflection.h"

#include <cmath>
#include <numbers>

namespace varnok {

std::complex<double> ComplexSoundSpeed(double speed, double attenuation)
{
    // The exact constants, not the engine's kPi: this is compared with
    // BELLHOP, not with pictures of older versions.
    const double lossTangent = attenuation / (40 * std::numbers::pi * std::numbers::log10e);
    return {speed, speed * lossTangent};
}

std::complex<double> ReflectionCoefficient(double waterSpeed, double waterDensity, const FluidHalfSpace& bottom, double grazingAngle)
{
    // Wavenumbers in units of ω / c1, so that only the ratio of the speeds counts.
    const double waterNormal = std::abs(std::sin(grazingAngle));
    const std::complex<double> bottomWavenumber = waterSpeed / ComplexSoundSpeed(bottom.Speed, bottom.Attenuation);
    // kx² − k2² as (1 − k2²) − k1z² rather than cos² θ − k2²: near grazing
    // incidence on a bottom of nearly the water's speed cos² θ rounds to 1
    // and would lose all of k2z.
    const std::complex<double> decaySquared = (1.0 - bottomWavenumber * bottomWavenumber) - waterNormal * waterNormal;
    // k2z = −i γ with γ = sqrt(kx² − k2²) taken with a real part of 0 or
    // more, and on the imaginary axis with an imaginary part of 0 or more:
    // then the transmitted wave goes down (Re k2z ≥ 0) and dies away
    // downwards (Im k2z ≤ 0) in BELLHOP's convention. The imaginary axis
    // needs the choice because kx² − k2² may carry a zero of either sign
    // there (BELLHOP makes the same choice after its square root).
    std::complex<double> decay = std::sqrt(decaySquared);
    if (decay.real() == 0 && decay.imag() < 0) {
        decay = -decay;
    }
    const std::complex<double> bottomNormal = std::complex<double>(0, -1) * decay;
    const std::complex<double> denominator = bottom.Density * waterNormal + waterDensity * bottomNormal;
    if (denominator == 0.0) {
        // Grazing incidence on a half-space of the water's speed: both normal
        // wavenumbers vanish, and R keeps the value it has at every other angle.
        return (bottom.Density - waterDensity) / (bottom.Density + waterDensity);
    }
    return (bottom.Density * waterNormal - waterDensity * bottomNormal) / denominator;
}

double ReflectionLoss(std::complex<double> coefficient)
{
    return -20 * std::log10(std::abs(coefficient));
}

std::optional<double> CriticalGrazingAngle(double waterSpeed, double bottomSpeed)
{
    if (!(bottomSpeed > waterSpeed)) {
        return std::nullopt;
    }
    return std::acos(waterSpeed / bottomSpeed);
}

} // namespace varnok
