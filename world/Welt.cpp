#include "world/Welt.h"

#include "world/BaseObserver.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"

#include <algorithm>

namespace {

// Instruments whose value panel sets something a scene keeps: the MDI's
// card, the VOR indicator's OBS, the HSI's course.
bool HasValue(int typ) {
    return typ == icMDI || typ == icVOR || typ == icHSI;
}

} // namespace

TWelt::TWelt(ImageSurface* imgNav, ImageSurface* imgInstr, TInstrumentFactory factory,
             std::shared_ptr<IObserver> radial)
    : FImgNav(imgNav), FImgInstr(imgInstr), FFactory(std::move(factory)), FRadial(std::move(radial)) {
    if (!FFactory)
        throw EAssertionFailed("Fehler: der Welt wurde keine Instrumentenfabrik übergeben "
                               "(InstrumentFactory() der Instrumente)",
                               "Welt", __LINE__);
}

TWelt::~TWelt() {
    Unbind();
}

void TWelt::Unbind() {
    if (const auto active = ActivePlane(); active && FRadial) active->Detach(FRadial);
    for (const auto& plane : FFlugzeuge) {
        if (!plane) continue;
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
            if (const auto instrument = plane->GetInstrument(slot)) TFlugzeug::UnbindInstrument(instrument);
        }
    }
}

std::shared_ptr<IPlaneSubject> TWelt::ActivePlane() const {
    if (FSelectedPlane < 0 || FSelectedPlane >= static_cast<int>(FFlugzeuge.size())) return nullptr;
    return FFlugzeuge[static_cast<std::size_t>(FSelectedPlane)];
}

std::shared_ptr<IStationSubject> TWelt::StationNamed(const QString& name) const {
    if (name.isEmpty()) return nullptr;
    for (const auto& station : FStationen)
        if (station && station->GetName() == name) return station;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Creating

std::shared_ptr<TStation> TWelt::AddStation(const QString& typ, const TSinglePoint& pos,
                                            const QString& freq) {
    const bool vor = typ == QLatin1String("VOR");
    if (!vor && typ != QLatin1String("NDB")) return nullptr;
    QString text = freq;
    if (text.isEmpty()) {
        // Numbers count per type; nothing is ever deleted, so none is reused.
        const auto sameType = [&typ](const auto& station) { return station && station->GetTyp() == typ; };
        text = QString::number(1 + std::count_if(FStationen.begin(), FStationen.end(), sameType));
    }
    const int index = static_cast<int>(FStationen.size());
    std::shared_ptr<TStation> station;
    if (vor)
        station = TVOR_S::Create(FImgNav, pos, text, index);
    else
        station = TNDB_S::Create(FImgNav, pos, text, index);
    FStationen.push_back(station);
    return station;
}

std::shared_ptr<TFlugzeug> TWelt::AddFlugzeug(const TSinglePoint& pos) {
    const int index = static_cast<int>(FFlugzeuge.size());
    auto plane = TFlugzeug::Create(FImgNav, FImgInstr, pos, index, FRadial, FFactory);
    if (FFlugphysik.An) {
        plane->SetSpeed(static_cast<float>(FFlugphysik.SpeedAusKnoten(TFlugphysik::StandardTas)));
        plane->SetMassstab(FFlugphysik.Massstab);
    }
    FFlugzeuge.push_back(plane);
    return plane;
}

void TWelt::SetFlugphysik(const TFlugphysik& physik) {
    const TFlugphysik alt = FFlugphysik;
    FFlugphysik = physik;
    for (const auto& plane : FFlugzeuge) {
        auto* flugzeug = dynamic_cast<TFlugzeug*>(plane.get());
        if (!flugzeug) continue;
        if (physik.An) {
            // The airspeed a pilot set stays what it was; freshly switched
            // on, it is what the aircraft flew on this scale and time.
            const double tas = std::clamp((alt.An ? alt : physik).KnotenAusSpeed(flugzeug->GetSpeed()),
                                          TFlugphysik::TasMin, TFlugphysik::TasMax);
            flugzeug->SetSpeed(static_cast<float>(physik.SpeedAusKnoten(tas)));
        } else {
            flugzeug->BeendeKurve();
            flugzeug->SetKurvenflug(false);
        }
        flugzeug->SetMassstab(physik.An ? physik.Massstab : 0.0f);
    }
}

// ---------------------------------------------------------------------------
// The active aircraft

void TWelt::Select(int index) {
    if (FFlugzeuge.empty()) return;
    const int count = static_cast<int>(FFlugzeuge.size());
    index = std::clamp(index, 0, count - 1);
    // Detaching, attaching and re-attaching end in one redraw of the lines,
    // drawn for the new aircraft as it finally is.
    const TNotificationBracket bracket;
    if (const auto previous = ActivePlane(); previous && FRadial) previous->Detach(FRadial);
    FSelectedPlane = index;
    if (const auto active = ActivePlane(); active && FRadial) active->Attach(FRadial);
    for (int i = 0; i < count; ++i) {
        const auto& plane = FFlugzeuge[static_cast<std::size_t>(i)];
        if (!plane) continue;
        const bool selected = i == FSelectedPlane;
        plane->SetSelected(selected);
        // Only the active aircraft's instruments follow their stations;
        // which station each one is tuned to does not change.
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
            const auto instrument = plane->GetInstrument(slot);
            if (!instrument) continue;
            QString name1, name2;
            if (selected) {
                if (const auto tuned = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument))
                    name1 = tuned->GetStation();
                if (const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument))
                    name2 = rmi2->GetStation2();
            }
            Tune(plane, name1, true, slot);
            if (instrument->GetTyp() == icRMI2) Tune(plane, name2, true, -slot);
        }
    }
}

// ---------------------------------------------------------------------------
// Slots and tuning

std::shared_ptr<IInstrument> TWelt::PutInstrument(const std::shared_ptr<IPlaneSubject>& plane, int slot,
                                                  int code, bool ins) {
    if (!plane) return nullptr;
    plane->AddInstrument(code, slot, ins);
    return plane->GetInstrument(slot);
}

void TWelt::Tune(const std::shared_ptr<IPlaneSubject>& plane, const QString& name, bool reattachOnly,
                 int slotCode) {
    if (!plane) return;
    const bool second = slotCode < 0;
    const int slot = second ? -slotCode : slotCode;
    const auto instrument = plane->GetInstrument(slot);
    const auto observer = std::dynamic_pointer_cast<IObserver>(instrument);
    if (!observer || !observer->GetNotificationTypes().Contains(ntStationPosition)) return;
    const auto first = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument);
    const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument);
    if (second ? !rmi2 : !first) return;
    const auto current = [&] { return second ? rmi2->GetStation2() : first->GetStation(); };
    const auto tune = [&](const std::shared_ptr<IStationSubject>& station) {
        if (second)
            rmi2->SetStation2Subject(station);
        else
            first->SetStationSubject(station);
    };
    // Untuning and tuning on the way end in one redraw of the lines.
    const TNotificationBracket bracket;
    if (reattachOnly) {
        if (name.isEmpty()) {
            if (second)
                rmi2->DetachStation2Subject();
            else
                first->DetachStationSubject();
        } else if (second) {
            rmi2->AttachStation2Subject();
        } else {
            first->AttachStationSubject();
        }
        return;
    }
    for (const auto& station : FStationen) {
        if (!station) continue;
        const QString stationName = station->GetName();
        if (!name.isEmpty() && stationName == name) {
            if (current() != name) tune(station);
        } else if (current() == stationName) {
            tune(nullptr);
        }
    }
}

// ---------------------------------------------------------------------------
// Scenes

void TWelt::Clear() {
    if (const auto active = ActivePlane(); active && FRadial) active->Detach(FRadial);
    // Emptying a slot untunes its instrument, detaches it from its aircraft
    // and hides it; dropping the last references then removes the layers of
    // instruments, aircraft and stations from both surfaces.
    for (const auto& plane : FFlugzeuge) {
        if (!plane) continue;
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot)
            plane->AddInstrument(icRBI, slot, false);
    }
    FFlugzeuge.clear();
    FStationen.clear();
    FSelectedPlane = 0;
}

void TWelt::Build(const TSzene& szene) {
    Clear();
    // Taken before the aircraft are made, which then show the DME; their
    // speeds in the file already are the scene's airspeeds.
    if (szene.Flugphysik.An) {
        FFlugphysik = szene.Flugphysik;
    } else {
        FFlugphysik.An = false;
    }
    // Stations in creation order, each numbered within its type as the
    // program numbers them; a new station goes below all others, so the
    // stacking comes out as it was.
    for (const TSzenenStation& st : szene.Stationen)
        AddStation(st.Typ, st.Position, QString::number(st.Nummer));

    // Aircraft in creation order, each set up while it is the selected one,
    // as the user would after adding it: position, heading, speed, then the
    // instruments, their tuning and their values.
    const int count = static_cast<int>(szene.Flugzeuge.size());
    for (int i = 0; i < count; ++i) {
        const TSzenenFlugzeug& f = szene.Flugzeuge[static_cast<std::size_t>(i)];
        const auto plane = AddFlugzeug(f.Position);
        if (i > 0) FFlugzeuge[static_cast<std::size_t>(i - 1)]->SetSelected(false);
        plane->SetSelected(true);
        plane->SetValue(f.Kurs);
        plane->SetSpeed(f.Speed);
        plane->SetVisible(f.Sichtbar);
        if (f.AusgangsPositionGespeichert) plane->SetAusgangsPosition(f.AusgangsPosition);
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
            const TSzenenInstrument& ins = f.Slots[static_cast<std::size_t>(slot)];
            if (ins.Typ == TSzenenInstrument::Leer) {
                plane->AddInstrument(icRBI, slot, false);
                continue;
            }
            plane->AddInstrument(ins.Typ, slot, true);
            const auto instrument = plane->GetInstrument(slot);
            if (!instrument) continue;
            if (const auto vor = std::dynamic_pointer_cast<IVOR>(instrument))
                vor->SetDirToStation(ins.DirToStation);
            if (const auto value = std::dynamic_pointer_cast<IValueSetting>(instrument);
                value && HasValue(ins.Typ))
                value->SetValue(ins.Wert);
            if (const auto bound = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument))
                if (const auto station = StationNamed(ins.Station)) bound->SetStationSubject(station);
            if (const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument))
                if (const auto station = StationNamed(ins.Station2)) rmi2->SetStation2Subject(station);
        }
        plane->Flugweg().SetStuecke(f.Flugweg);
        // Only the active aircraft's instruments follow their stations;
        // which station each is tuned to stays.
        if (i == szene.Aktiv) continue;
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
            const auto instrument = plane->GetInstrument(slot);
            if (!instrument) continue;
            if (const auto bound = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument);
                bound && !bound->GetStation().isEmpty())
                bound->DetachStationSubject();
            if (const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument);
                rmi2 && !rmi2->GetStation2().isEmpty())
                rmi2->DetachStation2Subject();
        }
    }
    // The last one built is still drawn selected; choosing the active one
    // brings selection, radial observer and tuning in line with it.
    if (!FFlugzeuge.empty()) FFlugzeuge.back()->SetSelected(false);
    FSelectedPlane = -1;
    Select(szene.Aktiv);
}

TSzene TWelt::Capture() const {
    TSzene s;
    for (const auto& station : FStationen) {
        if (!station) continue;
        s.Stationen.push_back({station->GetTyp(), station->GetFrequenz().toInt(), station->GetPosition()});
    }
    for (const auto& plane : FFlugzeuge) {
        if (!plane) continue;
        TSzenenFlugzeug f;
        f.Position = plane->GetPosition();
        f.Kurs = plane->GetKurs();
        f.Speed = plane->GetSpeed();
        f.Sichtbar = plane->GetVisible();
        f.AusgangsPositionGespeichert = plane->GetAusgangsPositionGespeichert();
        if (f.AusgangsPositionGespeichert) f.AusgangsPosition = plane->GetAusgangsPosition();
        for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
            TSzenenInstrument& ins = f.Slots[static_cast<std::size_t>(slot)];
            const auto instrument = plane->GetInstrument(slot);
            if (!instrument) continue;
            ins.Typ = instrument->GetTyp();
            if (const auto bound = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument))
                ins.Station = bound->GetStation();
            if (const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument); rmi2 && ins.Typ == icRMI2)
                ins.Station2 = rmi2->GetStation2();
            if (const auto value = std::dynamic_pointer_cast<IValueSetting>(instrument);
                value && HasValue(ins.Typ))
                ins.Wert = value->GetValue();
            if (const auto vor = std::dynamic_pointer_cast<IVOR>(instrument); vor && ins.Typ == icVOR)
                ins.DirToStation = vor->GetDirToStation();
        }
        if (const auto concrete = std::dynamic_pointer_cast<TFlugzeug>(plane))
            f.Flugweg = concrete->Flugweg().Stuecke();
        s.Flugzeuge.push_back(std::move(f));
    }
    s.Aktiv = std::clamp(FSelectedPlane, 0, std::max(0, static_cast<int>(s.Flugzeuge.size()) - 1));
    s.Flugphysik = FFlugphysik;
    return s;
}
