#pragma once

#include "field/field.h"

#include <string>

namespace varnok {

// What a run controller needs of the window it serves: the window's field size,
// its controls read back, its caption, its run state shown, its picture
// fitted and shown, and its pending events let in. The core owns it; the
// main window implements it, the controller's tests fake it.
class RunControllerView {
public:
    RunControllerView() = default;
    virtual ~RunControllerView() = default;
    RunControllerView(const RunControllerView&) = delete;
    RunControllerView& operator=(const RunControllerView&) = delete;

    // The field's size for the window as it is now.
    virtual FieldSize CurrentFieldSize() = 0;
    // Takes over what every bound box and row holds into its parameter.
    virtual void TakeOverControls() = 0;
    virtual void ShowCaption(const std::string& text) = 0;
    // During a run Compute offers to break it and the controls that change
    // the run are disabled; after it, all is as before.
    virtual void ShowRunning(bool running) = 0;
    // Gives the picture this size; false, with the old picture kept, when
    // there is not enough memory for it.
    virtual bool ResizePicture(int width, int height) = 0;
    // Draws the field into the picture and shows it, and brings the figures
    // opened from it up to date.
    virtual void ShowPicture() = 0;
    // Runs the window's pending events, a Break click among them; only at a
    // pause of a run, where no worker writes the field.
    virtual void LetEventsIn() = 0;
    // The profile was replaced by a settings file: its list is to be filled
    // again.
    virtual void ProfileReplaced() = 0;
};

} // namespace varnok
