#include "instruments/HSI.h"
#include "instruments/VOR.h"
#include "rig/InstrumentRig.h"

#include <QtTest>

#include <memory>

// The DME window of the course instruments: the distance against the scale,
// nothing without a scale, dashes without a station, and the window drawn
// only while there is a scale.
class TestDme : public QObject {
    Q_OBJECT
private slots:
    void distanceAgainstScale_data();
    void distanceAgainstScale();
    void windowOnlyWithAScale();
};

namespace {
constexpr TSinglePoint kStation{400.0f, 300.0f};
constexpr auto kVor = TInstrumentRig::TStationKind::VOR;
} // namespace

void TestDme::distanceAgainstScale_data() {
    QTest::addColumn<bool>("hsi");
    QTest::addColumn<bool>("tuned");
    QTest::addColumn<float>("massstab");
    QTest::addColumn<float>("distance");
    QTest::addColumn<float>("dme");
    QTest::newRow("VAG, 3 NM at 30 px/NM") << false << true << 30.0f << 90.0f << 3.0f;
    QTest::newRow("HSI, 3 NM at 30 px/NM") << true << true << 30.0f << 90.0f << 3.0f;
    QTest::newRow("rounded to a tenth") << false << true << 30.0f << 100.0f << 3.3f;
    QTest::newRow("same distance, other scale") << true << true << 10.0f << 100.0f << 10.0f;
    QTest::newRow("over the station") << false << true << 30.0f << 0.0f << 0.0f;
    QTest::newRow("no scale: no DME") << false << true << 0.0f << 90.0f << -1.0f;
    QTest::newRow("no station: no distance") << true << false << 30.0f << 90.0f << -1.0f;
}

void TestDme::distanceAgainstScale() {
    QFETCH(bool, hsi);
    QFETCH(bool, tuned);
    QFETCH(float, massstab);
    QFETCH(float, distance);
    QFETCH(float, dme);
    TInstrumentRig rig(TSinglePoint{kStation.X + distance, kStation.Y});
    std::shared_ptr<IDME> instrument;
    if (hsi)
        instrument = rig.AloneWithStation<THSI>(kVor, kStation, tuned);
    else
        instrument = rig.AloneWithStation<TVOR>(kVor, kStation, tuned);
    instrument->SetMassstab(massstab);
    QCOMPARE(instrument->GetDME(), dme);
    // Flying on counts the distance on.
    if (massstab > 0 && tuned) {
        rig.plane->SetPosition(TSinglePoint{kStation.X + distance + massstab, kStation.Y});
        QVERIFY(std::fabs(instrument->GetDME() - (dme + 1.0f)) < 1e-4f);
    }
}

void TestDme::windowOnlyWithAScale() {
    TInstrumentRig rig(TSinglePoint{kStation.X + 90.0f, kStation.Y});
    auto vor = rig.AloneWithStation<TVOR>(kVor, kStation);
    const QImage before = rig.Shot();
    // The window's corner, outside the bezel.
    const QPoint corner(10, 10);
    vor->SetMassstab(30.0f);
    const QImage with = rig.Shot();
    QCOMPARE(QColor(with.pixel(corner)), QColor(Qt::black));
    QVERIFY(with != before);
    // Without a scale the face is exactly as it was.
    vor->SetMassstab(0.0f);
    QCOMPARE(rig.Shot(), before);
}

QTEST_MAIN(TestDme)
#include "tst_dme.moc"
