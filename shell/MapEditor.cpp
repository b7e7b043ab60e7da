#include "shell/MapEditor.h"

#include "platform/Colors.h"
#include "platform/ImageSurface.h"
#include "platform/UpdateBracket.h"
#include "shell/ActivePlaneView.h"
#include "shell/InstrumentPanel.h"
#include "shell/MainFormLayout.h"
#include "shell/ModalRunner.h"
#include "shell/OffMapIndicator.h"
#include "shell/Options.h"
#include "shell/ZufPosForm.h"
#include "world/FlugwegLayer.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/RadialLayer.h"
#include "world/Welt.h"

#include <QComboBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <chrono>

namespace {
// An NDB keeps more than this many pixels from the right and bottom edges.
constexpr int NdbMargin = 50;
constexpr Qt::CursorShape DragCursor = Qt::DragMoveCursor;
} // namespace

TMapEditor::TMapEditor(TWelt& welt, TActivePlaneView& view, const TOptionen& options, const TTheme& theme,
                       QWidget* window)
    : QObject(window), FWelt(welt), FView(view), FOptions(options), FTheme(theme), FWindow(window) {
    FRandom.seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
    ImageSurface* map = FWelt.ImgNav();
    connect(map, &ImageSurface::MouseDown, this,
            [this](QMouseEvent*, const QPointF&, BitmapLayer* layer) { ImgNavMouseDown(layer); });
    connect(
        map, &ImageSurface::MouseMove, this,
        [this](QMouseEvent*, const QPointF& point, BitmapLayer* layer) { ImgNavMouseMove(point, layer); });
    connect(map, &ImageSurface::MouseUp, this,
            [this](QMouseEvent*, const QPointF&, BitmapLayer* layer) { ImgNavMouseUp(layer); });
}

TMapEditor::~TMapEditor() = default;

void TMapEditor::Build(QWidget* column) {
    const auto button = [this](QWidget* parent, const char* name, const QString& caption,
                               const QRect& geometry, void (TMapEditor::*click)()) {
        QPushButton* made = MakePushButton(parent, name, caption, geometry);
        connect(made, &QPushButton::clicked, this, click);
        return made;
    };
    auto* add = new QGroupBox(QStringLiteral("Hinzufügen"), column);
    add->setObjectName(QStringLiteral("gbHinzufuegen"));
    add->setGeometry(3, 24, 161, 58);
    btnVORadd =
        button(add, "btnVORadd", QStringLiteral("VOR"), QRect(6, 24, 42, 25), &TMapEditor::btnVORaddClick);
    btnNDBAdd =
        button(add, "btnNDBAdd", QStringLiteral("NDB"), QRect(52, 24, 42, 25), &TMapEditor::btnNDBAddClick);
    btnAddFlugzeug = button(add, "btnAddFlugzeug", QStringLiteral("Flugzeug"), QRect(98, 24, 57, 25),
                            &TMapEditor::btnAddFlugzeugClick);

    auto* random = new QGroupBox(QStringLiteral("Zufallsposition"), column);
    random->setObjectName(QStringLiteral("gbZufallsposition"));
    random->setGeometry(3, 88, 161, 58);
    btnRdmPosVOR = button(random, "btnRdmPosVOR", QStringLiteral("VOR"), QRect(6, 24, 42, 25),
                          &TMapEditor::btnRdmPosVORClick);
    btnRdmPosNDB = button(random, "btnRdmPosNDB", QStringLiteral("NDB"), QRect(52, 24, 42, 25),
                          &TMapEditor::btnRdmPosNDBClick);
    btnRdmPos = button(random, "btnRdmPos", QStringLiteral("Flugzeug"), QRect(98, 24, 57, 25),
                       &TMapEditor::btnRdmPosClick);
    // Nothing to move until the first station of the type exists.
    btnRdmPosVOR->setEnabled(false);
    btnRdmPosNDB->setEnabled(false);
}

void TMapEditor::BuildVisibleButton(QWidget* column) {
    btnVisible =
        MakePushButton(column, "btnVisible", QStringLiteral("Flugzeug unsichtbar"), QRect(12, 256, 145, 25));
    connect(btnVisible, &QPushButton::clicked, this, &TMapEditor::btnVisibleClick);
}

// ---------------------------------------------------------------------------
// Adding

void TMapEditor::AddStation(const QString& typ) {
    const bool ndb = typ == QLatin1String("NDB");
    const int width = FWelt.ImgNav()->Bitmap().Width(), height = FWelt.ImgNav()->Bitmap().Height();
    // A map too small for the margin puts the NDB at 0 on that axis.
    const TSinglePoint position = ndb ? TSinglePoint{static_cast<float>(RandomBelow(width - NdbMargin)),
                                                     static_cast<float>(RandomBelow(height - NdbMargin))}
                                      : RandomMapPosition();
    FWelt.AddStation(typ, position);
    (ndb ? btnRdmPosNDB : btnRdmPosVOR)->setEnabled(true);
    emit StationAdded();
}

void TMapEditor::btnVORaddClick() {
    AddStation(QStringLiteral("VOR"));
}

void TMapEditor::btnNDBAddClick() {
    AddStation(QStringLiteral("NDB"));
}

void TMapEditor::btnAddFlugzeugClick() {
    const int count = static_cast<int>(FWelt.Flugzeuge().size());
    if (count >= MaxAircraft) return;
    FWelt.AddFlugzeug(RandomMapPosition());
    // Aircraft number 100 could never be chosen in the two-digit selector.
    btnAddFlugzeug->setEnabled(count + 1 < MaxAircraft);
    emit PlaneAdded();
}

// ---------------------------------------------------------------------------
// Random places

int TMapEditor::RandomBelow(int n) {
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(FRandom);
}

TSinglePoint TMapEditor::RandomMapPosition() {
    const int x = RandomBelow(FWelt.ImgNav()->Bitmap().Width());
    const int y = RandomBelow(FWelt.ImgNav()->Bitmap().Height());
    return TSinglePoint{static_cast<float>(x), static_cast<float>(y)};
}

void TMapEditor::btnRdmPosClick() {
    const auto plane = FWelt.ActivePlane();
    if (!plane) return;
    // A jump, not a flight: the track takes up again at the new place.
    if (FView.Flugweg()) FView.Flugweg()->Jump();
    plane->SetPosition(RandomMapPosition());
}

void TMapEditor::MoveChosenStation(const QString& typ) {
    TfrmZufPos dialog(FWindow);
    dialog.SetFileTheme(FTheme.ThemeFile);
    dialog.SetUIStyle(FTheme.UIStyle);
    dialog.setWindowTitle(QStringLiteral("Zufallsposition ") + typ);
    FillStationList(dialog.cb1, FWelt, typ == QLatin1String("VOR") ? icVOR : icRMI);
    if (RunModal(dialog) != QDialog::Accepted || dialog.cb1->currentIndex() < 0) return;
    // Both types may go anywhere on the map here.
    if (const auto chosen = FWelt.StationNamed(dialog.cb1->currentText()))
        chosen->SetPosition(RandomMapPosition());
}

void TMapEditor::btnRdmPosVORClick() {
    MoveChosenStation(QStringLiteral("VOR"));
}

void TMapEditor::btnRdmPosNDBClick() {
    MoveChosenStation(QStringLiteral("NDB"));
}

void TMapEditor::SceneReplacing() {
    FLayerMouseDown = false;
}

void TMapEditor::SceneReplaced() {
    const auto hasType = [this](const char* typ) {
        return std::any_of(FWelt.Stationen().begin(), FWelt.Stationen().end(), [typ](const auto& station) {
            return station && station->GetTyp() == QLatin1String(typ);
        });
    };
    btnRdmPosVOR->setEnabled(hasType("VOR"));
    btnRdmPosNDB->setEnabled(hasType("NDB"));
}

// ---------------------------------------------------------------------------
// Visibility

void TMapEditor::btnVisibleClick() {
    const auto plane = FWelt.ActivePlane();
    if (!plane) return;
    plane->SetVisible(!plane->GetVisible());
    ShowVisibility();
    DrawRadials();
}

void TMapEditor::ShowVisibility() {
    const auto plane = FWelt.ActivePlane();
    if (!plane) return;
    // The caption names what the next click does.
    btnVisible->setText(plane->GetVisible() ? QStringLiteral("Flugzeug unsichtbar")
                                            : QStringLiteral("Flugzeug sichtbar"));
}

// ---------------------------------------------------------------------------
// Dragging. The map keeps delivering events to the pressed layer until the
// button is released, even outside it; the object jumps to the mouse point
// at the first move, wherever its rectangle was grabbed. A layer's tag tells
// its owner: aircraft index + 1, station -(index + 1), the lines 0.

void TMapEditor::ImgNavMouseDown(BitmapLayer* layer) {
    if (!layer || layer->Tag() == 0) return;
    FLayerMouseDown = true;
    layer->SetCursor(DragCursor);
}

void TMapEditor::ImgNavMouseMove(const QPointF& point, BitmapLayer* layer) {
    if (!FLayerMouseDown || !layer) return;
    const int tag = layer->Tag();
    const TSinglePoint p{static_cast<float>(point.x()), static_cast<float>(point.y())};
    const auto& flugzeuge = FWelt.Flugzeuge();
    const auto& stationen = FWelt.Stationen();
    if (tag > 0 && tag <= static_cast<int>(flugzeuge.size())) {
        if (const auto& plane = flugzeuge[static_cast<std::size_t>(tag - 1)]) plane->SetPosition(p);
    } else if (tag < 0 && -tag <= static_cast<int>(stationen.size())) {
        if (const auto& station = stationen[static_cast<std::size_t>(-tag - 1)]) station->SetPosition(p);
    }
}

void TMapEditor::ImgNavMouseUp(BitmapLayer* layer) {
    if (layer && FLayerMouseDown && layer->Tag() != 0 && layer->Cursor() == DragCursor)
        layer->SetCursor(Qt::PointingHandCursor);
    FLayerMouseDown = false;
}

// ---------------------------------------------------------------------------
// The lines and the map's size

void TMapEditor::CreateRadialLayer(int width, int height) {
    FRadialLayer = std::make_unique<BitmapLayer>(FWelt.ImgNav());
    FRadialLayer->SetTag(0);
    FRadialLayer->Bitmap().SetSize(width, height);
    FRadialLayer->Bitmap().Clear(0x00FFFFFF);
    FRadialLayer->SetDrawMode(BitmapLayer::DrawMode::Blend);
    FRadialLayer->SetMasterAlpha(255);
    FRadialLayer->SetVisible(true);
    FRadialLayer->SetLocation(QRectF(0, 0, width, height));
    FRadialLayer->SetMouseEvents(false);
}

void TMapEditor::ReleaseRadialLayer() {
    FRadialLayer.reset();
}

void TMapEditor::DrawRadials() {
    // The lines come on top of the map's layers; the arrow to an aircraft off
    // the map stays above them. The lines are also redrawn when the map took
    // a new size or the aircraft was hidden or shown, which moves the arrow.
    const auto keepArrow = qScopeGuard([this] {
        if (FView.OffMapIndicator()) FView.OffMapIndicator()->Refresh();
    });
    if (!FRadialLayer) return;
    // The bearing lines follow the aircraft chosen in the selector, shown or not.
    const auto& flugzeuge = FWelt.Flugzeuge();
    const int shown = FChosenPlane ? FChosenPlane() : FWelt.SelectedPlane();
    const bool chosenVisible = shown >= 0 && shown < static_cast<int>(flugzeuge.size()) &&
                               flugzeuge[static_cast<std::size_t>(shown)] &&
                               flugzeuge[static_cast<std::size_t>(shown)]->GetVisible();
    DrawRadialLines(*FRadialLayer, FWelt.ActivePlane().get(), FWelt.Stationen(), FOptions.ShowRadials(),
                    FOptions.ShowRB() && chosenVisible);
}

void TMapEditor::ImgNavCanResize(int newWidth, int newHeight) {
    // Start-up sizes the map itself once it has made the radial layer; a
    // resize before then touches nothing.
    if (!FRadialLayer) return;
    ImageSurface* map = FWelt.ImgNav();
    newWidth = std::max(1, newWidth);
    newHeight = std::max(1, newHeight);
    if (map->Bitmap().Width() == newWidth && map->Bitmap().Height() == newHeight) {
        map->setGeometry(0, 0, newWidth, newHeight);
        return;
    }
    TUpdateBracket bracket(map);
    map->SetBitmapSize(newWidth, newHeight);
    map->setGeometry(0, 0, newWidth, newHeight);
    map->Bitmap().Fill(clWhite);
    FRadialLayer->Bitmap().SetSize(newWidth, newHeight);
    FRadialLayer->Bitmap().Clear(0x00FFFFFF);
    FRadialLayer->SetLocation(QRectF(0, 0, newWidth, newHeight));
    DrawRadials();
    if (FView.Flugweg()) FView.Flugweg()->Resize(newWidth, newHeight);
}
