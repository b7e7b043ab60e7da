/*
 * Builds the instrument set-up. The constructor wires the world to the map and panel surfaces and
 * to the radial observer, and adds the selected aircraft. InSlot and Alone place an instrument,
 * either in a panel slot or on its own surface, and record the surface and square that Shot later
 * copies. Tune binds stations to the current instrument, and the destructor undoes the bindings.
 */
#include "rig/InstrumentRig.h"

#include "instruments/InstrumentRegistry.h"
#include "world/RadialLayer.h"

namespace {
std::shared_ptr<IObserver> CountingRadial(std::shared_ptr<IObserver> given, int& redraws) {
    if (given) return given;
    // radialRedraws is declared before radial, so it is already zero when the counting layer
    // captures it by reference.
    return std::make_shared<TRadialLayer>([&redraws] { ++redraws; });
}
} // namespace

TInstrumentRig::TInstrumentRig(const TSinglePoint& planePos, float heading,
                               std::shared_ptr<IObserver> radialObserver)
    : radial(CountingRadial(std::move(radialObserver), radialRedraws)),
      welt(&nav, &panel, InstrumentFactory(), radial) {
    nav.SetBitmapSize(1000, 800);
    // One slot high and as wide as all slots side by side.
    panel.SetBitmapSize(TFlugzeug::SlotCount * TFlugzeug::SlotWidth, TFlugzeug::SlotWidth);
    plane = welt.AddFlugzeug(planePos);
    plane->SetSelected(true);
    plane->SetValue(heading);
}

TInstrumentRig::~TInstrumentRig() {
    // Only an instrument made alone is unbound here. The slot instruments are replaced by the loop
    // below.
    if (instrument && FSurface == &alone) TFlugzeug::UnbindInstrument(instrument);
    for (int i = 0; i < TFlugzeug::SlotCount; ++i)
        plane->AddInstrument(icRBI, i, false);
}

std::shared_ptr<TStation> TInstrumentRig::AddStation(TStationKind kind, const TSinglePoint& pos,
                                                     const QString& freq) {
    auto station =
        welt.AddStation(kind == TStationKind::VOR ? QStringLiteral("VOR") : QStringLiteral("NDB"), pos, freq);
    stations.push_back(station);
    return station;
}

std::shared_ptr<IInstrument> TInstrumentRig::InSlot(int typ, int slot) {
    instrument = welt.PutInstrument(plane, slot, typ);
    FSurface = &panel;
    FWidth = TFlugzeug::SlotWidth;
    // The slot's square on the panel: for example, slot 2 starts at 2 × SlotWidth.
    FLeft = slot * TFlugzeug::SlotWidth;
    return instrument;
}

std::shared_ptr<IInstrument> TInstrumentRig::Alone(int typ, int width) {
    PrepareAlone(width);
    // The factory gets the `alone` surface at 0, 0 with the requested width, not a panel slot.
    auto made = welt.Factory()(typ, &alone, 0, 0, width, radial);
    ShowAlone(made);
    return made;
}

void TInstrumentRig::PrepareAlone(int width) {
    alone.SetBitmapSize(width, width);
    FSurface = &alone;
    FWidth = width;
    FLeft = 0;
}

void TInstrumentRig::ShowAlone(const std::shared_ptr<IInstrument>& made) {
    instrument = made;
    // A null result from an unknown type still becomes `instrument`, and nothing is shown.
    if (!made) return;
    // Only instruments that take an aircraft are bound to it.
    if (auto bound = std::dynamic_pointer_cast<IInstrumentMitPlane>(made)) bound->SetPlaneSubject(plane);
    made->SetVisible(true);
}

void TInstrumentRig::Tune(const std::shared_ptr<IStationSubject>& station,
                          const std::shared_ptr<IStationSubject>& station2) {
    if (station) {
        // An instrument without a station input ignores the station.
        if (auto tuned = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument))
            tuned->SetStationSubject(station);
    }
    if (!station2) return;
    if (auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument)) rmi2->SetStation2Subject(station2);
}

QImage TInstrumentRig::Shot() const {
    // Copies the square recorded by the last InSlot or Alone.
    return FSurface->Render().copy(FLeft, 0, FWidth, FWidth);
}

void TInstrumentRig::WatchLayers(BitmapLayer* face, BitmapLayer* needle) {
    face->Bitmap().SetOnChanged([this, face] {
        ++faceDraws;
        // The layer is still told of each change after the count.
        face->Changed();
    });
    needle->Bitmap().SetOnChanged([this, needle] {
        ++needleDraws;
        needle->Changed();
    });
}
