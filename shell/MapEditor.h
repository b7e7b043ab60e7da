#pragma once

#include "platform/SinglePoint.h"
#include "shell/Skins.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <random>

class BitmapLayer;
class QPointF;
class QPushButton;
class QWidget;
class TActivePlaneView;
class TOptionen;
class TWelt;

// Building a scene on the map: adding stations and aircraft ("Hinzufügen"),
// moving them to random places ("Zufallsposition"), dragging them with the
// mouse, hiding and showing the active aircraft, the radial and bearing
// lines on their layer over the map, and the map following the size of its
// container. Every change goes through the world and the model's setters;
// the instruments and the lines follow by notification.
class TMapEditor : public QObject {
    Q_OBJECT
public:
    // The aircraft selector has two digits.
    static constexpr int MaxAircraft = 99;

    // window: the parent of the dialogs opened here, which take its look (theme).
    TMapEditor(TWelt& welt, TActivePlaneView& view, const TOptionen& options, const TTheme& theme,
               QWidget* window);
    ~TMapEditor() override;

    // The groups "Hinzufügen" and "Zufallsposition" and the button for the
    // active aircraft's visibility, at their places in the control column.
    void Build(QWidget* column);
    // "Flugzeug unsichtbar" below the animation group, so that the focus
    // passes the column from top to bottom.
    void BuildVisibleButton(QWidget* column);
    // The layer of the lines over the whole map, made once the map has its size.
    void CreateRadialLayer(int width, int height);
    BitmapLayer* RadialLayer() const { return FRadialLayer.get(); }
    // Clears the radial layer and draws the radial and bearing lines anew, for
    // the aircraft chosen in the aircraft selector (SetChosenPlane).
    void DrawRadials();
    void SetChosenPlane(std::function<int()> chosen) { FChosenPlane = std::move(chosen); }

    // A random place on the map.
    TSinglePoint RandomMapPosition();
    // The map's container has a new size: the map and the lines follow; the
    // objects keep their map coordinates.
    void ImgNavCanResize(int newWidth, int newHeight);

    // Disabled from the 99th aircraft on: the selector has two digits. Also
    // called directly by the test of that limit.
    void btnAddFlugzeugClick();
    // The caption of the visibility button follows the active aircraft.
    void ShowVisibility();
    // Before the world is replaced: a drag ends.
    void SceneReplacing();
    // After: the random-position buttons are offered for the types there are.
    void SceneReplaced();
    // A station or aircraft is being dragged.
    bool LayerMouseDown() const { return FLayerMouseDown; }
    // Lets go of the lines' layer before the map goes.
    void ReleaseRadialLayer();

signals:
    // A station was added: the selectors offer it.
    void StationAdded();
    // An aircraft was added: the aircraft selector takes it and chooses it.
    void PlaneAdded();

private:
    void btnVORaddClick();
    void btnNDBAddClick();
    void btnRdmPosVORClick();
    void btnRdmPosNDBClick();
    void btnRdmPosClick();
    void btnVisibleClick();
    // The layer under the mouse, or the pressed one while a button is held;
    // point in map pixels.
    void ImgNavMouseDown(BitmapLayer* layer);
    void ImgNavMouseMove(const QPointF& point, BitmapLayer* layer);
    void ImgNavMouseUp(BitmapLayer* layer);
    void AddStation(const QString& typ);
    void MoveChosenStation(const QString& typ);
    // A random integer in [0, n), 0 when n <= 0.
    int RandomBelow(int n);

    TWelt& FWelt;
    TActivePlaneView& FView;
    const TOptionen& FOptions;
    const TTheme& FTheme;
    QWidget* FWindow;
    std::function<int()> FChosenPlane;
    std::unique_ptr<BitmapLayer> FRadialLayer;
    std::mt19937 FRandom;
    bool FLayerMouseDown = false;
    QPushButton* btnVORadd = nullptr;
    QPushButton* btnNDBAdd = nullptr;
    QPushButton* btnAddFlugzeug = nullptr;
    QPushButton* btnRdmPosVOR = nullptr;
    QPushButton* btnRdmPosNDB = nullptr;
    QPushButton* btnRdmPos = nullptr;
    QPushButton* btnVisible = nullptr;
};
