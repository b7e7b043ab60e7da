#include "platform/ImageSurface.h"
#include "tests/support/recordingobserver.h"
#include "tests/support/testsupport.h"
#include "world/Flugphysik.h"
#include "world/I_Flugzeug.h"
#include "world/InstrumentFactory.h"
#include "world/Welt.h"

#include <QtTest>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

// The textbook settings of the examples: 30 px per NM, ten times real time.
TFlugphysik Physik(float windAus = 0, float windKt = 0, int zeitraffer = 10, bool standardkurven = true) {
    TFlugphysik p;
    p.An = true;
    p.Massstab = 30;
    p.Zeitraffer = zeitraffer;
    p.WindAus = windAus;
    p.WindKt = windKt;
    p.Standardkurven = standardkurven;
    return p;
}

// The step as the animation has always taken it, written out once more: a
// scene without the physics must fly exactly this, to the bit.
TSinglePoint OldStep(const TSinglePoint& p, float kurs, float speed) {
    const long double h = static_cast<long double>(kurs) * std::numbers::pi_v<long double> / 180;
    const long double v = speed;
    return {static_cast<float>(p.X + v * std::sin(h)), static_cast<float>(p.Y - v * std::cos(h))};
}

// A course instrument reduced to its DME scale.
class TFakeDme : public IInstrument, public IDME {
public:
    bool GetVisible() override { return Visible; }
    void SetVisible(bool value) override { Visible = value; }
    int GetTyp() override { return icVOR; }
    void SetTyp(int) override {}
    void SetMassstab(float pixelProNM) override { Massstab = pixelProNM; }
    float GetMassstab() override { return Massstab; }
    float GetDME() override { return -1.0f; }
    bool Visible = false;
    float Massstab = 0.0f;
};

float DmeScale(const std::shared_ptr<TFlugzeug>& plane) {
    const auto dme = std::dynamic_pointer_cast<IDME>(plane->GetInstrument(1));
    return dme ? dme->GetMassstab() : -1.0f;
}

} // namespace

class TestFlugphysik : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void windTriangle_data();
    void windTriangle();
    void headingThatHoldsATrack_data();
    void headingThatHoldsATrack();
    void knotsAndPixels_data();
    void knotsAndPixels();
    void withoutPhysicsFliesAsBefore_data();
    void withoutPhysicsFliesAsBefore();
    void windDriftsTheAircraft_data();
    void windDriftsTheAircraft();
    void correctedHeadingHoldsTheTrack();
    void standardRateTurn_data();
    void standardRateTurn();
    void headingInputsInATurn();
    void turnsOffEndAtOnce();
    void positionSetFromOutsideIsKept();
    void settingsCompare();
    void worldKeepsTheAirspeed();

private:
    std::shared_ptr<TFlugzeug> Plane(const TSinglePoint& pos, float kurs, float speed);
    std::unique_ptr<ImageSurface> FNav;
    std::unique_ptr<ImageSurface> FInstr;
};

void TestFlugphysik::init() {
    FNav = std::make_unique<ImageSurface>();
    FNav->SetBitmapSize(800, 600);
    FInstr = std::make_unique<ImageSurface>();
    FInstr->SetBitmapSize(750, 250);
}

void TestFlugphysik::cleanup() {
    FNav.reset();
    FInstr.reset();
}

std::shared_ptr<TFlugzeug> TestFlugphysik::Plane(const TSinglePoint& pos, float kurs, float speed) {
    // The aircraft alone: its slots stay empty.
    auto plane = TFlugzeug::Create(FNav.get(), FInstr.get(), pos, 0, nullptr, {});
    plane->SetSelected(true);
    plane->SetValue(kurs);
    plane->SetSpeed(speed);
    return plane;
}

void TestFlugphysik::windTriangle_data() {
    QTest::addColumn<double>("hdg");
    QTest::addColumn<double>("tas");
    QTest::addColumn<double>("windAus");
    QTest::addColumn<double>("windKt");
    QTest::addColumn<double>("trk");
    QTest::addColumn<double>("gs");
    QTest::addColumn<double>("drift");

    QTest::newRow("calm") << 90.0 << 120.0 << 0.0 << 0.0 << 90.0 << 120.0 << 0.0;
    QTest::newRow("tailwind") << 90.0 << 120.0 << 270.0 << 20.0 << 90.0 << 140.0 << 0.0;
    QTest::newRow("headwind") << 90.0 << 120.0 << 90.0 << 20.0 << 90.0 << 100.0 << 0.0;
    // Wind from the left drifts right by atan(20/120) = 9.46 degrees.
    QTest::newRow("crosswind from the north")
        << 90.0 << 120.0 << 360.0 << 20.0 << 99.4623 << 121.6553 << 9.4623;
    QTest::newRow("wind from 0 is wind from 360")
        << 90.0 << 120.0 << 0.0 << 20.0 << 99.4623 << 121.6553 << 9.4623;
    QTest::newRow("crosswind from the south")
        << 90.0 << 120.0 << 180.0 << 20.0 << 80.5377 << 121.6553 << -9.4623;
    // North-east wind on a northbound aircraft: drift to the left across north.
    QTest::newRow("drift across north") << 0.0 << 100.0 << 45.0 << 30.0 << 344.9306 << 81.5926 << -15.0694;
    QTest::newRow("quartering tailwind")
        << 180.0 << 150.0 << 315.0 << 40.0 << 170.9853 << 180.5139 << -9.0147;
}

void TestFlugphysik::windTriangle() {
    QFETCH(double, hdg);
    QFETCH(double, tas);
    QFETCH(double, windAus);
    QFETCH(double, windKt);
    QFETCH(double, trk);
    QFETCH(double, gs);
    QFETCH(double, drift);
    const TGrundvektor g = GrundvektorAus(hdg, tas, windAus, windKt);
    QVERIFY2(std::fabs(g.Trk - trk) < 1e-3, qPrintable(QString::number(g.Trk, 'f', 4)));
    QVERIFY2(std::fabs(g.Gs - gs) < 1e-3, qPrintable(QString::number(g.Gs, 'f', 4)));
    QVERIFY2(std::fabs(g.Drift - drift) < 1e-3, qPrintable(QString::number(g.Drift, 'f', 4)));
}

void TestFlugphysik::headingThatHoldsATrack_data() {
    QTest::addColumn<double>("trk");
    QTest::addColumn<double>("tas");
    QTest::addColumn<double>("windAus");
    QTest::addColumn<double>("windKt");
    QTest::addColumn<bool>("moeglich");
    QTest::addColumn<double>("wca");
    QTest::addColumn<double>("hdg");
    QTest::addColumn<double>("gs");

    // asin(20/120) = 9.59 degrees into the wind, and the ground speed is
    // TAS·cos(WCA), not TAS (the small-angle rule would say 120 and 9.5).
    QTest::newRow("090 with 360/20") << 90.0 << 120.0 << 360.0 << 20.0 << true << -9.5941 << 80.4059
                                     << 118.3216;
    QTest::newRow("360 with 090/20") << 360.0 << 100.0 << 90.0 << 20.0 << true << 11.5370 << 11.5370
                                     << 97.9796;
    QTest::newRow("heading across north")
        << 10.0 << 100.0 << 270.0 << 30.0 << true << -17.1842 << 352.8158 << 100.7455;
    QTest::newRow("straight headwind") << 270.0 << 120.0 << 270.0 << 30.0 << true << 0.0 << 270.0 << 90.0;
    QTest::newRow("crosswind stronger than TAS")
        << 90.0 << 50.0 << 360.0 << 60.0 << false << 0.0 << 0.0 << 0.0;
    QTest::newRow("headwind stronger than TAS") << 90.0 << 50.0 << 90.0 << 60.0 << false << 0.0 << 0.0 << 0.0;
}

void TestFlugphysik::headingThatHoldsATrack() {
    QFETCH(double, trk);
    QFETCH(double, tas);
    QFETCH(double, windAus);
    QFETCH(double, windKt);
    QFETCH(bool, moeglich);
    QFETCH(double, wca);
    QFETCH(double, hdg);
    QFETCH(double, gs);
    const TVorhalt v = VorhaltFuer(trk, tas, windAus, windKt);
    QCOMPARE(v.Moeglich, moeglich);
    if (!moeglich) return;
    QVERIFY2(std::fabs(v.Wca - wca) < 1e-3, qPrintable(QString::number(v.Wca, 'f', 4)));
    QVERIFY2(std::fabs(v.Hdg - hdg) < 1e-3, qPrintable(QString::number(v.Hdg, 'f', 4)));
    QVERIFY2(std::fabs(v.Gs - gs) < 1e-3, qPrintable(QString::number(v.Gs, 'f', 4)));
    // Flown, that heading makes good the track at that ground speed.
    const TGrundvektor g = GrundvektorAus(v.Hdg, tas, windAus, windKt);
    QVERIFY(std::fabs(Winkeldifferenz(g.Trk - trk)) < 1e-9);
    QVERIFY(std::fabs(g.Gs - v.Gs) < 1e-9);
}

void TestFlugphysik::knotsAndPixels_data() {
    QTest::addColumn<float>("massstab");
    QTest::addColumn<int>("zeitraffer");
    QTest::addColumn<double>("knoten");
    QTest::addColumn<double>("pixelProSchritt");

    // 120 kt are 2 NM a minute: at 30 px/NM and ten times real time one step
    // of 0.2 s flight time covers 0.2/60·2·30 = 0.2 px.
    QTest::newRow("30 px/NM, x10") << 30.0f << 10 << 120.0 << 0.2;
    QTest::newRow("30 px/NM, real time") << 30.0f << 1 << 120.0 << 0.02;
    QTest::newRow("100 px/NM, x50") << 100.0f << 50 << 360.0 << 10.0;
    QTest::newRow("1 px/NM, x2") << 1.0f << 2 << 600.0 << 0.006666666666666667;
}

void TestFlugphysik::knotsAndPixels() {
    QFETCH(float, massstab);
    QFETCH(int, zeitraffer);
    QFETCH(double, knoten);
    QFETCH(double, pixelProSchritt);
    TFlugphysik p = Physik(0, 0, zeitraffer);
    p.Massstab = massstab;
    QVERIFY(std::fabs(p.SpeedAusKnoten(knoten) - pixelProSchritt) < 1e-12);
    QVERIFY(std::fabs(p.KnotenAusSpeed(pixelProSchritt) - knoten) < 1e-9);
    QCOMPARE(p.SchrittZeit(), 0.02 * zeitraffer);
    QCOMPARE(p.Seemeilen(3.0 * massstab), 3.0);
}

void TestFlugphysik::withoutPhysicsFliesAsBefore_data() {
    QTest::addColumn<float>("kurs");
    QTest::addColumn<float>("speed");
    QTest::addColumn<bool>("sonstigeWerte");

    QTest::newRow("north at 1") << 0.0f << 1.0f << false;
    QTest::newRow("east at 2") << 90.0f << 2.0f << false;
    QTest::newRow("odd heading, odd speed") << 123.4f << 1.37f << false;
    // The settings a switched-off physics keeps mean nothing.
    QTest::newRow("switched-off settings with wind") << 271.9f << 0.61f << true;
}

void TestFlugphysik::withoutPhysicsFliesAsBefore() {
    QFETCH(float, kurs);
    QFETCH(float, speed);
    QFETCH(bool, sonstigeWerte);
    TFlugphysik aus;
    if (sonstigeWerte) {
        aus = Physik(200, 50, 50);
        aus.An = false;
    }
    const auto plane = Plane({400.3f, 300.7f}, kurs, speed);
    TSinglePoint expected = plane->GetPosition();
    for (int i = 0; i < 2000; ++i) {
        FlugSchritt(*plane, aus);
        expected = OldStep(expected, kurs, speed);
        QCOMPARE(plane->GetPosition().X, expected.X);
        QCOMPARE(plane->GetPosition().Y, expected.Y);
    }
    QCOMPARE(plane->GetKurs(), kurs);
}

void TestFlugphysik::windDriftsTheAircraft_data() {
    QTest::addColumn<float>("kurs");
    QTest::addColumn<float>("windAus");
    QTest::addColumn<float>("windKt");
    QTest::addColumn<int>("zeitraffer");
    QTest::addColumn<double>("dxNM");
    QTest::addColumn<double>("dyNM");

    // One minute of flight at 120 kt is 2 NM; 20 kt of wind add 1/3 NM.
    QTest::newRow("calm, east") << 90.0f << 0.0f << 0.0f << 10 << 2.0 << 0.0;
    QTest::newRow("north wind pushes south") << 90.0f << 360.0f << 20.0f << 10 << 2.0 << 1.0 / 3.0;
    QTest::newRow("west wind pushes east") << 0.0f << 270.0f << 20.0f << 10 << 1.0 / 3.0 << -2.0;
    QTest::newRow("same at x50") << 0.0f << 270.0f << 20.0f << 50 << 1.0 / 3.0 << -2.0;
    QTest::newRow("same in real time") << 0.0f << 270.0f << 20.0f << 1 << 1.0 / 3.0 << -2.0;
    QTest::newRow("headwind") << 180.0f << 180.0f << 60.0f << 5 << 0.0 << 1.0;
}

void TestFlugphysik::windDriftsTheAircraft() {
    QFETCH(float, kurs);
    QFETCH(float, windAus);
    QFETCH(float, windKt);
    QFETCH(int, zeitraffer);
    QFETCH(double, dxNM);
    QFETCH(double, dyNM);
    const TFlugphysik p = Physik(windAus, windKt, zeitraffer);
    const TSinglePoint start{400.0f, 300.0f};
    const auto plane = Plane(start, kurs, static_cast<float>(p.SpeedAusKnoten(120)));
    const int steps = static_cast<int>(std::lround(60.0 / p.SchrittZeit()));
    for (int i = 0; i < steps; ++i)
        FlugSchritt(*plane, p);
    // The speed is a float: 120 kt to about 1e-7 relative.
    const double tol = 1e-4 * p.Massstab;
    QVERIFY2(std::fabs(plane->GetPosition().X - start.X - dxNM * p.Massstab) < tol,
             qPrintable(QString::number(plane->GetPosition().X)));
    QVERIFY2(std::fabs(plane->GetPosition().Y - start.Y - dyNM * p.Massstab) < tol,
             qPrintable(QString::number(plane->GetPosition().Y)));
    // The heading stays; only the track drifts.
    QCOMPARE(plane->GetKurs(), kurs);
}

void TestFlugphysik::correctedHeadingHoldsTheTrack() {
    // The 090 radial outbound from a station at (100, 300) in a north wind:
    // flown with the wind correction angle the aircraft stays on the line.
    const TFlugphysik p = Physik(360, 20);
    const TVorhalt v = VorhaltFuer(90, 120, 360, 20);
    const auto plane =
        Plane({100.0f, 300.0f}, static_cast<float>(v.Hdg), static_cast<float>(p.SpeedAusKnoten(120)));
    for (int i = 0; i < 3000; ++i) {
        FlugSchritt(*plane, p);
        QVERIFY2(std::fabs(plane->GetPosition().Y - 300.0f) < 0.01f, qPrintable(QString::number(i)));
    }
    // Ten minutes at 118.3 kt: 19.72 NM.
    const double nm = (plane->GetPosition().X - 100.0) / p.Massstab;
    QVERIFY2(std::fabs(nm - v.Gs / 6.0) < 0.01, qPrintable(QString::number(nm)));
}

void TestFlugphysik::standardRateTurn_data() {
    QTest::addColumn<float>("von");
    QTest::addColumn<float>("nach");
    QTest::addColumn<int>("zeitraffer");
    QTest::addColumn<int>("richtung"); // +1 right, -1 left
    QTest::addColumn<double>("sekunden");

    QTest::newRow("120 right, x10") << 90.0f << 210.0f << 10 << 1 << 40.0;
    QTest::newRow("120 left, x10") << 210.0f << 90.0f << 10 << -1 << 40.0;
    QTest::newRow("right across north") << 330.0f << 30.0f << 10 << 1 << 20.0;
    QTest::newRow("left across north") << 30.0f << 330.0f << 10 << -1 << 20.0;
    QTest::newRow("left to north") << 90.0f << 0.0f << 5 << -1 << 30.0;
    QTest::newRow("reversal turns right") << 0.0f << 180.0f << 10 << 1 << 60.0;
    QTest::newRow("120 at x50") << 90.0f << 210.0f << 50 << 1 << 40.0;
    QTest::newRow("120 in real time") << 90.0f << 210.0f << 1 << 1 << 40.0;
    // 20 degrees take 6.67 s: at 0.6 degrees a step the last one is shorter.
    QTest::newRow("partial last step") << 350.0f << 10.0f << 10 << 1 << 20.0 / 3.0;
}

void TestFlugphysik::standardRateTurn() {
    QFETCH(float, von);
    QFETCH(float, nach);
    QFETCH(int, zeitraffer);
    QFETCH(int, richtung);
    QFETCH(double, sekunden);
    const TFlugphysik p = Physik(0, 0, zeitraffer);
    const auto plane = Plane({400.0f, 300.0f}, von, static_cast<float>(p.SpeedAusKnoten(120)));
    auto seen = std::make_shared<TRecordingObserver>(TNotificationTypes{ntHeading});
    plane->Attach(seen);
    const int told = seen->Count(ntHeading);
    plane->SetKurvenflug(true);
    plane->SetValue(nach);
    // Set in flight, the heading becomes the selected one; the aircraft still points where it did.
    QCOMPARE(plane->GetKurs(), von);
    QCOMPARE(plane->GetValue(), nach);
    QVERIFY(plane->GetKurveAktiv());

    const int expectedSteps = static_cast<int>(std::ceil(sekunden / p.SchrittZeit() - 1e-9));
    int steps = 0;
    double previous = von;
    while (plane->GetKurveAktiv() && steps < 100000) {
        FlugSchritt(*plane, p);
        ++steps;
        // Always the same way, never more than the standard rate.
        const double turned = Winkeldifferenz(plane->GetKurs() - previous);
        QVERIFY2(turned * richtung > 0, qPrintable(QStringLiteral("step %1: %2").arg(steps).arg(turned)));
        QVERIFY(std::fabs(turned) <= p.DrehungProSchritt() + 1e-4); // float headings
        previous = plane->GetKurs();
    }
    QCOMPARE(steps, expectedSteps);
    // Rolled out exactly on the selected heading, and it stays there.
    QCOMPARE(plane->GetKurs(), nach);
    FlugSchritt(*plane, p);
    QCOMPARE(plane->GetKurs(), nach);
    // Every step of the turn told the instruments.
    QCOMPARE(seen->Count(ntHeading) - told, expectedSteps);
    plane->Detach(seen);
}

void TestFlugphysik::headingInputsInATurn() {
    const TFlugphysik p = Physik();
    const auto plane = Plane({400.0f, 300.0f}, 90, static_cast<float>(p.SpeedAusKnoten(120)));
    plane->SetKurvenflug(true);
    // The value panel's steps add to the selected heading, not to where the
    // aircraft points in the middle of the turn.
    plane->SetValueInc(10);
    FlugSchritt(*plane, p);
    plane->SetValueInc(10);
    QCOMPARE(plane->GetValue(), 110.0f);
    QVERIFY(plane->GetKurs() > 90.0f && plane->GetKurs() < 91.0f);
    // Selecting the heading it flies ends the turn where it is.
    plane->SetValue(plane->GetKurs());
    QVERIFY(!plane->GetKurveAktiv());
    // With the animation standing, a heading is set at once as always.
    plane->SetKurvenflug(false);
    plane->SetValue(270);
    QCOMPARE(plane->GetKurs(), 270.0f);
    QVERIFY(!plane->GetKurveAktiv());
    plane->SetValueInc(-1);
    QCOMPARE(plane->GetKurs(), 269.0f);
}

void TestFlugphysik::turnsOffEndAtOnce() {
    // A turn pending when standard-rate turns are switched off ends on its
    // heading with the next step.
    const auto plane = Plane({400.0f, 300.0f}, 90, 0.2f);
    plane->SetKurvenflug(true);
    plane->SetValue(200);
    FlugSchritt(*plane, Physik(0, 0, 10, false));
    QCOMPARE(plane->GetKurs(), 200.0f);
    QVERIFY(!plane->GetKurveAktiv());
}

void TestFlugphysik::positionSetFromOutsideIsKept() {
    // Dragged between two steps, the aircraft flies on from where it was put.
    const TFlugphysik p = Physik(360, 20);
    const auto plane = Plane({400.0f, 300.0f}, 90, static_cast<float>(p.SpeedAusKnoten(120)));
    for (int i = 0; i < 10; ++i)
        FlugSchritt(*plane, p);
    plane->SetPosition({100.0f, 100.0f});
    FlugSchritt(*plane, p);
    double wx = 0, wy = 0;
    p.WindProSchritt(wx, wy);
    QVERIFY(std::fabs(plane->GetPosition().X - (100.0 + plane->GetSpeed() + wx)) < 1e-4);
    QVERIFY(std::fabs(plane->GetPosition().Y - (100.0 + wy)) < 1e-4);
}

void TestFlugphysik::settingsCompare() {
    TFlugphysik a = Physik(270, 20);
    TFlugphysik b = a;
    QVERIFY(a == b);
    b.WindKt = 21;
    QVERIFY(!(a == b));
    // Switched off, what they hold reaches nothing, so they are the same.
    a.An = false;
    b.An = false;
    QVERIFY(a == b);
    QVERIFY(a == TFlugphysik());
    QVERIFY(TFlugphysik::ZeitrafferErlaubt(20));
    QVERIFY(!TFlugphysik::ZeitrafferErlaubt(3));
    QVERIFY(!TFlugphysik::ZeitrafferErlaubt(0));
}

void TestFlugphysik::worldKeepsTheAirspeed() {
    const TInstrumentFactory factory = [](int typ, ImageSurface*, int, int, int,
                                          const std::shared_ptr<IObserver>&) -> std::shared_ptr<IInstrument> {
        if (typ == icVOR) return std::make_shared<TFakeDme>();
        return nullptr;
    };
    TWelt welt(FNav.get(), FInstr.get(), factory, nullptr);
    const auto a = welt.AddFlugzeug({100, 100});
    welt.PutInstrument(a, 1, icVOR);
    QCOMPARE(DmeScale(a), 0.0f);
    const auto tas = [&welt](const std::shared_ptr<TFlugzeug>& plane) {
        return welt.Flugphysik().KnotenAusSpeed(plane->GetSpeed());
    };

    // Switched on, an aircraft keeps what it flew on this scale and time: 1 px
    // a step at 30 px/NM and ten times real time are 600 kt.
    TFlugphysik p = Physik();
    welt.SetFlugphysik(p);
    QVERIFY(std::fabs(tas(a) - 600.0) < 1e-3);
    QCOMPARE(DmeScale(a), 30.0f);
    a->SetSpeed(static_cast<float>(p.SpeedAusKnoten(120)));
    // A new scale or time factor keeps the airspeed and changes the pixels.
    p.Zeitraffer = 20;
    p.Massstab = 60;
    welt.SetFlugphysik(p);
    QVERIFY(std::fabs(tas(a) - 120.0) < 1e-3);
    QVERIFY(std::fabs(a->GetSpeed() - 0.8f) < 1e-6f);
    QCOMPARE(DmeScale(a), 60.0f);
    // A new aircraft flies the standard airspeed and shows the DME.
    const auto b = welt.AddFlugzeug({200, 200});
    welt.PutInstrument(b, 1, icVOR);
    QVERIFY(std::fabs(tas(b) - TFlugphysik::StandardTas) < 1e-3);
    QCOMPARE(DmeScale(b), 60.0f);

    // Switched off: no DME, the pixels per step stay, a pending turn ends.
    b->SetKurvenflug(true);
    b->SetValue(90);
    QVERIFY(b->GetKurveAktiv());
    p.An = false;
    welt.SetFlugphysik(p);
    QVERIFY(std::fabs(a->GetSpeed() - 0.8f) < 1e-6f);
    QCOMPARE(DmeScale(a), 0.0f);
    QVERIFY(!b->GetKurveAktiv());
    QVERIFY(!b->GetKurvenflug());

    // Switched on again, a speed beyond 600 kt comes down to it.
    a->SetSpeed(50.0f);
    p.An = true;
    welt.SetFlugphysik(p);
    QVERIFY(std::fabs(tas(a) - TFlugphysik::TasMax) < 1e-3);

    // The scene carries the settings; one without them switches them off and
    // the world keeps the values for the next time.
    TSzene szene = welt.Capture();
    QVERIFY(szene.Flugphysik == p);
    szene.Flugphysik = TFlugphysik();
    welt.Build(szene);
    QVERIFY(!welt.Flugphysik().An);
    QCOMPARE(welt.Flugphysik().Massstab, 60.0f);
    szene.Flugphysik = p;
    welt.Build(szene);
    QVERIFY(welt.Flugphysik() == p);
    welt.Clear();
}

QTEST_MAIN(TestFlugphysik)
#include "tst_flugphysik.moc"
