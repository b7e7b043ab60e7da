/*
 * Qt Test cases for ImageSurface and BitmapLayer, driven through the same calls a map view makes:
 * hit testing, mouse capture and cursors, stacking order, update brackets that merge repaints,
 * object lifetimes, layer composition and incremental repainting. The Stack helper owns a 100 x
 * 100 surface and named layers, and later layers stack above earlier ones. Tests watch the surface
 * through signal spies on SurfaceChanged, MouseDown, MouseMove and MouseUp, and through
 * RepaintCount, Render, Composed and screen grabs. Tests that compare what is shown first open and
 * expose the window. They then force pending repaints with PaintPending before comparing.
 */
#include "platform/ImageSurface.h"
#include "platform/UpdateBracket.h"
#include "tests/support/testsupport.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <random>

namespace {

// Colours are 32-bit ARGB with alpha in the top byte, the layout qUnpremultiply and the byte-shift
// check in renderComposesLayers read.
constexpr TColor32 kWhite = 0xFFFFFFFF;
constexpr TColor32 kRed = 0xFFFF0000;
constexpr TColor32 kBlue = 0xFF0000FF;

// Rendered pixels are read back as straight ARGB so expectations can be written as plain colours;
// a fully transparent pixel comes back as 0.
TColor32 Unpremultiplied(const QImage& image, int x, int y) {
    return qUnpremultiply(image.pixel(x, y));
}

// A surface with named layers, as the map uses it.
struct Stack {
    // Declared before the map, so at destruction the layers go first and each detaches from a
    // surface that still exists.
    ImageSurface surface;
    // Owns every layer; erasing an entry destroys the layer, which takes it off the surface.
    std::map<QString, std::unique_ptr<BitmapLayer>> layers;

    // Every Stack test works on a 100 x 100 bitmap, so the coordinates in the tests lie inside it.
    Stack() { surface.SetBitmapSize(100, 100); }

    // The bitmap size comes from the rectangle's width and height, truncated to int. Layers added
    // later stack on top. Reusing a name destroys the earlier layer, so a raw pointer returned
    // before that no longer points at a live layer.
    BitmapLayer* Add(const QString& name, const QRectF& location, bool mouse = true, bool visible = true) {
        auto layer = std::make_unique<BitmapLayer>(&surface);
        layer->Bitmap().SetSize(int(location.width()), int(location.height()));
        layer->SetLocation(location);
        layer->SetMouseEvents(mouse);
        layer->SetVisible(visible);
        BitmapLayer* raw = layer.get();
        layers[name] = std::move(layer);
        return raw;
    }

    // Maps a layer pointer back to its name with a linear search: "none" for null, "?" for a layer
    // not held in the map.
    QString NameOf(const BitmapLayer* layer) const {
        for (const auto& [name, l] : layers)
            if (l.get() == layer) return name;
        return layer ? QStringLiteral("?") : QStringLiteral("none");
    }

    // Names in the surface's own order, bottom first: after a,b,c, BringToFront on a gives
    // "b,c,a".
    QString Order() const {
        QStringList names;
        for (const BitmapLayer* l : surface.Layers())
            names << NameOf(l);
        return names.join(QLatin1Char(','));
    }
};

// Builds the event with explicit button and buttons values and delivers it synchronously. The
// spied signals have fired before this returns, and no shown window is needed.
void SendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, pos, w->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

} // namespace

// Each private slot is one test; a slot ending in _data fills the rows its partner fetches with
// QFETCH.
class TestSurface : public QObject {
    Q_OBJECT
private slots:
    void hitTestPicksTopmostTakingLayer_data();
    void hitTestPicksTopmostTakingLayer();
    void pressedLayerKeepsTheMouseUntilRelease();
    void movesWithoutPressReportLayerAndCursor();
    void pressedLayerShowsItsCursorWhileHeld();
    void bringToFrontAndSendToBack();
    void nestedBracketRepaintsOnce();
    void updateBracketClosesOnEveryPath();
    void changesOutsideBracketsRepaintEach();
    void hiddenLayerDrawingCostsNoRepaint();
    void destroyingALayerRemovesIt();
    void surfaceGoingFirstLeavesLayersSafe();
    void renderComposesLayers_data();
    void renderComposesLayers();
    void widgetSizeFollowsBitmap();
    void incrementalMatchesFullComposition();
    void wholeSurfaceRepaintShowsEveryLayer_data();
    void wholeSurfaceRepaintShowsEveryLayer();
    void movingASmallLayerRepaintsOnlyItsPlaces();
};

void TestSurface::hitTestPicksTopmostTakingLayer_data() {
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QString>("expected");
    // bottom (0..60), top (40..80) overlap at 40..60; deaf (50..70) above
    // both takes no mouse events; hidden (0..20) is the topmost but not shown.
    QTest::newRow("bottom only") << QPointF(10, 30) << QStringLiteral("bottom");
    QTest::newRow("overlap goes to the top layer") << QPointF(45, 45) << QStringLiteral("top");
    QTest::newRow("deaf layer is skipped") << QPointF(55, 55) << QStringLiteral("top");
    QTest::newRow("hidden layer is skipped") << QPointF(10, 10) << QStringLiteral("bottom");
    // (75.5, 75.5) lies inside top (40..80) where nothing was drawn, so hit testing goes by the
    // rectangle, not by pixel alpha.
    QTest::newRow("transparent pixels still hit") << QPointF(75.5, 75.5) << QStringLiteral("top");
    // x = 60 is one past bottom's 0..60 span, so the rectangle's right edge is excluded; top
    // starts at y = 40, so y = 30 misses it too.
    QTest::newRow("right edge belongs to the neighbour") << QPointF(60, 30) << QStringLiteral("none");
    QTest::newRow("nothing there") << QPointF(90, 10) << QStringLiteral("none");
}

void TestSurface::hitTestPicksTopmostTakingLayer() {
    QFETCH(QPointF, point);
    QFETCH(QString, expected);
    Stack s;
    s.Add(QStringLiteral("bottom"), QRectF(0, 0, 60, 60));
    s.Add(QStringLiteral("top"), QRectF(40, 40, 40, 40));
    s.Add(QStringLiteral("deaf"), QRectF(50, 50, 20, 20), false);
    // Added last, hidden is topmost, over bottom's corner at (10, 10).
    s.Add(QStringLiteral("hidden"), QRectF(0, 0, 20, 20), true, false);
    // Each row checks the layer picked by the hit test, by name.
    QCOMPARE(s.NameOf(s.surface.LayerAt(point)), expected);

    // The mouse goes to the same layer.
    QSignalSpy down(&s.surface, &ImageSurface::MouseDown);
    SendMouse(&s.surface, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(down.count(), 1);
    // Signal arguments are (event, position, layer): index 2 is the layer and index 1 the surface
    // position.
    QCOMPARE(s.NameOf(down.at(0).at(2).value<BitmapLayer*>()), expected);
    QCOMPARE(down.at(0).at(1).toPointF(), point);
}

void TestSurface::pressedLayerKeepsTheMouseUntilRelease() {
    Stack s;
    BitmapLayer* a = s.Add(QStringLiteral("a"), QRectF(0, 0, 30, 30));
    s.Add(QStringLiteral("b"), QRectF(50, 50, 30, 30));
    // QTest's mouse helpers are used below, so the window is shown and exposed first.
    s.surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.surface));
    QSignalSpy moves(&s.surface, &ImageSurface::MouseMove);
    QSignalSpy ups(&s.surface, &ImageSurface::MouseUp);

    QTest::mousePress(&s.surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QCOMPARE(s.surface.PressedLayer(), a);
    // Dragged across empty ground and over another layer: still a. (The
    // moves carry the held button explicitly; that is what a drag delivers.)
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(40, 40), Qt::NoButton, Qt::LeftButton);
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(60, 60), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(moves.count(), 2);
    QCOMPARE(s.NameOf(moves.at(0).at(2).value<BitmapLayer*>()), QStringLiteral("a"));
    QCOMPARE(s.NameOf(moves.at(1).at(2).value<BitmapLayer*>()), QStringLiteral("a"));
    QCOMPARE(moves.at(1).at(1).toPointF(), QPointF(60, 60));

    QTest::mouseRelease(&s.surface, Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
    QCOMPARE(ups.count(), 1);
    QCOMPARE(s.NameOf(ups.at(0).at(2).value<BitmapLayer*>()), QStringLiteral("a"));
    // Release ends the capture.
    QCOMPARE(s.surface.PressedLayer(), nullptr);

    // Released: moves report the layer under the mouse again.
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(61, 61), Qt::NoButton, Qt::NoButton);
    QCOMPARE(s.NameOf(moves.last().at(2).value<BitmapLayer*>()), QStringLiteral("b"));

    // A press on empty ground captures nothing.
    QTest::mousePress(&s.surface, Qt::LeftButton, Qt::NoModifier, QPoint(95, 5));
    QCOMPARE(s.surface.PressedLayer(), nullptr);
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::LeftButton);
    // With nothing captured, a move with the button held is hit tested: (10, 10) lies in a.
    QCOMPARE(s.NameOf(moves.last().at(2).value<BitmapLayer*>()), QStringLiteral("a"));
    // Released so no button is left held when the test ends.
    QTest::mouseRelease(&s.surface, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

void TestSurface::movesWithoutPressReportLayerAndCursor() {
    Stack s;
    // Each layer carries its own cursor, which the surface takes while the mouse is over it.
    s.Add(QStringLiteral("station"), QRectF(10, 10, 20, 20))->SetCursor(Qt::PointingHandCursor);
    s.Add(QStringLiteral("plane"), QRectF(50, 50, 20, 20))->SetCursor(Qt::SizeAllCursor);
    s.surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.surface));
    QSignalSpy moves(&s.surface, &ImageSurface::MouseMove);

    QTest::mouseMove(&s.surface, QPoint(15, 15));
    // QTRY_COMPARE lets the event loop run until QTest's move has been delivered.
    QTRY_COMPARE(moves.count(), 1);
    QCOMPARE(s.NameOf(moves.last().at(2).value<BitmapLayer*>()), QStringLiteral("station"));
    QCOMPARE(s.surface.cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseMove(&s.surface, QPoint(55, 55));
    QTRY_COMPARE(moves.count(), 2);
    QCOMPARE(s.surface.cursor().shape(), Qt::SizeAllCursor);

    QTest::mouseMove(&s.surface, QPoint(90, 5));
    QTRY_COMPARE(moves.count(), 3);
    QCOMPARE(moves.last().at(2).value<BitmapLayer*>(), nullptr);
    // Over empty ground the surface falls back to the arrow.
    QCOMPARE(s.surface.cursor().shape(), Qt::ArrowCursor);
}

void TestSurface::pressedLayerShowsItsCursorWhileHeld() {
    Stack s;
    BitmapLayer* plane = s.Add(QStringLiteral("plane"), QRectF(50, 50, 20, 20));
    plane->SetCursor(Qt::PointingHandCursor);
    s.surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&s.surface));
    // As a map editor does: the pressed layer takes the drag cursor, and
    // gets its own back on release.
    QObject::connect(&s.surface, &ImageSurface::MouseDown, &s.surface,
                     [](QMouseEvent*, const QPointF&, BitmapLayer* layer) {
                         if (layer) layer->SetCursor(Qt::DragMoveCursor);
                     });
    QObject::connect(&s.surface, &ImageSurface::MouseUp, &s.surface,
                     [](QMouseEvent*, const QPointF&, BitmapLayer* layer) {
                         if (layer) layer->SetCursor(Qt::PointingHandCursor);
                     });
    // Hovering shows the layer's own cursor before any press.
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(55, 55), Qt::NoButton, Qt::NoButton);
    QCOMPARE(s.surface.cursor().shape(), Qt::PointingHandCursor);
    SendMouse(&s.surface, QEvent::MouseButtonPress, QPointF(55, 55), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(s.surface.cursor().shape(), Qt::DragMoveCursor);
    // Dragged off the layer, the cursor stays the pressed layer's.
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(s.surface.cursor().shape(), Qt::DragMoveCursor);
    // Released over empty ground: the hit test finds nothing, so the arrow shows, although the
    // MouseUp handler has already restored the layer's own cursor.
    SendMouse(&s.surface, QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(s.surface.cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(plane->Cursor(), Qt::PointingHandCursor);
    // Released over the layer: its own cursor again.
    SendMouse(&s.surface, QEvent::MouseButtonPress, QPointF(55, 55), Qt::LeftButton, Qt::LeftButton);
    SendMouse(&s.surface, QEvent::MouseButtonRelease, QPointF(55, 55), Qt::LeftButton, Qt::NoButton);
    QCOMPARE(s.surface.cursor().shape(), Qt::PointingHandCursor);
}

void TestSurface::bringToFrontAndSendToBack() {
    Stack s;
    // All three overlap at (0..10, 0..10), so the top of the order is what LayerAt returns there.
    s.Add(QStringLiteral("a"), QRectF(0, 0, 10, 10));
    s.Add(QStringLiteral("b"), QRectF(0, 0, 10, 10));
    s.Add(QStringLiteral("c"), QRectF(0, 0, 10, 10));
    QCOMPARE(s.Order(), QStringLiteral("a,b,c"));
    s.layers[QStringLiteral("a")]->BringToFront();
    QCOMPARE(s.Order(), QStringLiteral("b,c,a"));
    s.layers[QStringLiteral("c")]->SendToBack();
    QCOMPARE(s.Order(), QStringLiteral("c,b,a"));
    // Index counts from the bottom: with three layers, index 2 is topmost.
    QCOMPARE(s.surface.LayerIndex(s.layers[QStringLiteral("a")].get()), 2);
    QCOMPARE(s.NameOf(s.surface.LayerAt(QPointF(5, 5))), QStringLiteral("a"));

    // Moving to where it already is costs no repaint.
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);
    // a is already on top and c already at the bottom, so neither call changes the order.
    s.layers[QStringLiteral("a")]->BringToFront();
    s.layers[QStringLiteral("c")]->SendToBack();
    QCOMPARE(changed.count(), 0);
    // A real move, from top to bottom, emits exactly one SurfaceChanged.
    s.layers[QStringLiteral("a")]->SendToBack();
    QCOMPARE(s.Order(), QStringLiteral("a,c,b"));
    QCOMPARE(changed.count(), 1);
}

void TestSurface::nestedBracketRepaintsOnce() {
    Stack s;
    BitmapLayer* layer = s.Add(QStringLiteral("face"), QRectF(0, 0, 50, 50));
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);
    const int before = s.surface.RepaintCount();

    // Brackets nest by depth. Changes to layer bitmaps, the surface's own bitmap and a layer's
    // location made inside are held back until the outermost EndUpdate.
    s.surface.BeginUpdate();
    layer->Bitmap().Fill(kWhite);
    s.surface.BeginUpdate();
    layer->Bitmap().DiscAA(25, 25, 10, kRed);
    s.surface.Bitmap().Fill(kBlue);
    layer->SetLocation(QRectF(5, 5, 50, 50));
    // Closing the inner bracket leaves the outer one open: no signal yet, still updating.
    s.surface.EndUpdate();
    QCOMPARE(changed.count(), 0);
    QVERIFY(s.surface.Updating());
    layer->Bitmap().LineAA(0, 0, 10, 10, kRed);
    // The outermost close emits once and repaints once for all the changes above.
    s.surface.EndUpdate();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(s.surface.RepaintCount(), before + 1);
    QVERIFY(!s.surface.Updating());

    // A bracket in which nothing changed asks for no repaint.
    s.surface.BeginUpdate();
    s.surface.BeginUpdate();
    s.surface.EndUpdate();
    s.surface.EndUpdate();
    QCOMPARE(changed.count(), 1);

    // An EndUpdate too many must not swallow the next bracket's repaint.
    s.surface.EndUpdate();
    s.surface.BeginUpdate();
    layer->Bitmap().Clear();
    s.surface.EndUpdate();
    QCOMPARE(changed.count(), 2);
}

void TestSurface::updateBracketClosesOnEveryPath() {
    Stack s;
    BitmapLayer* layer = s.Add(QStringLiteral("face"), QRectF(0, 0, 50, 50));
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);

    // Nested brackets, the inner one left early: one repaint, at the outer end.
    const auto draw = [&](bool leaveEarly) {
        TUpdateBracket bracket(&s.surface);
        layer->Bitmap().Fill(kWhite);
        if (leaveEarly) return;
        layer->Bitmap().DiscAA(25, 25, 10, kRed);
    };
    {
        TUpdateBracket outer(&s.surface);
        draw(true);
        draw(false);
        QVERIFY(s.surface.Updating());
        // The inner brackets have closed but outer has not, so nothing is emitted yet.
        QCOMPARE(changed.count(), 0);
    }
    QVERIFY(!s.surface.Updating());
    // Closing outer emits once for both draws.
    QCOMPARE(changed.count(), 1);

    // Nothing drawn, but marked: the bracket asks for the repaint itself.
    { TUpdateBracket bracket(&s.surface); }
    QCOMPARE(changed.count(), 1);
    {
        TUpdateBracket bracket(&s.surface);
        // MarkChanged makes the close emit even though nothing was drawn.
        bracket.MarkChanged();
    }
    QCOMPARE(changed.count(), 2);

    // No surface, or one that goes away first: nothing to close.
    { TUpdateBracket bracket(nullptr); }
    auto gone = std::make_unique<ImageSurface>();
    TUpdateBracket late(gone.get());
    late.MarkChanged();
    // The surface is gone while late is still open; late's destructor runs at the end of the
    // function, with no surface left to close.
    gone.reset();
}

void TestSurface::changesOutsideBracketsRepaintEach() {
    Stack s;
    BitmapLayer* layer = s.Add(QStringLiteral("needle"), QRectF(0, 0, 50, 50));
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);
    layer->Bitmap().Clear();
    layer->Bitmap().PolygonAA({{1, 1}, {20, 1}, {10, 20}}, kRed);
    s.surface.Bitmap().Fill(kWhite);
    // Without a bracket, each of the three changes emits on its own.
    QCOMPARE(changed.count(), 3);
    // Only a lower bound is checked, as RepaintCount may also count repaints from other causes.
    QCOMPARE(s.surface.RepaintCount() >= 3, true);
    // Setting what is already set changes nothing.
    layer->SetLocation(QRectF(0, 0, 50, 50));
    layer->SetVisible(true);
    layer->SetMasterAlpha(255);
    QCOMPARE(changed.count(), 3);
}

void TestSurface::hiddenLayerDrawingCostsNoRepaint() {
    Stack s;
    BitmapLayer* face = s.Add(QStringLiteral("face"), QRectF(0, 0, 50, 50), false, false);
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);
    // The layer is hidden, so drawing into it emits nothing.
    face->Bitmap().Fill(kRed);
    QCOMPARE(changed.count(), 0);
    face->SetVisible(true);
    QCOMPARE(changed.count(), 1);
    // Once shown, the red fill covers (10, 10) of the rendered picture.
    QCOMPARE(ColorName(Unpremultiplied(s.surface.Render(), 10, 10)), ColorName(kRed));
}

void TestSurface::destroyingALayerRemovesIt() {
    Stack s;
    s.Add(QStringLiteral("a"), QRectF(0, 0, 30, 30));
    // b is added after a, so it lies on top of a at the same place and takes the press at (5, 5).
    BitmapLayer* b = s.Add(QStringLiteral("b"), QRectF(0, 0, 30, 30));
    b->Bitmap().Fill(kRed);
    QSignalSpy changed(&s.surface, &ImageSurface::SurfaceChanged);

    // Destroyed while it holds the mouse: the capture goes with it.
    SendMouse(&s.surface, QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(s.surface.PressedLayer(), b);
    // Destroying b removes it from the order, drops its capture and emits one SurfaceChanged.
    s.layers.erase(QStringLiteral("b"));
    QCOMPARE(s.Order(), QStringLiteral("a"));
    QCOMPARE(s.surface.PressedLayer(), nullptr);
    QCOMPARE(s.NameOf(s.surface.LayerAt(QPointF(5, 5))), QStringLiteral("a"));
    QCOMPARE(changed.count(), 1);
    // Neither a nor the surface bitmap was ever drawn, so with b gone the pixel renders fully
    // transparent.
    QCOMPARE(Unpremultiplied(s.surface.Render(), 5, 5), 0u);
    QSignalSpy moves(&s.surface, &ImageSurface::MouseMove);
    // The button is still held, but the capture died with b, so the move is hit tested and finds
    // a.
    SendMouse(&s.surface, QEvent::MouseMove, QPointF(6, 6), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(s.NameOf(moves.last().at(2).value<BitmapLayer*>()), QStringLiteral("a"));
    SendMouse(&s.surface, QEvent::MouseButtonRelease, QPointF(6, 6), Qt::LeftButton, Qt::NoButton);
}

void TestSurface::surfaceGoingFirstLeavesLayersSafe() {
    auto surface = std::make_unique<ImageSurface>();
    auto layer = std::make_unique<BitmapLayer>(surface.get());
    layer->Bitmap().SetSize(10, 10);
    // Destroying the surface first detaches the layer, which then reports no surface.
    surface.reset();
    QCOMPARE(layer->Surface(), nullptr);
    // Drawing, moving and restacking an orphaned layer is harmless.
    layer->Bitmap().Fill(kRed);
    layer->SetLocation(QRectF(1, 1, 10, 10));
    layer->SetVisible(false);
    layer->BringToFront();
    layer.reset();

    // A layer owned by a child widget dies while the surface tears down.
    struct Owner : QWidget {
        explicit Owner(ImageSurface* s) : QWidget(s), layer(s) {}
        BitmapLayer layer;
    };
    auto parent = std::make_unique<ImageSurface>();
    // Not kept: the surface, as Qt parent, owns and deletes it.
    new Owner(parent.get());
    parent.reset();
}

void TestSurface::renderComposesLayers_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("alpha");
    QTest::addColumn<QRectF>("location");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<TColor32>("expected");
    // Draw modes go into int columns and are cast back in the test.
    const int opaque = int(BitmapLayer::DrawMode::Opaque), blend = int(BitmapLayer::DrawMode::Blend);
    // Base white; the layer is 20x20: left half red, right half transparent.
    QTest::newRow("opaque replaces") << opaque << 255 << QRectF(10, 10, 20, 20) << QPoint(12, 12) << kRed;
    // Probe (25, 12) falls on layer column 15, which is transparent; Opaque copies it over the
    // white, leaving 0.
    QTest::newRow("opaque replaces even with transparency")
        << opaque << 255 << QRectF(10, 10, 20, 20) << QPoint(25, 12) << TColor32(0);
    QTest::newRow("opaque ignores master alpha")
        << opaque << 64 << QRectF(10, 10, 20, 20) << QPoint(12, 12) << kRed;
    QTest::newRow("blend lets transparency through")
        << blend << 255 << QRectF(10, 10, 20, 20) << QPoint(25, 12) << kWhite;
    // Red blended at 128 of 255 over white: the red channel stays 255, green and blue become about
    // 255 x 127 / 255 = 127, within the tolerance of one.
    QTest::newRow("blend at half master alpha")
        << blend << 128 << QRectF(10, 10, 20, 20) << QPoint(12, 12) << TColor32(0xFFFF7F7F);
    QTest::newRow("blend at zero master alpha")
        << blend << 0 << QRectF(10, 10, 20, 20) << QPoint(12, 12) << kWhite;
    // The location rounds to (11, 10), so column 10 is still the white base.
    QTest::newRow("location rounded, left of it")
        << opaque << 255 << QRectF(10.6, 10.4, 20, 20) << QPoint(10, 12) << kWhite;
    // Pixel (11, 10) is the layer's own pixel (0, 0), which is red.
    QTest::newRow("location rounded, first column")
        << opaque << 255 << QRectF(10.6, 10.4, 20, 20) << QPoint(11, 10) << kRed;
    // The 20 x 20 bitmap is drawn unscaled at the top left of the 60 x 60 location, so (35, 35) is
    // past it and stays white.
    QTest::newRow("unscaled in a larger location")
        << opaque << 255 << QRectF(10, 10, 60, 60) << QPoint(35, 35) << kWhite;
    // Clipped at the left and bottom: probe (0, 95) falls on layer pixel (5, 5), which is red.
    QTest::newRow("partly off the surface")
        << opaque << 255 << QRectF(-5, 90, 20, 20) << QPoint(0, 95) << kRed;
}

void TestSurface::renderComposesLayers() {
    QFETCH(int, mode);
    QFETCH(int, alpha);
    QFETCH(QRectF, location);
    QFETCH(QPoint, probe);
    QFETCH(TColor32, expected);
    Stack s;
    s.surface.Bitmap().Fill(kWhite);
    BitmapLayer* layer = s.Add(QStringLiteral("layer"), QRectF(0, 0, 20, 20));
    // Red covers layer columns 0..9 of all 20 rows; columns 10..19 are never drawn.
    layer->Bitmap().FillRect(0, 0, 10, 20, kRed);
    layer->SetLocation(location);
    layer->SetDrawMode(BitmapLayer::DrawMode(mode));
    layer->SetMasterAlpha(alpha);
    // A hidden layer above everything never shows.
    s.Add(QStringLiteral("hidden"), QRectF(0, 0, 100, 100), false, false)->Bitmap().Fill(kBlue);

    const QImage image = s.surface.Render();
    QCOMPARE(image.size(), QSize(100, 100));
    const TColor32 got = Unpremultiplied(image, probe.x(), probe.y());
    // Each of the four bytes may differ by one, for rounding in blending and unpremultiplying.
    for (int shift : {0, 8, 16, 24}) {
        const int g = int((got >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        QVERIFY2(std::abs(g - e) <= 1,
                 qPrintable(ColorName(got) + QStringLiteral(" != ") + ColorName(expected)));
    }
}

void TestSurface::widgetSizeFollowsBitmap() {
    ImageSurface surface;
    surface.SetBitmapSize(750, 250);
    QCOMPARE(surface.size(), QSize(750, 250));
    // sizeHint is called through the QWidget interface, as layouts would call it.
    QCOMPARE(static_cast<QWidget&>(surface).sizeHint(), QSize(750, 250));
    QCOMPARE(surface.Bitmap().Width(), 750);
    surface.SetBitmapSize(300, 200);
    QCOMPARE(surface.size(), QSize(300, 200));
    QCOMPARE(surface.Render().size(), QSize(300, 200));
    surface.SetBitmapSize(0, 0);
    // A zero-sized bitmap renders to a null image.
    QVERIFY(surface.Render().isNull());
}

namespace {

// Paints whatever the surface's window has been asked to repaint, now.
void PaintPending(QWidget& window) {
    // Sending UpdateRequest synchronously makes the window paint its pending dirty region now,
    // instead of when the event loop gets to it.
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
}

// What the window really shows: the platform's copy of its pixels, as the
// repaints left it (grabbing the widget would repaint all of it first).
QImage OnScreen(QWidget& window) {
    // Grabs the window's pixels as the platform holds them.
    return window.screen()->grabWindow(window.winId()).toImage();
}

} // namespace

void TestSurface::incrementalMatchesFullComposition() {
    // Random moves, shows and hides, restacking, drawing, covering repaints
    // that draw mostly the same again, and brackets: after every step the
    // window shows exactly what composing everything from scratch gives.
    ImageSurface surface;
    surface.SetBitmapSize(240, 160);
    surface.Bitmap().Fill(kWhite);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    // A fixed seed makes the sequence repeatable, so the step named in a failure can be replayed.
    std::mt19937 random(20261210);
    auto uniform = [&random](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto real = [&random](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    // Includes half- and quarter-transparent colours and fully transparent white, to exercise
    // blending and Opaque copies of transparency.
    const TColor32 colours[] = {kRed, kBlue, 0x80FF0000, 0x4000FF00, 0xFF7F7F7F, 0x00FFFFFF};
    auto colour = [&] { return colours[uniform(0, 5)]; };

    std::vector<std::unique_ptr<BitmapLayer>> layers;
    auto addLayer = [&] {
        auto layer = std::make_unique<BitmapLayer>(&surface);
        const int w = uniform(5, 120), h = uniform(5, 90);
        layer->Bitmap().SetSize(w, h);
        // About half the layers start fully transparent.
        layer->Bitmap().Fill(uniform(0, 1) ? 0x00000000 : colour());
        layer->SetLocation(QRectF(real(-30, 220), real(-30, 150), w, h));
        // uniform(0, 2) is nonzero two times in three, so Blend is picked about twice as often as
        // Opaque.
        layer->SetDrawMode(uniform(0, 2) ? BitmapLayer::DrawMode::Blend : BitmapLayer::DrawMode::Opaque);
        layers.push_back(std::move(layer));
    };
    for (int i = 0; i < 8; ++i)
        addLayer();
    // A full-size overlay redrawn like the radial lines: cleared (or kept),
    // then a few lines of which only some move.
    BitmapLayer overlay(&surface);
    overlay.Bitmap().SetSize(240, 160);
    overlay.SetDrawMode(BitmapLayer::DrawMode::Blend);
    std::vector<QLineF> lines{{10, 10, 230, 150}, {0, 80, 240, 70}, {120, 0, 100, 160}};
    const std::vector<TColor32> dash{kRed, 0x00000000, kBlue};

    for (int step = 0; step < 400; ++step) {
        // Each step uses between zero and two nested brackets around its actions.
        const int brackets = uniform(0, 2);
        for (int b = 0; b < brackets; ++b)
            surface.BeginUpdate();
        const int actions = uniform(1, 3);
        for (int a = 0; a < actions; ++a) {
            BitmapLayer& layer = *layers[static_cast<std::size_t>(uniform(0, int(layers.size()) - 1))];
            Bitmap32& bmp = layer.Bitmap();
            // Cases 0..12 each change one random layer, the stack or the surface bitmap; default
            // (13) redraws the overlay.
            switch (uniform(0, 13)) {
            case 0:
                // The location keeps the bitmap's size, so only the position changes.
                layer.SetLocation(QRectF(real(-40, 230), real(-40, 150), bmp.Width(), bmp.Height()));
                break;
            case 1:
                layer.SetVisible(!layer.Visible());
                break;
            case 2:
                if (uniform(0, 1))
                    layer.BringToFront();
                else
                    layer.SendToBack();
                break;
            case 3:
                bmp.LineAA(real(-20, 140), real(-20, 100), real(-20, 140), real(-20, 100), colour());
                break;
            case 4:
                bmp.PolygonAA({{float(real(0, 60)), float(real(0, 60))},
                               {float(real(0, 120)), float(real(0, 20))},
                               {float(real(0, 90)), float(real(0, 90))}},
                              colour());
                break;
            case 5:
                bmp.DiscAA(real(0, 100), real(0, 80), real(1, 30), colour());
                break;
            case 6:
                bmp.SetFontSize(uniform(6, 14));
                bmp.TextRotated(real(0, 100), real(0, 80), real(0, 360), QStringLiteral("N 30"), colour());
                break;
            case 7:
                bmp.Fill(colour());
                break;
            case 8:
                // Master alpha is one of 0, 85, 170 or 255.
                layer.SetMasterAlpha(uniform(0, 3) * 85);
                break;
            case 9:
                // The new size may be zero in either direction.
                bmp.SetSize(uniform(0, 100), uniform(0, 80));
                bmp.Clear(colour());
                break;
            case 10:
                // A needle over a cached face: the same copy, something new on top.
                bmp.CopyFrom(layers[0]->Bitmap());
                bmp.LineAA(0, 0, real(0, 100), real(0, 80), kRed);
                break;
            case 11:
                surface.Bitmap().FillRect(uniform(0, 200), uniform(0, 140), uniform(0, 240), uniform(0, 160),
                                          colour());
                break;
            case 12:
                // Layers are erased only while more than two remain, so at least two are always
                // left to pick from.
                if (uniform(0, 1) && layers.size() > 2)
                    layers.erase(layers.begin() + uniform(0, int(layers.size()) - 1));
                else
                    addLayer();
                break;
            default: {
                lines[static_cast<std::size_t>(uniform(0, 2))].setP2(QPointF(real(0, 240), real(0, 160)));
                Bitmap32& o = overlay.Bitmap();
                // Both branches give the same picture, once drawn directly and once through
                // DrawLines with the kept line list.
                if (uniform(0, 1)) {
                    o.Clear(0x00FFFFFF);
                    o.SetDashPattern(dash);
                    for (const QLineF& l : lines)
                        o.DashedLineAA(float(l.x1()), float(l.y1()), float(l.x2()), float(l.y2()));
                    o.LineAA(5, 150, 235, 5, 0xFF007F00);
                } else {
                    // The same through the kept lines, which redraw only where they changed.
                    std::vector<Bitmap32::TLine> set;
                    for (const QLineF& l : lines) {
                        Bitmap32::TLine line;
                        line.X1 = float(l.x1());
                        line.Y1 = float(l.y1());
                        line.X2 = float(l.x2());
                        line.Y2 = float(l.y2());
                        line.Dashed = true;
                        // Only the first line in the set is given the dash pattern; the later ones
                        // get null.
                        line.Pattern = set.empty() ? &dash : nullptr;
                        set.push_back(line);
                    }
                    Bitmap32::TLine solid;
                    solid.X1 = 5;
                    solid.Y1 = 150;
                    solid.X2 = 235;
                    solid.Y2 = 5;
                    solid.Color = 0xFF007F00;
                    set.push_back(solid);
                    // The background is the same transparent white the other branch clears to.
                    o.DrawLines(0x00FFFFFF, set);
                }
                break;
            }
            }
        }
        for (int b = 0; b < brackets; ++b)
            surface.EndUpdate();
        // Brackets are all closed before the pending repaint is painted.
        PaintPending(surface);
        const QImage full = surface.Render();
        // The surface's kept, incrementally updated picture must equal a full composition from
        // scratch; FirstDifference returns an empty string on a match.
        const QString kept = FirstDifference(surface.Composed(), full);
        QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("step %1, kept picture: %2").arg(step).arg(kept)));
        // The window's on-screen pixels must equal the full composition as well.
        const QString shown = FirstDifference(OnScreen(surface), full, true);
        QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("step %1, on screen: %2").arg(step).arg(shown)));
    }
}

void TestSurface::wholeSurfaceRepaintShowsEveryLayer_data() {
    QTest::addColumn<QRectF>("location");
    QTest::addColumn<bool>("resized");
    // The surface is 200 x 120, 8-pixel tiles: the layers lie in or below
    // the first tile row, as an aircraft anywhere on the map does.
    QTest::newRow("in the first tile row") << QRectF(20, 2, 20, 20) << false;
    QTest::newRow("below the first tile row") << QRectF(120, 60, 20, 20) << false;
    QTest::newRow("across the bottom edge") << QRectF(60, 105, 20, 20) << false;
    QTest::newRow("below the first tile row, after a resize") << QRectF(120, 60, 20, 20) << true;
}

void TestSurface::wholeSurfaceRepaintShowsEveryLayer() {
    // The first paint of a shown surface, and the one after a new size,
    // compose all of it at once: every layer has to be in it, not only
    // those reaching into the top row of tiles.
    QFETCH(QRectF, location);
    QFETCH(bool, resized);
    ImageSurface surface;
    surface.SetBitmapSize(200, 120);
    surface.Bitmap().Fill(kWhite);
    BitmapLayer overlay(&surface);
    overlay.Bitmap().SetSize(200, 120);
    overlay.SetDrawMode(BitmapLayer::DrawMode::Blend);
    // The blue line spans the whole width at y = 1.
    overlay.Bitmap().LineAA(0, 1, 200, 1, kBlue);
    BitmapLayer layer(&surface);
    layer.Bitmap().SetSize(20, 20);
    layer.Bitmap().DiscAA(10, 10, 8, kRed);
    layer.SetDrawMode(BitmapLayer::DrawMode::Blend);
    layer.SetLocation(location);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    PaintPending(surface);
    if (resized) {
        // The new size is followed by a fresh fill of the surface bitmap before the next paint.
        surface.SetBitmapSize(210, 130);
        surface.Bitmap().Fill(kWhite);
        PaintPending(surface);
    }
    const QImage full = surface.Render();
    // toRect rounds the location; adding (10, 10) lands on the disc's centre, which is opaque red.
    const QPoint centre = location.toRect().topLeft() + QPoint(10, 10);
    QCOMPARE(Unpremultiplied(full, centre.x(), centre.y()), kRed);
    const QString kept = FirstDifference(surface.Composed(), full);
    QVERIFY2(kept.isEmpty(), qPrintable(QStringLiteral("kept picture: %1").arg(kept)));
    const QString shown = FirstDifference(OnScreen(surface), full, true);
    QVERIFY2(shown.isEmpty(), qPrintable(QStringLiteral("on screen: %1").arg(shown)));
    // grab repaints the whole widget, so this is a third view that must agree with the full
    // composition.
    const QString grabbed = FirstDifference(surface.grab().toImage(), full, true);
    QVERIFY2(grabbed.isEmpty(), qPrintable(QStringLiteral("grabbed: %1").arg(grabbed)));
}

void TestSurface::movingASmallLayerRepaintsOnlyItsPlaces() {
    // The widget is asked to repaint where the layer was and where it is,
    // not the whole surface.
    class TRecorder : public QObject {
    public:
        // The union of every region painted while the filter is installed.
        QRegion Painted;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) Painted += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the paint event reach the surface as usual.
            return false;
        }
    } recorder;
    ImageSurface surface;
    surface.SetBitmapSize(400, 300);
    surface.Bitmap().Fill(kWhite);
    BitmapLayer layer(&surface);
    layer.Bitmap().SetSize(20, 20);
    layer.Bitmap().DiscAA(10, 10, 8, kRed);
    layer.SetDrawMode(BitmapLayer::DrawMode::Blend);
    layer.SetLocation(QRectF(100, 100, 20, 20));
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));
    PaintPending(surface);
    // Installed after the first full paint, so only the repaints caused by the move are recorded.
    surface.installEventFilter(&recorder);
    // The layer moves by (3, 1): it was at 100..120 x 100..120 and is now at 103..123 x 101..121.
    layer.SetLocation(QRectF(103, 101, 20, 20));
    PaintPending(surface);
    const QRect painted = recorder.Painted.boundingRect();
    // The painted area must stay inside a small margin around both places, not cover the 400 x 300
    // surface.
    QVERIFY2(QRect(96, 96, 32, 32).contains(painted), qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                                                                     .arg(painted.x())
                                                                     .arg(painted.y())
                                                                     .arg(painted.width())
                                                                     .arg(painted.height())));
    // The union of the old and new places spans (100, 100) to (123, 121), which is 23 x 21.
    QVERIFY(painted.contains(QRect(100, 100, 23, 21)));
}

// Supplies main, creating the application object the widget tests need before running the slots.
QTEST_MAIN(TestSurface)
#include "tst_surface.moc"
