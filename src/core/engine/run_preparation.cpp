#include "engine/run_preparation.h"

#include "engine/model.h"
#include "engine/run_settings_check.h"

namespace varnok {

Status PrepareRun(Model& model)
{
    SortProfile(model.profile);
    model.params.TidyValues();
    model.params.ReadParams(model.settings);
    const Status check = CheckRunSettings(model.settings, model.params, model.profile);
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
    const Status check = CheckRunSettings(model.settings, model.params, model.profile, size);
    if (!check) {
        return Status::Error("Cannot compute: " + check.Message() + ". The picture and the settings are kept.");
    }
    return Status::Ok();
}

} // namespace varnok
