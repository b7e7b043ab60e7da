#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <vector>

// The tasks of a lesson, as a scene file holds them under "aufgaben": what
// the student is asked, about which station, and how closely the answer or
// the flight must match the truth.

enum class TAufgabenArt { Standort, Radial, QDM, Halteeinflug, Fliegen };

// The three ways into a holding.
enum class THalteeinflug { Direkt, Parallel, Tropfen };

struct TAufgabe {
    static constexpr double StandardToleranz = 5.0;   // degrees
    static constexpr double StandardToleranzNM = 1.0; // nautical miles
    static constexpr double StandardDauer = 60.0;     // seconds of flight time
    static constexpr double StandardZeitlimit = 600.0;

    TAufgabenArt Art = TAufgabenArt::Standort;
    QString Text;    // shown to the student
    QString Station; // radial, qdm, halteeinflug, fliegen
    double Toleranz = StandardToleranz;
    double ToleranzNM = StandardToleranzNM; // standort
    double Inbound = 0.0;                   // halteeinflug: inbound course
    bool Rechtskurven = true;               // halteeinflug
    bool ZurStation = false;                // fliegen: a QDM to the station, not a radial from it
    double Sollkurs = 0.0;                  // fliegen: the radial or QDM to hold
    double Dauer = StandardDauer;           // fliegen
    double Zeitlimit = StandardZeitlimit;   // fliegen: until the intercept

    friend bool operator==(const TAufgabe&, const TAufgabe&) = default;
};

namespace Aufgaben {

inline constexpr int MaxAufgaben = 100;
inline constexpr int MaxTextLaenge = 2000;

// The word a file uses for the kind ("standort", "radial", "qdm",
// "halteeinflug", "fliegen") and the German name a student reads.
QString ArtWort(TAufgabenArt art);
QString ArtName(TAufgabenArt art);
// Whether the kind is judged in nautical miles or flown, and so needs a map scale.
bool BrauchtMassstab(TAufgabenArt art);
// Whether the student answers (as opposed to flying).
inline bool IstFrage(TAufgabenArt art) {
    return art != TAufgabenArt::Fliegen;
}

QString EinflugWort(THalteeinflug e); // "direkt", "parallel", "tropfen"
QString EinflugName(THalteeinflug e); // "Direkt", "Parallel", "Tropfen"
bool EinflugAusWort(const QString& word, THalteeinflug& out);

// Reads the optional array "aufgaben" of a scene's root object. stationen maps
// each station name ("VOR 1") to its type ("VOR", "NDB"); hatMassstab tells
// whether the scene has a map scale. On a fault returns false with a German
// reason naming the task and field ("Aufgabe 2, Feld „toleranz“: ...").
bool Lesen(const QJsonObject& root, const QHash<QString, QString>& stationen, bool hatMassstab,
           std::vector<TAufgabe>& out, QString& fehler);

// The lines of the "aufgaben" entry (two spaces of indent, one task a line,
// ending with a comma when more follows), empty when there are no tasks.
QByteArray Schreiben(const std::vector<TAufgabe>& aufgaben, bool kommaDanach);

} // namespace Aufgaben
