#pragma once

#include "engine/run_controller.h"
#include "engine/run_controller_view.h"
#include "picture/picture_image.h"
#include "ui/file_name_dialog.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace varnok {

class BathymetryEditor;
class FigureWindows;
class Model;
class ParamBinding;
class PictureBox;
class QtTextBox;
class OptionsWindow;
class ProfileEditor;

// The main window: the picture on the left, the column of commands and the
// three parameter boxes on the right. Its caption is the status line. A run
// executes inside the Compute click and lets events in at every pause; what
// the commands do to a run its RunController decides.
class MainWindow final : public QWidget, private RunControllerView {
    Q_OBJECT
public:
    // Runs the start-up: profile, parameters (and the settings file named by
    // commandLine, if it exists), engine settings, bound text boxes.
    MainWindow(Model& model, const std::string& commandLine);
    ~MainWindow() override;

    // The one file name dialog of the program; "" when cancelled.
    std::string GetFilename(const std::string& mode, const std::string& title, const std::string& initFilename, const std::string& defaultExt, const std::string& extDescription);
    void SetFileNameDialog(FileNameDialog dialog) { fileNameDialog_ = std::move(dialog); }

    // The field's size for the window as it is now.
    FieldSize CurrentFieldSize() override;

    void EnableControls(bool state);

    const PictureImage& Picture() const { return picture_; }
    OptionsWindow& Options() { return *options_; }
    ProfileEditor& Editor() { return *profileEditor_; }
    // The floor's points, opened from the options window.
    BathymetryEditor& FloorEditor() { return *bathymetryEditor_; }
    // The slice and loss figure windows opened from the picture's menu.
    FigureWindows& Figures() { return *figures_; }

    // The commands, as their buttons run them.
    void ComputeClicked();
    void RefreshDisplay();
    void SaveImage();
    void SaveSettings();
    void LoadSettings();
    // A BELLHOP environment (.env) read as a whole scene, the window sized
    // so that its picture's pixels are the scene's receivers.
    void LoadBellhopScene(const std::string& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public:
    // The smallest inner size at which every control is usable: the column
    // from Compute down to Refresh, a gap, the two settings buttons, and a
    // picture at least one pixel wide.
    static constexpr int kMinimumWidth = 97;
    static constexpr int kMinimumHeight = 310;

    // Moves the controls for an inner size of w x h, any size down to 0
    // (at 0 x 0, minimised, nothing moves); resizes call it.
    void Layout(int w, int h);

private:
    // RunControllerView.
    void TakeOverControls() override;
    void ShowCaption(const std::string& text) override;
    void ShowRunning(bool running) override;
    bool ResizePicture(int width, int height) override;
    void ShowPicture() override;
    void LetEventsIn() override;
    void ProfileReplaced() override;

    void EndProgram();
    QPushButton* MakeButton(const char* name, const char* caption, const char* toolTip);
    QLabel* MakeLabel(const char* name, const char* caption);
    QLineEdit* MakeEdit(const char* name);

    Model& model_;
    PictureImage picture_;
    RunController controller_;
    FileNameDialog fileNameDialog_;
    FileNameDialogContext fileNameDialogContext_;
    std::unique_ptr<ProfileEditor> profileEditor_;
    std::unique_ptr<BathymetryEditor> bathymetryEditor_;
    std::unique_ptr<OptionsWindow> options_;
    // The settings file loaded last, for the figures' titles; "" for none.
    std::string loadedSettingsPath_;

    PictureBox* screen_;
    QPushButton* computeButton_;
    QPushButton* saveImageButton_;
    QPushButton* profileButton_;
    QPushButton* optionsButton_;
    QLabel* sourceDepthLabel_;
    QLineEdit* sourceDepthEdit_;
    QLabel* brightnessLabel_;
    QLineEdit* brightnessEdit_;
    QLabel* exponentLabel_;
    QLineEdit* exponentEdit_;
    QPushButton* refreshButton_;
    QPushButton* saveSettingsButton_;
    QPushButton* loadSettingsButton_;
    // Source depth, brightness and exponent; the boxes outlive the bindings.
    std::vector<std::unique_ptr<QtTextBox>> textBoxes_;
    std::vector<std::unique_ptr<ParamBinding>> boxBindings_;
    std::unique_ptr<FigureWindows> figures_;
};

// The proposed picture name: "Varnok", the local time of day in the user's
// format without its colons, ".bmp".
std::string ProposedImageName();

} // namespace varnok
