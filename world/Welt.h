#pragma once

#include "platform/SinglePoint.h"
#include "world/InstrumentFactory.h"
#include "world/Szene.h"
#include "world/vxInterfaces.h"

#include <QString>

#include <memory>
#include <vector>

class ImageSurface;
class TFlugzeug;
class TStation;

// The live world: the aircraft and stations in creation order, which
// aircraft is the active one, the radial observer every aircraft reports to,
// and the instrument factory every aircraft fills its slots from. The map
// and the instrument panel it draws on are given to it and stay the
// caller's.
//
// Everything that changes the world goes through the operations below; each
// works through the model's own setters, so the instruments and the radial
// lines follow by notification. Controls that show the world (selectors,
// buttons, value panels) are brought in line by whoever called.
//
// Map layer tags: an aircraft's symbol carries its index + 1, a station's
// -(index + 1); stations are numbered per type ("VOR 1", "NDB 1", "VOR 2").
class TWelt {
public:
    // A program that forgets the factory would show type buttons that do
    // nothing: an empty factory throws EAssertionFailed at once.
    TWelt(ImageSurface* imgNav, ImageSurface* imgInstr, TInstrumentFactory factory,
          std::shared_ptr<IObserver> radial);
    // Unbinds (bound instruments and their aircraft and stations hold each
    // other), so that everything is released.
    ~TWelt();
    TWelt(const TWelt&) = delete;
    TWelt& operator=(const TWelt&) = delete;

    // Entries are never removed except by Clear; index i is aircraft number i + 1.
    const std::vector<std::shared_ptr<IPlaneSubject>>& Flugzeuge() const { return FFlugzeuge; }
    const std::vector<std::shared_ptr<IStationSubject>>& Stationen() const { return FStationen; }
    // The index of the active aircraft, as a reference that stays valid.
    const int& SelectedPlane() const { return FSelectedPlane; }
    // The active aircraft, or nullptr if the index names none.
    std::shared_ptr<IPlaneSubject> ActivePlane() const;
    std::shared_ptr<IStationSubject> StationNamed(const QString& name) const;

    ImageSurface* ImgNav() const { return FImgNav; }
    ImageSurface* ImgInstr() const { return FImgInstr; }
    const std::shared_ptr<IObserver>& Radial() const { return FRadial; }
    const TInstrumentFactory& Factory() const { return FFactory; }

    // A station of type "VOR" or "NDB" at pos, below every layer on the map.
    // Its frequency text, and so its name, is the next number of its type
    // unless one is given. Any other type makes nothing.
    std::shared_ptr<TStation> AddStation(const QString& typ, const TSinglePoint& pos,
                                         const QString& freq = QString());
    // A new aircraft at pos with a heading indicator in slot 0; it is not
    // selected. With the physics on it flies StandardTas and its course
    // instruments show the DME.
    std::shared_ptr<TFlugzeug> AddFlugzeug(const TSinglePoint& pos);

    // Scale, time factor, wind and turns of this world (world/Flugphysik.h);
    // the animation steps every aircraft with them.
    const TFlugphysik& Flugphysik() const { return FFlugphysik; }
    // New settings. Each aircraft keeps its true airspeed across a new scale
    // or time factor; switched on, an airspeed outside 20 ... 600 kt is
    // brought to the nearest limit. The DME of every course instrument
    // follows (none while the physics are off); switched off, the speeds in
    // pixels per step stay as they are and pending turns end.
    void SetFlugphysik(const TFlugphysik& physik);

    // Makes aircraft index the active one: the radial observer moves to it,
    // it alone is drawn selected, and only its instruments follow their
    // stations (which station each one is tuned to does not change). An
    // index out of range is bounded to the list.
    void Select(int index);

    // Puts an instrument of type code into the slot of plane (ins false:
    // empties the slot) and returns what the slot holds afterwards.
    std::shared_ptr<IInstrument> PutInstrument(const std::shared_ptr<IPlaneSubject>& plane, int slot,
                                               int code, bool ins = true);
    // Tunes the instrument of slotCode (negative: the second needle of slot
    // -slotCode) to the station named, or untunes it; with reattachOnly it
    // only attaches its station again (a name) or detaches it (no name).
    void Tune(const std::shared_ptr<IPlaneSubject>& plane, const QString& name, bool reattachOnly,
              int slotCode);

    // Ends every binding (radial observer, instruments to their aircraft and
    // stations) without changing the lists: the step before the world and
    // whatever else holds its objects are released.
    void Unbind();
    // Takes the whole world down: every slot emptied, the lists cleared.
    void Clear();
    // Replaces the world by a checked scene, built through the model's own
    // operations; its active aircraft ends selected. A scene without the
    // physics switches them off (the settings last used stay for the dialog).
    void Build(const TSzene& szene);
    // The world as plain data.
    TSzene Capture() const;

private:
    ImageSurface* FImgNav;
    ImageSurface* FImgInstr;
    TInstrumentFactory FFactory;
    std::shared_ptr<IObserver> FRadial;
    std::vector<std::shared_ptr<IPlaneSubject>> FFlugzeuge;
    std::vector<std::shared_ptr<IStationSubject>> FStationen;
    int FSelectedPlane = 0;
    TFlugphysik FFlugphysik;
};
