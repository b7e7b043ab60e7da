/*
 * Tests TWelt, which keeps stations and aircraft on a map surface and an instrument panel surface.
 * Each test gets a fresh world from init: an 800×500 nav surface, a 750×250 instrument surface, an
 * observer recording position, station position and OBS notices, and a factory that only counts
 * what it is asked for. Cleanup destroys the world before the observer and surfaces it was given.
 * The tests cover refusal without a factory, per-type station names and layer tags, aircraft tags
 * and heading indicators, clamped selection and radial routing, a Build/Capture round trip, and
 * Clear.
 */
#include "platform/ImageSurface.h"
#include "tests/support/recordingobserver.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/Welt.h"

#include <QtTest>

#include <memory>

namespace {

// The world's tests know no instruments: this factory counts what it is
// asked for and makes nothing, so every slot stays empty.
struct TCountingFactory {
    // Kept behind a shared pointer so each lambda from Factory() appends to the same list that the
    // test later reads.
    std::shared_ptr<std::vector<int>> Asked = std::make_shared<std::vector<int>>();

    TInstrumentFactory Factory() const {
        // The lambda captures the shared pointer by value, so it can record requests no matter
        // which copy of the factory the world holds.
        return [asked = Asked](int type, ImageSurface*, int, int, int,
                               const std::shared_ptr<IObserver>&) -> std::shared_ptr<IInstrument> {
            asked->push_back(type);
            // Returning null makes no instrument, so the instrument slot of every aircraft stays
            // empty.
            return nullptr;
        };
    }
};

} // namespace

class TestWelt : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void worldWithoutFactoryIsRefused();
    void stationsAreNumberedPerType_data();
    void stationsAreNumberedPerType();
    void aircraftGetTheirTagAndTheirHeadingIndicator();
    void selectingMovesTheRadialObserver_data();
    void selectingMovesTheRadialObserver();
    void buildThenCaptureGivesTheSceneBack();
    void clearEmptiesTheWorld();

private:
    std::unique_ptr<ImageSurface> FNav;
    std::unique_ptr<ImageSurface> FInstr;
    std::shared_ptr<TRecordingObserver> FRadial;
    TCountingFactory FFactory;
    std::unique_ptr<TWelt> FWelt;
};

void TestWelt::init() {
    FNav = std::make_unique<ImageSurface>();
    FNav->SetBitmapSize(800, 500);
    FInstr = std::make_unique<ImageSurface>();
    FInstr->SetBitmapSize(750, 250);
    FRadial = std::make_shared<TRecordingObserver>(TNotificationTypes{ntPosition, ntStationPosition, ntOBS});
    // A new counter for each test, so Asked starts empty.
    FFactory = TCountingFactory();
    FWelt = std::make_unique<TWelt>(FNav.get(), FInstr.get(), FFactory.Factory(), FRadial);
}

// The world goes first because it holds raw pointers to both surfaces.
void TestWelt::cleanup() {
    FWelt.reset();
    FRadial.reset();
    FInstr.reset();
    FNav.reset();
}

void TestWelt::worldWithoutFactoryIsRefused() {
    // A program that forgets the instruments' factory must not start with
    // type buttons that do nothing.
    try {
        // A default-constructed factory must make the constructor throw an EAssertionFailed whose
        // message names the Instrumentenfabrik.
        TWelt welt(FNav.get(), FInstr.get(), TInstrumentFactory(), FRadial);
        QFAIL("a world without an instrument factory was built");
    } catch (const EAssertionFailed& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("Instrumentenfabrik")), e.what());
    }
}

void TestWelt::stationsAreNumberedPerType_data() {
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("frequencies");
    QTest::addColumn<QStringList>("names");
    // Numbers run separately per type: the third station is "VOR 2" because only the first VOR
    // came before it.
    QTest::newRow("mixed types count apart")
        << QStringList{"VOR", "NDB", "VOR", "NDB", "NDB"} << QStringList{"", "", "", "", ""}
        << QStringList{"VOR 1", "NDB 1", "VOR 2", "NDB 2", "NDB 3"};
    // A non-empty frequency replaces the running number in the name, and the next VOR is still
    // "VOR 1".
    QTest::newRow("a given frequency is kept")
        << QStringList{"NDB", "VOR"} << QStringList{"335", ""} << QStringList{"NDB 335", "VOR 1"};
    // AddStation returns null for a DME, and it uses up no number: the later VOR is "VOR 2".
    QTest::newRow("an unknown type makes nothing")
        << QStringList{"VOR", "DME", "VOR"} << QStringList{"", "", ""} << QStringList{"VOR 1", "VOR 2"};
}

void TestWelt::stationsAreNumberedPerType() {
    QFETCH(QStringList, types);
    QFETCH(QStringList, frequencies);
    QFETCH(QStringList, names);
    for (int i = 0; i < types.size(); ++i) {
        // Each station gets its own x, 10 apart.
        const auto station = FWelt->AddStation(types[i], {10.0f * i, 20.0f}, frequencies[i]);
        QCOMPARE(station != nullptr, types[i] != QLatin1String("DME"));
    }
    QStringList made;
    for (std::size_t i = 0; i < FWelt->Stationen().size(); ++i) {
        const auto station = std::dynamic_pointer_cast<TStation>(FWelt->Stationen()[i]);
        QVERIFY(station);
        made << station->GetName();
        // The map editor tells a grabbed station by its layer's tag.
        QCOMPARE(station->Layer()->Tag(), -(static_cast<int>(i) + 1));
    }
    QCOMPARE(made, names);
}

void TestWelt::aircraftGetTheirTagAndTheirHeadingIndicator() {
    const auto first = FWelt->AddFlugzeug({100, 100});
    const auto second = FWelt->AddFlugzeug({200, 200});
    QCOMPARE(int(FWelt->Flugzeuge().size()), 2);
    // Aircraft tags count up from 1, so they never clash with the negative station tags.
    QCOMPARE(first->Layer()->Tag(), 1);
    QCOMPARE(second->Layer()->Tag(), 2);
    // Adding an aircraft does not select it.
    QVERIFY(!second->GetSelected());
    // Each asked the world's factory for its heading indicator, on the world's panel.
    QCOMPARE(*FFactory.Asked, (std::vector<int>{icKursKreisel, icKursKreisel}));
    QCOMPARE(second->ImgInstr(), FInstr.get());
    QCOMPARE(second->Radial(), std::static_pointer_cast<IObserver>(FRadial));
}

void TestWelt::selectingMovesTheRadialObserver_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("selected");
    QTest::newRow("second") << 1 << 1;
    // Select clamps its index: 7 becomes 2, the last of three aircraft, and -3 becomes 0.
    QTest::newRow("beyond the last") << 7 << 2;
    QTest::newRow("below the first") << -3 << 0;
}

void TestWelt::selectingMovesTheRadialObserver() {
    QFETCH(int, asked);
    QFETCH(int, selected);
    for (int i = 0; i < 3; ++i)
        FWelt->AddFlugzeug({50.0f * i, 50.0f});
    // Selecting 0 first gives a current choice that the second call has to move.
    FWelt->Select(0);
    FWelt->Select(asked);
    QCOMPARE(FWelt->SelectedPlane(), selected);
    QCOMPARE(FWelt->ActivePlane(), FWelt->Flugzeuge()[static_cast<std::size_t>(selected)]);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(FWelt->Flugzeuge()[static_cast<std::size_t>(i)]->GetSelected(), i == selected);
    // Only the active aircraft reaches the radial lines.
    for (int i = 0; i < 3; ++i) {
        // The record is cleared before each move, so the count reflects only this aircraft's
        // position change.
        FRadial->Received.clear();
        FWelt->Flugzeuge()[static_cast<std::size_t>(i)]->SetPosition({300.0f + i, 300.0f});
        QCOMPARE(FRadial->Count(ntPosition), i == selected ? 1 : 0);
    }
}

void TestWelt::buildThenCaptureGivesTheSceneBack() {
    TSzene szene;
    szene.Stationen = {{"VOR", 1, {100, 100}}, {"NDB", 1, {200, 50}}, {"VOR", 2, {300, 300}}};
    TSzenenFlugzeug one;
    one.Position = {400, 200};
    one.Kurs = 80;
    one.Speed = 2.5f;
    TSzenenFlugzeug two;
    two.Position = {150, 350};
    two.Sichtbar = false;
    two.AusgangsPositionGespeichert = true;
    two.AusgangsPosition = {140, 360};
    two.Flugweg = {{{140, 360}, {150, 356}, {150, 340}}};
    szene.Flugzeuge = {one, two};
    szene.Aktiv = 1;

    // This existing content must be replaced by Build, because Capture has to equal the scene
    // exactly.
    FWelt->AddStation(QStringLiteral("NDB"), {1, 1});
    FWelt->AddFlugzeug({5, 5});
    FWelt->Build(szene);
    QCOMPARE(FWelt->Capture(), szene);
    QCOMPARE(FWelt->SelectedPlane(), 1);
    QVERIFY(FWelt->Flugzeuge()[1]->GetSelected());
    QVERIFY(!FWelt->Flugzeuge()[0]->GetSelected());
    // The station built from type "VOR" and number 2 is found by the name "VOR 2" at its scene
    // position.
    QCOMPARE(FWelt->StationNamed(QStringLiteral("VOR 2"))->GetPosition(), (TSinglePoint{300, 300}));
}

void TestWelt::clearEmptiesTheWorld() {
    FWelt->AddStation(QStringLiteral("VOR"), {1, 1});
    FWelt->AddFlugzeug({5, 5});
    FWelt->Select(0);
    // The layer count is taken before clearing, while one station and one aircraft symbol are on
    // the map.
    const std::size_t layers = FNav->Layers().size();
    FWelt->Clear();
    QVERIFY(FWelt->Flugzeuge().empty());
    QVERIFY(FWelt->Stationen().empty());
    QVERIFY(!FWelt->ActivePlane());
    // Their symbols left the map with them.
    QCOMPARE(FNav->Layers().size(), layers - 2);
    // Numbering starts again.
    QCOMPARE(FWelt->AddStation(QStringLiteral("VOR"), {1, 1})->GetName(), QStringLiteral("VOR 1"));
}

QTEST_MAIN(TestWelt)
#include "tst_welt.moc"
