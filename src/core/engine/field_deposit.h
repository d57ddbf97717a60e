#pragma once

#include "engine/ray.h"
#include "engine/step_record.h"
#include "field/field.h"
#include "field/line_fill.h"
#include "field/polygon.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

namespace varnok {

// The beam tracer's sinks that write the field (see engine/beam_tracer.h).

// A run on one thread: each step filled at once, over the quadrilateral it
// swept or, with the line method, along the line between the rays; the
// cells it changed are shaded when the run pauses.
class FieldDeposit final {
public:
    FieldDeposit(Field& field, const EngineSettings& settings, RandomGenerator& random)
        : field_(field)
        , settings_(settings)
        , random_(random)
    {
    }

    void Deposit(const RayState& first, const RayState& second, double value)
    {
        if (settings_.UsesLineFill()) {
            FillBeamStepLines(field_, settings_, random_, PositionOf(first), PositionOf(second), value);
        } else {
            FillBeamStep(field_, settings_, StepOf(first, second), value, Shading::WhenShown);
        }
    }
    int LastColumn() const { return field_.PictureMaxX; }
    int LastRow() const { return field_.PictureMaxY; }
    void BeforePause() { field_.ShadeChanged(settings_); }

private:
    Field& field_;
    const EngineSettings& settings_;
    RandomGenerator& random_;
};

// A beam traced on a worker of a parallel run: each step's polygon is
// recorded, to be filled later in bands of columns. The line method never
// runs on the workers, and neither do pauses.
class RecordedDeposit final {
public:
    RecordedDeposit(const Field& field, const EngineSettings& settings, StepRecorder& recorder)
        : field_(field)
        , settings_(settings)
        , recorder_(recorder)
    {
    }

    void Deposit(const RayState& first, const RayState& second, double value) { recorder_.Record(PolygonOfStep(settings_, StepOf(first, second), value)); }
    int LastColumn() const { return field_.PictureMaxX; }
    int LastRow() const { return field_.PictureMaxY; }
    void BeforePause() { }

private:
    const Field& field_;
    const EngineSettings& settings_;
    StepRecorder& recorder_;
};

} // namespace varnok
