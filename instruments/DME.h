#pragma once

#include "platform/Bitmap32.h"
#include "platform/SinglePoint.h"

#include <QString>

// The DME window of a course instrument (VOR indicator, HSI): the ground
// distance from the aircraft to the tuned station in nautical miles with one
// decimal, in a small dark box at the upper left corner of the face, where
// neither the needle nor the card ever goes. Without a scale (the physics are
// off) there is no window at all and the face is drawn as it always was.
class TDMEFenster {
public:
    // Map pixels per nautical mile; 0 for no window. Returns whether it changed.
    bool SetMassstab(float pixelProNM);
    float Massstab() const { return FMassstab; }
    bool Sichtbar() const { return FMassstab > 0.0f; }
    // The distance shown, NM with one decimal; negative while none shows.
    float Wert() const { return FWert; }
    // Takes the distance for these positions; returns whether what the window
    // shows changed.
    bool Update(bool tuned, const TSinglePoint& station, const TSinglePoint& plane);
    // The window on a face of side width (nothing without a scale).
    void Paint(Bitmap32& bmp, float fsf) const;
    // What the window reads: "12,3 NM", or dashes without a station.
    QString Text() const;

private:
    float FMassstab = 0.0f;
    float FWert = -1.0f;
};
