/*
 * Keeps the off-map arrow, the status line readout and the track layer pointed at the world's
 * active aircraft. Follow makes the arrow and status objects at its first call and hands both the
 * current aircraft; CreateFlugweg and FollowTrack do the same for the track. Release hands all
 * three nullptr, so they watch nothing until followed again.
 */
#include "shell/ActivePlaneView.h"

#include "shell/FlightStatus.h"
#include "shell/OffMapIndicator.h"
#include "world/FlugwegLayer.h"
#include "world/I_Flugzeug.h"
#include "world/Welt.h"

TActivePlaneView::TActivePlaneView(TWelt& welt, ImageSurface* map, QStatusBar* statusBar)
    : FWelt(welt), FMap(map), FStatusBar(statusBar) {}

TActivePlaneView::~TActivePlaneView() {
    Release();
}

void TActivePlaneView::Follow() {
    if (!FOffMapIndicator) FOffMapIndicator = std::make_shared<TOffMapIndicator>(FMap);
    if (!FFlightStatus) {
        FFlightStatus = std::make_shared<TFlightStatus>(FStatusBar);
        FFlightStatus->SetFlugphysik(&FWelt.Flugphysik());
    }
    const auto active = FWelt.ActivePlane();
    FOffMapIndicator->SetPlane(active);
    FFlightStatus->SetPlane(active);
}

void TActivePlaneView::CreateFlugweg(bool shown) {
    FFlugweg = std::make_shared<TFlugwegLayer>(FMap);
    FollowTrack();
    FFlugweg->SetShown(shown);
}

void TActivePlaneView::FollowTrack() {
    // The track takes only a TFlugzeug; any other active aircraft casts to nullptr, and the track
    // then follows none.
    if (FFlugweg) FFlugweg->SetPlane(std::dynamic_pointer_cast<TFlugzeug>(FWelt.ActivePlane()));
}

void TActivePlaneView::Release() {
    ReleaseTrack();
    if (FOffMapIndicator) FOffMapIndicator->SetPlane(nullptr);
    if (FFlightStatus) FFlightStatus->SetPlane(nullptr);
}

void TActivePlaneView::ReleaseTrack() {
    if (FFlugweg) FFlugweg->SetPlane(nullptr);
}
