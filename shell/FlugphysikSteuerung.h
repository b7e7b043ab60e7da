#pragma once

#include "world/Flugphysik.h"

#include <QObject>
#include <QString>

#include <memory>

class BitmapLayer;
class IPlaneSubject;
class QAction;
class TfrmMainTalvex;

// Flight physics in the window: the item "Flugphysik..." of the menu
// "Optionen" with its dialog, the scale bar and the wind arrow on the map,
// the arrow keys that turn the selected heading while the map has the focus,
// the standard-rate turns while the animation runs, and the speed entry in
// knots. The settings themselves belong to the world (TWelt::Flugphysik);
// while they are off nothing of this shows and the window is as it always was.
class TFlugphysikSteuerung : public QObject {
    Q_OBJECT
public:
    explicit TFlugphysikSteuerung(TfrmMainTalvex* form);
    ~TFlugphysikSteuerung() override;

    // The dialog; returns whether new settings were taken.
    bool Oeffnen();
    // New settings for the world, the map, the status line and a running flight.
    void Uebernehmen(const TFlugphysik& physik);
    // After the world changed its settings itself (a scene was opened).
    void Aktualisieren();

    // The animation started or stopped: while it runs with standard-rate
    // turns, a heading set becomes the selected heading; stopping ends turns.
    void AnimationLaeuft(bool laeuft);
    // After a speed step: with the physics on, the airspeed stays within 20 ... 600 kt.
    void BegrenzeTas(IPlaneSubject& plane) const;
    // "Val" of the speed with the physics on: the entry in knots. False
    // (nothing done) while the physics are off.
    bool GeschwindigkeitEingeben();

    // The text of the scale bar for a scale, and its length in NM.
    static double LeisteNM(float massstab);
    static QString WindText(float aus, float kt);

    QAction* mm2Flugphysik = nullptr;
    BitmapLayer* MassstabLayer() const { return FMassstab.get(); }
    BitmapLayer* WindLayer() const { return FWind.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const TFlugphysik& Physik() const;
    void ZeichneKarte();
    void ZeichneMassstab();
    void ZeichneWind();

    TfrmMainTalvex* F;
    // The map as an object of its own: the filter still sees the map's events
    // while the window is being torn down, when F may no longer be asked for its members.
    QObject* FKarte = nullptr;
    std::unique_ptr<BitmapLayer> FMassstab;
    std::unique_ptr<BitmapLayer> FWind;
};
