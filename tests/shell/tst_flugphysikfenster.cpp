/*
 * Checks the flight physics from pure helpers up to a full main window: the status text, the scale
 * bar length and the wind text are compared directly, while the dialog, the menu, the keys and the
 * animation run against real controls. Beispiel gives one fixed setting (on, 30 px/NM, time factor
 * 10, wind from 360 at 20 kt) that serves as dialog input and, through Physik->Uebernehmen,
 * switches the physics on in a window. TModalRecorder stands in for the user at each dialog
 * through its Answer callback. Animation steps are taken by stopping the timer and calling its
 * handler directly, so the number of steps, and with it the turned angle, is exact.
 */
#include "platform/ImageSurface.h"
#include "shell/ActivePlaneView.h"
#include "shell/Animation.h"
#include "shell/FlightStatus.h"
#include "shell/FlugphysikDialog.h"
#include "shell/FlugphysikSteuerung.h"
#include "shell/ValuePanel.h"
#include "shell/WertEingabeForm.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/sceneactions.h"
#include "world/I_Flugzeug.h"
#include "world/Welt.h"
#include <QPushButton>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cmath>

// The flight physics in the window: the dialog and its limits, the status
// line, the turns while the animation runs, the speed in knots and the keys.
class TestFlugphysikFenster : public QObject {
    Q_OBJECT
private slots:
    void statusText_data();
    void statusText();
    void dialogLimitsWhatWasTyped_data();
    void dialogLimitsWhatWasTyped();
    void menuDialogSwitchesOnAndOff();
    void headingInFlightIsTurnedTo();
    void speedInKnots();
    void arrowKeysTurnTheSelectedHeading();
    void scaleBar_data();
    void scaleBar();

private:
    // One fixed setting shared by several tests, so the expected numbers below are worked from it.
    static TFlugphysik Beispiel();
};

TFlugphysik TestFlugphysikFenster::Beispiel() {
    TFlugphysik p;
    p.An = true;
    p.Massstab = 30;
    p.Zeitraffer = 10;
    p.WindAus = 360;
    p.WindKt = 20;
    return p;
}

// Angles are rounded to whole degrees with three zero-padded digits and speeds to whole knots:
// 100.6 gives 101, 99.5 gives 100, and a heading of 359.6 rounds to 360, which is shown as 000.
void TestFlugphysikFenster::statusText_data() {
    QTest::addColumn<float>("heading");
    QTest::addColumn<double>("track");
    QTest::addColumn<double>("gs");
    QTest::addColumn<double>("tas");
    QTest::addColumn<QString>("text");
    QTest::newRow("as a pilot reads it")
        << 90.0f << 100.6 << 118.4 << 120.0 << "HDG 090°  TRK 101°  GS 118 kt  TAS 120 kt";
    QTest::newRow("north is 000") << 359.6f << 359.7 << 99.5 << 100.2
                                  << "HDG 000°  TRK 000°  GS 100 kt  TAS 100 kt";
}

void TestFlugphysikFenster::statusText() {
    QFETCH(float, heading);
    QFETCH(double, track);
    QFETCH(double, gs);
    QFETCH(double, tas);
    QFETCH(QString, text);
    QCOMPARE(FlightStatusText(heading, track, gs, tas), text);
}

// Each row types into one field only; the other two expected values are Beispiel's 30, 360 and 20.
// The limits shown are scale 1 to 1000, wind direction up to 360 and wind speed 0 to 150, and text
// that is not a number gives the field's minimum.
void TestFlugphysikFenster::dialogLimitsWhatWasTyped_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<float>("massstab");
    QTest::addColumn<float>("windAus");
    QTest::addColumn<float>("windKt");
    QTest::newRow("scale 0 is 1") << "seMassstab"
                                  << "0" << 1.0f << 360.0f << 20.0f;
    QTest::newRow("scale 5000 is 1000") << "seMassstab"
                                        << "5000" << 1000.0f << 360.0f << 20.0f;
    QTest::newRow("wind from 400 is 360") << "seWindAus"
                                          << "400" << 30.0f << 360.0f << 20.0f;
    QTest::newRow("wind 200 kt is 150") << "seWindKt"
                                        << "200" << 30.0f << 360.0f << 150.0f;
    QTest::newRow("not a number is the minimum") << "seWindKt"
                                                 << "x" << 30.0f << 360.0f << 0.0f;
}

void TestFlugphysikFenster::dialogLimitsWhatWasTyped() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(float, massstab);
    QFETCH(float, windAus);
    QFETCH(float, windKt);
    TfrmFlugphysik dialog;
    dialog.SetWerte(Beispiel());
    // Setting and reading back must round-trip before one field is changed.
    QCOMPARE(dialog.Werte(), Beispiel());
    auto* edit = dialog.findChild<TSpinEdit*>(field);
    QVERIFY(edit);
    // Only the inner line edit's text changes, with no Return and no focus change, so the values
    // read next must come from the typed text, clamped to the field's range.
    edit->findChild<QLineEdit*>()->setText(typed);
    const TFlugphysik p = dialog.Werte();
    QCOMPARE(p.Massstab, massstab);
    QCOMPARE(p.WindAus, windAus);
    QCOMPARE(p.WindKt, windKt);
}

void TestFlugphysikFenster::menuDialogSwitchesOnAndOff() {
    TModalRecorder modal;
    auto form = NewMainForm(true);
    auto* item = form->findChild<QAction*>(QStringLiteral("mm2Flugphysik"));
    QVERIFY(item);
    QCOMPARE(item->text(), QStringLiteral("Flugphysik..."));
    // The status label is compared as text both before and after the physics is switched on;
    // before, it uses the "  v " form instead of the GS and TAS form.
    QLabel* status = form->ActivePlaneView()->FlightStatus()->Label();
    QVERIFY(status->text().startsWith(QStringLiteral("HDG ")));
    QVERIFY(status->text().contains(QStringLiteral("  v ")));
    QVERIFY(!form->Physik->MassstabLayer()->Visible());

    // Answers the physics dialog as a user would: physics on, time factor 10 picked by its item
    // data, wind from 270 at 20 kt, then OK.
    modal.Answer = [](QDialog& d) {
        auto& dialog = dynamic_cast<TfrmFlugphysik&>(d);
        dialog.cbFlugphysik->setChecked(true);
        dialog.cbZeitraffer->setCurrentIndex(dialog.cbZeitraffer->findData(10));
        dialog.seWindAus->setValue(270);
        dialog.seWindKt->setValue(20);
        return int(QDialog::Accepted);
    };
    item->trigger();
    const TFlugphysik& p = form->Welt().Flugphysik();
    QVERIFY(p.An);
    QCOMPARE(p.Zeitraffer, 10);
    QCOMPARE(p.WindAus, 270.0f);
    // 1 px a step at 30 px/NM and ten times real time: 600 kt; the west wind drifts it right.
    QCOMPARE(status->text(), QStringLiteral("HDG 000°  TRK 002°  GS 600 kt  TAS 600 kt"));
    QVERIFY(form->Physik->MassstabLayer()->Visible());
    QVERIFY(form->Physik->WindLayer()->Visible());
    // The wind layer is shown but must not take mouse events, so clicks still reach the map below
    // it.
    QVERIFY(!form->Physik->WindLayer()->MouseEvents());

    // Cancelled, nothing changes; switched off, the window is as before.
    modal.Answer = [](QDialog&) { return int(QDialog::Rejected); };
    item->trigger();
    QVERIFY(form->Welt().Flugphysik().An);
    modal.Answer = [](QDialog& d) {
        dynamic_cast<TfrmFlugphysik&>(d).cbFlugphysik->setChecked(false);
        return int(QDialog::Accepted);
    };
    item->trigger();
    QVERIFY(!form->Welt().Flugphysik().An);
    // Switched off, the status line returns to its "  v " form and both map layers are hidden.
    QVERIFY(status->text().contains(QStringLiteral("  v ")));
    QVERIFY(!form->Physik->MassstabLayer()->Visible());
    QVERIFY(!form->Physik->WindLayer()->Visible());
    form->close();
}

void TestFlugphysikFenster::headingInFlightIsTurnedTo() {
    TModalRecorder modal;
    auto form = NewMainForm(true);
    form->Physik->Uebernehmen(Beispiel());
    const auto plane = std::dynamic_pointer_cast<TFlugzeug>(form->ActivePlane());
    QVERIFY(plane);
    plane->SetValue(90);
    Named<QPushButton>(*form, "btnAnimStart")->click();
    // After the start the timer is stopped, so only the calls below move the aircraft.
    Named<QTimer>(*form, "tmrAnimation")->stop(); // the steps are taken by hand
    // The heading panel's step becomes the selected heading.
    Named<TsuiSetValuePanel>(*form, "pnlSetHeading")->ValueSettingInterface()->SetValueInc(10);
    QCOMPARE(plane->GetKurs(), 90.0f);
    for (int i = 0; i < 5; ++i)
        form->Animation()->tmrAnimationTimer();
    // 3 degrees a second, 0.2 s of flight time a step.
    QVERIFY(std::fabs(plane->GetKurs() - 93.0f) < 1e-3f);
    for (int i = 0; i < 20; ++i)
        form->Animation()->tmrAnimationTimer();
    // 20 more steps could turn another 12 degrees, but the turn ends at the selected 100.
    QCOMPARE(plane->GetKurs(), 100.0f);
    // Stopped, a heading is set at once.
    Named<QPushButton>(*form, "btnAnimStop")->click();
    Named<TsuiSetValuePanel>(*form, "pnlSetHeading")->ValueSettingInterface()->SetValueInc(10);
    // With the animation stopped, the same +10 changes the heading at once, from 100 to 110.
    QCOMPARE(plane->GetKurs(), 110.0f);
    form->close();
}

void TestFlugphysikFenster::speedInKnots() {
    TModalRecorder modal;
    auto form = NewMainForm(true);
    form->Physik->Uebernehmen(Beispiel());
    const auto plane = form->ActivePlane();
    const TFlugphysik& p = form->Welt().Flugphysik();
    // The speed is stored in the aircraft's own unit; SpeedAusKnoten and KnotenAusSpeed convert to
    // and from knots with the scale and time factor of the physics.
    plane->SetSpeed(static_cast<float>(p.SpeedAusKnoten(120)));
    int shownWhole = -1;
    // Records what the value dialog shows as whole knots, then types 900 as the new speed and
    // accepts.
    modal.Answer = [&shownWhole](QDialog& d) {
        auto& dialog = dynamic_cast<TfrmWertEing&>(d);
        shownWhole = dialog.seVorKomma->value();
        dialog.seVorKomma->findChild<QLineEdit*>()->setText(QStringLiteral("900"));
        return int(QDialog::Accepted);
    };
    Named<QToolButton>(*form, "sbV")->click();
    // The dialog shows the speed in knots, 120, not the internal value.
    QCOMPARE(shownWhole, 120);
    // Beyond the limit: the nearest limit, 600 kt.
    QVERIFY(std::fabs(p.KnotenAusSpeed(plane->GetSpeed()) - 600.0) < 1e-3);
    // Halving and halving again stops at 20 kt.
    for (int i = 0; i < 6; ++i) {
        QTest::mousePress(Named<QToolButton>(*form, "sbMinus10"), Qt::LeftButton);
        QTest::mouseRelease(Named<QToolButton>(*form, "sbMinus10"), Qt::LeftButton);
    }
    QVERIFY(std::fabs(p.KnotenAusSpeed(plane->GetSpeed()) - 20.0) < 1e-3);
    form->close();
}

void TestFlugphysikFenster::arrowKeysTurnTheSelectedHeading() {
    TModalRecorder modal;
    auto form = NewMainForm(true);
    const auto plane = form->ActivePlane();
    plane->SetValue(90);
    // Without the physics the keys do nothing.
    QTest::keyClick(form->ImgNav, Qt::Key_Right);
    QCOMPARE(plane->GetKurs(), 90.0f);
    form->Physik->Uebernehmen(Beispiel());
    QTest::keyClick(form->ImgNav, Qt::Key_Right);
    // With the physics on, Right turns 5 degrees and Shift+Left turns back 1 degree, so 90 becomes
    // 95 and then 94.
    QCOMPARE(plane->GetKurs(), 95.0f);
    QTest::keyClick(form->ImgNav, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(plane->GetKurs(), 94.0f);
    form->close();
}

// Each row gives the bar's length in NM for a scale in px/NM; in pixels these are 150, 100, 100
// and 160.
void TestFlugphysikFenster::scaleBar_data() {
    QTest::addColumn<float>("massstab");
    QTest::addColumn<double>("nm");
    QTest::newRow("30 px/NM: 5 NM") << 30.0f << 5.0;
    QTest::newRow("1 px/NM: 100 NM") << 1.0f << 100.0;
    QTest::newRow("1000 px/NM: 0.1 NM") << 1000.0f << 0.1;
    QTest::newRow("80 px/NM: 2 NM") << 80.0f << 2.0;
}

void TestFlugphysikFenster::scaleBar() {
    QFETCH(float, massstab);
    QFETCH(double, nm);
    // Compared with a tolerance because the length is a double worked out from the scale.
    QVERIFY(std::fabs(TFlugphysikSteuerung::LeisteNM(massstab) - nm) < 1e-9);
    // A wind from 0 is shown as 360, and 90.4 is rounded and padded to 090; the speed is not
    // padded.
    QCOMPARE(TFlugphysikSteuerung::WindText(0, 20), QStringLiteral("360°/20 kt"));
    QCOMPARE(TFlugphysikSteuerung::WindText(90.4f, 5), QStringLiteral("090°/5 kt"));
}

QTEST_MAIN(TestFlugphysikFenster)
#include "tst_flugphysikfenster.moc"
