#pragma once

#include "ui/controls.h"

#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace varnok {

class Param;
class ParamBinding;
class ParamTable;
class QtCheckBox;
class QtTextBox;

// The options window: one row of controls per options parameter, built the
// first time the window is loaded, and a help panel for the parameter whose
// label was clicked or whose box got the focus. The sea floor's rows stand
// in a group of their own below the others, with the button that asks for
// the bathymetry editor. Closing only hides it.
class OptionsWindow final : public QWidget, public ParamOwner {
    Q_OBJECT
public:
    explicit OptionsWindow(ParamTable& params, QWidget* parent = nullptr);
    ~OptionsWindow() override;

    // Creates the rows once; every later call does nothing.
    void EnsureLoaded();
    bool RowsCreated() const { return rowsCreated_; }

    // Enables or disables every row's value control and the Defaults and
    // Bathymetry buttons.
    void Enable(bool state);

    // Takes over what every row holds into its parameter (nothing before
    // the rows exist).
    void TakeOverRows();

    // ParamOwner
    void Changed() override;
    void SetHelpText(const std::string& text) override;

signals:
    void OptionsChanged();
    // The Bathymetry button was clicked: the floor's points are to be shown.
    void BathymetryRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateSeaFloorGroup();
    void CreateRows();
    void CreateControl(Param& param, double y, double width, double lineHeight);

    ParamTable& params_;
    QLabel* helpLabel_;
    QPushButton* defaultsButton_;
    QPushButton* bathymetryButton_;
    bool rowsCreated_ = false;
    // The controls outlive the bindings to them.
    std::vector<std::unique_ptr<QtTextBox>> textBoxes_;
    std::vector<std::unique_ptr<QtCheckBox>> checkBoxes_;
    std::vector<std::unique_ptr<ParamBinding>> rows_;
};

} // namespace varnok
