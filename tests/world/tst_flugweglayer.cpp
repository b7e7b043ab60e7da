/*
 * Tests a layer that draws the selected aircraft's flown path on its own layer of the navigation
 * surface. Each test makes a bare aircraft, hands it to the layer with SetPlane and moves it by
 * repeated SetPosition calls. Checks read the layer bitmap's top pixel byte and the points and
 * pieces of the aircraft's Flugweg. init builds fresh surfaces and a fresh layer for every test,
 * and cleanup detaches the aircraft from the layer before the layer and then the surfaces are
 * released.
 */
#include "platform/ImageSurface.h"
#include "tests/support/pixelprobe.h"
#include "world/FlugwegLayer.h"
#include "world/I_Flugzeug.h"

#include <QTest>

#include <memory>

namespace {

// Only the top byte of the pixel counts, so 0xFF00FF00 is inked and a pixel with a zero top byte
// is not, whatever its colour bytes hold.
bool Inked(const Bitmap32& bitmap, int x, int y) {
    return (bitmap.Pixel(x, y) >> 24) != 0;
}

// Flies one step along the heading, as the animation does.
void Fly(TFlugzeug& plane, int steps, float dx, float dy) {
    // Each step is its own SetPosition, so the layer sees one move per step; from (100,100), 150
    // steps of (1, 0.5) end at (250,175).
    for (int i = 0; i < steps; ++i) {
        const TSinglePoint p = plane.GetPosition();
        plane.SetPosition({p.X + dx, p.Y + dy});
    }
}

} // namespace

class TestFlugwegLayer : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void liesBelowAircraftAndNeverTakesTheMouse();
    void addsOneSegmentPerStep();
    void recordsWhileHiddenAndShowsWhenSwitchedOn();
    void eachAircraftHasItsOwnTrack();
    void clearingAndJumping();
    void resizeKeepsTheTrack();

private:
    std::shared_ptr<TFlugzeug> NewPlane(TSinglePoint pos, int tag) {
        // The aircraft alone, without instruments (no factory).
        auto plane = TFlugzeug::Create(FNav.get(), FInstr.get(), pos, tag, nullptr, {});
        return plane;
    }

    std::unique_ptr<ImageSurface> FNav;
    std::unique_ptr<ImageSurface> FInstr;
    std::shared_ptr<TFlugwegLayer> FTrack;
};

void TestFlugwegLayer::init() {
    FNav = std::make_unique<ImageSurface>();
    FNav->SetBitmapSize(800, 500);
    FNav->Bitmap().Fill(0xFFFFFFFF);
    FInstr = std::make_unique<ImageSurface>();
    FInstr->SetBitmapSize(750, 250);
    FTrack = std::make_shared<TFlugwegLayer>(FNav.get());
}

void TestFlugwegLayer::cleanup() {
    FTrack->SetPlane(nullptr);
    FTrack.reset();
    FInstr.reset();
    FNav.reset();
}

void TestFlugwegLayer::liesBelowAircraftAndNeverTakesTheMouse() {
    auto plane = NewPlane({200, 200}, 0);
    plane->SetSelected(true);
    FTrack->SetPlane(plane);
    FTrack->SetShown(true);
    QVERIFY(FNav->LayerIndex(FTrack->Layer()) < FNav->LayerIndex(plane->Layer()));
    QVERIFY(!FTrack->Layer()->MouseEvents());
    Fly(*plane, 100, 1, 0);
    // Over the track, away from the aircraft, the mouse finds nothing to grab.
    QCOMPARE(FNav->LayerAt(QPointF(220, 200)), nullptr);
    // After 100 steps of 1 px the aircraft stands at (300,200), where its own layer answers the
    // mouse.
    QCOMPARE(FNav->LayerAt(QPointF(300, 200)), plane->Layer());
}

void TestFlugwegLayer::addsOneSegmentPerStep() {
    auto plane = NewPlane({100, 100}, 0);
    plane->SetSelected(true);
    FTrack->SetPlane(plane);
    FTrack->SetShown(true);
    // A mark the layer's own drawing never makes: a full redraw would wipe it.
    Bitmap32& bitmap = FTrack->Layer()->Bitmap();
    bitmap.FillRect(700, 400, 701, 401, 0xFF00FF00);
    Fly(*plane, 150, 1, 0.5f);
    Fly(*plane, 100, 0, -1);
    QCOMPARE(bitmap.Pixel(700, 400), TColor32(0xFF00FF00));
    for (int x : {101, 150, 200, 240})
        QVERIFY2(Inked(bitmap, x, int(100 + (x - 100) * 0.5f + 0.5f)), qPrintable(QString::number(x)));
    // This point lies on the second leg, which climbs from (250,175) to (250,75).
    QVERIFY(Inked(bitmap, 250, 120));
    // Two straight legs keep three points.
    QCOMPARE(plane->Flugweg().Size(), std::size_t(3));
}

void TestFlugwegLayer::recordsWhileHiddenAndShowsWhenSwitchedOn() {
    auto plane = NewPlane({100, 300}, 0);
    plane->SetSelected(true);
    FTrack->SetPlane(plane);
    QVERIFY(!FTrack->Shown());
    QVERIFY(!FTrack->Layer()->Visible());
    Fly(*plane, 200, 1, 0);
    QCOMPARE(CountIn(FTrack->Layer()->Bitmap(), IsInked), 0);
    // Recording goes on while hidden; the straight 200-step run keeps only its two ends, from
    // (100,300) to (300,300).
    QCOMPARE(plane->Flugweg().Size(), std::size_t(2));
    FTrack->SetShown(true);
    QVERIFY(Inked(FTrack->Layer()->Bitmap(), 200, 300));
    QVERIFY(FNav->Render().pixel(200, 300) != 0xFFFFFFFF);
}

void TestFlugwegLayer::eachAircraftHasItsOwnTrack() {
    auto one = NewPlane({100, 100}, 0);
    auto two = NewPlane({100, 400}, 1);
    FTrack->SetShown(true);
    one->SetSelected(true);
    FTrack->SetPlane(one);
    Fly(*one, 100, 1, 0);
    one->SetSelected(false);
    two->SetSelected(true);
    FTrack->SetPlane(two);
    const Bitmap32& bitmap = FTrack->Layer()->Bitmap();
    QVERIFY(!Inked(bitmap, 150, 100));
    Fly(*two, 100, 1, 0);
    QVERIFY(Inked(bitmap, 150, 400));
    // Moving the first one now (dragged, not active) records nothing for it.
    one->SetPosition({600, 100});
    // The last recorded point stays where the first aircraft's flight ended, 100 steps of 1 px
    // east of (100,100).
    QCOMPARE(one->Flugweg().Punkte().back().P, (TSinglePoint{200, 100}));
    two->SetSelected(false);
    one->SetSelected(true);
    FTrack->SetPlane(one);
    QVERIFY(Inked(bitmap, 150, 100));
    QVERIFY(!Inked(bitmap, 150, 400));
    // Its track goes on from where it stands now, not with a line from where it stopped.
    Fly(*one, 50, 0, 1);
    // (400,100) lies between the old stop (200,100) and the new start (600,100), so ink there
    // would mean a joining line.
    QVERIFY(!Inked(bitmap, 400, 100));
    QVERIFY(Inked(bitmap, 600, 130));
}

void TestFlugwegLayer::clearingAndJumping() {
    auto plane = NewPlane({100, 100}, 0);
    plane->SetSelected(true);
    FTrack->SetPlane(plane);
    FTrack->SetShown(true);
    Fly(*plane, 100, 1, 0);
    FTrack->Jump();
    plane->SetPosition({500, 400});
    Fly(*plane, 50, 0, -1);
    const Bitmap32& bitmap = FTrack->Layer()->Bitmap();
    QVERIFY(!Inked(bitmap, 350, 250)); // no line across the jump
    QVERIFY(Inked(bitmap, 500, 370));
    // Jump opens a second piece, so the path before and after the jump stays apart.
    QCOMPARE(plane->Flugweg().Stuecke().size(), std::size_t(2));

    FTrack->ClearTrack();
    QCOMPARE(CountIn(bitmap, IsInked), 0);
    // One point is kept, the current position (500,350), so the next flight draws from there to
    // (520,350).
    QCOMPARE(plane->Flugweg().Size(), std::size_t(1));
    Fly(*plane, 20, 1, 0);
    QVERIFY(Inked(bitmap, 510, 350));
}

void TestFlugwegLayer::resizeKeepsTheTrack() {
    auto plane = NewPlane({100, 100}, 0);
    plane->SetSelected(true);
    FTrack->SetPlane(plane);
    FTrack->SetShown(true);
    Fly(*plane, 100, 1, 1);
    FNav->SetBitmapSize(400, 300);
    FTrack->Resize(400, 300);
    QCOMPARE(FTrack->Layer()->Bitmap().Width(), 400);
    QCOMPARE(FTrack->Layer()->Location(), QRectF(0, 0, 400, 300));
    // (150,150) lies on the diagonal from (100,100) to (200,200), inside the smaller bitmap, and
    // must survive the resize.
    QVERIFY(Inked(FTrack->Layer()->Bitmap(), 150, 150));
}

QTEST_MAIN(TestFlugwegLayer)
#include "tst_flugweglayer.moc"
