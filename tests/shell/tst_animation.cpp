/*
 * Qt Test cases that drive the main form's animation controls and check button states, timers,
 * aircraft position and speed. These controls are the Start, Stopp and Reset buttons, the speed
 * tool buttons, the speed entry dialog and the aircraft selector. Each test builds a fresh form
 * with NewMainForm while a TModalRecorder is alive; its Answer callback decides how a modal dialog
 * closes, and DialogClasses records which dialogs opened. Most tests advance the animation by
 * calling tmrAnimationTimer or Timer1Timer directly, so results do not depend on real time. Only
 * timers() lets the real animation timer run.
 */
#include "shell/Animation.h"
#include "shell/WertEingabeForm.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/sceneactions.h"
#include "world/I_Flugzeug.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace {

// Start, Stopp, Reset enabled, and the animation timer running.
using TAnimState = QList<bool>;

// Builds the four flags in the same order as the TAnimState rows, so a whole row can be checked
// with one QCOMPARE.
TAnimState StateOf(const TfrmMainTalvex& form) {
    return {Named<QPushButton>(form, "btnAnimStart")->isEnabled(),
            Named<QPushButton>(form, "btnAnimStop")->isEnabled(),
            Named<QPushButton>(form, "btnAnimReset")->isEnabled(),
            Named<QTimer>(form, "tmrAnimation")->isActive()};
}

void Click(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Looks buttons up by their visible caption ("<<", "<", ">", ">>") through the names listed in
// SpeedSteps, so the test rows can use captions. Returns nullptr when no listed button shows the
// caption.
QToolButton* SpeedButton(TfrmMainTalvex& form, const QString& caption) {
    for (const TSpeedStep& step : SpeedSteps) {
        QToolButton* b = Named<QToolButton>(form, QLatin1String(step.Name));
        if (b->text() == caption) return b;
    }
    return nullptr;
}

// A press followed by a release applies exactly one step, as holdingRepeatsEveryTick shows: the
// press only arms the repeat. A failed QVERIFY2 leaves only this helper, and the message names the
// caption that matched no button.
void PressAndRelease(TfrmMainTalvex& form, const QString& caption) {
    QToolButton* b = SpeedButton(form, caption);
    QVERIFY2(b, qPrintable(caption));
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
}

} // namespace

class TestAnimation : public QObject {
    Q_OBJECT
private slots:
    void stateTable_data();
    void stateTable();
    void timers();
    void positionAfterSteps_data();
    void positionAfterSteps();
    void resetReturnsToLastStart();
    void speedSteps_data();
    void speedSteps();
    void doubleClickIsTwoSteps_data();
    void doubleClickIsTwoSteps();
    void holdingRepeatsEveryTick();
    void speedEntry_data();
    void speedEntry();
    void switchingAircraftStopsAnimation();
};

// Each row lists the captions clicked in order and the expected Start, Stopp, Reset and timer
// flags afterwards. The rows with Stopp and Reset while idle, and with Start twice, rely on a
// mouse click on a disabled button having no effect.
void TestAnimation::stateTable_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<TAnimState>("state"); // Start, Stopp, Reset, timer
    QTest::newRow("idle") << QStringList{} << TAnimState{true, false, false, false};
    QTest::newRow("running") << QStringList{"Start"} << TAnimState{false, true, true, true};
    QTest::newRow("stopped") << QStringList{"Start", "Stopp"} << TAnimState{true, false, true, false};
    QTest::newRow("restarted") << QStringList{"Start", "Stopp", "Start"}
                               << TAnimState{false, true, true, true};
    QTest::newRow("reset after stop")
        << QStringList{"Start", "Stopp", "Reset"} << TAnimState{true, false, false, false};
    QTest::newRow("reset while running")
        << QStringList{"Start", "Reset"} << TAnimState{true, false, false, false};
    // Disabled buttons do nothing.
    QTest::newRow("stop when idle") << QStringList{"Stopp", "Reset"} << TAnimState{true, false, false, false};
    QTest::newRow("start twice") << QStringList{"Start", "Start"} << TAnimState{false, true, true, true};
}

void TestAnimation::stateTable() {
    QFETCH(QStringList, clicks);
    QFETCH(TAnimState, state);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    // A caption that matches none of the three buttons is skipped without a click.
    for (const QString& caption : clicks) {
        for (QPushButton* b :
             {Named<QPushButton>(*form, "btnAnimStart"), Named<QPushButton>(*form, "btnAnimStop"),
              Named<QPushButton>(*form, "btnAnimReset")})
            if (b->text() == caption) Click(b);
    }
    QCOMPARE(StateOf(*form), state);
}

void TestAnimation::timers() {
    TModalRecorder recorder;
    const auto form = NewMainForm();
    // The animation timer ticks every 20 ms, and neither timer runs before Start.
    QCOMPARE(Named<QTimer>(*form, "tmrAnimation")->interval(), 20);
    QVERIFY(!Named<QTimer>(*form, "tmrAnimation")->isActive());
    QVERIFY(!Named<QTimer>(*form, "Timer1")->isActive());
    // The real timer moves the aircraft by itself.
    const auto plane = form->Flugzeuge[0];
    plane->SetPosition(TSinglePoint{200.0f, 200.0f});
    // click() is used rather than a mouse event. QTRY_VERIFY then spins the event loop until the
    // real timer has moved the aircraft north, where screen Y decreases.
    Named<QPushButton>(*form, "btnAnimStart")->click();
    QTRY_VERIFY(plane->GetPosition().Y < 199.0f);
    Named<QPushButton>(*form, "btnAnimStop")->click();
    // With the default heading, motion is along Y only, so X stays at 200 after the stop.
    QCOMPARE(plane->GetPosition().X, 200.0f);
}

// Heading is in degrees clockwise from north in screen coordinates, where Y grows downwards. Each
// step moves the aircraft by its speed: heading 90 at speed 2 over 10 steps gives (+20, 0).
void TestAnimation::positionAfterSteps_data() {
    QTest::addColumn<float>("heading");
    QTest::addColumn<float>("speed");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QPointF>("moved");
    QTest::newRow("north, speed 1") << 0.0f << 1.0f << 50 << QPointF(0, -50);
    QTest::newRow("east, speed 2") << 90.0f << 2.0f << 10 << QPointF(20, 0);
    QTest::newRow("south, speed 1") << 180.0f << 1.0f << 7 << QPointF(0, 7);
    QTest::newRow("west, speed 0.5") << 270.0f << 0.5f << 4 << QPointF(-2, 0);
    // At 45 degrees each unit step splits into 1/√2 on both axes, so 10 steps give about (+7.071,
    // −7.071).
    QTest::newRow("north-east") << 45.0f << 1.0f << 10 << QPointF(10 / std::sqrt(2.0), -10 / std::sqrt(2.0));
    // Nothing is clamped at the map edge: 30 steps at speed 100 give Y = 200 − 3000 = −2800.
    QTest::newRow("beyond the map edge") << 0.0f << 100.0f << 30 << QPointF(0, -3000);
}

void TestAnimation::positionAfterSteps() {
    QFETCH(float, heading);
    QFETCH(float, speed);
    QFETCH(int, steps);
    QFETCH(QPointF, moved);
    TModalRecorder recorder;
    const auto form = NewMainForm();
    const auto plane = form->Flugzeuge[0];
    plane->SetKurs(heading);
    plane->SetSpeed(speed);
    plane->SetPosition(TSinglePoint{300.0f, 200.0f});
    // The timer slot is called without pressing Start, so a step moves the aircraft whether or not
    // the animation is running.
    for (int i = 0; i < steps; ++i)
        form->Animation()->tmrAnimationTimer();
    const TSinglePoint p = plane->GetPosition();
    // The 1e-3 tolerance absorbs float error accumulated over many additions.
    QVERIFY2(std::abs(p.X - (300.0 + moved.x())) < 1e-3, qPrintable(QString::number(p.X)));
    QVERIFY2(std::abs(p.Y - (200.0 + moved.y())) < 1e-3, qPrintable(QString::number(p.Y)));
    // The symbol follows the aircraft.
    QCOMPARE(std::dynamic_pointer_cast<TFlugzeug>(plane)->Layer()->Location().center(), QPointF(p.X, p.Y));
}

void TestAnimation::resetReturnsToLastStart() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    const auto plane = form->Flugzeuge[0];
    // At the default speed 1 and heading 90, five steps take X from 100 to 105.
    plane->SetKurs(90.0f);
    plane->SetPosition(TSinglePoint{100.0f, 100.0f});
    Click(Named<QPushButton>(*form, "btnAnimStart"));
    for (int i = 0; i < 5; ++i)
        form->Animation()->tmrAnimationTimer();
    Click(Named<QPushButton>(*form, "btnAnimStop"));
    QCOMPARE(plane->GetPosition(), (TSinglePoint{105.0f, 100.0f}));
    // A second Start saves (105, 100) as the new start position. After three more steps the
    // aircraft is at 108, and Reset goes back to 105, not to the first start at 100.
    Click(Named<QPushButton>(*form, "btnAnimStart"));
    for (int i = 0; i < 3; ++i)
        form->Animation()->tmrAnimationTimer();
    Click(Named<QPushButton>(*form, "btnAnimReset"));
    QCOMPARE(plane->GetPosition(), (TSinglePoint{105.0f, 100.0f}));
    // Reset also clears the saved-start flag, which is why Reset is disabled afterwards.
    QVERIFY(!plane->GetAusgangsPositionGespeichert());
    QVERIFY(!Named<QPushButton>(*form, "btnAnimReset")->isEnabled());
    // Reset stays disabled until the next start.
    Click(Named<QPushButton>(*form, "btnAnimStart"));
    Click(Named<QPushButton>(*form, "btnAnimStop"));
    QVERIFY(Named<QPushButton>(*form, "btnAnimReset")->isEnabled());
}

// From the default speed 1, "<<" halves, ">>" doubles, ">" multiplies by 1.1 and "<" divides by
// 1.1. Halving and doubling are exact in float, so those rows use tolerance 0. The 1.1 factor
// rounds, so its rows allow 1e-6.
void TestAnimation::speedSteps_data() {
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<float>("speed");
    QTest::addColumn<float>("tolerance");
    QTest::newRow("<<") << QStringList{"<<"} << 0.5f << 0.0f;
    QTest::newRow(">>") << QStringList{">>"} << 2.0f << 0.0f;
    QTest::newRow(">") << QStringList{">"} << 1.1f << 1e-6f;
    QTest::newRow("<") << QStringList{"<"} << float(1.0 / 1.1) << 1e-6f;
    QTest::newRow("<< then >>") << QStringList{"<<", ">>"} << 1.0f << 0.0f;
    QTest::newRow("< then >") << QStringList{"<", ">"} << 1.0f << 1e-6f;
    QTest::newRow("> then <") << QStringList{">", "<"} << 1.0f << 1e-6f;
}

void TestAnimation::speedSteps() {
    QFETCH(QStringList, buttons);
    QFETCH(float, speed);
    QFETCH(float, tolerance);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    for (const QString& caption : buttons)
        PressAndRelease(*form, caption);
    // After the release the repeat timer must be stopped and no button recorded as held. Otherwise
    // a later tick would step again.
    QVERIFY(!Named<QTimer>(*form, "Timer1")->isActive());
    QVERIFY(!form->Animation()->MouseDownButton());
    const float v = form->Flugzeuge[0]->GetSpeed();
    QVERIFY2(std::abs(v - speed) <= tolerance, qPrintable(QString::number(v, 'g', 9)));
    // The steps work whether or not the aircraft flies, and do not move it.
    QVERIFY(!Named<QTimer>(*form, "tmrAnimation")->isActive());
}

// A double click counts as two steps. One pair on ">>" gives 1 × 2 × 2 = 4, and two pairs give 2⁴
// = 16. The right mouse button steps just like the left.
void TestAnimation::doubleClickIsTwoSteps_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<float>("speed");
    QTest::newRow(">> twice") << ">>" << Qt::LeftButton << 1 << 4.0f;
    QTest::newRow("<< twice") << "<<" << Qt::LeftButton << 1 << 0.25f;
    QTest::newRow("> twice") << ">" << Qt::LeftButton << 1 << float(1.1 * 1.1);
    QTest::newRow("< twice") << "<" << Qt::LeftButton << 1 << float(1 / 1.1 / 1.1);
    QTest::newRow(">> four quick clicks") << ">>" << Qt::LeftButton << 2 << 16.0f;
    QTest::newRow(">> twice with the right mouse button") << ">>" << Qt::RightButton << 1 << 4.0f;
}

void TestAnimation::doubleClickIsTwoSteps() {
    QFETCH(QString, caption);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(int, doubleClicks);
    QFETCH(float, speed);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    QToolButton* b = SpeedButton(*form, caption);
    QVERIFY(b);
    // The window system sends press, release, double-click (in place of the
    // second press), release; four quick clicks are two such pairs.
    for (int i = 0; i < doubleClicks; ++i) {
        QTest::mouseClick(b, mouse);
        QTest::mouseDClick(b, mouse);
        QTest::mouseRelease(b, mouse);
    }
    const float v = form->Flugzeuge[0]->GetSpeed();
    QVERIFY2(std::abs(v - speed) <= 1e-6f, qPrintable(QString::number(v, 'g', 9)));
    QVERIFY(!Named<QTimer>(*form, "Timer1")->isActive());
    QVERIFY(!form->Animation()->MouseDownButton());
}

void TestAnimation::holdingRepeatsEveryTick() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    const auto plane = form->Flugzeuge[0];
    QToolButton* faster = SpeedButton(*form, QStringLiteral(">>"));
    QTest::mousePress(faster, Qt::LeftButton);
    // The press itself changes nothing; it arms the repeat.
    QCOMPARE(plane->GetSpeed(), 1.0f);
    QVERIFY(Named<QTimer>(*form, "Timer1")->isActive());
    // While the button is held, the repeat timer fires every 250 ms.
    QCOMPARE(Named<QTimer>(*form, "Timer1")->interval(), 250);
    QCOMPARE(form->Animation()->MouseDownButton(), faster);
    // Each tick applies one step: three ticks give 1 × 2³ = 8, and the release applies one more,
    // giving 16.
    for (int tick = 0; tick < 3; ++tick)
        form->Animation()->Timer1Timer();
    QCOMPARE(plane->GetSpeed(), 8.0f);
    QTest::mouseRelease(faster, Qt::LeftButton);
    QCOMPARE(plane->GetSpeed(), 16.0f);
    QVERIFY(!Named<QTimer>(*form, "Timer1")->isActive());
    // A stray tick after the release does nothing.
    form->Animation()->Timer1Timer();
    QCOMPARE(plane->GetSpeed(), 16.0f);
}

// The dialog shows the speed as an integer part and tenths in two spin boxes, and -1 leaves a box
// untouched. The rows fit a speed that changes by the difference between the entered and shown
// values. An untouched 2.3 stays exactly 2.3. A speed of 400 shows as 359,0, and entering 358,0
// gives 400 − 1 = 399.
void TestAnimation::speedEntry_data() {
    QTest::addColumn<float>("speed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("vorKomma"); // -1: leave the field as shown
    QTest::addColumn<int>("nachKomma");
    QTest::addColumn<QList<int>>("shown");
    QTest::addColumn<float>("result");
    QTest::newRow("2,0 to 3,0") << 2.0f << true << 3 << 0 << QList<int>{2, 0} << 3.0f;
    QTest::newRow("cancel keeps 2") << 2.0f << false << 3 << 0 << QList<int>{2, 0} << 2.0f;
    QTest::newRow("unchanged keeps 2,3 exactly") << 2.3f << true << -1 << -1 << QList<int>{2, 3} << 2.3f;
    QTest::newRow("tenths added") << 1.0f << true << 1 << 5 << QList<int>{1, 0} << 1.5f;
    QTest::newRow("1/1.1 unchanged") << float(1.0 / 1.1) << true << -1 << -1 << QList<int>{0, 9}
                                     << float(1.0 / 1.1);
    QTest::newRow("beyond the field unchanged") << 400.0f << true << -1 << -1 << QList<int>{359, 0} << 400.0f;
    QTest::newRow("beyond the field, one less") << 400.0f << true << 358 << 0 << QList<int>{359, 0} << 399.0f;
}

void TestAnimation::speedEntry() {
    QFETCH(float, speed);
    QFETCH(bool, ok);
    QFETCH(int, vorKomma);
    QFETCH(int, nachKomma);
    QFETCH(QList<int>, shown);
    QFETCH(float, result);
    TModalRecorder recorder;
    QList<int> seen;
    QString title;
    // Records the title and the values the dialog showed, then edits the boxes and closes with the
    // row's answer. Any other dialog is rejected.
    recorder.Answer = [&](QDialog& dialog) {
        auto* entry = qobject_cast<TfrmWertEing*>(&dialog);
        if (!entry) return int(QDialog::Rejected);
        title = entry->windowTitle();
        seen = {entry->seVorKomma->value(), entry->seNachKomma->value()};
        if (vorKomma >= 0) entry->seVorKomma->setValue(vorKomma);
        if (nachKomma >= 0) entry->seNachKomma->setValue(nachKomma);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    };
    const auto form = NewMainForm(true);
    const auto plane = form->Flugzeuge[0];
    plane->SetSpeed(speed);
    QTest::mouseClick(Named<QToolButton>(*form, "sbV"), Qt::LeftButton);
    QCOMPARE(recorder.DialogClasses.count(QStringLiteral("TfrmWertEing")), 1);
    QCOMPARE(title, QStringLiteral("Wert eingeben"));
    QCOMPARE(seen, shown);
    // The tolerance scales with the result, so rows near 399 do not fail on float rounding.
    QVERIFY2(std::abs(plane->GetSpeed() - result) <= 1e-6f * std::max(1.0f, result),
             qPrintable(QString::number(plane->GetSpeed(), 'g', 9)));
    // When nothing was edited, the speed must come back bit for bit, not just within tolerance.
    if (vorKomma < 0 && nachKomma < 0) QCOMPARE(plane->GetSpeed(), result);
}

void TestAnimation::switchingAircraftStopsAnimation() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    // The second aircraft is added at (50, 50).
    AddPlaneAt(*form, TSinglePoint{50.0f, 50.0f}, false);
    const auto first = form->Flugzeuge[0];
    const auto second = form->Flugzeuge[1];
    second->SetSpeed(3.0f);
    Click(Named<QPushButton>(*form, "btnAnimStart"));
    // The spin box counts aircraft from 1, while FSelectedPlane counts from 0.
    Named<QSpinBox>(*form, "seFlugzeug")->setValue(2);
    QCOMPARE(form->FSelectedPlane, 1);
    // Stopped; the new aircraft has no start position, so no Reset.
    QCOMPARE(StateOf(*form), (TAnimState{true, false, false, false}));
    QCOMPARE(second->GetSpeed(), 3.0f);
    // Speed steps apply to the selected aircraft only: 3 doubles to 6 while the first stays at 1.
    PressAndRelease(*form, QStringLiteral(">>"));
    QCOMPARE(second->GetSpeed(), 6.0f);
    QCOMPARE(first->GetSpeed(), 1.0f);
    // Steps move only the active aircraft.
    const TSinglePoint before = first->GetPosition();
    form->Animation()->tmrAnimationTimer();
    QCOMPARE(first->GetPosition(), before);
    // One step at speed 6 with the default heading moves the second aircraft from Y 50 to 44.
    QCOMPARE(second->GetPosition(), (TSinglePoint{50.0f, 44.0f}));
    // Back to the first: its saved start position makes Reset available.
    Named<QSpinBox>(*form, "seFlugzeug")->setValue(1);
    QCOMPARE(StateOf(*form), (TAnimState{true, false, true, false}));
    QVERIFY(first->GetSelected());
    QVERIFY(!second->GetSelected());
}

// QTEST_MAIN supplies main() and runs each private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestAnimation)
#include "tst_animation.moc"
