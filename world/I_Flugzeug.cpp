/*
 * Runs an aircraft on the map: its symbol drawn into a layer of its own, its heading with optional
 * turns, its position moved in double precision, and three instrument slots filled through a
 * factory. Create must be used, because AddInstrument calls shared_from_this, which needs the
 * object already owned by a shared_ptr. SetValue is the way in from IValueSetting: while
 * Kurvenflug is set it only selects a heading, which FlugSchritt later reaches step by step
 * through Kurvenschritt. Position changes move the layer, and they notify observers only while the
 * aircraft is selected.
 */
#include "world/I_Flugzeug.h"

#include "platform/Colors.h"
#include "platform/UpdateBracket.h"
#include "world/Flugphysik.h"
#include "world/InstrumentUtilsClass.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {
// Cross-shaped aeroplane seen from above, nose at y = -20; the polygon closes on itself.
constexpr std::array<TSinglePoint, 21> SymbolOutline{{
    {-2, -20}, {3, -20}, {3, -12}, {21, -12}, {21, -8},   {3, -8},   {3, 13},
    {9, 13},   {9, 17},  {3, 17},  {3, 20},   {-2, 20},   {-2, 17},  {-8, 17},
    {-8, 13},  {-2, 13}, {-2, -8}, {-20, -8}, {-20, -12}, {-2, -12}, {-2, -20},
}};

} // namespace

TFlugzeug::TFlugzeug(ImageSurface* imgNav, ImageSurface* imgInstr, const TSinglePoint& pos, int tag,
                     const std::shared_ptr<IObserver>& radObj, TInstrumentFactory factory)
    : FPos(pos), FImgNav(imgNav), FImgInstr(imgInstr), FFS(SymbolOutline), FRadial(radObj),
      FFactory(std::move(factory)) {
    FFLayer = std::make_unique<BitmapLayer>(imgNav);
    FFLayer->Bitmap().SetSize(SymbolSize, SymbolSize);
    FFLayer->SetDrawMode(BitmapLayer::DrawMode::Blend);
    FFLayer->SetMasterAlpha(255);
    FFLayer->SetVisible(true);
    PlaceLayer();
    FFLayer->SetCursor(Qt::PointingHandCursor);
    FFLayer->SetMouseEvents(true);
    FFLayer->SetTag(tag + 1);
}

TFlugzeug::~TFlugzeug() = default;

std::shared_ptr<TFlugzeug> TFlugzeug::Create(ImageSurface* imgNav, ImageSurface* imgInstr,
                                             const TSinglePoint& pos, int tag,
                                             const std::shared_ptr<IObserver>& radObj,
                                             TInstrumentFactory factory) {
    // The aircraft is built with new because the constructor is private to make_shared.
    std::shared_ptr<TFlugzeug> plane(new TFlugzeug(imgNav, imgInstr, pos, tag, radObj, std::move(factory)));
    plane->AddInstrument(icKursKreisel, 0, true);
    return plane;
}

// FMitte is the layer's centre (31,31 of 62), so the symbol's centre sits on FPos.
void TFlugzeug::PlaceLayer() {
    FFLayer->SetLocation(
        QRectF(FPos.X - FMitte.X, FPos.Y - FMitte.Y, FFLayer->Bitmap().Width(), FFLayer->Bitmap().Height()));
}

void TFlugzeug::Paint() {
    TUpdateBracket bracket(FImgNav);
    Bitmap32& bitmap = FFLayer->Bitmap();
    bitmap.Clear();
    if (FVisible) {
        // The outline stands 10 px towards the tail from the layer's centre,
        // mirrored left to right, turned to the heading.
        QTransform t;
        // A QTransform applies the last call first to the points: shift by 10, mirror, rotate,
        // then move to the centre.
        t.translate(FMitte.X, FMitte.Y);
        t.rotate(FKurs);
        t.scale(-1.0, 1.0);
        t.translate(0.0, 10.0);
        bitmap.PolygonAA(PlaceShape(t, FFS), FSelected ? clActive : clInactive);
    }
    FFLayer->Changed();
}

// Repaints only on a real change, and notifies nobody; callers such as SetValue and Kurvenschritt
// send ntHeading.
void TFlugzeug::SetKurs(float value) {
    const float kurs = NormalizeAngle(value);
    if (kurs == FKurs) return;
    FKurs = kurs;
    Paint();
}

void TFlugzeug::SetValue(float value) {
    if (FKurvenflug) {
        SetSollkurs(NormalizeAngle(value));
        return;
    }
    // A heading set directly also cancels any turn still pending.
    FKurveAktiv = false;
    SetKurs(NormalizeAngle(value));
    Notify(ntHeading);
}

void TFlugzeug::SetValueInc(int inc) {
    // Steps in a turn add to the heading already selected.
    SetValue(NormalizeAngle(GetValue() + static_cast<float>(inc)));
}

void TFlugzeug::SetSollkurs(float value) {
    FSollkurs = NormalizeAngle(value);
    // Example: heading 350, selected 10 gives Winkeldifferenz(-340) = 20, a 20° turn right. From 0
    // to 180 the result is +180, so a reversal turns right.
    FKurveRest = Winkeldifferenz(static_cast<double>(FSollkurs) - static_cast<double>(FKurs));
    FKurveAktiv = FKurveRest != 0.0;
}

void TFlugzeug::Kurvenschritt(double maxDegrees) {
    if (!FKurveAktiv) return;
    // Within a hair of the last step the turn ends exactly on the heading,
    // so that a turn takes its whole number of steps however the step's
    // size is rounded.
    if (std::fabs(FKurveRest) <= maxDegrees * (1.0 + 1e-9)) {
        FKurveAktiv = false;
        FKurveRest = 0.0;
        SetKurs(FSollkurs);
    } else {
        FKurveRest -= std::copysign(maxDegrees, FKurveRest);
        // The heading is worked out from the selected heading minus what is left, not by adding
        // steps, so rounding never piles up. At 0.6° per step, a 20° turn takes 34 steps.
        SetKurs(static_cast<float>(static_cast<double>(FSollkurs) - FKurveRest));
    }
    Notify(ntHeading);
}

void TFlugzeug::Versetze(double dx, double dy) {
    // If the float position no longer matches the double one, someone set it from outside, so the
    // double one starts again from FPos.
    if (static_cast<float>(FGenauX) != FPos.X || static_cast<float>(FGenauY) != FPos.Y) {
        FGenauX = FPos.X;
        FGenauY = FPos.Y;
    }
    FGenauX += dx;
    FGenauY += dy;
    SetPosition(TSinglePoint{static_cast<float>(FGenauX), static_cast<float>(FGenauY)});
}

void TFlugzeug::SetMassstab(float pixelProNM) {
    FMassstab = pixelProNM;
    for (const auto& instrument : FInstr)
        if (const auto dme = std::dynamic_pointer_cast<IDME>(instrument)) dme->SetMassstab(pixelProNM);
}

void TFlugzeug::SetPosition(const TSinglePoint& p) {
    if (p.X == FPos.X && p.Y == FPos.Y) return;
    FPos = p;
    PlaceLayer();
    // Only the selected aircraft drives position observers.
    if (FSelected) Notify(ntPosition);
}

void TFlugzeug::SetSelected(bool value) {
    if (value == FSelected) return;
    // Instruments are visible only for the selected aircraft.
    FSelected = value;
    for (const auto& instrument : FInstr) {
        if (instrument) instrument->SetVisible(value);
    }
    Paint();
}

void TFlugzeug::SetVisible(bool value) {
    if (value == FVisible) return;
    FVisible = value;
    Paint();
}

void TFlugzeug::SetAusgangsPosition(const TSinglePoint& p) {
    FAusgangsPosition = p;
    FAusgangsPositionGespeichert = true;
}

std::shared_ptr<IInstrument> TFlugzeug::GetInstrument(int i) {
    if (i < 0 || i >= SlotCount) return nullptr;
    return FInstr[static_cast<std::size_t>(i)];
}

void TFlugzeug::SetInstrument(int i, const std::shared_ptr<IInstrument>& value) {
    if (i < 0 || i >= SlotCount) return;
    FInstr[static_cast<std::size_t>(i)] = value;
}

void TFlugzeug::UnbindInstrument(const std::shared_ptr<IInstrument>& instrument) {
    if (!instrument) return;
    if (auto tuned = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument))
        tuned->SetStationSubject(nullptr);
    if (auto twoNeedles = std::dynamic_pointer_cast<IRMI2>(instrument))
        twoNeedles->SetStation2Subject(nullptr);
    if (auto bound = std::dynamic_pointer_cast<IInstrumentMitPlane>(instrument))
        bound->SetPlaneSubject(nullptr);
}

void TFlugzeug::AddInstrument(int instrType, int n, bool ins) {
    if (n < 0 || n >= SlotCount) return;
    TUpdateBracket bracket(FImgInstr);
    auto& slot = FInstr[static_cast<std::size_t>(n)];
    if (ins) {
        // A slot that already holds this type keeps its instrument and is only shown again. A
        // different type is unbound and hidden before it is replaced.
        if (!slot || slot->GetTyp() != instrType) {
            if (slot) {
                UnbindInstrument(slot);
                // Whoever still holds the old instrument must not see it on the panel.
                slot->SetVisible(false);
            }
            slot = FFactory ? FFactory(instrType, FImgInstr, n * SlotWidth, 0, SlotWidth, FRadial) : nullptr;
            if (auto bound = std::dynamic_pointer_cast<IInstrumentMitPlane>(slot))
                bound->SetPlaneSubject(shared_from_this());
            // A new DME gets the scale only when one is set (positive).
            if (auto dme = std::dynamic_pointer_cast<IDME>(slot); dme && FMassstab > 0.0f)
                dme->SetMassstab(FMassstab);
        }
        if (slot) slot->SetVisible(true);
    } else if (slot) {
        UnbindInstrument(slot);
        slot->SetVisible(false);
        slot.reset();
    }
    if (FImgInstr) FImgInstr->Changed();
}
