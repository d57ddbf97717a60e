/*
 * Exercises the options window through its child widgets, with a real parameter table behind it
 * and a fake text box standing in for the main window's source depth control. An edit travels from
 * a widget to the OptionsChanged signal, whose handler takes the controls over into the table and
 * then reads the table into the settings that the tests check. Widgets are looked up by object
 * names that end in the row's top pixel, so a moved row changes its names as well as its geometry.
 * The rows do not exist at construction: a test must first show the window or call Enable before
 * it looks up a control.
 */
#include "ui/options_window.h"

#include "params/param_table.h"
#include "support/fake_controls.h"
#include "ui/param_binding.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace varnok {

// Qt Test runs each private slot as a test of its own, calling init before it and cleanup after
// it. Helpers therefore stay out of the slots section, or they would be run as tests too.
class OptionsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ParamTable> params_;
    std::unique_ptr<FakeTextBox> sourceDepth_;
    std::unique_ptr<ParamBinding> sourceDepthBinding_;
    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<QWidget> elsewhere_;
    // Filled only by the OptionsChanged handler. One test object serves the whole run and init
    // does not reset this field, so a check should read a value that its own test has just
    // changed.
    EngineSettings settings_;

    // Returns null when no child has that name and type, which some tests use to tell a check box
    // row from a text box row.
    template <typename T> T* Child(const QString& name) { return options_->findChild<T*>(name); }
    // Takes the row's top pixel, not its index: row 1 is 10, row 2 is 30, and the first sea floor
    // row is 338.
    QLineEdit* Edit(int top) { return Child<QLineEdit>(QStringLiteral("Textbox%1").arg(top)); }
    QString Background(QLineEdit* edit) { return edit->palette().color(QPalette::Base).name(); }

    void Show()
    {
        options_->show();
        QVERIFY(QTest::qWaitForWindowExposed(options_.get()));
    }

    // Moves the focus out of the options window, as a click elsewhere does.
    void LeaveBox(QLineEdit* edit)
    {
        // The FocusOut event below is sent by hand and handled before sendEvent returns, so
        // callers can check the results on the next line without waiting for the window system.
        edit->setFocus();
        QApplication::setActiveWindow(options_.get());
        QCoreApplication::processEvents();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }

private slots:
    void init()
    {
        // Built from the table outwards, because the binding and the window both work on the table
        // created here. cleanup releases them in the opposite order, so nothing outlives the table
        // it uses.
        params_ = std::make_unique<ParamTable>();
        params_->CreateParams('.');
        sourceDepth_ = std::make_unique<FakeTextBox>();
        sourceDepthBinding_ = std::make_unique<ParamBinding>((*params_)[ParamId::SourceDepth], params_->Numbers(), *sourceDepth_, ParamBinding::ToolTip::Hint);
        options_ = std::make_unique<OptionsWindow>(*params_);
        // The main window's answer to a change: take over the controls.
        connect(options_.get(), &OptionsWindow::OptionsChanged, this, [this] {
            // Both takeovers come before ReadParams, so that the settings receive the values just
            // entered and not those from before the change. The handler runs inside the signal, so
            // the settings are up to date once the triggering action returns.
            options_->TakeOverRows();
            sourceDepthBinding_->TakeOver();
            params_->ReadParams(settings_);
        });
    }

    void cleanup()
    {
        options_.reset();
        sourceDepthBinding_.reset();
        sourceDepth_.reset();
        params_.reset();
    }

    void firstShowCreatesTheRowsOnce()
    {
        QVERIFY(!options_->RowsCreated());
        Show();
        QVERIFY(options_->RowsCreated());
        QCOMPARE(options_->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(options_->size(), QSize(420, 466));
        int checkBoxes = 0;
        for (int i = 1; i <= 15; ++i) {
            // Row 1 gives 10 and row 15 gives 10 + 20 * 14 = 290. Labels sit 2 pixels lower than
            // the box beside them.
            const int top = 10 + 20 * (i - 1);
            auto* label = Child<QLabel>(QStringLiteral("Label%1").arg(top));
            QVERIFY2(label != nullptr, qPrintable(QStringLiteral("row %1").arg(i)));
            QCOMPARE(label->text().toStdString(), params_->All()[static_cast<std::size_t>(i - 1)].Name);
            QCOMPARE(label->geometry(), QRect(0, top + 2, 94, 20));
            if (auto* check = Child<QCheckBox>(QStringLiteral("checkbox%1").arg(top))) {
                ++checkBoxes;
                QCOMPARE(check->geometry(), QRect(98, top, 19, 20));
            } else {
                QCOMPARE(Edit(top)->geometry(), QRect(98, top, 57, 20));
                QCOMPARE(Child<QLabel>(QStringLiteral("UnitLabel%1").arg(top))->geometry(), QRect(157, top + 2, 28, 20));
                QCOMPARE(Child<QLabel>(QStringLiteral("UnitLabel%1").arg(top))->text().toStdString(), params_->All()[static_cast<std::size_t>(i - 1)].Unit);
                QVERIFY(Edit(top)->toolTip().isEmpty());
            }
        }
        QCOMPARE(checkBoxes, 4);
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.1"));
        QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox170"))->checkState(), Qt::Checked);
        options_->close();
        QVERIFY(!options_->isVisible());
        Show();
        // The first 15 rows hold 4 check boxes and so 11 text boxes; the sea floor adds 5 more,
        // which makes 16. A second show that created the rows again would raise this count.
        QCOMPARE(options_->findChildren<QLineEdit*>().size(), 16);
    }

    // The sea floor's rows keep the rules of the first fifteen: the table's
    // rows in order, 20 pixels apart, in the same columns, below a title
    // that follows the first group, its Defaults button and its help.
    void seaFloorRowsFollowTheFirstRowsRules()
    {
        Show();
        const auto* title = Child<QLabel>(QStringLiteral("lblSeaFloor"));
        QVERIFY(title != nullptr);
        QCOMPARE(title->text(), QStringLiteral("Sea floor"));
        const int lastRowBottom = Child<QLabel>(QStringLiteral("Label290"))->geometry().bottom();
        QVERIFY(title->geometry().top() > qMax(lastRowBottom, Child<QPushButton>(QStringLiteral("cmdDefaults"))->geometry().bottom()));
        QVERIFY(title->geometry().top() > Child<QLabel>(QStringLiteral("lblHelp"))->geometry().bottom());
        // The order matters: the loop gives each entry the next 20 pixel step, from BottomDepth at
        // 338 to PressureReleaseSurface at 438.
        const ParamId seaFloor[]
            = {ParamId::BottomDepth, ParamId::BottomSpeed, ParamId::BottomDensity, ParamId::BottomAttenuation, ParamId::AbsorptionFrequency, ParamId::PressureReleaseSurface};
        const int firstTop = 338;
        QVERIFY(firstTop > title->geometry().bottom());
        int top = firstTop;
        for (const ParamId id : seaFloor) {
            const Param& param = (*params_)[id];
            auto* label = Child<QLabel>(QStringLiteral("Label%1").arg(top));
            QVERIFY2(label != nullptr, param.Name.c_str());
            // The full name is compared with the tooltip here, whereas the first fifteen rows
            // compare it with the label's text.
            QCOMPARE(label->toolTip().toStdString(), param.Name);
            QCOMPARE(label->geometry(), QRect(0, top + 2, 94, 20));
            if (param.IsOnOff()) {
                QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox%1").arg(top))->geometry(), QRect(98, top, 19, 20));
            } else {
                QCOMPARE(Edit(top)->geometry(), QRect(98, top, 57, 20));
                auto* unit = Child<QLabel>(QStringLiteral("UnitLabel%1").arg(top));
                QCOMPARE(unit->geometry(), QRect(157, top + 2, 28, 20));
                QCOMPARE(unit->text().toStdString(), param.Unit);
                QVERIFY(Edit(top)->toolTip().isEmpty());
            }
            top += 20;
        }
        // The loop leaves top one step past the last row, at 458, so 438 is the last row. Its
        // label covers pixels 440 to 459, which must fit in the window's height of 466.
        QVERIFY(options_->rect().contains(Child<QLabel>(QStringLiteral("Label%1").arg(top - 20))->geometry()));
        QCOMPARE(Edit(338)->text(), QStringLiteral("0"));
        QCOMPARE(Edit(358)->text(), QStringLiteral("1600"));
        QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox438"))->checkState(), Qt::Unchecked);
    }

    // Whatever the rows are, no two controls share a pixel, every one lies
    // inside the window, each name shows whole (drawn narrower if it must),
    // and the three parameters of the main window have no row here.
    void noControlOverlapsAnotherOrIsCutOff()
    {
        Show();
        const QList<QWidget*> controls = options_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Guards against loops that pass because they found nothing. The 16 text box rows have
        // three controls each and the 5 check box rows at least two, so the rows alone give 58.
        QVERIFY(controls.size() > 40);
        for (const QWidget* control : controls) {
            const QRect here = control->geometry();
            QVERIFY2(options_->rect().contains(here), qPrintable(control->objectName() + " is inside the window"));
            for (const QWidget* other : controls) {
                // Touching is allowed: the label of row 1 covers pixels 12 to 31 and the next one
                // starts at 32, so they do not intersect.
                QVERIFY2(other == control || !here.intersects(other->geometry()), qPrintable(control->objectName() + " overlaps " + other->objectName()));
            }
            // Labels with word wrap are left out, since their text may run over several lines and
            // its one-line width says nothing about the fit.
            if (const auto* label = qobject_cast<const QLabel*>(control); label != nullptr && !label->wordWrap()) {
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->objectName() + "'s text is cut off"));
                // A text already shortened with an ellipsis would pass the width check above, so
                // the ellipsis character is looked for separately.
                QVERIFY2(!label->text().endsWith(QChar(0x2026)), qPrintable(label->objectName() + "'s text is shortened"));
            }
            if (const auto* button = qobject_cast<const QPushButton*>(control)) {
                QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->objectName() + "'s caption is cut off"));
            }
        }
        for (const ParamId id : {ParamId::SourceDepth, ParamId::Brightness, ParamId::Exponent}) {
            for (const QLabel* label : options_->findChildren<QLabel*>()) {
                QVERIFY2(label->toolTip().toStdString() != (*params_)[id].Name, qPrintable(label->objectName()));
            }
        }
    }

    void seaFloorRowsReachTheSettings()
    {
        Show();
        Edit(338)->setText(QStringLiteral("250"));
        LeaveBox(Edit(338));
        QCOMPARE(settings_.BottomDepth, 250.0);
        // 500 is above what this parameter accepts, so leaving the box brings both the text and
        // the setting to 100.
        Edit(378)->setText(QStringLiteral("500"));
        LeaveBox(Edit(378));
        QCOMPARE(Edit(378)->text(), QStringLiteral("100"));
        QCOMPARE(settings_.BottomDensity, 100.0);
        auto* pressureRelease = Child<QCheckBox>(QStringLiteral("checkbox438"));
        QTest::mouseClick(pressureRelease, Qt::LeftButton, {}, QPoint(8, pressureRelease->height() / 2));
        QCOMPARE(settings_.PressureReleaseSurface, 1.0);
        QTest::mouseClick(Child<QLabel>(QStringLiteral("Label418")), Qt::LeftButton);
        QVERIFY(Child<QLabel>(QStringLiteral("lblHelp"))->text().startsWith(QStringLiteral("Absorption frequency\n\nFrequency in Hz for the volume absorption")));
        (*params_)[ParamId::BottomSpeed].SetValue(1700);
        QCOMPARE(Edit(358)->text(), QStringLiteral("1700"));
    }

    void theBathymetryButtonAsksForTheEditorAndLocksWithTheRows()
    {
        Show();
        QSignalSpy requested(options_.get(), &OptionsWindow::BathymetryRequested);
        auto* button = Child<QPushButton>(QStringLiteral("cmdBathymetry"));
        QCOMPARE(button->text(), QStringLiteral("Bathymetry\u2026"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(requested.count(), 1);
        // Enable acts on the button and the rows together, so one call locks both and one call
        // releases both.
        options_->Enable(false);
        QVERIFY(!button->isEnabled());
        QVERIFY(!Edit(338)->isEnabled());
        options_->Enable(true);
        QVERIFY(button->isEnabled());
    }

    void typedValuesColourTheBoxAndTakeEffectWhenTheBoxIsLeft()
    {
        Show();
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        // The comma is read as a decimal sign, giving 0.005. That is below the minimum of 0.01, so
        // the box turns red while typing, and only leaving it raises the change and lifts the
        // value to 0.01.
        Edit(10)->setText(QStringLiteral("0,005"));
        QCOMPARE(Background(Edit(10)), QStringLiteral("#ff0000"));
        QCOMPARE(changed.count(), 0);
        LeaveBox(Edit(10));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.01"));
        QCOMPARE(Background(Edit(10)), QStringLiteral("#ffffff"));
        QCOMPARE(settings_.DistanceScale, 0.01);

        // Text that is no number turns the box yellow instead of red, and leaving the box puts
        // back the last valid value, 0.01.
        Edit(10)->setText(QStringLiteral("abc"));
        QCOMPARE(Background(Edit(10)), QStringLiteral("#ffff00"));
        LeaveBox(Edit(10));
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.01"));
    }

    void clickingACheckBoxRaisesAChangeAtOnce()
    {
        Show();
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        auto* oldMethod = Child<QCheckBox>(QStringLiteral("checkbox230"));
        // The click is aimed at x = 8 in a box 19 pixels wide, halfway down, to land on the check
        // indicator. Unlike a text box, a check box takes effect without losing the focus.
        QTest::mouseClick(oldMethod, Qt::LeftButton, {}, QPoint(8, oldMethod->height() / 2));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(settings_.OldMethod, 1.0);
    }

    void focusAndLabelClicksShowTheHelp()
    {
        Show();
        auto* help = Child<QLabel>(QStringLiteral("lblHelp"));
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QCoreApplication::sendEvent(Edit(190), &in);
        QVERIFY(help->text().startsWith(QStringLiteral("Frequency\n\n")));
        QVERIFY(help->text().endsWith(QStringLiteral("Maximum value: 10000")));
        QTest::mouseClick(Child<QLabel>(QStringLiteral("Label10")), Qt::LeftButton);
        QCOMPARE(help->text(),
            QStringLiteral("Distance scale\n\nDistance scale in pixels per metre. Smaller values means larger distance. Use this to change simulation range.\n\n"
                           "Default value: 0.1\nMinimum value: 0.01\nMaximum value: 2"));
    }

    void defaultsResetEveryRowAndTheMainWindowsBoxes()
    {
        Show();
        // The box is not left after typing, so the button must also replace text that has not
        // taken effect yet.
        Edit(10)->setText(QStringLiteral("1.5"));
        sourceDepth_->Type("300");
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        Child<QPushButton>(QStringLiteral("cmdDefaults"))->click();
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.1"));
        QCOMPARE(sourceDepth_->Text(), std::string("120"));
        // No check box moved in this first reset, and restoring text boxes alone raises no change.
        QCOMPARE(changed.count(), 0);

        Child<QCheckBox>(QStringLiteral("checkbox230"))->setCheckState(Qt::Checked);
        // Drops whatever ticking the box raised, so the count of 1 below belongs to the reset
        // alone, which unticks it.
        changed.clear();
        Child<QPushButton>(QStringLiteral("cmdDefaults"))->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox230"))->checkState(), Qt::Unchecked);
    }

    void disabledRowsDoNotReactButLabelsStillHelp()
    {
        // Called before the first show on purpose: Enable has to create the rows itself, and the
        // disabled state must survive the show that follows.
        options_->Enable(false);
        QVERIFY(options_->RowsCreated());
        QVERIFY(!Edit(10)->isEnabled());
        QVERIFY(!Child<QCheckBox>(QStringLiteral("checkbox230"))->isEnabled());
        QVERIFY(!Child<QPushButton>(QStringLiteral("cmdDefaults"))->isEnabled());
        Show();
        QTest::mouseClick(Child<QLabel>(QStringLiteral("Label30")), Qt::LeftButton);
        QVERIFY(Child<QLabel>(QStringLiteral("lblHelp"))->text().startsWith(QStringLiteral("Depth scale")));
        options_->Enable(true);
        QVERIFY(Edit(10)->isEnabled());
    }

    void aLoadedCheckBoxValueRaisesAChange()
    {
        Show();
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        (*params_)[ParamId::OldMethod].SetValue(1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox230"))->checkState(), Qt::Checked);
    }
};

} // namespace varnok

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(varnok::OptionsWindowTest)
#include "options_window_test.moc"
