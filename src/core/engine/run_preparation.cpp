/*
 * Brings the model into the state a run reads and then checks it. The overload with a size runs
 * the shorter one first, so that its checks of work and reach see values already tidied and
 * copied.
 */
#include "engine/run_preparation.h"

#include "engine/model.h"
#include "engine/run_settings_check.h"

namespace varnok {

Status PrepareRun(Model& model)
{
    SortProfile(model.Profile);
    model.Params.TidyValues();
    // Copied after the tidying, so that the engine settings get the tidied values.
    model.Params.ReadParams(model.Settings);
    const Status check = CheckRunSettings(model.Settings, model.Params, model.Profile);
    if (!check) {
        return Status::Error("Cannot compute: " + check.Message() + ". The picture and the settings are kept.");
    }
    return Status::Ok();
}

Status PrepareRun(Model& model, const FieldSize& size)
{
    if (Status prepared = PrepareRun(model); !prepared) {
        return prepared;
    }
    const Status check = CheckRunSettings(model.Settings, model.Params, model.Profile, size);
    if (!check) {
        return Status::Error("Cannot compute: " + check.Message() + ". The picture and the settings are kept.");
    }
    return Status::Ok();
}

} // namespace varnok
