// Adding, placing, dragging and hiding on the map, through the real controls
// of a main window.
#include "platform/ImageSurface.h"
#include "shell/MapEditor.h"
#include "shell/ZufPosForm.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/pixelprobe.h"
#include "tests/support/sceneactions.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include <QAction>

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

// Qt Test cases that drive a main form built by NewMainForm through its buttons, combo boxes, menu
// actions and mouse events on the map surface ImgNav. They then check the form's Stationen and
// Flugzeuge lists, the selected plane index, the widget states and the pixels of the MapEditor's
// RadialLayer. Each case builds its own form under a TModalRecorder, whose Answer callback plays
// the user in any modal dialog and which records the dialog classes it saw. The file-local helpers
// split a drag into press, held moves and release, so a case can check state between the steps.
// TSinglePoint is registered with Qt's metatype system so it can be carried in a QVariant.
Q_DECLARE_METATYPE(TSinglePoint)

namespace {

void Press(ImageSurface* map, QPoint at) {
    QTest::mousePress(map, Qt::LeftButton, Qt::NoModifier, at);
}
// The event reports no button changing but the left button held, which is what a move during a
// drag carries. sendEvent delivers it synchronously, so the map's handler has run before this
// returns.
void MoveHeld(ImageSurface* map, QPoint to) {
    QMouseEvent event(QEvent::MouseMove, QPointF(to), map->mapToGlobal(QPointF(to)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(map, &event);
}
void Release(ImageSurface* map, QPoint at) {
    QTest::mouseRelease(map, Qt::LeftButton, Qt::NoModifier, at);
}

// Anti-aliased: any strong enough pixel of pure blue.
bool StrongBlue(TColor32 p) {
    // The top byte must be above 0x60 and the two bytes above the lowest must be zero, so only the
    // lowest channel may carry colour: 0xFF0000FF counts, while 0x800080FF does not because its
    // middle byte is set.
    return (p >> 24) > 0x60 && (p & 0xFFFF00) == 0;
}

} // namespace

// Each slot is one scenario on a fresh form. The slots named *_data feed rows to the slot of the
// same name without that suffix.
class TestMapEditor : public QObject {
    Q_OBJECT
private slots:
    void stationsAreNumberedPerType();
    void ndbKeepsFromTheEdges();
    void ndbOnATinyMapStandsAtZero();
    void addingAnAircraftMakesItActive();
    void aircraftLimitIsTheSelectorsTwoDigits();
    void dragging_data();
    void dragging();
    void randomPositionDialog_data();
    void randomPositionDialog();
    void randomPositionDialogKeys();
    void randomPositionOfTheAircraft();
    void hidingTheAircraft();
    void resizeKeepsCoordinates();
    void optionsSwitchTheLines();
};

// The random-position buttons follow the station types present: the NDB button is enabled by the
// first NDB, and the VOR button is enabled only once a VOR exists. Names count separately for each
// type, while tags and layer order follow the overall order of Stationen.
void TestMapEditor::stationsAreNumberedPerType() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    QVERIFY(!Named<QPushButton>(*form, "btnRdmPosVOR")->isEnabled());
    QVERIFY(!Named<QPushButton>(*form, "btnRdmPosNDB")->isEnabled());
    ClickButton(*form, "btnNDBAdd");
    QVERIFY(Named<QPushButton>(*form, "btnRdmPosNDB")->isEnabled());
    QVERIFY(!Named<QPushButton>(*form, "btnRdmPosVOR")->isEnabled());
    for (const char* button : {"btnVORadd", "btnVORadd", "btnNDBAdd", "btnVORadd"})
        ClickButton(*form, button);
    QVERIFY(Named<QPushButton>(*form, "btnRdmPosVOR")->isEnabled());
    QStringList names;
    for (std::size_t i = 0; i < form->Stationen.size(); ++i) {
        names << form->Stationen[i]->GetName();
        const auto* layer = std::dynamic_pointer_cast<TStation>(form->Stationen[i])->Layer();
        // Station i carries tag -(i+1), so the first station has -1 and the fifth has -5. This
        // keeps them apart from aircraft tags, which are positive (see
        // addingAnAircraftMakesItActive).
        QCOMPARE(layer->Tag(), -int(i + 1));
        QCOMPARE(layer->Cursor(), Qt::PointingHandCursor);
    }
    QCOMPARE(names, QStringList({"NDB 1", "VOR 1", "VOR 2", "NDB 2", "VOR 3"}));
    // Stations lie below the aircraft, the older on top of the newer.
    const auto& layers = form->ImgNav->Layers();
    const auto at = [&](std::size_t i) {
        return form->ImgNav->LayerIndex(std::dynamic_pointer_cast<TStation>(form->Stationen[i])->Layer());
    };
    // A larger LayerIndex is drawn above a smaller one. So station 0 sits above station 1, and the
    // aircraft sits above every station.
    QVERIFY(at(0) > at(1));
    QVERIFY(at(3) > at(4));
    QVERIFY(form->ImgNav->LayerIndex(std::dynamic_pointer_cast<TFlugzeug>(form->Flugzeuge[0])->Layer()) >
            at(0));
    // The radial layer is the topmost layer but takes no mouse events, so presses fall through to
    // the stations and aircraft beneath it.
    QCOMPARE(layers.back(), form->MapEditor()->RadialLayer());
    QVERIFY(!form->MapEditor()->RadialLayer()->MouseEvents());
}

// Random NDB placement keeps each position within [0, w-51] by [0, h-51]. The 200 tries probe that
// range, and the name counter keeps going up to 200.
void TestMapEditor::ndbKeepsFromTheEdges() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    const int w = form->ImgNav->Bitmap().Width(), h = form->ImgNav->Bitmap().Height();
    for (int i = 0; i < 200; ++i)
        ClickButton(*form, "btnNDBAdd");
    for (const auto& ndb : form->Stationen) {
        const TSinglePoint p = ndb->GetPosition();
        QVERIFY(p.X >= 0 && p.X <= w - 51 && p.Y >= 0 && p.Y <= h - 51);
    }
    QCOMPARE(form->Stationen.back()->GetName(), QStringLiteral("NDB 200"));
}

// With a 40-pixel-wide map, the upper bound 40-51 = -11 is below zero, so X must come out as
// exactly 0. Resizing pnlMap resizes both the map bitmap and the radial bitmap.
void TestMapEditor::ndbOnATinyMapStandsAtZero() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    form->pnlMap->resize(40, 300);
    QCOMPARE(form->ImgNav->Bitmap().Width(), 40);
    QCOMPARE(form->MapEditor()->RadialLayer()->Bitmap().Width(), 40);
    ClickButton(*form, "btnNDBAdd");
    QCOMPARE(form->Stationen[0]->GetPosition().X, 0.0f);
    QVERIFY(form->Stationen[0]->GetPosition().Y <= 300 - 51);
}

// Adding an aircraft stops a running animation and selects the new plane. FSelectedPlane is
// zero-based while the spin box is one-based, so index 1 shows as 2. The new plane has its own
// instrument object rather than sharing the first plane's.
void TestMapEditor::addingAnAircraftMakesItActive() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "btnAnimStart");
    QVERIFY(Named<QTimer>(*form, "tmrAnimation")->isActive());
    ClickButton(*form, "btnAddFlugzeug");
    QCOMPARE(form->Flugzeuge.size(), std::size_t(2));
    QCOMPARE(form->FSelectedPlane, 1);
    QCOMPARE(Named<QSpinBox>(*form, "seFlugzeug")->maximum(), 2);
    QCOMPARE(Named<QSpinBox>(*form, "seFlugzeug")->value(), 2);
    QVERIFY(!Named<QSpinBox>(*form, "seFlugzeug")->isReadOnly());
    QVERIFY(!Named<QTimer>(*form, "tmrAnimation")->isActive());
    QVERIFY(form->Flugzeuge[1]->GetSelected());
    QVERIFY(!form->Flugzeuge[0]->GetSelected());
    QCOMPARE(form->Flugzeuge[1]->GetInstrument(0)->GetTyp(), icKursKreisel);
    QCOMPARE(std::dynamic_pointer_cast<TFlugzeug>(form->Flugzeuge[1])->Layer()->Tag(), 2);
    QVERIFY(form->Flugzeuge[0]->GetInstrument(0) != form->Flugzeuge[1]->GetInstrument(0));
}

// btnAddFlugzeugClick is called directly, not through the button. The last call therefore reaches
// the method while the button is disabled, and the count staying at 99 shows the method itself
// keeps the limit. Starting from one plane, 97 calls give 98 planes, and the 98th call makes the
// 99th plane at index 98 and disables the button.
void TestMapEditor::aircraftLimitIsTheSelectorsTwoDigits() {
    TModalRecorder recorder;
    const auto form = NewMainForm(false);
    for (int i = 0; i < 97; ++i)
        form->MapEditor()->btnAddFlugzeugClick();
    QCOMPARE(form->Flugzeuge.size(), std::size_t(98));
    QVERIFY(Named<QPushButton>(*form, "btnAddFlugzeug")->isEnabled());
    form->MapEditor()->btnAddFlugzeugClick();
    QCOMPARE(Named<QSpinBox>(*form, "seFlugzeug")->value(), 99);
    QCOMPARE(form->FSelectedPlane, 98);
    QVERIFY(!Named<QPushButton>(*form, "btnAddFlugzeug")->isEnabled());
    form->MapEditor()->btnAddFlugzeugClick();
    QCOMPARE(form->Flugzeuge.size(), std::size_t(99));
}

// A scene names the objects that are placed just around the grab point. "moved" names the single
// object that should end at the release point, or "nothing".
void TestMapEditor::dragging_data() {
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("moved"); // which object ends at the release point: "plane 1", "station 0", ...
    QTest::newRow("an aircraft") << "plane"
                                 << "plane 0";
    QTest::newRow("a station") << "station"
                               << "station 0";
    QTest::newRow("an aircraft over a station") << "plane over station"
                                                << "plane 0";
    QTest::newRow("two stations: the older") << "two stations"
                                             << "station 0";
    QTest::newRow("an aircraft that is not active") << "inactive plane"
                                                    << "plane 0";
    QTest::newRow("empty map") << "empty"
                               << "nothing";
}

// Objects sit a few pixels from the grab point, at grab+(5,5) for the plane, grab+(-3,4) for the
// first station and grab+(4,-2) for the second. The press therefore hits them, and stacking
// decides which one wins. Every other object must keep its position exactly.
void TestMapEditor::dragging() {
    QFETCH(QString, scene);
    QFETCH(QString, moved);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    const TSinglePoint grab{200, 150};
    const QPoint to(320, 210);
    const auto plane = form->Flugzeuge[0];
    if (scene.contains(QLatin1String("plane")))
        plane->SetPosition(TSinglePoint{grab.X + 5, grab.Y + 5});
    else
        plane->SetPosition(TSinglePoint{50, 50});
    if (scene.contains(QLatin1String("station"))) {
        ClickButton(*form, "btnVORadd");
        form->Stationen[0]->SetPosition(TSinglePoint{grab.X - 3, grab.Y + 4});
    }
    if (scene == QLatin1String("two stations")) {
        ClickButton(*form, "btnNDBAdd");
        form->Stationen[1]->SetPosition(TSinglePoint{grab.X + 4, grab.Y - 2});
    }
    if (scene == QLatin1String("inactive plane")) {
        ClickButton(*form, "btnAddFlugzeug");
        form->Flugzeuge[1]->SetPosition(TSinglePoint{40, 300});
    }
    const int active = form->FSelectedPlane;
    // Planes first and then stations go into one vector. The index k carries on across both loops
    // below so that each object meets its own earlier position.
    std::vector<TSinglePoint> before;
    for (const auto& p : form->Flugzeuge)
        before.push_back(p->GetPosition());
    for (const auto& s : form->Stationen)
        before.push_back(s->GetPosition());

    const QPoint at(int(grab.X), int(grab.Y));
    Press(form->ImgNav, at);
    // LayerMouseDown is true only when the press hit an object. The drag-move cursor is expected
    // only in that case.
    QCOMPARE(form->MapEditor()->LayerMouseDown(), moved != QLatin1String("nothing"));
    if (form->MapEditor()->LayerMouseDown()) QCOMPARE(form->ImgNav->cursor().shape(), Qt::DragMoveCursor);
    // An intermediate move comes before the final one, so the result must not depend on a single
    // jump.
    MoveHeld(form->ImgNav, QPoint(260, 180));
    MoveHeld(form->ImgNav, to);
    Release(form->ImgNav, to);
    QVERIFY(!form->MapEditor()->LayerMouseDown());
    QCOMPARE(form->FSelectedPlane, active);

    std::size_t k = 0;
    const TSinglePoint target{float(to.x()), float(to.y())};
    for (std::size_t i = 0; i < form->Flugzeuge.size(); ++i, ++k) {
        const bool isMoved = moved == QStringLiteral("plane %1").arg(i);
        QCOMPARE(form->Flugzeuge[i]->GetPosition(), isMoved ? target : before[k]);
    }
    for (std::size_t i = 0; i < form->Stationen.size(); ++i, ++k) {
        const bool isMoved = moved == QStringLiteral("station %1").arg(i);
        QCOMPARE(form->Stationen[i]->GetPosition(), isMoved ? target : before[k]);
    }
    // Released over the object: the pointing hand again; on empty map the arrow.
    QCOMPARE(form->ImgNav->cursor().shape(),
             moved == QLatin1String("nothing") ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

// Only OK with an entry picked moves a station. Both OK with no entry picked and Cancel must leave
// it in place.
void TestMapEditor::randomPositionDialog_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("moves");
    QTest::newRow("OK with a choice") << int(QDialog::Accepted) << "VOR 2" << true;
    QTest::newRow("OK without a choice") << int(QDialog::Accepted) << "" << false;
    QTest::newRow("Cancel") << int(QDialog::Rejected) << "VOR 2" << false;
}

void TestMapEditor::randomPositionDialog() {
    QFETCH(int, answer);
    QFETCH(QString, choice);
    QFETCH(bool, moves);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    for (const char* button : {"btnVORadd", "btnNDBAdd", "btnVORadd"})
        ClickButton(*form, button);
    // Far outside the map, where no random place can be.
    for (const auto& station : form->Stationen)
        station->SetPosition(TSinglePoint{-500, -500});
    QStringList entries;
    QString title;
    QSize size;
    recorder.Answer = [&](QDialog& dialog) {
        auto& zufPos = dynamic_cast<TfrmZufPos&>(dialog);
        title = dialog.windowTitle();
        size = dialog.size();
        entries = Entries(zufPos.cb1);
        // The callback picks the requested entry before returning the answer, as a user would
        // before pressing a button.
        zufPos.cb1->setCurrentIndex(zufPos.cb1->findText(choice));
        return answer;
    };
    ClickButton(*form, "btnRdmPosVOR");
    QCOMPARE(recorder.DialogClasses.last(), QStringLiteral("TfrmZufPos"));
    QCOMPARE(title, QStringLiteral("Zufallsposition VOR"));
    QCOMPARE(size, QSize(264, 187));
    // The VOR dialog lists only the VORs, in creation order. So "VOR 2" is Stationen[2], and the
    // other two stations must stay at (-500, -500).
    QCOMPARE(entries, QStringList({"VOR 1", "VOR 2"}));
    const TSinglePoint moved = form->Stationen[2]->GetPosition();
    QCOMPARE(moved.X >= 0 && moved.Y >= 0, moves);
    QCOMPARE(form->Stationen[0]->GetPosition(), (TSinglePoint{-500, -500}));
    QCOMPARE(form->Stationen[1]->GetPosition(), (TSinglePoint{-500, -500}));

    // The NDB dialog lists the NDBs.
    recorder.Answer = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        entries = Entries(dynamic_cast<TfrmZufPos&>(dialog).cb1);
        return int(QDialog::Rejected);
    };
    ClickButton(*form, "btnRdmPosNDB");
    QCOMPARE(title, QStringLiteral("Zufallsposition NDB"));
    QCOMPARE(entries, QStringList{"NDB 1"});
}

// The keys go to a dialog built on its own, not opened from the form. The child name, button
// captions and geometry are checked before the keys are tried.
void TestMapEditor::randomPositionDialogKeys() {
    for (const auto& [key, result] : {std::pair{Qt::Key_Escape, int(QDialog::Rejected)},
                                      std::pair{Qt::Key_Return, int(QDialog::Accepted)}}) {
        TfrmZufPos dialog;
        dialog.cb1->addItem(QStringLiteral("VOR 1"));
        QCOMPARE(dialog.findChild<QWidget*>(QStringLiteral("cb1")), dialog.cb1);
        QCOMPARE(dialog.BitBtn1->text(), QStringLiteral("OK"));
        QCOMPARE(dialog.BitBtn2->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.cb1->geometry().topLeft(), QPoint(16, 80));
        QCOMPARE(dialog.BitBtn2->geometry(), QRect(16, 112, 97, 25));
        QCOMPARE(dialog.BitBtn1->geometry(), QRect(128, 112, 75, 25));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Setting the result to -1 first tells a key that did nothing apart from either real
        // outcome.
        dialog.setResult(-1);
        QTest::keyClick(&dialog, key);
        QCOMPARE(dialog.result(), result);
    }
}

// From a point off the map, the random placement must land inside the bitmap. This case does not
// assert the 51-pixel margin.
void TestMapEditor::randomPositionOfTheAircraft() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    form->Flugzeuge[0]->SetPosition(TSinglePoint{-300, -300});
    ClickButton(*form, "btnRdmPos");
    const TSinglePoint p = form->Flugzeuge[0]->GetPosition();
    QVERIFY(p.X >= 0 && p.X < form->ImgNav->Bitmap().Width());
    QVERIFY(p.Y >= 0 && p.Y < form->ImgNav->Bitmap().Height());
}

// With RBI 2 tuned to NDB 1, the radial layer shows more than 100 strong blue pixels. Hiding the
// aircraft clears all of them, and the button caption switches between its two texts.
void TestMapEditor::hidingTheAircraft() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "btnNDBAdd");
    form->Stationen[0]->SetPosition(TSinglePoint{100, 100});
    form->Flugzeuge[0]->SetPosition(TSinglePoint{300, 100});
    ClickButton(*form, "sbRBI2");
    QVERIFY(Pick(*form, "cbFreq2", "NDB 1"));
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue) > 100);
    QCOMPARE(Named<QPushButton>(*form, "btnVisible")->text(), QStringLiteral("Flugzeug unsichtbar"));
    ClickButton(*form, "btnVisible");
    QVERIFY(!form->Flugzeuge[0]->GetVisible());
    QCOMPARE(Named<QPushButton>(*form, "btnVisible")->text(), QStringLiteral("Flugzeug sichtbar"));
    QCOMPARE(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue), 0);
    // Hidden, it still drags and drives its instruments.
    Press(form->ImgNav, QPoint(300, 100));
    MoveHeld(form->ImgNav, QPoint(300, 200));
    Release(form->ImgNav, QPoint(300, 200));
    // The hidden aircraft is still hit at its own position and follows the drag.
    QCOMPARE(form->Flugzeuge[0]->GetPosition(), (TSinglePoint{300, 200}));
    ClickButton(*form, "btnVisible");
    QCOMPARE(Named<QPushButton>(*form, "btnVisible")->text(), QStringLiteral("Flugzeug unsichtbar"));
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue) > 100);
    // The caption follows the aircraft that becomes active.
    ClickButton(*form, "btnVisible");
    ClickButton(*form, "btnAddFlugzeug");
    QCOMPARE(Named<QPushButton>(*form, "btnVisible")->text(), QStringLiteral("Flugzeug unsichtbar"));
    Named<QSpinBox>(*form, "seFlugzeug")->setValue(1);
    QCOMPARE(Named<QPushButton>(*form, "btnVisible")->text(), QStringLiteral("Flugzeug sichtbar"));
}

// The objects lie outside the shrunken 300x200 map. Growing the map again shows they were neither
// clamped nor scaled. The radial layer's location follows the bitmap size.
void TestMapEditor::resizeKeepsCoordinates() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "btnVORadd");
    form->Stationen[0]->SetPosition(TSinglePoint{700, 300});
    form->Flugzeuge[0]->SetPosition(TSinglePoint{650, 350});
    form->pnlMap->resize(300, 200);
    QCOMPARE(form->ImgNav->Bitmap().Width(), 300);
    QCOMPARE(form->MapEditor()->RadialLayer()->Bitmap().Height(), 200);
    QCOMPARE(form->MapEditor()->RadialLayer()->Location(), QRectF(0, 0, 300, 200));
    form->pnlMap->resize(900, 400);
    QCOMPARE(form->Stationen[0]->GetPosition(), (TSinglePoint{700, 300}));
    QCOMPARE(form->Flugzeuge[0]->GetPosition(), (TSinglePoint{650, 350}));
    QCOMPARE(form->MapEditor()->RadialLayer()->Bitmap().Width(), 900);
}

void TestMapEditor::optionsSwitchTheLines() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "btnNDBAdd");
    ClickButton(*form, "btnVORadd");
    form->Stationen[0]->SetPosition(TSinglePoint{100, 100});
    form->Stationen[1]->SetPosition(TSinglePoint{500, 150});
    form->Flugzeuge[0]->SetPosition(TSinglePoint{300, 60});
    ClickButton(*form, "sbRBI2");
    QVERIFY(Pick(*form, "cbFreq2", "NDB 1"));
    ClickButton(*form, "sbVOR3");
    QVERIFY(Pick(*form, "cbFreq3", "VOR 1"));
    // With the VOR at (500,150), the pixel at (500,100) lies 50 pixels north of it. It counts as
    // green when the top byte is above 0x60 and the second-lowest byte is nonzero.
    const auto green = [&] {
        // The solid radial north of the station (FROM, course 360).
        const TColor32 p = form->MapEditor()->RadialLayer()->Bitmap().Pixel(500, 100);
        return (p >> 24) > 0x60 && (p & 0xFF00) != 0;
    };
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue) > 100);
    QVERIFY(green());
    // Each option hides only its own kind of line. Turning off RB removes the blue but keeps the
    // green, and turning both options back on restores both.
    Named<QAction>(*form, "mm2OptShowRB")->trigger();
    QCOMPARE(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue), 0);
    QVERIFY(green());
    Named<QAction>(*form, "mm2OptShowRadials")->trigger();
    QVERIFY(!green());
    Named<QAction>(*form, "mm2OptShowRB")->trigger();
    Named<QAction>(*form, "mm2OptShowRadials")->trigger();
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), StrongBlue) > 100);
    QVERIFY(green());
}

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestMapEditor)
#include "tst_mapeditor.moc"
