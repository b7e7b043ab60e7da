/*
 * Turns the scene's flight settings into movement. Map pixels per animation step become knots and
 * back, through the map scale and the flight time of one step; the wind triangle is solved both
 * ways; and one animation step of an aircraft is flown. Every conversion goes through SchrittZeit,
 * so a change of Zeitraffer rescales airspeed, wind drift and turn rate together. FlugSchritt
 * takes one of two paths: a straight move along the heading, or a pending turn followed by a move
 * of air vector plus wind.
 */
#include "world/Flugphysik.h"

#include "world/I_Flugzeug.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Rad = std::numbers::pi / 180.0;
constexpr double SekundenProStunde = 3600.0;

// Brings any angle into [0, 360). The last check catches a tiny negative remainder: -1e-15 plus
// 360 rounds to 360.0, which must read 0.
double Kompass(double grad) {
    double g = std::fmod(grad, 360.0);
    if (g < 0.0) g += 360.0;
    return g >= 360.0 ? 0.0 : g;
}

} // namespace

bool TFlugphysik::ZeitrafferErlaubt(int zeitraffer) {
    return std::find(ZeitrafferStufen.begin(), ZeitrafferStufen.end(), zeitraffer) != ZeitrafferStufen.end();
}

double TFlugphysik::SchrittZeit() const {
    return SchrittSekunden * Zeitraffer;
}

double TFlugphysik::KnotenAusSpeed(double pixelProSchritt) const {
    // Example at Massstab 30 and Zeitraffer 10: one step is 0.2 s of flight time. 1 px per step is
    // 1/30 NM per 0.2 s, which is 600 knots. SpeedAusKnoten is the inverse, so 120 knots gives 0.2
    // px per step.
    return pixelProSchritt / Massstab / SchrittZeit() * SekundenProStunde;
}

double TFlugphysik::SpeedAusKnoten(double knoten) const {
    return knoten / SekundenProStunde * SchrittZeit() * Massstab;
}

double TFlugphysik::Seemeilen(double pixel) const {
    return pixel / Massstab;
}

void TFlugphysik::WindProSchritt(double& dx, double& dy) const {
    // It blows towards the opposite of where it comes from; y grows southwards.
    const double weg = SpeedAusKnoten(WindKt);
    // Wind from 0° (north) gives dx 0 and a positive dy, that is southward. Wind from 90° gives a
    // negative dx, that is westward.
    const double aus = WindAus * Rad;
    dx = -weg * std::sin(aus);
    dy = weg * std::cos(aus);
}

double TFlugphysik::DrehungProSchritt() const {
    return Standardrate * SchrittZeit();
}

bool operator==(const TFlugphysik& a, const TFlugphysik& b) {
    if (!a.An && !b.An) return true;
    return a.An == b.An && a.Massstab == b.Massstab && a.Zeitraffer == b.Zeitraffer &&
           a.WindAus == b.WindAus && a.WindKt == b.WindKt && a.Standardkurven == b.Standardkurven;
}

// fmod keeps the sign of its input: -190 stays -190 and becomes 170, 350 becomes -10, and -180
// becomes 180.
double Winkeldifferenz(double grad) {
    double d = std::fmod(grad, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

TGrundvektor GrundvektorAus(double hdg, double tas, double windAus, double windKt) {
    // East and north components of air vector plus wind vector.
    const double ost = tas * std::sin(hdg * Rad) - windKt * std::sin(windAus * Rad);
    const double nord = tas * std::cos(hdg * Rad) - windKt * std::cos(windAus * Rad);
    TGrundvektor g;
    g.Gs = std::hypot(ost, nord);
    g.Trk = g.Gs > 0.0 ? Kompass(std::atan2(ost, nord) / Rad) : Kompass(hdg);
    g.Drift = Winkeldifferenz(g.Trk - hdg);
    return g;
}

TVorhalt VorhaltFuer(double trk, double tas, double windAus, double windKt) {
    TVorhalt v;
    if (tas <= 0.0) return v;
    // The wind's angle off the track: its cross component from the right must
    // be met by turning into it, its along component adds to or takes from
    // the ground speed.
    const double winkel = (windAus - trk) * Rad;
    const double quer = windKt * std::sin(winkel);
    // Example: track 0, TAS 100, wind from 90 at 20 kt. quer is 20, the WCA is asin(0.2), about
    // 11.5°, the heading is 11.5 and the ground speed is about 98. A crosswind above TAS, or a
    // headwind leaving no ground speed, returns Moeglich false.
    if (std::fabs(quer) > tas) return v;
    const double wca = std::asin(quer / tas);
    const double gs = tas * std::cos(wca) - windKt * std::cos(winkel);
    if (gs <= 0.0) return v;
    v.Moeglich = true;
    v.Wca = wca / Rad;
    v.Hdg = Kompass(trk + v.Wca);
    v.Gs = gs;
    return v;
}

void FlugSchritt(IPlaneSubject& plane, const TFlugphysik& physik) {
    auto* flugzeug = physik.An ? dynamic_cast<TFlugzeug*>(&plane) : nullptr;
    // This path runs with physics off, or for a plane that is no TFlugzeug.
    if (!flugzeug) {
        // Extended precision, single-precision results: the animation as it
        // has always flown, to the bit.
        const long double heading =
            static_cast<long double>(plane.GetKurs()) * std::numbers::pi_v<long double> / 180;
        const long double speed = plane.GetSpeed();
        const TSinglePoint p = plane.GetPosition();
        plane.SetPosition(TSinglePoint{static_cast<float>(p.X + speed * std::sin(heading)),
                                       static_cast<float>(p.Y - speed * std::cos(heading))});
        return;
    }
    // The turn goes first, so this step already moves along the new heading. With Standardkurven
    // off, 360° exceeds any remaining turn (at most 180°), so the turn ends at once.
    if (flugzeug->GetKurveAktiv())
        flugzeug->Kurvenschritt(physik.Standardkurven ? physik.DrehungProSchritt() : 360.0);
    const double heading = static_cast<double>(flugzeug->GetKurs()) * Rad;
    const double speed = flugzeug->GetSpeed();
    double windX = 0.0, windY = 0.0;
    physik.WindProSchritt(windX, windY);
    flugzeug->Versetze(speed * std::sin(heading) + windX, -speed * std::cos(heading) + windY);
}
