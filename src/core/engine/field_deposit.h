#pragma once

#include "engine/ray.h"
#include "engine/sea_floor.h"
#include "engine/step_record.h"
#include "field/field.h"
#include "field/line_fill.h"
#include "field/polygon.h"
#include "field/step_fold.h"
#include "params/engine_settings.h"
#include "platform/random_generator.h"

namespace varnok {

// The beam tracer's sinks that write the field (see engine/beam_tracer.h).

// Hands fill the polygon of a step in pixels; where the step reaches below
// the floor, the pieces of it folded into the water (field/step_fold.h),
// each at the whole step's density, so that the floor keeps what reaches it.
template <class Fill> void FillStepAboveFloor(const EngineSettings& settings, const SeaFloor& floor, const BeamStep& step, double value, int& interval, Fill fill)
{
    const StepPolygon whole = PolygonOfStep(settings, step, value);
    if (!floor.Exists()) {
        fill(whole);
        return;
    }
    const double middle = (step.FirstAfter.Range + step.SecondAfter.Range + step.FirstBefore.Range + step.SecondBefore.Range) / 4;
    const FoldLine line = floor.LineAt(middle, interval);
    if (!StepReachesPastTheFloor(step, line)) {
        fill(whole);
        return;
    }
    const FoldedStep folded = FoldStepIntoWater(step, line, settings.MirrorsFillAtSurface());
    for (int i = 0; i < folded.Count; ++i) {
        StepPolygon piece = PolygonOfStep(settings, folded.Pieces[static_cast<std::size_t>(i)], value);
        piece.Density = whole.Density;
        fill(piece);
    }
}

// A ray's position for the line method: below the floor, its mirror image.
inline BeamPoint PositionAboveFloor(const SeaFloor& floor, const RayState& ray, int& interval)
{
    const BeamPoint position = PositionOf(ray);
    if (!floor.Exists()) {
        return position;
    }
    const FoldLine line = floor.LineAt(ray.Range, interval);
    if (!(position.Depth > line.Depth)) {
        return position;
    }
    const FloorNormal n = floor.Shape.NormalAt(ray.Range, interval);
    const double below = (position.Depth - line.Depth) * n.Depth;
    return {position.Range - 2 * below * n.Range, position.Depth - 2 * below * n.Depth};
}

// A run on one thread: each step filled at once, over the quadrilateral it
// swept or, with the line method, along the line between the rays; the
// cells it changed are shaded when the run pauses.
class FieldDeposit final {
public:
    FieldDeposit(Field& field, const EngineSettings& settings, const SeaFloor& floor, RandomGenerator& random)
        : field_(field)
        , settings_(settings)
        , floor_(floor)
        , random_(random)
    {
    }

    void Deposit(const RayState& first, const RayState& second, double value)
    {
        if (settings_.UsesLineFill()) {
            FillBeamStepLines(field_, settings_, random_, PositionAboveFloor(floor_, first, interval_), PositionAboveFloor(floor_, second, interval_), value);
            return;
        }
        if (!floor_.Exists()) {
            FillBeamStep(field_, settings_, StepOf(first, second), value, Shading::WhenShown);
            return;
        }
        FillStepAboveFloor(
            settings_, floor_, StepOf(first, second), value, interval_, [this](const StepPolygon& polygon) { Polygon(field_, settings_, Shading::WhenShown).Fill(polygon); });
    }
    int LastColumn() const { return field_.PictureMaxX; }
    int LastRow() const { return field_.PictureMaxY; }
    void BeforePause() { field_.ShadeChanged(settings_); }

private:
    Field& field_;
    const EngineSettings& settings_;
    const SeaFloor& floor_;
    RandomGenerator& random_;
    int interval_ = 0;
};

// A beam traced on a worker of a parallel run: each step's polygon is
// recorded, to be filled later in bands of columns. The line method never
// runs on the workers, and neither do pauses.
class RecordedDeposit final {
public:
    RecordedDeposit(const Field& field, const EngineSettings& settings, const SeaFloor& floor, StepRecorder& recorder)
        : field_(field)
        , settings_(settings)
        , floor_(floor)
        , recorder_(recorder)
    {
    }

    void Deposit(const RayState& first, const RayState& second, double value)
    {
        if (!floor_.Exists()) {
            recorder_.Record(PolygonOfStep(settings_, StepOf(first, second), value));
            return;
        }
        FillStepAboveFloor(settings_, floor_, StepOf(first, second), value, interval_, [this](const StepPolygon& polygon) { recorder_.Record(polygon); });
    }
    int LastColumn() const { return field_.PictureMaxX; }
    int LastRow() const { return field_.PictureMaxY; }
    void BeforePause() { }

private:
    const Field& field_;
    const EngineSettings& settings_;
    const SeaFloor& floor_;
    StepRecorder& recorder_;
    int interval_ = 0;
};

} // namespace varnok
