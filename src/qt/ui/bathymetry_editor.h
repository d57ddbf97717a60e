#pragma once

#include "engine/bathymetry.h"
#include "ui/file_name_dialog.h"
#include "ui/profile_import.h"

#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varnok {

class MessageSink;
class ParamTable;
class Status;

// The bathymetry editor: the floor's points as a list (range : depth, in
// metres, by range), two boxes for a point with Add, Delete and Enter (which
// writes the boxes into the picked point), Clear (no points: the flat floor
// at Bottom depth again), and Import of a BELLHOP .bty file or a table and
// Paste of a table. It edits the shared points in place with the point edits
// of engine/bathymetry_edit; an edit that would leave no floor is refused in
// a message and changes nothing. Every change is announced.
class BathymetryEditor final : public QWidget {
    Q_OBJECT
public:
    BathymetryEditor(std::vector<BathymetryPoint>& points, const ParamTable& params, MessageSink& messages, FileNameDialog getFilename, QWidget* parent = nullptr);

    // Lists the points anew, as after they were replaced behind the
    // editor's back (a settings file); no point is picked after.
    void FillList();

    // Locks or unlocks every control, as around a run.
    void SetControlsEnabled(bool state);

    // The index of the point last picked in the list, if any.
    std::optional<int> PickedPoint() const { return picked_; }

    // Where Paste takes its text (the system clipboard unless a test says).
    void SetClipboard(ClipboardText clipboard) { clipboard_ = std::move(clipboard); }

signals:
    void FloorChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ListClicked();
    void Pick(std::optional<int> index);
    void AddClicked();
    void DeleteClicked();
    void ClearClicked();
    void EnterPressed();
    void ImportClicked();
    void PasteClicked();
    // Puts read points in place of the old ones, or says why none were read.
    void Replace(const Status& read, const Bathymetry& bathymetry);
    // After an edit: the list anew, the point at range picked, the change
    // announced.
    void Edited(double range);
    std::optional<double> BoxNumber(const QLineEdit* edit) const;
    QLabel* MakeLabel(const char* name, const char* caption, int x, int width, Qt::Alignment alignment);
    QLineEdit* MakeBox(const char* name, int x);
    QPushButton* MakeButton(const char* name, const char* caption, int x, int y, int width, int height);

    std::vector<BathymetryPoint>& points_;
    const ParamTable& params_;
    MessageSink& messages_;
    FileNameDialog getFilename_;
    ClipboardText clipboard_;
    std::string importFileName_;
    std::optional<int> picked_;

    QListWidget* pointList_;
    QLabel* summaryLabel_;
    QLineEdit* rangeEdit_;
    QLineEdit* depthEdit_;
    QPushButton* importButton_;
    QPushButton* pasteButton_;
    QPushButton* clearButton_;
    QPushButton* deleteButton_;
    QPushButton* addButton_;
};

// The file name filters of Import: both kinds of file it reads, then BELLHOP's
// .bty files and the tables each alone, then all files.
std::vector<std::string> BathymetryImportFilters();

} // namespace varnok
