/*
 * Tests the judging of lesson tasks: holding entry sectors, radial and QDM answers, position
 * fixes, flights judged step by step, the output lines of a whole lesson, and the reading and
 * checking of tasks in a scene file. The judging tests call Auswertung and the judge classes
 * directly, with positions on a map whose y grows downwards. The scene tests build JSON with
 * Lesson and go through Szene::FromJson and Szene::ToJson. Each data-driven slot has a _data
 * function that fills rows, which QFETCH then reads in the slot of the same name.
 */
#include "tests/support/testsupport.h"
#include "world/Auswertung.h"
#include "world/Szene.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <cmath>
#include <numbers>

// Registered so that QTest columns and QFETCH can carry these types.
Q_DECLARE_METATYPE(THalteeinflug)
Q_DECLARE_METATYPE(TVerdikt)

namespace {

using Einfluege = QList<THalteeinflug>;

// A lesson with a VOR and an NDB and the physics' map scale of 30 px/NM.
QJsonObject Lesson(const QJsonArray& aufgaben, bool physik = true) {
    // Tasks below name these stations "VOR 1" and "NDB 1"; "VOR 7" in badTasks matches neither.
    QJsonObject root = QJsonDocument::fromJson(R"({
      "format": "Peilomat-Szene", "version": "1.0",
      "stationen": [
        {"typ": "VOR", "nummer": 1, "x": 400, "y": 300},
        {"typ": "NDB", "nummer": 1, "x": 200, "y": 100}
      ],
      "flugzeuge": [{"x": 100, "y": 400, "kurs": 90}]
    })")
                           .object();
    // Without physik the scene has no flugphysik and so no map scale. Position-fix and flight
    // tasks need one; the other kinds do not, as badTasks and answerTasksNeedNoScale show.
    if (physik)
        root["flugphysik"] = QJsonDocument::fromJson(R"({"massstab": 30, "zeitraffer": 10,
            "wind": {"aus": 270, "kt": 20}, "standardkurven": true})")
                                 .object();
    root["aufgaben"] = aufgaben;
    return root;
}

// Invalid JSON, or JSON that is not an object, gives an empty object.
QJsonObject Task(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A flight task on VOR 1. zurStation true means flying to the station on a QDM, false means flying
// away on a radial. The defaults give a 5° tolerance, 60 s to hold and a 600 s limit.
TAufgabe Flug(bool zurStation, double sollkurs, double toleranz = 5.0, double dauer = 60.0,
              double zeitlimit = 600.0) {
    TAufgabe a;
    a.Art = TAufgabenArt::Fliegen;
    a.Station = QStringLiteral("VOR 1");
    a.ZurStation = zurStation;
    a.Sollkurs = sollkurs;
    a.Toleranz = toleranz;
    a.Dauer = dauer;
    a.Zeitlimit = zeitlimit;
    return a;
}

// A point `distance` pixels from `from` in direction `bearing` (map y downwards).
TSinglePoint Towards(const TSinglePoint& from, double bearing, double distance) {
    // Bearing 0 points up (y decreases) and 90 points east. Towards({400, 300}, 90, 100) gives
    // (500, 300), and a bearing of 180 with distance 100 gives (400, 400).
    const double r = bearing * std::numbers::pi / 180.0;
    return {static_cast<float>(from.X + distance * std::sin(r)),
            static_cast<float>(from.Y - distance * std::cos(r))};
}

} // namespace

class TestAufgaben : public QObject {
    Q_OBJECT

private slots:
    // Each row gives an inbound course, a turn direction, a heading and the entries that should be
    // accepted, in the order Halteeinfluege returns them. The first is the sector the heading lies
    // in. The second is the neighbouring sector when the heading is within 5° of the boundary;
    // exactly 5°, as with 115, still counts.
    void holdingEntry_data() {
        QTest::addColumn<double>("inbound");
        QTest::addColumn<bool>("rechts");
        QTest::addColumn<double>("kurs");
        QTest::addColumn<Einfluege>("richtig");
        const auto D = THalteeinflug::Direkt;
        const auto P = THalteeinflug::Parallel;
        const auto T = THalteeinflug::Tropfen;
        // Right turns, inbound 360: direct 290 ... 110, teardrop 110 ... 180, parallel 180 ... 290.
        QTest::newRow("right, on the inbound course") << 360.0 << true << 0.0 << Einfluege{D};
        QTest::newRow("right, teardrop middle") << 360.0 << true << 145.0 << Einfluege{T};
        QTest::newRow("right, parallel middle") << 360.0 << true << 235.0 << Einfluege{P};
        // 104 is 6° short of 110, outside the margin, so only direct is accepted.
        QTest::newRow("right, direct near 110, outside margin") << 360.0 << true << 104.0 << Einfluege{D};
        // 106 is 4° short of the 110 boundary, so teardrop is accepted after direct.
        QTest::newRow("right, 110 boundary from direct") << 360.0 << true << 106.0 << Einfluege{D, T};
        // 115 is exactly 5° past 110, so direct is still accepted as the second entry.
        QTest::newRow("right, 110 boundary from teardrop") << 360.0 << true << 115.0 << Einfluege{T, D};
        QTest::newRow("right, teardrop beyond margin") << 360.0 << true << 116.0 << Einfluege{T};
        QTest::newRow("right, outbound course from teardrop") << 360.0 << true << 176.0 << Einfluege{T, P};
        QTest::newRow("right, outbound course from parallel") << 360.0 << true << 184.0 << Einfluege{P, T};
        QTest::newRow("right, parallel beyond margin") << 360.0 << true << 186.0 << Einfluege{P};
        QTest::newRow("right, 290 boundary from parallel") << 360.0 << true << 286.0 << Einfluege{P, D};
        QTest::newRow("right, 290 boundary from direct") << 360.0 << true << 294.0 << Einfluege{D, P};
        QTest::newRow("right, direct beyond margin") << 360.0 << true << 296.0 << Einfluege{D};
        // Left turns mirror the sectors: direct 250 ... 070, parallel 070 ... 180, teardrop 180 ... 250.
        QTest::newRow("left, teardrop middle") << 360.0 << false << 215.0 << Einfluege{T};
        QTest::newRow("left, parallel middle") << 360.0 << false << 125.0 << Einfluege{P};
        QTest::newRow("left, 070 boundary") << 360.0 << false << 73.0 << Einfluege{P, D};
        QTest::newRow("left, 250 boundary") << 360.0 << false << 247.0 << Einfluege{T, D};
        // With left turns, 64 lies 6° short of 070, so parallel is not accepted as well.
        QTest::newRow("left, direct beyond 070 margin") << 360.0 << false << 64.0 << Einfluege{D};
        // Across north: inbound 030, right turns: teardrop 140 ... 210, parallel 210 ... 320.
        QTest::newRow("across north, right, 320 boundary") << 30.0 << true << 318.0 << Einfluege{P, D};
        QTest::newRow("across north, right, direct at 350") << 30.0 << true << 350.0 << Einfluege{D};
        // Heading 360 must count as 0, which lies in direct 320 ... 140 and more than 5° from
        // either boundary.
        QTest::newRow("across north, right, heading 360 vs 0") << 30.0 << true << 360.0 << Einfluege{D};
        // Inbound 300, left turns: direct 190 ... 010, parallel 010 ... 120, teardrop 120 ... 190.
        QTest::newRow("across north, left, 010 boundary from direct")
            << 300.0 << false << 6.0 << Einfluege{D, P};
        QTest::newRow("across north, left, 010 boundary from parallel")
            << 300.0 << false << 14.0 << Einfluege{P, D};
        QTest::newRow("across north, left, parallel at 040") << 300.0 << false << 40.0 << Einfluege{P};
        QTest::newRow("across north, left, teardrop at 150") << 300.0 << false << 150.0 << Einfluege{T};
    }
    // Checks both the accepted list itself and, for each of the three entries, the verdict on a
    // holding task given that entry.
    void holdingEntry() {
        QFETCH(double, inbound);
        QFETCH(bool, rechts);
        QFETCH(double, kurs);
        QFETCH(Einfluege, richtig);
        // The std::vector is copied into a QList so that QCOMPARE can compare it with the row's
        // list, order included.
        const std::vector<THalteeinflug> got = Auswertung::Halteeinfluege(inbound, rechts, kurs);
        QCOMPARE(Einfluege(got.begin(), got.end()), richtig);

        TAufgabe a;
        a.Art = TAufgabenArt::Halteeinflug;
        a.Inbound = inbound;
        a.Rechtskurven = rechts;
        // An entry passes exactly when it is in the accepted list, so at a boundary two entries
        // pass and the third fails.
        for (THalteeinflug e : {THalteeinflug::Direkt, THalteeinflug::Parallel, THalteeinflug::Tropfen}) {
            const TVerdikt expected = richtig.contains(e) ? TVerdikt::Bestanden : TVerdikt::NichtBestanden;
            QCOMPARE(Auswertung::Halteeinflug(a, kurs, e).Verdikt, expected);
        }
    }

    void answers_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<double>("antwort");
        QTest::addColumn<double>("fehler");
        QTest::addColumn<TVerdikt>("verdikt");
        // VOR at (400, 300), aircraft 100 px due east of it: radial 090, QDM 270.
        const int radial = static_cast<int>(TAufgabenArt::Radial);
        const int qdm = static_cast<int>(TAufgabenArt::QDM);
        QTest::newRow("radial exact") << radial << 90.0 << 0.0 << TVerdikt::Bestanden;
        // With the tolerance of a default-constructed TAufgabe, these rows pass 5° and fail 6°.
        QTest::newRow("radial at the tolerance") << radial << 95.0 << 5.0 << TVerdikt::Bestanden;
        QTest::newRow("radial beyond the tolerance") << radial << 84.0 << 6.0 << TVerdikt::NichtBestanden;
        // The error is the angular difference, so answering the QDM for the radial costs the full
        // 180°.
        QTest::newRow("radial answered as the QDM") << radial << 270.0 << 180.0 << TVerdikt::NichtBestanden;
        QTest::newRow("qdm exact") << qdm << 270.0 << 0.0 << TVerdikt::Bestanden;
        QTest::newRow("qdm answered as the radial") << qdm << 90.0 << 180.0 << TVerdikt::NichtBestanden;
    }
    void answers() {
        QFETCH(int, art);
        QFETCH(double, antwort);
        QFETCH(double, fehler);
        QFETCH(TVerdikt, verdikt);
        TAufgabe a;
        a.Art = static_cast<TAufgabenArt>(art);
        // Winkel takes the station first and the aircraft second; the radial is the bearing from
        // the station to the aircraft.
        const TBewertung b = Auswertung::Winkel(a, {400, 300}, {500, 300}, antwort);
        QCOMPARE(b.Verdikt, verdikt);
        // Fehler is in degrees; the 1e-3 margin absorbs floating-point rounding.
        QVERIFY2(std::fabs(b.Fehler - fehler) < 1e-3, qPrintable(QString::number(b.Fehler)));
    }

    void answersAcrossNorth_data() {
        QTest::addColumn<double>("antwort");
        QTest::addColumn<double>("fehler");
        // Aircraft 2° west of due north of the station: radial 358.
        QTest::newRow("358 typed") << 358.0 << 0.0;
        // 360 and 0 both stand for north, so each is 2° from 358.
        QTest::newRow("360 typed for north") << 360.0 << 2.0;
        QTest::newRow("0 typed for north") << 0.0 << 2.0;
        // 003 is 5° from 358 across north, not 355° the other way round.
        QTest::newRow("003 across north") << 3.0 << 5.0;
        QTest::newRow("350 the other way") << 350.0 << 8.0;
    }
    void answersAcrossNorth() {
        QFETCH(double, antwort);
        QFETCH(double, fehler);
        TAufgabe a;
        a.Art = TAufgabenArt::Radial;
        // The aircraft is 200 px out on bearing 358; the float rounding in Towards is why the
        // error is compared with a margin.
        const TBewertung b = Auswertung::Winkel(a, {400, 300}, Towards({400, 300}, 358.0, 200.0), antwort);
        QVERIFY2(std::fabs(b.Fehler - fehler) < 1e-3, qPrintable(QString::number(b.Fehler)));
    }

    void positionFix_data() {
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        QTest::addColumn<double>("toleranz");
        QTest::addColumn<double>("fehlerNM");
        QTest::addColumn<TVerdikt>("verdikt");
        // 30 px per NM.
        QTest::newRow("on the spot") << 0.0 << 0.0 << 1.0 << 0.0 << TVerdikt::Bestanden;
        // 27 px / 30 px per NM = 0.9 NM.
        QTest::newRow("0.9 NM") << 27.0 << 0.0 << 1.0 << 0.9 << TVerdikt::Bestanden;
        // A 18-24-30 triangle: sqrt(18² + 24²) = 30 px = 1 NM, and it passes at tolerance 1, so
        // the limit is inclusive.
        QTest::newRow("1 NM diagonal, at the tolerance") << 18.0 << 24.0 << 1.0 << 1.0 << TVerdikt::Bestanden;
        // A negative dy is north; 60 px is 2 NM.
        QTest::newRow("2 NM, tolerance 1") << 0.0 << -60.0 << 1.0 << 2.0 << TVerdikt::NichtBestanden;
        QTest::newRow("2 NM, tolerance 2.5") << 0.0 << -60.0 << 2.5 << 2.0 << TVerdikt::Bestanden;
    }
    void positionFix() {
        QFETCH(double, dx);
        QFETCH(double, dy);
        QFETCH(double, toleranz);
        QFETCH(double, fehlerNM);
        QFETCH(TVerdikt, verdikt);
        TAufgabe a;
        a.ToleranzNM = toleranz;
        const TSinglePoint wahr{300, 200};
        const TSinglePoint antwort{static_cast<float>(300 + dx), static_cast<float>(200 + dy)};
        // The last argument is the scale in px per NM, and Fehler comes back in NM.
        const TBewertung b = Auswertung::Standort(a, wahr, antwort, 30.0);
        QCOMPARE(b.Verdikt, verdikt);
        QVERIFY(std::fabs(b.Fehler - fehlerNM) < 1e-4);
        // Without a scale there is no distance to judge by.
        QCOMPARE(Auswertung::Standort(a, wahr, antwort, 0.0).Verdikt, TVerdikt::Offen);
    }

    // A flight as a list of legs: from a start point on a bearing from the
    // station, then each leg a direction and a speed over ground (px/s), one
    // position per second.
    void flight_data() {
        QTest::addColumn<bool>("qdm");
        QTest::addColumn<double>("soll");
        QTest::addColumn<double>("startRadial");
        QTest::addColumn<double>("startAbstand");
        QTest::addColumn<double>("track");
        QTest::addColumn<double>("zeitlimit");
        QTest::addColumn<TVerdikt>("verdikt");
        // intercept holds the expected Intercept() time: a value of 0 or more must match exactly,
        // -1 means no intercept, and -2 means only that it came after 0.
        QTest::addColumn<double>("intercept");
        // Outbound on radial 090 from 20 px out, track exactly 090: inside from the start.
        QTest::newRow("outbound on the radial")
            << false << 90.0 << 90.0 << 20.0 << 90.0 << 600.0 << TVerdikt::Bestanden << 0.0;
        // Starting 10° off on radial 100 and converging: intercepts later, then holds.
        QTest::newRow("converging from 10 degrees off")
            << false << 90.0 << 100.0 << 200.0 << 80.0 << 600.0 << TVerdikt::Bestanden << -2.0;
        // Drifting 8° to the right of the radial: intercepts at once, then leaves the tolerance.
        QTest::newRow("drifting off after the intercept")
            << false << 90.0 << 90.0 << 40.0 << 98.0 << 600.0 << TVerdikt::NichtBestanden << 0.0;
        // Flying parallel 30° off never intercepts: the limit ends it.
        QTest::newRow("never intercepted")
            << false << 90.0 << 120.0 << 300.0 << 120.0 << 30.0 << TVerdikt::NichtBestanden << -1.0;
        // To the station on QDM 270 from its east side (radial 090).
        QTest::newRow("inbound on the QDM")
            << true << 270.0 << 90.0 << 400.0 << 270.0 << 600.0 << TVerdikt::Bestanden << 0.0;
    }
    void flight() {
        QFETCH(bool, qdm);
        QFETCH(double, soll);
        QFETCH(double, startRadial);
        QFETCH(double, startAbstand);
        QFETCH(double, track);
        QFETCH(double, zeitlimit);
        QFETCH(TVerdikt, verdikt);
        QFETCH(double, intercept);
        const TSinglePoint station{400, 300};
        // The task has a 5° tolerance and must be held for 60 s; only the time limit varies by
        // row.
        TFlugBewertung judge(Flug(qdm, soll, 5.0, 60.0, zeitlimit));
        TSinglePoint p = Towards(station, startRadial, startAbstand);
        // One step per second, with the aircraft moving 3 px along the track after each step. The
        // loop stops once the judge decides, or after t = 300, which leaves room for both the 60 s
        // hold and the 30 s limit.
        for (int t = 0; t <= 300 && !judge.Entschieden(); ++t) {
            judge.Schritt(t, station, p);
            p = Towards(p, track, 3.0);
        }
        QCOMPARE(judge.Verdikt(), verdikt);
        if (intercept >= 0.0)
            QCOMPARE(judge.Intercept(), intercept);
        else if (intercept == -1.0)
            QCOMPARE(judge.Intercept(), -1.0);
        else
            QVERIFY(judge.Intercept() > 0.0);
        // MaxAbweichung is checked only once there was an intercept.
        if (judge.Intercept() >= 0.0) QVERIFY(judge.MaxAbweichung() >= 0.0);
        if (verdikt == TVerdikt::Bestanden) {
            QVERIFY(judge.MaxAbweichung() <= 5.0);
            // Passing needs the 60 s of Dauer held inside the tolerance from the intercept on.
            QVERIFY(judge.Zeit() - judge.Intercept() >= 60.0);
        }
        QCOMPARE(judge.Bewertung().Verdikt, verdikt);
        // Verlauf and Flugweg both record the steps, so their lengths must match.
        QCOMPARE(judge.Verlauf().size(), judge.Flugweg().size());
    }

    void flightOverTheStationIsNotJudged() {
        // Crossing the station on radial 090 outbound: the points within 10 px
        // give no deviation and do not fail the flight.
        const TSinglePoint station{400, 300};
        // Radial 090 outbound with a 5° tolerance and only 20 s to hold.
        TFlugBewertung judge(Flug(false, 90.0, 5.0, 20.0));
        judge.Schritt(0.0, station, {410, 300}); // intercept on the radial
        judge.Schritt(1.0, station, {402, 305}); // within 10 px, bearing 158 but not judged
        QVERIFY(std::isnan(judge.Ablage()));
        QCOMPARE(judge.Verdikt(), TVerdikt::Offen);
        // At t = 21, more than the 20 s since the intercept at t = 0 have passed, so the flight
        // passes.
        judge.Schritt(21.0, station, {600, 300});
        QCOMPARE(judge.Verdikt(), TVerdikt::Bestanden);
        // Decided: later steps change nothing.
        judge.Schritt(22.0, station, {600, 500});
        QCOMPARE(judge.Verdikt(), TVerdikt::Bestanden);
        // Only the three steps up to the decision are recorded; the one at t = 22 is not.
        QCOMPARE(judge.Verlauf().size(), std::size_t(3));
    }

    void lessonOutput_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QStringList>("zeilen");
        // VOR 1 at (400, 300), the aircraft at (500, 300) heading 310, 30 px/NM.
        QTest::newRow("fix 1 NM off")
            << int(TAufgabenArt::Standort) << QString(" 500, 330 ")
            << QStringList{"aufgabe1.art=standort", "aufgabe1.ergebnis=bestanden", "aufgabe1.fehler=1.00"};
        // The aircraft is on radial 090, so 97 is 7° off, beyond the tolerance, and the error is
        // written with one decimal.
        QTest::newRow("radial wrong")
            << int(TAufgabenArt::Radial) << QString("97")
            << QStringList{"aufgabe1.art=radial", "aufgabe1.ergebnis=nicht bestanden", "aufgabe1.fehler=7.0"};
        // The QDM is 270, so 268 is 2° off and passes.
        QTest::newRow("qdm right") << int(TAufgabenArt::QDM) << QString("268")
                                   << QStringList{"aufgabe1.art=qdm", "aufgabe1.ergebnis=bestanden",
                                                  "aufgabe1.fehler=2.0"};
        // Heading 310 against inbound 090, right turns: parallel.
        QTest::newRow("holding") << int(TAufgabenArt::Halteeinflug) << QString("Tropfen")
                                 << QStringList{"aufgabe1.art=halteeinflug",
                                                "aufgabe1.ergebnis=nicht bestanden",
                                                "aufgabe1.richtig=parallel"};
        // With no answer the task stays open and no error line is written.
        QTest::newRow("not answered") << int(TAufgabenArt::Radial) << QString()
                                      << QStringList{"aufgabe1.art=radial", "aufgabe1.ergebnis=offen"};
    }
    void lessonOutput() {
        QFETCH(int, art);
        QFETCH(QString, antwort);
        QFETCH(QStringList, zeilen);
        TAufgabe a;
        a.Art = static_cast<TAufgabenArt>(art);
        a.Station = QStringLiteral("VOR 1");
        a.Inbound = 90.0;
        // One task, a station table with "VOR 1" at (400, 300), and 30 px per NM.
        TLektionsBewertung lektion({a}, {{QStringLiteral("VOR 1"), {400, 300}}}, 30.0);
        QString fehler;
        // An empty antwort skips SetAntwort. The answer " 500, 330 " shows that spaces around the
        // numbers are accepted; it lies 30 px, that is 1 NM, from the aircraft.
        if (!antwort.isEmpty()) QVERIFY2(lektion.SetAntwort(1, antwort, fehler), qPrintable(fehler));
        // All answers are judged against the aircraft at (500, 300) heading 310; the holding task
        // is judged by that heading against inbound 090.
        lektion.Beantworten({500, 300}, 310.0);
        // Zeilen gives key=value lines prefixed by the task number from 1: art, ergebnis, and a
        // figure that depends on the kind.
        QCOMPARE(lektion.Zeilen(), zeilen);
    }

    void lessonBadAnswers_data() {
        QTest::addColumn<int>("art");
        QTest::addColumn<int>("nummer");
        QTest::addColumn<QString>("antwort");
        // Task numbers start at 1, so task 2 does not exist in a one-task lesson.
        QTest::newRow("no such task") << int(TAufgabenArt::Radial) << 2 << QString("90");
        // 361 lies beyond the accepted range of degrees.
        QTest::newRow("degrees out of range") << int(TAufgabenArt::Radial) << 1 << QString("361");
        QTest::newRow("degrees not a number") << int(TAufgabenArt::QDM) << 1 << QString("neunzig");
        QTest::newRow("position without y") << int(TAufgabenArt::Standort) << 1 << QString("12");
        QTest::newRow("unknown entry") << int(TAufgabenArt::Halteeinflug) << 1 << QString("kreis");
        // A flight task is judged through Schritt, so a typed answer is refused.
        QTest::newRow("a flight is not answered") << int(TAufgabenArt::Fliegen) << 1 << QString("90");
    }
    void lessonBadAnswers() {
        QFETCH(int, art);
        QFETCH(int, nummer);
        QFETCH(QString, antwort);
        TAufgabe a;
        a.Art = static_cast<TAufgabenArt>(art);
        TLektionsBewertung lektion({a}, {}, 30.0);
        QString fehler;
        QVERIFY(!lektion.SetAntwort(nummer, antwort, fehler));
        // Each error names the task and starts with "Aufgabe ".
        QVERIFY(fehler.startsWith(QStringLiteral("Aufgabe ")));
    }

    void lessonFlight() {
        // Outbound on radial 090 from 20 px out at 3 px/s: intercepted at once, passed after 60 s.
        TLektionsBewertung lektion({Flug(false, 90.0)}, {{QStringLiteral("VOR 1"), {400, 300}}}, 30.0);
        // Positions start at 423, 23 px east of the station, and move 3 px per second. The
        // intercept is at the first step, t = 1, and at t = 61 the 60 s have been held.
        for (int t = 1; t <= 61; ++t)
            lektion.Schritt(t, {static_cast<float>(420 + 3 * t), 300});
        // Every point lies on the radial, so the maximum deviation is 0.0; the intercept is the
        // time of the first step.
        QCOMPARE(lektion.Zeilen(), (QStringList{"aufgabe1.art=fliegen", "aufgabe1.ergebnis=bestanden",
                                                "aufgabe1.max_abweichung=0.0", "aufgabe1.intercept=1.0"}));
    }

    // One task of each kind, each with only some parameters, to check the defaults and how JSON
    // fields map onto TAufgabe.
    void readTasks() {
        const QJsonArray list{
            Task(R"({"art": "standort", "text": "Wo sind Sie?"})"),
            Task(R"({"art": "radial", "text": "Radial?", "station": "VOR 1", "toleranz": 3})"),
            Task(R"({"art": "qdm", "text": "QDM?", "station": "NDB 1"})"),
            Task(R"({"art": "halteeinflug", "text": "Einflug?", "station": "NDB 1", "inbound": 270,
                     "kurven": "links"})"),
            Task(R"({"art": "fliegen", "text": "Fliegen Sie QDM 315", "station": "NDB 1", "qdm": 315,
                     "dauer": 90})"),
        };
        TSzene s;
        QString error;
        QVERIFY2(Szene::FromJson(QJsonDocument(Lesson(list)).toJson(), s, error), qPrintable(error));
        QCOMPARE(s.Aufgaben.size(), std::size_t(5));
        // Without a toleranz field the position fix gets the standard tolerance in NM.
        QCOMPARE(s.Aufgaben[0].ToleranzNM, TAufgabe::StandardToleranzNM);
        QCOMPARE(s.Aufgaben[1].Toleranz, 3.0);
        QCOMPARE(s.Aufgaben[2].Toleranz, TAufgabe::StandardToleranz);
        // "kurven": "links" gives left turns.
        QCOMPARE(s.Aufgaben[3].Rechtskurven, false);
        QCOMPARE(s.Aufgaben[3].Inbound, 270.0);
        // The "qdm" field makes the flight go to the station with Sollkurs 315; without zeitlimit
        // the standard limit applies.
        QCOMPARE(s.Aufgaben[4].ZurStation, true);
        QCOMPARE(s.Aufgaben[4].Sollkurs, 315.0);
        QCOMPARE(s.Aufgaben[4].Dauer, 90.0);
        QCOMPARE(s.Aufgaben[4].Zeitlimit, TAufgabe::StandardZeitlimit);

        // Written and read again, the tasks come back unchanged.
        TSzene again;
        QVERIFY2(Szene::FromJson(Szene::ToJson(s), again, error), qPrintable(error));
        QCOMPARE(again.Aufgaben, s.Aufgaben);
    }

    // A scene without an aufgaben key reads with no tasks and is written back without the key.
    void sceneWithoutTasksWritesAsBefore() {
        TSzene s;
        QString error;
        QJsonObject root = Lesson({}, false);
        // Lesson always sets aufgaben, so the key is removed for this case.
        root.remove("aufgaben");
        QVERIFY(Szene::FromJson(QJsonDocument(root).toJson(), s, error));
        QVERIFY(s.Aufgaben.empty());
        QVERIFY(!Szene::ToJson(s).contains("aufgaben"));
    }

    void badTasks_data() {
        QTest::addColumn<QByteArray>("task");
        QTest::addColumn<bool>("physik");
        // message is only a part of the expected error, checked with contains.
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown kind") << QByteArray(R"({"art": "landen", "text": "x"})") << true
                                      << QString("Aufgabe 1, Feld „art“: „landen“ ist keine Aufgabenart");
        QTest::newRow("no text") << QByteArray(R"({"art": "standort"})") << true
                                 << QString("Aufgabe 1, Feld „text“ fehlt");
        QTest::newRow("empty text") << QByteArray(R"({"art": "standort", "text": "  "})") << true
                                    << QString("Aufgabe 1, Feld „text“ ist leer");
        QTest::newRow("misspelt parameter")
            << QByteArray(R"({"art": "radial", "text": "x", "station": "VOR 1", "toleranze": 3})") << true
            << QString("Feld „toleranze“ gibt es bei der Aufgabenart „radial“ nicht");
        // A field that is valid for another kind is refused too; inbound belongs to holding tasks.
        QTest::newRow("parameter of another kind")
            << QByteArray(R"({"art": "qdm", "text": "x", "station": "NDB 1", "inbound": 90})") << true
            << QString("Feld „inbound“ gibt es");
        // Radials exist only for VORs, so a radial on NDB 1 fails while a QDM on it passes in
        // readTasks.
        QTest::newRow("radial of an NDB")
            << QByteArray(R"({"art": "radial", "text": "x", "station": "NDB 1"})") << true
            << QString("ein Radial gibt es nur von einem VOR");
        QTest::newRow("station missing") << QByteArray(R"({"art": "qdm", "text": "x", "station": "VOR 7"})")
                                         << true << QString("die Station „VOR 7“ gibt es nicht");
        QTest::newRow("tolerance negative")
            << QByteArray(R"({"art": "qdm", "text": "x", "station": "VOR 1", "toleranz": -1})") << true
            << QString("Feld „toleranz“: -1 liegt nicht zwischen");
        QTest::newRow("tolerance a text")
            << QByteArray(R"({"art": "qdm", "text": "x", "station": "VOR 1", "toleranz": "5"})") << true
            << QString("Feld „toleranz“ muss eine Zahl sein");
        QTest::newRow("turns neither way") << QByteArray(R"({"art": "halteeinflug", "text": "x",
            "station": "VOR 1", "inbound": 90, "kurven": "geradeaus"})")
                                           << true << QString("weder \"rechts\" noch \"links\"");
        QTest::newRow("holding without inbound")
            << QByteArray(R"({"art": "halteeinflug", "text": "x", "station": "VOR 1"})") << true
            << QString("Feld „inbound“ fehlt");
        QTest::newRow("flight with radial and qdm") << QByteArray(R"({"art": "fliegen", "text": "x",
            "station": "VOR 1", "radial": 90, "qdm": 270})")
                                                    << true << QString("genau eines der Felder");
        QTest::newRow("flight with neither")
            << QByteArray(R"({"art": "fliegen", "text": "x", "station": "VOR 1"})") << true
            << QString("genau eines der Felder");
        QTest::newRow("flight on a radial of an NDB")
            << QByteArray(R"({"art": "fliegen", "text": "x", "station": "NDB 1", "radial": 90})") << true
            << QString("ein Radial gibt es nur von einem VOR");
        QTest::newRow("duration zero") << QByteArray(R"({"art": "fliegen", "text": "x", "station": "VOR 1",
            "radial": 90, "dauer": 0})")
                                       << true << QString("Feld „dauer“: 0 liegt nicht zwischen");
        // This row and the next are read with physik off, so the scene has no map scale.
        QTest::newRow("position fix without scale")
            << QByteArray(R"({"art": "standort", "text": "x"})") << false << QString("braucht einen Maßstab");
        QTest::newRow("flight without scale")
            << QByteArray(R"({"art": "fliegen", "text": "x", "station": "VOR 1", "radial": 90})") << false
            << QString("braucht einen Maßstab");
        // [1] parses as an array, so the one task entry is the array [1] and not an object.
        QTest::newRow("not an object") << QByteArray("[1]") << true << QString("Aufgabe 1, kein JSON-Objekt");
    }
    void badTasks() {
        QFETCH(QByteArray, task);
        QFETCH(bool, physik);
        QFETCH(QString, message);
        // The row's JSON must parse, so that a failure comes from the scene reader and not from a
        // broken row.
        const QJsonDocument doc = QJsonDocument::fromJson(task);
        QVERIFY(!doc.isNull());
        // An object row becomes the single task, and the array row stays an array so that the
        // reader sees an entry that is not an object.
        const QJsonArray list{doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array())};
        TSzene s;
        QString error;
        QVERIFY(!Szene::FromJson(QJsonDocument(Lesson(list, physik)).toJson(), s, error));
        QVERIFY2(error.contains(message), qPrintable(error));
        // A failed read leaves no tasks in the scene.
        QVERIFY(s.Aufgaben.empty());
    }

    void answerTasksNeedNoScale() {
        // A radial, QDM or holding quiz works in a scene without physics.
        const QJsonArray list{
            Task(R"({"art": "radial", "text": "x", "station": "VOR 1"})"),
            Task(R"({"art": "halteeinflug", "text": "x", "station": "VOR 1", "inbound": 90})")};
        TSzene s;
        QString error;
        QVERIFY2(Szene::FromJson(QJsonDocument(Lesson(list, false)).toJson(), s, error), qPrintable(error));
        QCOMPARE(s.Aufgaben.size(), std::size_t(2));
    }

    void tasksNotAList() {
        QJsonObject root = Lesson({});
        // aufgaben must be an array; a string makes the whole read fail.
        root["aufgaben"] = QStringLiteral("alle");
        TSzene s;
        QString error;
        QVERIFY(!Szene::FromJson(QJsonDocument(root).toJson(), s, error));
        QVERIFY2(error.contains("„aufgaben“ muss eine Liste sein"), qPrintable(error));
    }
};

// Runs the tests with a QCoreApplication, since no GUI is needed.
QTEST_GUILESS_MAIN(TestAufgaben)
#include "tst_aufgaben.moc"
