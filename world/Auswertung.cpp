/*
 * Judges a lesson's tasks against the true situation. The Auswertung functions compute bearings
 * and the holding entry, and turn a position, angle or entry answer into a verdict. TFlugBewertung
 * grades a flown radial or QDM step by step. TLektionsBewertung keeps one entry per task and
 * drives both. Answers are set with SetAntwort before Beantworten judges the questions at one
 * position and heading. Schritt then passes each flight evaluator the elapsed time and position,
 * and Zeilen prints the results as key=value lines.
 */
#include "world/Auswertung.h"

#include "world/InstrumentUtilsClass.h"

#include <algorithm>

namespace Auswertung {

// Offen, like any value outside the listed cases, falls through to the text after the switch.
QString VerdiktText(TVerdikt v) {
    switch (v) {
    case TVerdikt::Bestanden:
        return QStringLiteral("bestanden");
    case TVerdikt::NichtBestanden:
        return QStringLiteral("nicht bestanden");
    case TVerdikt::Offen:
        break;
    }
    return QStringLiteral("offen");
}

// Signed difference a - b in the range (-180, 180]. For a 10 and b 350, fmod gives -340, and
// adding 360 makes it 20; for a 350 and b 10, 340 becomes -20.
double WinkelDifferenz(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

// Bearing from the station to the aircraft; BearingBetween also fills dx and dy, which are not
// used here.
double RadialVon(const TSinglePoint& station, const TSinglePoint& flugzeug) {
    long double dx = 0, dy = 0, angle = 0;
    BearingBetween(station, flugzeug, dx, dy, angle);
    return static_cast<double>(angle);
}

// The same call with its points swapped: the bearing from the aircraft to the station.
double QDMZu(const TSinglePoint& station, const TSinglePoint& flugzeug) {
    long double dx = 0, dy = 0, angle = 0;
    BearingBetween(flugzeug, station, dx, dy, angle);
    return static_cast<double>(angle);
}

// d is the heading relative to the inbound course. Above 110 the entry is teardrop, below -70
// parallel, otherwise direct. Example: inbound 270, right turns, heading 30: 30 - 270 = -240,
// wrapped to 120, so the entry is Tropfen.
std::vector<THalteeinflug> Halteeinfluege(double inbound, bool rechtskurven, double kurs) {
    // Relative to the inbound course, mirrored so that the holding side is always on the right.
    double d = WinkelDifferenz(kurs, inbound);
    if (!rechtskurven) d = -d;
    THalteeinflug eigener = THalteeinflug::Direkt;
    if (d > 110.0)
        eigener = THalteeinflug::Tropfen;
    else if (d < -70.0)
        eigener = THalteeinflug::Parallel;
    std::vector<THalteeinflug> result{eigener};
    const auto auch = [&](THalteeinflug e) {
        if (std::find(result.begin(), result.end(), e) == result.end()) result.push_back(e);
    };
    // Within EinflugSpielraum of a sector border, both neighbouring entries count as correct. The
    // computed entry stays first, and auch skips duplicates.
    if (std::fabs(d + 70.0) <= EinflugSpielraum) {
        auch(THalteeinflug::Direkt);
        auch(THalteeinflug::Parallel);
    }
    if (std::fabs(d - 110.0) <= EinflugSpielraum) {
        auch(THalteeinflug::Direkt);
        auch(THalteeinflug::Tropfen);
    }
    // The third border lies at ±180, where parallel meets teardrop and d wraps around.
    if (std::fabs(d) >= 180.0 - EinflugSpielraum) {
        auch(THalteeinflug::Parallel);
        auch(THalteeinflug::Tropfen);
    }
    return result;
}

// The answer is shown as whole pixels. A scale that is not positive, including NaN, returns before
// Fehler and Verdikt are set, leaving their defaults.
TBewertung Standort(const TAufgabe& aufgabe, const TSinglePoint& wahr, const TSinglePoint& antwort,
                    double pixelProNM) {
    TBewertung b;
    b.WahrePosition = wahr;
    b.AntwortPosition = antwort;
    b.Antwort = QStringLiteral("%1, %2").arg(antwort.X, 0, 'f', 0).arg(antwort.Y, 0, 'f', 0);
    if (!(pixelProNM > 0.0)) return b;
    const double dx = static_cast<double>(antwort.X) - wahr.X;
    const double dy = static_cast<double>(antwort.Y) - wahr.Y;
    // Pixel distance divided by pixels per nautical mile: an answer off by (30, 40) at 25 px/NM is
    // 50 / 25 = 2 NM, which fails the default tolerance of 1.0.
    b.Fehler = std::hypot(dx, dy) / pixelProNM;
    b.Verdikt = b.Fehler <= aufgabe.ToleranzNM ? TVerdikt::Bestanden : TVerdikt::NichtBestanden;
    return b;
}

TBewertung Winkel(const TAufgabe& aufgabe, const TSinglePoint& station, const TSinglePoint& flugzeug,
                  double antwort) {
    TBewertung b;
    b.WahrePosition = flugzeug;
    // QDM tasks use the bearing to the station; every other kind uses the radial from it.
    b.Wahr = aufgabe.Art == TAufgabenArt::QDM ? QDMZu(station, flugzeug) : RadialVon(station, flugzeug);
    b.AntwortGrad = antwort;
    // Three digits with leading zeros, e.g. 45 gives "045°".
    b.Antwort = QStringLiteral("%1°").arg(antwort, 3, 'f', 0, QLatin1Char('0'));
    // The difference wraps: an answer of 358 against a true 3 is off by 5 and still passes the
    // default tolerance of 5, because the check uses <=.
    b.Fehler = std::fabs(WinkelDifferenz(antwort, b.Wahr));
    b.Verdikt = b.Fehler <= aufgabe.Toleranz ? TVerdikt::Bestanden : TVerdikt::NichtBestanden;
    return b;
}

// Wahr holds the heading flown. The answer passes if it is any of the entries Halteeinfluege
// accepts, not only the first.
TBewertung Halteeinflug(const TAufgabe& aufgabe, double kurs, THalteeinflug antwort) {
    TBewertung b;
    b.Wahr = kurs;
    b.Richtig = Halteeinfluege(aufgabe.Inbound, aufgabe.Rechtskurven, kurs);
    b.Antwort = Aufgaben::EinflugName(antwort);
    const bool richtig = std::find(b.Richtig.begin(), b.Richtig.end(), antwort) != b.Richtig.end();
    b.Verdikt = richtig ? TVerdikt::Bestanden : TVerdikt::NichtBestanden;
    return b;
}

} // namespace Auswertung

TFlugBewertung::TFlugBewertung(const TAufgabe& aufgabe) : FAufgabe(aufgabe) {}

// Once a verdict is reached, further steps change nothing, so time, path and maximum stay frozen.
void TFlugBewertung::Schritt(double zeit, const TSinglePoint& station, const TSinglePoint& flugzeug) {
    if (Entschieden()) return;
    FZeit = zeit;
    const double dx = static_cast<double>(flugzeug.X) - station.X;
    const double dy = static_cast<double>(flugzeug.Y) - station.Y;
    // Closer than MinAbstand to the station, no bearing is taken; the isnan branch below treats
    // such a step as over the station.
    if (std::hypot(dx, dy) < Auswertung::MinAbstand) {
        FAblage = Auswertung::KeinWert;
    } else {
        const double ist = FAufgabe.ZurStation ? Auswertung::QDMZu(station, flugzeug)
                                               : Auswertung::RadialVon(station, flugzeug);
        // Signed deviation of the actual radial or QDM from the target, e.g. 95 flown against 90
        // gives +5.
        FAblage = Auswertung::WinkelDifferenz(ist, FAufgabe.Sollkurs);
    }
    FVerlauf.push_back({zeit, FAblage});
    // A point joins the path only when it differs from the last one, so steps without movement add
    // nothing.
    if (FFlugweg.empty() || !(FFlugweg.back() == flugzeug)) FFlugweg.push_back(flugzeug);

    if (std::isnan(FAblage)) {
        // Over the station nothing is judged, but the clock runs on.
    } else if (FIntercept < 0.0) {
        if (std::fabs(FAblage) <= FAufgabe.Toleranz) {
            FIntercept = zeit;
            FMax = std::fabs(FAblage);
        }
    } else {
        // After the intercept, any single step beyond Toleranz fails the task at once; the return
        // skips the time checks.
        FMax = std::max(FMax, std::fabs(FAblage));
        if (std::fabs(FAblage) > FAufgabe.Toleranz) {
            FVerdikt = TVerdikt::NichtBestanden;
            return;
        }
    }
    // Passes once the course is held for Dauer seconds after the intercept; fails if no intercept
    // comes by Zeitlimit. With an intercept at 40 s and Dauer 60, the first step at 100 s or later
    // passes.
    if (FIntercept >= 0.0 && zeit - FIntercept >= FAufgabe.Dauer)
        FVerdikt = TVerdikt::Bestanden;
    else if (FIntercept < 0.0 && zeit >= FAufgabe.Zeitlimit)
        FVerdikt = TVerdikt::NichtBestanden;
}

// Fehler is the largest deviation since the intercept; WahrePosition is the last point of the
// path.
TBewertung TFlugBewertung::Bewertung() const {
    TBewertung b;
    b.Verdikt = FVerdikt;
    b.Fehler = FMax;
    b.Intercept = FIntercept;
    b.Wahr = FAufgabe.Sollkurs;
    if (!FFlugweg.empty()) b.WahrePosition = FFlugweg.back();
    return b;
}

namespace {

// Fixed decimals, with anything that rounds to zero printed without a sign: -0.04 with one decimal
// gives "0.0".
QString Fest(double v, int stellen) {
    const double halb = std::pow(10.0, -stellen) / 2.0;
    if (std::fabs(v) < halb) v = 0.0;
    return QString::number(v, 'f', stellen);
}

} // namespace

// Each fliegen task gets one flight evaluator in Flug; every other kind leaves Flug empty, and
// that is how Schritt and Zeilen tell the two apart.
TLektionsBewertung::TLektionsBewertung(const std::vector<TAufgabe>& aufgaben,
                                       const QHash<QString, TSinglePoint>& stationen, double pixelProNM)
    : FStationen(stationen), FPixelProNM(pixelProNM) {
    for (const TAufgabe& a : aufgaben) {
        TEintrag e;
        e.Aufgabe = a;
        if (a.Art == TAufgabenArt::Fliegen) e.Flug.emplace_back(a);
        FEintraege.push_back(std::move(e));
    }
}

// Tasks are numbered from 1. Only a valid answer is stored, trimmed; a rejected one leaves the
// earlier answer in place.
bool TLektionsBewertung::SetAntwort(int nummer, const QString& text, QString& fehler) {
    if (nummer < 1 || nummer > static_cast<int>(FEintraege.size())) {
        fehler = QStringLiteral("Aufgabe %1 gibt es nicht").arg(nummer);
        return false;
    }
    TEintrag& e = FEintraege[static_cast<std::size_t>(nummer - 1)];
    const QString t = text.trimmed();
    bool ok = false;
    switch (e.Aufgabe.Art) {
    case TAufgabenArt::Standort: {
        // Needs exactly one comma, e.g. "120, 80"; both parts must be finite numbers.
        const QStringList xy = t.split(QLatin1Char(','));
        bool okX = false, okY = false;
        if (xy.size() == 2) {
            const double x = xy[0].trimmed().toDouble(&okX);
            const double y = xy[1].trimmed().toDouble(&okY);
            ok = okX && okY && std::isfinite(x) && std::isfinite(y);
        }
        if (!ok) fehler = QStringLiteral("Aufgabe %1 (Standort) braucht eine Position \"x,y\"").arg(nummer);
        break;
    }
    case TAufgabenArt::Radial:
    case TAufgabenArt::QDM: {
        const double grad = t.toDouble(&ok);
        // Degrees from 0 to 360, both ends included.
        ok = ok && grad >= 0.0 && grad <= 360.0;
        if (!ok) fehler = QStringLiteral("Aufgabe %1 braucht eine Gradzahl von 0 bis 360").arg(nummer);
        break;
    }
    case TAufgabenArt::Halteeinflug: {
        THalteeinflug einflug{};
        ok = Aufgaben::EinflugAusWort(t, einflug);
        if (!ok)
            fehler =
                QStringLiteral("Aufgabe %1 braucht \"direkt\", \"parallel\" oder \"tropfen\"").arg(nummer);
        break;
    }
    case TAufgabenArt::Fliegen:
        // A flown task never takes an answer; ok stays false.
        fehler = QStringLiteral("Aufgabe %1 wird geflogen, nicht beantwortet").arg(nummer);
        break;
    }
    if (ok) e.Antwort = t;
    return ok;
}

// Tasks without an answer keep their default verdict. The Standort split below relies on
// SetAntwort having accepted exactly two parts.
void TLektionsBewertung::Beantworten(const TSinglePoint& position, double kurs) {
    for (TEintrag& e : FEintraege) {
        if (e.Antwort.isEmpty()) continue;
        const TAufgabe& a = e.Aufgabe;
        switch (a.Art) {
        case TAufgabenArt::Standort: {
            const QStringList xy = e.Antwort.split(QLatin1Char(','));
            const TSinglePoint p{xy[0].trimmed().toFloat(), xy[1].trimmed().toFloat()};
            e.Bewertung = Auswertung::Standort(a, position, p, FPixelProNM);
            break;
        }
        case TAufgabenArt::Radial:
        case TAufgabenArt::QDM:
            // The station's position is looked up by name in the map given to the constructor.
            e.Bewertung = Auswertung::Winkel(a, FStationen.value(a.Station), position, e.Antwort.toDouble());
            break;
        case TAufgabenArt::Halteeinflug: {
            THalteeinflug einflug{};
            // The result can be ignored here, because SetAntwort accepted only words that parse.
            Aufgaben::EinflugAusWort(e.Antwort, einflug);
            e.Bewertung = Auswertung::Halteeinflug(a, kurs, einflug);
            break;
        }
        case TAufgabenArt::Fliegen:
            break;
        }
    }
}

// Every flight task gets the same time and position; entries of other kinds have an empty Flug and
// are skipped.
void TLektionsBewertung::Schritt(double zeit, const TSinglePoint& position) {
    for (TEintrag& e : FEintraege)
        for (TFlugBewertung& flug : e.Flug)
            flug.Schritt(zeit, FStationen.value(e.Aufgabe.Station), position);
}

// Keys count from 1. A flight task prints its verdict, largest deviation and intercept time, with
// -1 for none. A question prints its verdict, then, unless it is still open, the accepted entries
// or its error, in two decimals for nautical miles and one for degrees.
QStringList TLektionsBewertung::Zeilen() const {
    QStringList out;
    for (std::size_t i = 0; i < FEintraege.size(); ++i) {
        const TEintrag& e = FEintraege[i];
        const QString k = QStringLiteral("aufgabe%1.").arg(i + 1);
        out << k + QStringLiteral("art=") + Aufgaben::ArtWort(e.Aufgabe.Art);
        if (!e.Flug.empty()) {
            const TFlugBewertung& flug = e.Flug.front();
            out << k + QStringLiteral("ergebnis=") + Auswertung::VerdiktText(flug.Verdikt());
            out << k + QStringLiteral("max_abweichung=") +
                       (std::isnan(flug.MaxAbweichung()) ? QStringLiteral("-1")
                                                         : Fest(flug.MaxAbweichung(), 1));
            out << k + QStringLiteral("intercept=") +
                       (flug.Intercept() < 0.0 ? QStringLiteral("-1") : Fest(flug.Intercept(), 1));
            continue;
        }
        out << k + QStringLiteral("ergebnis=") + Auswertung::VerdiktText(e.Bewertung.Verdikt);
        if (e.Bewertung.Verdikt == TVerdikt::Offen) continue;
        if (e.Aufgabe.Art == TAufgabenArt::Halteeinflug) {
            QStringList richtig;
            for (THalteeinflug r : e.Bewertung.Richtig)
                richtig << Aufgaben::EinflugWort(r);
            out << k + QStringLiteral("richtig=") + richtig.join(QLatin1Char(','));
        } else {
            out << k + QStringLiteral("fehler=") +
                       Fest(e.Bewertung.Fehler, e.Aufgabe.Art == TAufgabenArt::Standort ? 2 : 1);
        }
    }
    return out;
}
