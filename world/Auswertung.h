#pragma once

#include "platform/SinglePoint.h"
#include "world/Aufgabe.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <vector>

// Judging the tasks of a lesson against the true geometry of the map: the
// one code the exercise window and the scene-fly tool share. Angles are
// degrees clockwise from north, positions map pixels.

enum class TVerdikt { Offen, Bestanden, NichtBestanden };

namespace Auswertung {

inline constexpr double KeinWert = std::numeric_limits<double>::quiet_NaN();
// Closer than this to the station (pixels) a radial or QDM means nothing, as
// on the instruments, which show no TO/FROM there.
inline constexpr double MinAbstand = 10.0;
// Within this many degrees of a sector boundary of the holding entry both
// neighbouring entries count.
inline constexpr double EinflugSpielraum = 5.0;

// "bestanden", "nicht bestanden", "offen".
QString VerdiktText(TVerdikt v);

// a - b brought into (-180, 180].
double WinkelDifferenz(double a, double b);
// The radial the aircraft is on (bearing from the station), in (0, 360].
double RadialVon(const TSinglePoint& station, const TSinglePoint& flugzeug);
// The magnetic course to the station (bearing from the aircraft), in (0, 360].
double QDMZu(const TSinglePoint& station, const TSinglePoint& flugzeug);

// The entries that count for an aircraft heading `kurs` at a holding with the
// given inbound course: the sector's own entry, and near a boundary (within
// EinflugSpielraum) its neighbour too. Sectors for right turns, relative to
// the inbound course: direct from -70° to +110°, teardrop from +110° to 180°,
// parallel from 180° to -70°; mirrored for left turns.
std::vector<THalteeinflug> Halteeinfluege(double inbound, bool rechtskurven, double kurs);

} // namespace Auswertung

// The verdict on one task.
struct TBewertung {
    TVerdikt Verdikt = TVerdikt::Offen;
    // Standort: nautical miles; radial, qdm: degrees between answer and
    // truth; fliegen: the largest deviation after the intercept (degrees);
    // halteeinflug: none (NaN).
    double Fehler = Auswertung::KeinWert;
    // The true radial, QDM or heading; the true position for a fix.
    double Wahr = Auswertung::KeinWert;
    TSinglePoint WahrePosition;
    // Halteeinflug: the entries that count.
    std::vector<THalteeinflug> Richtig;
    // The answer as the student gave it, for the report, and as a number
    // (degrees) or a map position.
    QString Antwort;
    double AntwortGrad = Auswertung::KeinWert;
    TSinglePoint AntwortPosition;
    // Fliegen: flight time of the intercept, -1 without one.
    double Intercept = -1.0;
};

namespace Auswertung {

// pixelProNM: the map scale. A non-positive scale judges nothing (Offen).
TBewertung Standort(const TAufgabe& aufgabe, const TSinglePoint& wahr, const TSinglePoint& antwort,
                    double pixelProNM);
// Radial or QDM task; antwort in whole degrees as typed (360 is north).
TBewertung Winkel(const TAufgabe& aufgabe, const TSinglePoint& station, const TSinglePoint& flugzeug,
                  double antwort);
TBewertung Halteeinflug(const TAufgabe& aufgabe, double kurs, THalteeinflug antwort);

} // namespace Auswertung

// One point of the deviation over flight time; NaN where the aircraft was
// too close to the station for a radial or QDM.
struct TAblagePunkt {
    double Zeit = 0.0;
    double Ablage = 0.0;
};

// Judges a flown "fliegen" task step by step: the deviation from the radial
// (or QDM) on the true geometry, the intercept (the first moment inside the
// tolerance), a failure as soon as the deviation leaves the tolerance after
// it, a pass when it stayed inside for the task's duration, a failure when
// the time limit runs out before the intercept. Once decided, further steps
// change nothing.
class TFlugBewertung {
public:
    explicit TFlugBewertung(const TAufgabe& aufgabe);

    // The aircraft at `zeit` seconds of flight time since the task began.
    void Schritt(double zeit, const TSinglePoint& station, const TSinglePoint& flugzeug);

    const TAufgabe& Aufgabe() const { return FAufgabe; }
    TVerdikt Verdikt() const { return FVerdikt; }
    bool Entschieden() const { return FVerdikt != TVerdikt::Offen; }
    // Flight time of the intercept, -1 before it.
    double Intercept() const { return FIntercept; }
    // Largest absolute deviation since the intercept, NaN before it.
    double MaxAbweichung() const { return FMax; }
    // The last deviation, NaN when too close to the station or before the first step.
    double Ablage() const { return FAblage; }
    double Zeit() const { return FZeit; }
    // Seconds inside the tolerance since the intercept.
    double ImToleranzbereich() const { return FIntercept < 0.0 ? 0.0 : FZeit - FIntercept; }
    const std::vector<TAblagePunkt>& Verlauf() const { return FVerlauf; }
    const std::vector<TSinglePoint>& Flugweg() const { return FFlugweg; }

    TBewertung Bewertung() const;

private:
    TAufgabe FAufgabe;
    TVerdikt FVerdikt = TVerdikt::Offen;
    double FIntercept = -1.0;
    double FMax = Auswertung::KeinWert;
    double FAblage = Auswertung::KeinWert;
    double FZeit = 0.0;
    std::vector<TAblagePunkt> FVerlauf;
    std::vector<TSinglePoint> FFlugweg;
};

// A whole lesson judged without the window, as the scene-fly tool does it:
// the answers given beforehand are judged where the aircraft starts (where
// the student would answer them), every flown task over the same flight
// from its first step.
class TLektionsBewertung {
public:
    // stationen: each station's name and position; pixelProNM: the map scale (0 without one).
    TLektionsBewertung(const std::vector<TAufgabe>& aufgaben, const QHash<QString, TSinglePoint>& stationen,
                       double pixelProNM);

    // The answer to task `nummer` (counted from 1): a map position "x,y", a
    // number of degrees, or "direkt", "parallel", "tropfen" as the task asks.
    // False with a German reason when it does not fit the task.
    bool SetAntwort(int nummer, const QString& text, QString& fehler);
    // Judges the answers given, for the aircraft at `position` with heading `kurs`.
    void Beantworten(const TSinglePoint& position, double kurs);
    // One step of the flight: the aircraft at `zeit` seconds of flight time.
    void Schritt(double zeit, const TSinglePoint& position);

    // For each task i: aufgabei.art, aufgabei.ergebnis, and for a flight
    // aufgabei.max_abweichung and aufgabei.intercept (-1 when none), for an
    // answered question aufgabei.fehler (NM or degrees) or, for a holding
    // entry, aufgabei.richtig.
    QStringList Zeilen() const;

private:
    struct TEintrag {
        TAufgabe Aufgabe;
        QString Antwort;
        TBewertung Bewertung;
        std::vector<TFlugBewertung> Flug; // one judge for a flight, none otherwise
    };
    std::vector<TEintrag> FEintraege;
    QHash<QString, TSinglePoint> FStationen;
    double FPixelProNM = 0.0;
};
