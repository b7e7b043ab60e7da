/*
 * Formats the active aircraft's heading and speed for a permanent status-bar label and keeps that
 * label current. Without flight physics the label shows the heading and the raw speed with one
 * German decimal. With physics on it shows heading, track, ground speed and true airspeed in whole
 * knots, the last three worked out from the speed and the world's wind. Refresh reads the
 * aircraft, skips the redraw when heading and speed equal the cached pair, and chooses the text by
 * whether FPhysik is set and on. SetFlugphysik drops the cache, so the Refresh it then calls
 * always redraws.
 */
#include "shell/FlightStatus.h"

#include "world/Flugphysik.h"

#include <QLabel>
#include <QLocale>
#include <QStatusBar>

#include <cmath>

QString FlightStatusText(float heading, float speed) {
    // Whole degrees as a compass shows them: 359.6 is north, 000.
    long degrees = std::isfinite(heading) ? std::lround(heading) % 360 : 0;
    // C++ % keeps the dividend's sign, so a heading of -90 gives -90 here and becomes 270; NaN or
    // infinity show as 000.
    if (degrees < 0) degrees += 360;
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    const double v = speed;
    QString speedText;
    // Non-finite speeds and magnitudes of a million or more switch to exponent form, which keeps
    // the label's width bounded.
    if (!std::isfinite(v) || std::abs(v) >= 1e6)
        speedText = german.toString(v, 'e', 1);
    else
        // No "-0,0" for a speed that rounds to nothing.
        speedText = german.toString(std::abs(v) < 0.05 ? 0.0 : v, 'f', 1);
    // Pads to three digits with zeros, so 90 shows as "090".
    return QStringLiteral("HDG %1°  v %2").arg(degrees, 3, 10, QLatin1Char('0')).arg(speedText);
}

namespace {
long Degrees(double angle) {
    // Whole degrees as a compass shows them: 359.6 is north, 000.
    long degrees = std::isfinite(angle) ? std::lround(angle) % 360 : 0;
    return degrees < 0 ? degrees + 360 : degrees;
}
long Knots(double v) {
    // Non-finite or absurdly large knots show as 0 rather than overflowing lround.
    return std::isfinite(v) && std::fabs(v) < 1e6 ? std::lround(v) : 0;
}
} // namespace

QString FlightStatusText(float heading, double track, double groundSpeed, double tas) {
    return QStringLiteral("HDG %1°  TRK %2°  GS %3 kt  TAS %4 kt")
        .arg(Degrees(heading), 3, 10, QLatin1Char('0'))
        .arg(Degrees(track), 3, 10, QLatin1Char('0'))
        .arg(Knots(groundSpeed))
        .arg(Knots(tas));
}

TFlightStatus::TFlightStatus(QStatusBar* statusBar) {
    // The label is owned by the status bar; FLabel is a QPointer, so it turns null if the bar
    // deletes the label, which Refresh checks first.
    FLabel = new QLabel(statusBar);
    FLabel->setObjectName(QStringLiteral("lblFlugdaten"));
    FLabel->setContentsMargins(4, 0, 4, 0);
    statusBar->addPermanentWidget(FLabel);
}

QLabel* TFlightStatus::Label() const {
    return FLabel.data();
}

// An attached aircraft holds this observer, so by now it is detached.
TFlightStatus::~TFlightStatus() = default;

void TFlightStatus::Refresh() {
    if (!FLabel) return;
    const auto plane = Plane();
    if (!plane) {
        FShowing = false;
        FLabel->clear();
        return;
    }
    const float heading = plane->GetKurs();
    const float speed = plane->GetSpeed();
    // Exact float comparison: only a step that leaves both values bit-for-bit unchanged skips
    // setText.
    if (FShowing && heading == FHeading && speed == FSpeed) return;
    FShowing = true;
    FHeading = heading;
    FSpeed = speed;
    if (FPhysik && FPhysik->An) {
        // The raw speed becomes true airspeed in knots; the ground vector then adds the wind from
        // WindAus at WindKt.
        const double tas = FPhysik->KnotenAusSpeed(speed);
        const TGrundvektor g = GrundvektorAus(heading, tas, FPhysik->WindAus, FPhysik->WindKt);
        FLabel->setText(FlightStatusText(heading, g.Trk, g.Gs, tas));
    } else {
        FLabel->setText(FlightStatusText(heading, speed));
    }
}

void TFlightStatus::SetFlugphysik(const TFlugphysik* physik) {
    FPhysik = physik;
    // Whatever the settings are now, the part shows them.
    FShowing = false;
    Refresh();
}
