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

class OptionsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ParamTable> params_;
    std::unique_ptr<FakeTextBox> sourceDepth_;
    std::unique_ptr<ParamBinding> sourceDepthBinding_;
    std::unique_ptr<OptionsWindow> options_;
    std::unique_ptr<QWidget> elsewhere_;
    EngineSettings settings_;

    template <typename T> T* Child(const QString& name) { return options_->findChild<T*>(name); }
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
        edit->setFocus();
        QApplication::setActiveWindow(options_.get());
        QCoreApplication::processEvents();
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }

private slots:
    void init()
    {
        params_ = std::make_unique<ParamTable>();
        params_->CreateParams('.');
        sourceDepth_ = std::make_unique<FakeTextBox>();
        sourceDepthBinding_ = std::make_unique<ParamBinding>((*params_)[ParamId::SourceDepth], params_->Numbers(), *sourceDepth_, ParamBinding::ToolTip::Hint);
        options_ = std::make_unique<OptionsWindow>(*params_);
        // The main window's answer to a change: take over the controls.
        connect(options_.get(), &OptionsWindow::OptionsChanged, this, [this] {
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

    void firstShowCreatesFifteenRowsOnce()
    {
        QVERIFY(!options_->RowsCreated());
        Show();
        QVERIFY(options_->RowsCreated());
        QCOMPARE(options_->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(options_->size(), QSize(420, 310));
        int checkBoxes = 0;
        for (int i = 1; i <= 15; ++i) {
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
        QCOMPARE(options_->findChildren<QLineEdit*>().size(), 11);
    }

    void typedValuesColourTheBoxAndTakeEffectWhenTheBoxIsLeft()
    {
        Show();
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        Edit(10)->setText(QStringLiteral("0,005"));
        QCOMPARE(Background(Edit(10)), QStringLiteral("#ff0000"));
        QCOMPARE(changed.count(), 0);
        LeaveBox(Edit(10));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.01"));
        QCOMPARE(Background(Edit(10)), QStringLiteral("#ffffff"));
        QCOMPARE(settings_.DistanceScale, 0.01);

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
        Edit(10)->setText(QStringLiteral("1.5"));
        sourceDepth_->Type("300");
        QSignalSpy changed(options_.get(), &OptionsWindow::OptionsChanged);
        Child<QPushButton>(QStringLiteral("cmdDefaults"))->click();
        QCOMPARE(Edit(10)->text(), QStringLiteral("0.1"));
        QCOMPARE(sourceDepth_->Text(), std::string("120"));
        QCOMPARE(changed.count(), 0);

        Child<QCheckBox>(QStringLiteral("checkbox230"))->setCheckState(Qt::Checked);
        changed.clear();
        Child<QPushButton>(QStringLiteral("cmdDefaults"))->click();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Child<QCheckBox>(QStringLiteral("checkbox230"))->checkState(), Qt::Unchecked);
    }

    void disabledRowsDoNotReactButLabelsStillHelp()
    {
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

QTEST_MAIN(varnok::OptionsWindowTest)
#include "options_window_test.moc"
