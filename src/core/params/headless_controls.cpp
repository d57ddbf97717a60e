/*
 * Creates and owns a windowless control for each options parameter and for three more named ones,
 * attaches them to the parameter table, and unhooks their events on destruction.
 */
#include "params/headless_controls.h"

#include "params/param_table.h"

namespace varnok {

HeadlessParamControls::~HeadlessParamControls()
{
    for (auto& entry : textBoxes_) {
        entry.second->SetEvents(nullptr);
    }
    for (auto& entry : checkBoxes_) {
        entry.second->SetEvents(nullptr);
    }
}

void HeadlessParamControls::AttachAll(ParamTable& params)
{
    for (int i = 1; i <= params.OptionsParamCount(); ++i) {
        Param& param = params.Params(i);
        if (param.IsCheckBoxForm()) {
            // Held by pointer so that the address handed to the parameter stays valid when the
            // vector grows.
            auto box = std::make_unique<HeadlessCheckBox>();
            param.AttachCheckbox(*box);
            checkBoxes_.emplace_back(param.name, std::move(box));
        } else {
            auto box = std::make_unique<HeadlessTextBox>();
            param.AttachRowTextbox(*box);
            textBoxes_.emplace_back(param.name, std::move(box));
        }
    }
    for (const char* name : {"Source depth", "Brightness", "Exponent"}) {
        auto box = std::make_unique<HeadlessTextBox>();
        params.AttachParamTextbox(name, *box);
        textBoxes_.emplace_back(name, std::move(box));
    }
}

HeadlessTextBox* HeadlessParamControls::TextBoxOf(const std::string& name)
{
    for (auto& [boxName, box] : textBoxes_) {
        // Only text boxes are searched, so the name of a parameter shown as a check box gives
        // null.
        if (boxName == name) {
            return box.get();
        }
    }
    return nullptr;
}

} // namespace varnok
