#pragma once

#include <array>

class IPlaneSubject;

// Flight as a pilot flies it. A map scale (pixels per nautical mile) and a
// time factor (seconds of flight time per real second) turn an aircraft's
// speed in pixels per animation step into a true airspeed in knots; the wind
// adds its own vector to every step, so the aircraft drifts; a heading chosen
// in flight is reached in a turn at the standard rate. Switched off (`An`
// false) none of this applies: an aircraft moves its speed in pixels per step
// straight along its heading, and nothing knows a distance.
//
// The settings belong to a scene (TSzene::Flugphysik) and are plain data.
struct TFlugphysik {
    // Real time of one animation step, seconds.
    static constexpr double SchrittSekunden = 0.02;
    static constexpr std::array<int, 6> ZeitrafferStufen{1, 2, 5, 10, 20, 50};
    static constexpr float MassstabMin = 1.0f;
    static constexpr float MassstabMax = 1000.0f;
    static constexpr float WindRichtungMax = 360.0f; // 360 is north, as pilots write 360/20
    static constexpr float WindKtMax = 150.0f;
    static constexpr double TasMin = 20.0;
    static constexpr double TasMax = 600.0;
    // What a new aircraft flies while the physics are on.
    static constexpr double StandardTas = 120.0;
    // Degrees per second of flight time: a half circle in one minute.
    static constexpr double Standardrate = 3.0;

    bool An = false;
    float Massstab = 30.0f; // map pixels per nautical mile
    int Zeitraffer = 10;    // one of ZeitrafferStufen
    float WindAus = 0.0f;   // direction the wind blows from, degrees 0 ... 360
    float WindKt = 0.0f;    // wind speed, knots
    bool Standardkurven = true;

    static bool ZeitrafferErlaubt(int zeitraffer);

    // Seconds of flight time in one animation step: 0.02 s × Zeitraffer.
    double SchrittZeit() const;
    // Pixels per step and knots, both ways, at this scale and time factor.
    double KnotenAusSpeed(double pixelProSchritt) const;
    double SpeedAusKnoten(double knoten) const;
    // A map distance in nautical miles.
    double Seemeilen(double pixel) const;
    // How far the wind carries an aircraft in one step, map pixels (x east, y south).
    void WindProSchritt(double& dx, double& dy) const;
    // Degrees a standard-rate turn covers in one step.
    double DrehungProSchritt() const;
    bool Windstill() const { return WindKt <= 0.0f; }

    // Two switched-off settings are the same whatever they hold: neither
    // reaches a file or the flight.
    friend bool operator==(const TFlugphysik& a, const TFlugphysik& b);
};

// The wind triangle, exact (no small-angle rule). Angles in degrees, speeds in
// knots; the wind given as the direction it blows from.
struct TGrundvektor {
    double Trk = 0;   // track over ground, [0, 360)
    double Gs = 0;    // ground speed
    double Drift = 0; // Trk - heading in (-180, 180]: positive when drifted to the right
};
// Where an aircraft flying heading hdg at tas goes over the ground.
TGrundvektor GrundvektorAus(double hdg, double tas, double windAus, double windKt);

struct TVorhalt {
    bool Moeglich = false; // false when the wind is too strong to hold the track
    double Wca = 0;        // wind correction angle, positive to the right
    double Hdg = 0;        // heading that holds the track, [0, 360)
    double Gs = 0;         // ground speed along the track
};
// The heading that holds track trk at tas in this wind.
TVorhalt VorhaltFuer(double trk, double tas, double windAus, double windKt);

// An angle brought into (-180, 180].
double Winkeldifferenz(double grad);

// One animation step of an aircraft, the one tmrAnimation does every 20 ms
// and scene-fly repeats. Physics off: the aircraft moves its speed along its
// heading, exactly as it always has. Physics on: a pending turn goes on at
// the standard rate (with Standardkurven off it ends on its heading at once),
// then the aircraft moves by its air vector plus the wind vector (an
// aircraft that is no TFlugzeug flies as without the physics).
void FlugSchritt(IPlaneSubject& plane, const TFlugphysik& physik);
