/*
 * Runs the animation group: a 20 ms timer moves the active aircraft one flight step per tick, the
 * start, stop and reset buttons switch that timer and the start position, and four step buttons
 * scale its speed. The step buttons work through an event filter, not clicks: a press stores the
 * button in FMouseDown and starts the 250 ms repeat timer, each tick applies the step again, and
 * the release applies it once more and clears it. Build must run before the slots and
 * ActivePlaneChanged, which use the buttons it makes.
 */
#include "shell/Animation.h"

#include "shell/ActivePlaneView.h"
#include "shell/FlightStatus.h"
#include "shell/FlugphysikSteuerung.h"
#include "shell/HeldButton.h"
#include "shell/Hint.h"
#include "shell/MainFormLayout.h"
#include "shell/ModalRunner.h"
#include "shell/WertEingabeForm.h"
#include "world/Flugphysik.h"
#include "world/FlugwegLayer.h"
#include "world/Welt.h"

#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// What a step button does, in tenths of the speed: -10 halves it, +10 doubles it.
int SpeedStepOf(const QString& caption) {
    if (caption == QLatin1String("<<")) return -10;
    if (caption == QLatin1String("<")) return -1;
    if (caption == QLatin1String(">")) return 1;
    if (caption == QLatin1String(">>")) return 10;
    // Any other caption, "Val" among them, gives 0, which ApplySpeedButton turns into a factor of
    // one.
    return 0;
}

TAnimation::TAnimation(TWelt& welt, TActivePlaneView& view, const TTheme& theme, QWidget* dialogParent)
    : QObject(dialogParent), FWelt(welt), FView(view), FTheme(theme), FDialogParent(dialogParent) {
    // Both timers are children of this object and go with it.
    tmrAnimation = new QTimer(this);
    tmrAnimation->setObjectName(QStringLiteral("tmrAnimation"));
    tmrAnimation->setInterval(AnimationPeriodMs);
    connect(tmrAnimation, &QTimer::timeout, this, &TAnimation::tmrAnimationTimer);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, &TAnimation::Timer1Timer);
}

QToolButton* TAnimation::MakeSpeedButton(QWidget* parent, const char* name, const QString& caption, int x,
                                         const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setGeometry(x, 52, 27, 25);
    button->setProperty("tag", 5);
    ApplyHint(button, hint);
    return button;
}

void TAnimation::Build(QWidget* column) {
    auto* animation = new QGroupBox(QStringLiteral("Animation"), column);
    animation->setObjectName(QStringLiteral("gbAnimation"));
    animation->setGeometry(4, 160, 160, 86);
    btnAnimStart = MakePushButton(animation, "btnAnimStart", QStringLiteral("Start"), QRect(6, 22, 47, 25));
    btnAnimStop = MakePushButton(animation, "btnAnimStop", QStringLiteral("Stopp"), QRect(57, 22, 47, 25));
    btnAnimReset = MakePushButton(animation, "btnAnimReset", QStringLiteral("Reset"), QRect(108, 22, 46, 25));
    connect(btnAnimStart, &QPushButton::clicked, this, &TAnimation::btnAnimStartClick);
    connect(btnAnimStop, &QPushButton::clicked, this, &TAnimation::btnAnimStopClick);
    connect(btnAnimReset, &QPushButton::clicked, this, &TAnimation::btnAnimResetClick);
    btnAnimStop->setEnabled(false);
    btnAnimReset->setEnabled(false);

    // Left to right: the two steps down, the value button between them (also
    // in the focus chain), the two steps up.
    const std::array<int, 4> stepX{6, 36, 96, 127};
    for (std::size_t i = 0; i < SpeedSteps.size(); ++i) {
        if (i == 2)
            sbV = MakeSpeedButton(animation, "sbV", QStringLiteral("Val"), 66,
                                  QStringLiteral("Wert eingeben|öffnet Dialogfester zum Eingeben der "
                                                 "Geschwindigkeit  als Wert"));
        // stepX has only the four step positions; the value button's x of 66 is given on its own.
        sbSpeed[i] = MakeSpeedButton(animation, SpeedSteps[i].Name, QLatin1String(SpeedSteps[i].Caption),
                                     stepX[i], QString::fromUtf8(SpeedSteps[i].Hint));
    }
    // Only the step buttons are filtered; the value button works by its clicked signal.
    for (QToolButton* step : sbSpeed)
        step->installEventFilter(this);
    connect(sbV, &QToolButton::clicked, this, &TAnimation::sbVClick);
}

bool TAnimation::eventFilter(QObject* watched, QEvent* event) {
    if (const THeldButtonEdge edge = HeldButtonEdgeOf(event); edge != THeldButtonEdge::None) {
        for (QToolButton* step : sbSpeed) {
            // A disabled button neither starts nor ends a repeat.
            if (watched != step || !step->isEnabled()) continue;
            if (edge == THeldButtonEdge::Down)
                sbMouseDown(step);
            else
                sbMouseUp(step);
        }
    }
    // The base result is returned, so the press and release still reach the button itself.
    return QObject::eventFilter(watched, event);
}

void TAnimation::btnAnimStartClick() {
    btnAnimStop->setEnabled(true);
    btnAnimStart->setEnabled(false);
    btnAnimReset->setEnabled(true);
    // The position at the start becomes the position that Reset goes back to.
    if (const auto plane = FWelt.ActivePlane()) plane->SetAusgangsPosition(plane->GetPosition());
    tmrAnimation->start();
    if (FPhysik) FPhysik->AnimationLaeuft(true);
}

void TAnimation::btnAnimStopClick() {
    btnAnimStop->setEnabled(false);
    btnAnimStart->setEnabled(true);
    tmrAnimation->stop();
    if (FPhysik) FPhysik->AnimationLaeuft(false);
}

void TAnimation::btnAnimResetClick() {
    // Stopping first keeps a pending tick from moving the aircraft after it is put back.
    btnAnimStopClick();
    if (const auto plane = FWelt.ActivePlane()) {
        plane->SetPosition(plane->GetAusgangsPosition());
        plane->SetAusgangsPositionGespeichert(false);
    }
    // Back at the start, the lesson's flight begins again.
    if (FView.Flugweg()) FView.Flugweg()->ClearTrack();
    // Reset stays off until the next start stores a position again.
    btnAnimReset->setEnabled(false);
}

void TAnimation::ActivePlaneChanged() {
    // With no active aircraft the Reset button keeps its state.
    if (const auto plane = FWelt.ActivePlane())
        btnAnimReset->setEnabled(plane->GetAusgangsPositionGespeichert());
}

void TAnimation::StopTimers() {
    tmrAnimation->stop();
    Timer1->stop();
}

void TAnimation::tmrAnimationTimer() {
    const auto plane = FWelt.ActivePlane();
    // The timer keeps running; a tick without an active aircraft just does nothing.
    if (!plane) return;
    FlugSchritt(*plane, FWelt.Flugphysik());
}

void TAnimation::ApplySpeedButton(QAbstractButton* button) {
    const auto plane = FWelt.ActivePlane();
    if (!plane || !button) return;
    const double d = SpeedStepOf(button->text());
    const double v = plane->GetSpeed();
    // Steps down divide and steps up multiply, so one undoes the other: 100 becomes 50 with "<<",
    // 200 with ">>", 110 with ">", and about 90.9 with "<", which ">" brings back to 100.
    plane->SetSpeed(static_cast<float>(d <= 0 ? v / (1.0 - d / 10.0) : v * (1.0 + d / 10.0)));
    if (FPhysik) FPhysik->BegrenzeTas(*plane);
    // A speed announces no change of its own.
    if (FView.FlightStatus()) FView.FlightStatus()->Refresh();
}

// A press alone changes nothing; a short click applies the step once, at its release.
void TAnimation::sbMouseDown(QAbstractButton* button) {
    FMouseDown = button;
    // The interval is set at each press, so every repeat runs at the same pace.
    Timer1->setInterval(SpeedRepeatMs);
    Timer1->start();
}

void TAnimation::Timer1Timer() {
    // After the release FMouseDown is nullptr, so a tick still queued then changes nothing.
    if (FMouseDown) ApplySpeedButton(FMouseDown);
}

void TAnimation::sbMouseUp(QAbstractButton* /*button*/) {
    if (FMouseDown) {
        ApplySpeedButton(FMouseDown);
        // Cleared so that a tick after the release finds no button.
        FMouseDown = nullptr;
    }
    Timer1->stop();
}

void TAnimation::sbVClick() {
    // With the flight physics the speed is entered in knots.
    if (FPhysik && FPhysik->GeschwindigkeitEingeben()) return;
    const auto plane = FWelt.ActivePlane();
    if (!plane) return;
    const float v = plane->GetSpeed();
    TfrmWertEing dialog(FDialogParent);
    dialog.SetFileTheme(FTheme.ThemeFile);
    dialog.SetUIStyle(FTheme.UIStyle);
    dialog.SetWert(v);
    // Cancelling leaves the speed as it was.
    if (RunModal(dialog) != QDialog::Accepted) return;
    // Applied as a difference, so that confirming unchanged fields keeps the
    // speed exactly, whatever digits the fields could not show.
    plane->SetSpeed(static_cast<float>(static_cast<double>(v) + dialog.WertAenderung()));
    if (FView.FlightStatus()) FView.FlightStatus()->Refresh();
}
