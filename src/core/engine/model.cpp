#include "engine/model.h"

namespace varnok {

void Model::StartUp(char decimalSeparator, std::string_view commandLine, const std::function<void(const std::string& path)>& loadSettingsFile)
{
    run.Running = false;
    run.BreakRequested = false;
    run.NextRedrawTime = 0;
    run.MaxRange = 0;
    profile.SetSinglePoint(0, 1550);
    params.CreateParams(decimalSeparator, commandLine, loadSettingsFile);
    params.ReadParams(settings);
    TLReference = kTLReference;
}

void Model::EnsureField(const FieldSize& size)
{
    if (!field.HasScreenBitmap()) {
        field.ResetField(size);
    }
}

} // namespace varnok
