/*
 * Tests a graded practice flight flown through the physics step with wind. Each data row sets a
 * course (outbound on a radial or inbound on a QDM), a start point on that line, where the wind
 * comes from, and whether the wind correction heading is flown. The plane is stepped and each
 * position goes to the judge until it decides. Every test gets fresh nav and instrument surfaces
 * from init, which cleanup drops. Passing flights must stay within 0.5 of the line for the task's
 * full Dauer of 120; failing ones must leave the tolerance before that.
 */
#include "platform/ImageSurface.h"
#include "world/Auswertung.h"
#include "world/Flugphysik.h"
#include "world/I_Flugzeug.h"
#include "world/InstrumentUtilsClass.h"

#include <QTest>

#include <memory>

// Registers TVerdikt with Qt's meta-type system so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(TVerdikt)

// A graded flight flown with the animation's own step in wind: the same
// judge the exercise window and scene-fly use, on the drift the physics make.
class TestUebungsflug : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ImageSurface> m_nav;
    std::unique_ptr<ImageSurface> m_instr;

private slots:
    void init() {
        m_nav = std::make_unique<ImageSurface>();
        m_nav->SetBitmapSize(800, 600);
        m_instr = std::make_unique<ImageSurface>();
        m_instr->SetBitmapSize(750, 250);
    }
    void cleanup() {
        m_nav.reset();
        m_instr.reset();
    }

    // For the QDM rows the plane starts on radial 090 at distance 300, east of the station, and
    // flies 270 toward it. In the last row the wind from 180 blows straight along track 360, so
    // even an uncorrected heading does not drift.
    void flightInWind_data() {
        QTest::addColumn<bool>("qdm");
        QTest::addColumn<double>("soll");
        QTest::addColumn<double>("startRadial");
        QTest::addColumn<double>("startAbstand");
        QTest::addColumn<double>("windAus");
        QTest::addColumn<bool>("vorhalt");
        QTest::addColumn<TVerdikt>("verdikt");
        // 120 kt true airspeed, 20 kt of wind across the track: 9.6° of wind correction.
        QTest::newRow("radial 090 outbound, north wind, no correction")
            << false << 90.0 << 90.0 << 20.0 << 360.0 << false << TVerdikt::NichtBestanden;
        QTest::newRow("radial 090 outbound, north wind, corrected")
            << false << 90.0 << 90.0 << 20.0 << 360.0 << true << TVerdikt::Bestanden;
        QTest::newRow("QDM 270 inbound, south wind, no correction")
            << true << 270.0 << 90.0 << 300.0 << 180.0 << false << TVerdikt::NichtBestanden;
        QTest::newRow("QDM 270 inbound, south wind, corrected")
            << true << 270.0 << 90.0 << 300.0 << 180.0 << true << TVerdikt::Bestanden;
        QTest::newRow("radial 360 outbound, wind along the track needs none")
            << false << 360.0 << 360.0 << 20.0 << 180.0 << false << TVerdikt::Bestanden;
    }
    void flightInWind() {
        QFETCH(bool, qdm);
        QFETCH(double, soll);
        QFETCH(double, startRadial);
        QFETCH(double, startAbstand);
        QFETCH(double, windAus);
        QFETCH(bool, vorhalt);
        QFETCH(TVerdikt, verdikt);
        TFlugphysik physik;
        physik.An = true;
        physik.Massstab = 30.0f;
        physik.Zeitraffer = 10;
        physik.WindAus = static_cast<float>(windAus);
        // The wind speed is the same 20 for every row, which the data rows rely on.
        physik.WindKt = 20.0f;
        const double tas = 120.0;
        const double track = soll; // outbound on a radial, inbound on a QDM: both the course to fly
        // The correction heading is computed for every row, but it is only flown when vorhalt is
        // set. Moeglich must hold, or v.Hdg would mean nothing.
        const TVorhalt v = VorhaltFuer(track, tas, windAus, physik.WindKt);
        QVERIFY(v.Moeglich);
        // Without correction the heading equals the track, so the crosswind pushes the plane off
        // the line.
        const double kurs = vorhalt ? v.Hdg : track;

        const TSinglePoint station{400.0f, 300.0f};
        // The start point lies on the station's startRadial at startAbstand, so the plane begins
        // exactly on the line it has to hold.
        const auto plane = TFlugzeug::Create(
            m_nav.get(), m_instr.get(),
            PointOnRadial(station, static_cast<float>(startRadial), static_cast<float>(startAbstand)), 0,
            nullptr, {});
        plane->SetSelected(true);
        plane->SetValue(static_cast<float>(kurs));
        // The true airspeed in knots is converted by the physics into the plane's own speed units.
        plane->SetSpeed(static_cast<float>(physik.SpeedAusKnoten(tas)));

        TAufgabe a;
        a.Art = TAufgabenArt::Fliegen;
        a.ZurStation = qdm;
        a.Sollkurs = soll;
        a.Dauer = 120.0;
        TFlugBewertung judge(a);
        double zeit = 0.0;
        // The 5000-step cap bounds the loop in case the judge never reaches a decision.
        for (int i = 0; i < 5000 && !judge.Entschieden(); ++i) {
            FlugSchritt(*plane, physik);
            // Elapsed time grows by one physics step per iteration, and the judge measures both
            // the intercept and the flight's duration against it.
            zeit += physik.SchrittZeit();
            judge.Schritt(zeit, station, plane->GetPosition());
        }
        QCOMPARE(judge.Verdikt(), verdikt);
        // Each flight starts on its line: the intercept is the first step.
        QVERIFY(std::fabs(judge.Intercept() - physik.SchrittZeit()) < 1e-9);
        if (verdikt == TVerdikt::Bestanden) {
            QVERIFY(judge.MaxAbweichung() < 0.5);
            QVERIFY(judge.Zeit() >= 120.0);
        } else {
            // A failed flight is one that left the tolerance before the task's Dauer ran out.
            QVERIFY(judge.MaxAbweichung() > a.Toleranz);
            QVERIFY(judge.Zeit() < 120.0);
        }
    }
};

QTEST_MAIN(TestUebungsflug)
#include "tst_uebungsflug.moc"
