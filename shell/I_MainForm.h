#pragma once

#include "shell/BaseFrm.h"
#include "shell/Skins.h"
#include "world/InstrumentFactory.h"
#include "world/vxInterfaces.h"

#include <QString>

#include <memory>
#include <vector>

class ImageSurface;
class QAction;
class QPushButton;
class QStatusBar;
class TActivePlaneView;
class TAnimation;
class TFlugphysikSteuerung;
class THookHelpSystem;
class TInstrumentPanel;
class TMapEditor;
class TOptionen;
class TSzenenDatei;
class TUebung;
class TWelt;

// The main window: the map above, the control panel below, the menu and the
// status line. It holds the world and builds the parts that work on it, each
// a class of its own with its own controls, and wires them together:
//   TInstrumentPanel  aircraft selector, type buttons, station selectors, value panels
//   TMapEditor        adding, random places, dragging, visibility, the lines on the map
//   TAnimation        flight, speed buttons, timers
//   TOptionen         menus "Optionen" and "Ansicht"
//   TSzenenDatei      scene files in the menu "Datei"
//   TActivePlaneView  arrow, status and track of the active aircraft
// What is left here is the window's own: menus, layout, start-up, the
// settings file, closing and help.
class TfrmMainTalvex : public TfrmBase {
    Q_OBJECT
public:
    // Client area at design size; the window opens with it.
    static constexpr int DesignWidth = 920;
    static constexpr int DesignHeight = 744;
    static constexpr int ControlPanelHeight = 337;
    static constexpr int StatusBarHeight = 19;
    // The program needs a screen (and a window) at least this large.
    static constexpr int MinimumWidth = 935;
    static constexpr int MinimumHeight = ControlPanelHeight + 100;

    // The window builds its world with the instruments layer's factory
    // (InstrumentFactory()); without one it fails at once.
    explicit TfrmMainTalvex(TInstrumentFactory factory, QWidget* parent = nullptr);
    ~TfrmMainTalvex() override;

    // The screen check of the first activation: the message for a screen of
    // the given size, or an empty string when it is large enough.
    static QString ScreenCheckMessage(int screenWidth, int screenHeight);

    // The information window. Shown by the window itself (sender == this) at
    // start-up its button reads "starten", otherwise "zurück".
    void ShowInfo(QObject* sender);

private:
    std::unique_ptr<TWelt> FWelt;

public:
    // The world, changed only through its own operations.
    TWelt& Welt() const { return *FWelt; }
    // The world's lists and active index, read live. Entries are never
    // removed; index i is aircraft number i + 1.
    const std::vector<std::shared_ptr<IPlaneSubject>>& Flugzeuge;
    const std::vector<std::shared_ptr<IStationSubject>>& Stationen;
    const int& FSelectedPlane;
    // The active aircraft, or nullptr if the index names none.
    std::shared_ptr<IPlaneSubject> ActivePlane() const;

    // The window's parts.
    TInstrumentPanel* InstrumentPanel() const { return FInstrumentPanel; }
    TMapEditor* MapEditor() const { return FMapEditor; }
    TAnimation* Animation() const { return FAnimation; }
    TOptionen* Options() const { return FOptions; }
    TActivePlaneView* ActivePlaneView() const { return FActivePlaneView.get(); }
    // Scene files: the file commands, the unsaved-changes question, recovery.
    TSzenenDatei* Szenen = nullptr;
    // Exercises: the lesson's tasks asked, judged and evaluated.
    TUebung* Uebung = nullptr;
    // Scale, wind, DME and standard-rate turns: their menu item, map overlays and keys.
    TFlugphysikSteuerung* Physik = nullptr;

    QString FApplicationPath;
    QString FCompanyNamePath;
    QString FApplicationDataPath;
    QString FCommonQuellbach;
    QString FCommonAnwendungsDaten;
    TTheme Theme;

    // The start-up found a problem that ends the program as soon as the event loop runs.
    bool TerminationRequested() const { return FTerminationRequested; }

    // The first activation: the screen check, the information window, a
    // scene to recover or to open.
    void FormActivate();
    // The long part of a hint in the status line.
    void DisplayHint(const QString& hint);

    // The options to the settings file; false when it could not be written
    // (the user was told).
    bool WriteOptions();
    // The help service, none once the window has closed.
    THookHelpSystem* HelpSystem() const { return FHHelp.get(); }

    // The layout, named as their objectName: the map above, the control
    // panel below with the instrument surface and the control column.
    QStatusBar* StatusBar1 = nullptr;
    QWidget* pnlMap = nullptr;
    ImageSurface* ImgNav = nullptr;
    QWidget* pnlControl = nullptr;
    ImageSurface* ImgInstr = nullptr;
    QWidget* Panel1 = nullptr;

protected:
    // The size of the screen the window is on; the screen check asks here.
    virtual QSize ScreenSize() const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // The minimum window size is given with the frame.
    void FrameMeasured() override { ApplyMinimumSize(); }
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void CreateDataFolders();
    void ApplyMinimumSize();
    void ReadOptions();
    // The look chosen in "Ansicht"; the window is hidden while it changes.
    void ApplyTheme(TTheme theme);
    void WireParts();
    void mm2HilfeAnzeigenClick();
    void btnProgEndeClick();
    void beenden1Click();

    // MainFormLayout.cpp
    void BuildMenus();
    void BuildControlPanel();

    TInstrumentPanel* FInstrumentPanel = nullptr;
    TMapEditor* FMapEditor = nullptr;
    TAnimation* FAnimation = nullptr;
    TOptionen* FOptions = nullptr;
    std::unique_ptr<TActivePlaneView> FActivePlaneView;
    QPushButton* btnProgEnde = nullptr;
    QAction* beenden1 = nullptr;
    QAction* mm2HilfeAnzeigen = nullptr;
    QAction* mm2Info = nullptr;
    // The help service; none once the window has closed.
    std::unique_ptr<THookHelpSystem> FHHelp;
    bool FActivated = false;
    bool FTerminationRequested = false;
    bool FClosing = false;
};
