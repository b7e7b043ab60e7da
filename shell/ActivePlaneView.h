#pragma once

#include <memory>

class ImageSurface;
class QStatusBar;
class TFlightStatus;
class TFlugwegLayer;
class TOffMapIndicator;
class TWelt;

// What shows the active aircraft beyond its symbol and its instruments: an
// arrow at the map's edge while it is off the map, its heading and speed at
// the right of the status line, and its flown track. All three watch the
// active aircraft itself, so they follow it whatever moves or turns it; a
// change of the active aircraft is followed here.
class TActivePlaneView {
public:
    TActivePlaneView(TWelt& welt, ImageSurface* map, QStatusBar* statusBar);
    ~TActivePlaneView();
    TActivePlaneView(const TActivePlaneView&) = delete;
    TActivePlaneView& operator=(const TActivePlaneView&) = delete;

    // Arrow and status line follow the world's active aircraft; made at the
    // first call, so the arrow's layer lies above whatever the map had then.
    void Follow();
    // The track layer, made once the map has its other layers; shown or not.
    void CreateFlugweg(bool shown);
    // The track follows the active aircraft as well.
    void FollowTrack();
    // The watched aircraft holds them; they let go before it is released.
    void Release();
    // The track lets go (before the world is replaced).
    void ReleaseTrack();

    const std::shared_ptr<TOffMapIndicator>& OffMapIndicator() const { return FOffMapIndicator; }
    const std::shared_ptr<TFlightStatus>& FlightStatus() const { return FFlightStatus; }
    // Records and shows the active aircraft's flown track; none before CreateFlugweg.
    const std::shared_ptr<TFlugwegLayer>& Flugweg() const { return FFlugweg; }

private:
    TWelt& FWelt;
    ImageSurface* FMap;
    QStatusBar* FStatusBar;
    std::shared_ptr<TOffMapIndicator> FOffMapIndicator;
    std::shared_ptr<TFlightStatus> FFlightStatus;
    std::shared_ptr<TFlugwegLayer> FFlugweg;
};
