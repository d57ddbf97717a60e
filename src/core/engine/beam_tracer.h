#pragma once

#include "engine/ray.h"

namespace varnok {

class Model;
class RunControl;
class StepRecorder;

// Traces beams of a run: the two rays stepped together, every step
// deposited into the field, a beam split in two where it widens past the
// threshold, every beam ended once the run's control asks to cancel. A
// tracer that pauses also comes to the control's pause when the redraw time
// has come.
class BeamTracer {
public:
    BeamTracer(Model& model, RunControl& control, bool pauses);

    // Traces the beam between two rays until it ends.
    void TraceBeam(RayState& first, RayState& second, double PhaseOffset, int Level);
    // Launches the beam centred on angle (degrees), deltaAngle wide, from
    // the source and traces it.
    void TraceLaunchedBeam(double angle, double deltaAngle, double phaseOffset);

    // To be called when the profile may have changed since the last beam.
    void NoteProfile() { rays_.NoteProfile(); }

    // With a recorder, the polygon steps are recorded instead of filled.
    void SetRecorder(StepRecorder* recorder) { recorder_ = recorder; }

private:
    bool Stopped(const RayState& first) const;
    void PauseWhenDue();
    double StepValue(const RayState& first, const RayState& second, double phaseOffset) const;
    void FillStep(const RayState& first, const RayState& second, double value);
    bool Widened(const RayState& first, const RayState& second) const;
    void Split(RayState& first, RayState& second, double phaseOffset, int level);
    bool LeftThePicture(const RayState& first, const RayState& second) const;
    bool EndsAtSurface(RayState& first, RayState& second) const;

    static constexpr int kStepsPerClockReading = 8;

    Model& model_;
    RunControl& control_;
    bool pauses_;
    RayContext rays_;
    StepRecorder* recorder_ = nullptr;
    int stepsSinceClockReading_ = kStepsPerClockReading - 1;
};

} // namespace varnok
