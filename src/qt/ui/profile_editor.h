#pragma once

#include "engine/profile.h"
#include "ui/file_name_dialog.h"
#include "ui/profile_import.h"

#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varnok {

class MessageSink;
class ParamTable;
class Status;

// The profile editor: a list of the points (depth : speed), two boxes for
// the picked point with their units (m, m/s), four commands, and Import and
// Paste of a measured profile. It edits the shared profile in place with the
// point edits of engine/profile_edit, which keep it sorted by depth, and
// announces every change so that the picture's profile curve follows. The
// window watches every key before the focused control gets it: Enter writes
// the boxes into the picked point, Up and Down walk the list.
class ProfileEditor final : public QWidget {
    Q_OBJECT
public:
    ProfileEditor(SoundSpeedProfile& profile, ParamTable& params, MessageSink& messages, FileNameDialog getFilename, QWidget* parent = nullptr);

    // Sorts the profile and lists it anew; the list has no selection after.
    void FillList();

    // The window's contents are built when it is first shown or its controls
    // are first touched, and again after every close: the list is refilled
    // and the boxes start empty with no point picked.
    void EnsureLoaded();

    // Locks or unlocks the seven controls and Import and Paste, as around a
    // run; the keys keep working.
    void SetControlsEnabled(bool state);

    // The 1-based number of the point last picked in the list, 0 for none.
    int CurrentPoint() const { return picked_ ? *picked_ + 1 : 0; }

    // Where Paste takes its text and how Import and Paste ask which column
    // is which (the system clipboard and a dialog unless a test says).
    void SetImportSeams(ClipboardText clipboard, ColumnQuestion askColumns);

signals:
    void SSPChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ListClicked();
    void SelectDepth(double depth);
    void AddClicked();
    void RemoveClicked();
    void ReportFailure(const Status& status);
    void SaveClicked();
    void LoadClicked();
    void ImportClicked();
    void PasteClicked();
    void EnterPressed();
    void PreviewKey(int key);
    bool ArrivesAt(QObject* watched) const;
    FileNameRequest SSPFileRequest(const char* mode) const;
    QLabel* MakeLabel(const char* name, const char* caption, int x, int width, Qt::Alignment alignment);
    QLineEdit* MakeBox(const char* name, int x);
    QPushButton* MakeButton(const char* name, const char* caption, int x);

    SoundSpeedProfile& profile_;
    ParamTable& params_;
    MessageSink& messages_;
    FileNameDialog getFilename_;
    ClipboardText clipboard_;
    ColumnQuestion askColumns_;
    std::string importFileName_;
    bool loaded_ = false;
    // The index of the point last picked in the list.
    std::optional<int> picked_;

    QListWidget* pointList_;
    QLabel* depthLabel_;
    QLineEdit* depthEdit_;
    QLabel* speedLabel_;
    QLineEdit* speedEdit_;
    QPushButton* saveButton_;
    QPushButton* loadButton_;
    QPushButton* removeButton_;
    QPushButton* addButton_;
    QPushButton* importButton_;
    QPushButton* pasteButton_;
};

} // namespace varnok
