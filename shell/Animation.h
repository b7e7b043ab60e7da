#pragma once

#include "shell/Skins.h"

#include <QObject>
#include <QString>

#include <array>

class QAbstractButton;
class QPushButton;
class QTimer;
class QToolButton;
class QWidget;
class TActivePlaneView;
class TFlugphysikSteuerung;
class TWelt;

// The four speed step buttons of the animation group, slowest first.
struct TSpeedStep {
    const char* Name;
    const char* Caption;
    const char* Hint;
};
inline constexpr std::array<TSpeedStep, 4> SpeedSteps{{
    {"sbMinus10", "<<", "-50%|halbiert Geschwindigkeit"},
    {"sbMinus1", "<", "-10%|reduziert Geschwindigkeit um  10%"},
    {"sbPlus1", ">", "+10%|erhöht Geschwindigkeit um 10%"},
    {"sbPlus10", ">>", "+100%|verdoppelt Geschwindigkeit"},
}};

// What a step button does, in tenths of the speed: -10 halves it, +10 doubles
// it; 0 for any other caption.
int SpeedStepOf(const QString& caption);

// The group "Animation" of the control column: the active aircraft flies
// along its heading, one step per tick of tmrAnimation ("Start", "Stopp",
// "Reset"); the speed buttons change its speed, holding one repeats it
// through Timer1, "Val" opens the value entry. Whatever else a flight shows
// or is driven by (a flight model's status text, its settings) belongs here,
// below the speed buttons of Build.
class TAnimation : public QObject {
    Q_OBJECT
public:
    static constexpr int AnimationPeriodMs = 20;
    static constexpr int SpeedRepeatMs = 250;

    // theme: the window's look, handed on to the dialogs opened here.
    TAnimation(TWelt& welt, TActivePlaneView& view, const TTheme& theme, QWidget* dialogParent);

    // Makes the group with its buttons at its place in the control column.
    void Build(QWidget* column);

    // The timers' slots, also called directly by the benchmark and the tests:
    // one step of the active aircraft; one repeat of the held speed button.
    void tmrAnimationTimer();
    void Timer1Timer();
    // "Stopp"; also when another aircraft is chosen or the scene is replaced.
    void btnAnimStopClick();
    // "Reset" is offered while the active aircraft has a start position.
    void ActivePlaneChanged();
    // Both timers stop: the window is closing.
    void StopTimers();
    // The speed button held down, or nullptr.
    QAbstractButton* MouseDownButton() const { return FMouseDown; }
    // The flight physics hear when the flight starts and stops, bound a
    // stepped speed and take the speed entry in knots while they are on.
    void SetFlugphysik(TFlugphysikSteuerung* physik) { FPhysik = physik; }

protected:
    // The step buttons act on press and release (holding repeats), not on clicks.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnAnimStartClick();
    void btnAnimResetClick();
    void sbMouseDown(QAbstractButton* button);
    void sbMouseUp(QAbstractButton* button);
    void sbVClick();
    void ApplySpeedButton(QAbstractButton* button);
    QToolButton* MakeSpeedButton(QWidget* parent, const char* name, const QString& caption, int x,
                                 const QString& hint);

    TWelt& FWelt;
    TActivePlaneView& FView;
    const TTheme& FTheme;
    QWidget* FDialogParent;
    QPushButton* btnAnimStart = nullptr;
    QPushButton* btnAnimStop = nullptr;
    QPushButton* btnAnimReset = nullptr;
    std::array<QToolButton*, 4> sbSpeed{}; // "<<", "<", ">", ">>"
    QToolButton* sbV = nullptr;
    QTimer* tmrAnimation = nullptr;
    QTimer* Timer1 = nullptr;
    QAbstractButton* FMouseDown = nullptr;
    TFlugphysikSteuerung* FPhysik = nullptr;
};
