/*
 * Sets a model's starting state and gives it a field on demand.
 */
#include "engine/model.h"

namespace varnok {

void Model::StartUp(char decimalSeparator, std::string_view commandLine, const std::function<void(const std::string& path)>& loadSettingsFile)
{
    Run.Running = false;
    Run.BreakRequested = false;
    Run.NextRedrawTime = 0;
    Run.MaxRange = 0;
    Profile.SetSinglePoint(0, 1550);
    Params.CreateParams(decimalSeparator, commandLine, loadSettingsFile);
    // Needs the table CreateParams has just built, settings file included.
    Params.ReadParams(Settings);
    TLReference = kTLReference;
}

void Model::EnsureField(const FieldSize& size)
{
    // Once a bitmap exists, size is ignored and the picture stays.
    if (!Field.HasScreenBitmap()) {
        Field.ResetField(size);
    }
}

} // namespace varnok
