#include "shell/I_MainForm.h"

#include "platform/ApplicationHelp.h"
#include "platform/Colors.h"
#include "platform/ImageSurface.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/UpdateBracket.h"
#include "platform/VersionInfo.h"
#include "shell/ActivePlaneView.h"
#include "shell/Animation.h"
#include "shell/ContextHelp.h"
#include "shell/FlugphysikSteuerung.h"
#include "shell/Hint.h"
#include "shell/HintRouter.h"
#include "shell/InfoForm.h"
#include "shell/InstrumentPanel.h"
#include "shell/MainFormLayout.h"
#include "shell/MapEditor.h"
#include "shell/ModalRunner.h"
#include "shell/Options.h"
#include "shell/PlainMessage.h"
#include "shell/SzenenDatei.h"
#include "shell/Uebung.h"
#include "support/DLogFile.h"
#include "support/hh_funcs.h"
#include "world/I_Flugzeug.h"
#include "world/RadialLayer.h"
#include "world/Welt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

// The main window's spine: construction and wiring of its parts, start-up,
// activation, the settings file, closing and hints. MainFormLayout places
// the menus and panels.

TfrmMainTalvex::TfrmMainTalvex(TInstrumentFactory factory, QWidget* parent)
    : TfrmBase(QStringLiteral("frmMainTalvex"), QSize(DesignWidth, DesignHeight), parent),
      // The surfaces are made with the world and placed in the layout below.
      FWelt(std::make_unique<TWelt>(new ImageSurface, new ImageSurface, std::move(factory),
                                    std::make_shared<TRadialLayer>([this] {
                                        if (FMapEditor) FMapEditor->DrawRadials();
                                    }))),
      Flugzeuge(FWelt->Flugzeuge()), Stationen(FWelt->Stationen()), FSelectedPlane(FWelt->SelectedPlane()) {
    SetOpenCentred(true);
    setProperty("helpContext", 1001);
    // The layout is made for a small sans-serif face at 8 points, whatever
    // the desktop's font size; set before any control exists, so all take it.
    ApplyDesignFont();
    setFont(QApplication::font());

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(StatusBarHeight);
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);
    ImgNav = FWelt->ImgNav();
    ImgInstr = FWelt->ImgInstr();

    FActivePlaneView = std::make_unique<TActivePlaneView>(*FWelt, ImgNav, StatusBar1);
    FOptions = new TOptionen(*FWelt, *FActivePlaneView, this);
    FAnimation = new TAnimation(*FWelt, *FActivePlaneView, Theme, this);
    FMapEditor = new TMapEditor(*FWelt, *FActivePlaneView, *FOptions, Theme, this);
    FInstrumentPanel = new TInstrumentPanel(*FWelt, *FOptions, this);

    BuildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmSkin"));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The map fills what the control panel leaves; the surface inside is sized
    // to its container so that its bitmap always matches what is seen.
    pnlMap = new QWidget(central);
    pnlMap->setObjectName(QStringLiteral("pnlMap"));
    pnlMap->setMinimumSize(1, 1);
    pnlMap->installEventFilter(this);
    ImgNav->setParent(pnlMap);
    ImgNav->setObjectName(QStringLiteral("ImgNav"));
    ImgNav->setProperty("helpContext", 3012);
    ApplyHint(ImgNav,
              QStringLiteral("|Flugzeug oder Station kann durch Ziehen mit der Maus verschoben werden"));
    layout->addWidget(pnlMap, 1);
    BuildControlPanel();
    layout->addWidget(pnlControl);
    setCentralWidget(central);
    WireParts();

    FormCreate();
}

TfrmMainTalvex::~TfrmMainTalvex() {
    FAnimation->StopTimers();
    // A bound instrument and its aircraft hold each other; unbinding breaks
    // the cycle so that everything is released with the window.
    FActivePlaneView->Release();
    FInstrumentPanel->ReleaseValuePanels();
    FWelt->Unbind();
    FMapEditor->ReleaseRadialLayer();
}

void TfrmMainTalvex::WireParts() {
    TInstrumentPanel* panel = FInstrumentPanel;
    TMapEditor* map = FMapEditor;
    TAnimation* animation = FAnimation;
    TActivePlaneView* view = FActivePlaneView.get();
    // Choosing another aircraft stops the flight; what shows the active
    // aircraft follows it.
    connect(panel, &TInstrumentPanel::ActivePlaneChanging, animation, &TAnimation::btnAnimStopClick);
    connect(panel, &TInstrumentPanel::ActivePlaneChanged, this, [view, animation, map] {
        view->Follow();
        animation->ActivePlaneChanged();
        map->ShowVisibility();
        view->FollowTrack();
    });
    connect(panel, &TInstrumentPanel::LinesChanged, map, &TMapEditor::DrawRadials);
    map->SetChosenPlane([panel] { return panel->ChosenPlane(); });
    connect(map, &TMapEditor::StationAdded, panel,
            [this, panel] { panel->UpdateInstrumentPanel(FWelt->SelectedPlane()); });
    connect(map, &TMapEditor::PlaneAdded, panel, &TInstrumentPanel::PlaneAdded);
    connect(FOptions, &TOptionen::LinesChanged, map, &TMapEditor::DrawRadials);
    connect(FOptions, &TOptionen::PanelChanged, panel,
            [panel] { panel->UpdateInstrumentPanel(panel->ChosenPlane()); });
    connect(FOptions, &TOptionen::ThemeChosen, this, &TfrmMainTalvex::ApplyTheme);
}

// ---------------------------------------------------------------------------
// Start-up

void TfrmMainTalvex::CreateDataFolders() {
    const QString company = VersionInfoValue(VersionInfo(), QStringLiteral("Company Name"));
    const QString product = VersionInfoValue(VersionInfo(), QStringLiteral("Product Name"));
    FCompanyNamePath = CompanyFolder(CSIDL_APPDATA, company);
    FApplicationDataPath = ProductFolder(CSIDL_APPDATA, company, product);
    FCommonQuellbach = CompanyFolder(CSIDL_COMMON_APPDATA, company);
    FCommonAnwendungsDaten = ProductFolder(CSIDL_COMMON_APPDATA, company, product);

    // The base window has already tried the per-user folders and told the
    // user about any it could not create; one message per folder is enough.
    const QStringList reported = FolderErrors();
    for (const QString& folder :
         {FCompanyNamePath, FApplicationDataPath, FCommonQuellbach, FCommonAnwendungsDaten}) {
        if (ForceDirectories(folder)) continue;
        FTerminationRequested = true;
        const QString message = FolderCreationMessage(folder);
        if (!reported.contains(message)) ShowPlainMessage(message);
    }
    if (!reported.isEmpty()) FTerminationRequested = true;
    if (FTerminationRequested) QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

void TfrmMainTalvex::FormCreate() {
    // The application title; Qt shows it as the display name in message boxes.
    QCoreApplication::setApplicationName(QStringLiteral("Peilomat"));
    FApplicationPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');

    CreateDataFolders();

    setWindowTitle(QCoreApplication::applicationName() + QStringLiteral(" Version ") +
                   VersionInfoValue(VersionInfo(), QStringLiteral("Product Version")));

    Theme.ThemeFile = ProgramFile(FApplicationPath, QLatin1String(DefaultSkinFileName));
    Theme.UIStyle = ssFromThemeFile;
    const Qt::WindowStates state = windowState();
    setWindowState(Qt::WindowNoState);
    const bool skinApplied = ApplySkin(Theme);
    // An installation keeps the skin elsewhere than a build; the log says which file was taken.
    if (TDLogFile* log = DLogFile())
        log->DebugOut2(QStringLiteral("ApplySkin(\"%s\", %d) - %s"),
                       {Theme.ThemeFile, int(Theme.UIStyle),
                        skinApplied ? QStringLiteral("OK") : QStringLiteral("not applied")});
    ApplyDesignFont();
    FInstrumentPanel->ShareTheme(Theme);
    ApplyMinimumSize();
    setWindowState(state);

    connect(THintRouter::Instance(), &THintRouter::HintChanged, this, &TfrmMainTalvex::DisplayHint);

    FHHelp = StartHelpSystem(HelpFilePath(FApplicationPath));
    new TContextHelpKey(this, {ImgNav, ImgInstr});
    connect(mm2HilfeAnzeigen, &QAction::triggered, this, &TfrmMainTalvex::mm2HilfeAnzeigenClick);

    ReadOptions();

    {
        // Both surfaces show the first aircraft, the radial layer and the track in one repaint each.
        TUpdateBracket instrBracket(ImgInstr);
        ImgInstr->SetBitmapSize(750, 247);
        ImgInstr->Bitmap().Fill(clWhite);

        // The map control has no size before the window is laid out; it gets
        // what the window leaves below the menu and above the control panel.
        const int mapWidth = std::max(1, width());
        const int mapHeight =
            std::max(1, height() - menuBar()->sizeHint().height() - ControlPanelHeight - StatusBarHeight);
        pnlMap->resize(mapWidth, mapHeight);
        TUpdateBracket navBracket(ImgNav);
        ImgNav->SetBitmapSize(mapWidth, mapHeight);
        ImgNav->Bitmap().Fill(clWhite);

        FWelt->AddFlugzeug(FMapEditor->RandomMapPosition());
        FInstrumentPanel->ShowFirstPlane();
        FMapEditor->CreateRadialLayer(mapWidth, mapHeight);
        FWelt->Select(0);
        FActivePlaneView->Follow();
        FActivePlaneView->CreateFlugweg(FOptions->FlugwegShown());
    }

    // The scene files take the world as it is now as the unchanged scene.
    // Whatever shows the world lets go before it is replaced and follows it
    // afterwards.
    Szenen = new TSzenenDatei(*FWelt, this);
    connect(Szenen, &TSzenenDatei::Replacing, this, [this] {
        FAnimation->btnAnimStopClick();
        FMapEditor->SceneReplacing();
        FActivePlaneView->ReleaseTrack();
        FInstrumentPanel->ReleaseValuePanels();
    });
    connect(Szenen, &TSzenenDatei::Replaced, this, [this] {
        FMapEditor->SceneReplaced();
        FInstrumentPanel->SceneReplaced();
    });
    if (QMenu* datei = menuBar()->findChild<QMenu*>(QStringLiteral("mm2Datei"))) {
        const QList<QAction*> items = datei->actions();
        const qsizetype at = items.indexOf(beenden1);
        Szenen->BuildMenu(datei, at > 0 ? items[at - 1] : beenden1);
    }
    Uebung = new TUebung(this);
    Physik = new TFlugphysikSteuerung(this);
    connect(Szenen, &TSzenenDatei::Applied, Physik, &TFlugphysikSteuerung::Aktualisieren);
    FAnimation->SetFlugphysik(Physik);
}

void TfrmMainTalvex::ApplyMinimumSize() {
    // The smallest useful window is given with its frame; Qt limits the
    // client area, so the frame comes off. Until the window is shown its frame
    // is unknown, and the size the window is made for must pass.
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize(MinimumWidth - DesignWidth, 0);
    setMinimumSize(std::max(1, MinimumWidth - frame.width()), std::max(1, MinimumHeight - frame.height()));
}

void TfrmMainTalvex::ApplyTheme(TTheme theme) {
    // The window is hidden while its look changes, so it is never seen half restyled.
    const bool wasVisible = isVisible();
    hide();
    theme.ThemeFile = ProgramFile(FApplicationPath, QLatin1String(DefaultSkinFileName));
    ApplySkin(theme);
    ApplyDesignFont();
    Theme = theme;
    FInstrumentPanel->ShareTheme(Theme);
    if (wasVisible) show();
}

QSize TfrmMainTalvex::ScreenSize() const {
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->size() : QSize();
}

QString TfrmMainTalvex::ScreenCheckMessage(int screenWidth, int screenHeight) {
    if (screenWidth >= MinimumWidth && screenHeight >= MinimumHeight) return QString();
    return QStringLiteral("Das Programm erfodert eine minimale Bildschirmlauflösung von 935 x ") +
           QString::number(MinimumHeight) + QStringLiteral("\n\r") +
           QStringLiteral("Die eingestelle Bildschirmauflösung ist: ") + QString::number(screenWidth) +
           QStringLiteral(" x ") + QString::number(screenHeight) + QStringLiteral(".") +
           QStringLiteral("\n\r") +
           QStringLiteral("Bei dieser Einstellung ist das Programm nicht lauffähig.\n\r") +
           QStringLiteral("Bitte ändern Sie die Bildschirmauflösung und starten dann das Programm erneut.");
}

void TfrmMainTalvex::showEvent(QShowEvent* event) {
    TfrmBase::showEvent(event);
    // The first activation follows the first show; it runs once the window
    // is on the screen, from the event loop.
    if (!FActivated) QTimer::singleShot(0, this, &TfrmMainTalvex::FormActivate);
}

void TfrmMainTalvex::FormActivate() {
    if (FActivated || FTerminationRequested) return;
    FActivated = true;
    const QSize screenSize = ScreenSize();
    const QString problem = ScreenCheckMessage(screenSize.width(), screenSize.height());
    if (!problem.isEmpty()) {
        ShowMessageBox(this, QMessageBox::Critical, problem);
        close();
        return;
    }
    if (FOptions->InfoAtStart()) ShowInfo(this);
    Szenen->Started();
}

void TfrmMainTalvex::ShowInfo(QObject* sender) {
    TfrmInfo info(this, VersionInfoValue(VersionInfo(), QStringLiteral("Product Name")),
                  VersionInfoValue(VersionInfo(), QStringLiteral("Product Version")), sender == this);
    RunModal(info);
}

// ---------------------------------------------------------------------------
// Closing

void TfrmMainTalvex::closeEvent(QCloseEvent* event) {
    const bool first = !FClosing;
    if (first) {
        // Unsaved changes of a scene file are asked about before anything is written.
        if (Szenen && !Szenen->MayClose()) {
            event->ignore();
            return;
        }
        FClosing = true;
        FormClose();
    }
    TfrmBase::closeEvent(event);
    // After the window's own two sections, so a new settings file keeps their order.
    if (first && Szenen && !Szenen->WriteZuletzt())
        ReportWriteFailure(TIniFile::WriteErrorMessage(IniFileName()));
}

void TfrmMainTalvex::FormClose() {
    StopHelpSystem(FHHelp);
    FAnimation->StopTimers();
    WriteOptions();
}

void TfrmMainTalvex::ReadOptions() {
    const TIniFile ini(IniFileName());
    FOptions->ReadOptions(ini);
}

bool TfrmMainTalvex::WriteOptions() {
    TIniFile ini(IniFileName());
    FOptions->WriteOptions(ini);
    if (ini.UpdateFile()) return true;
    ReportWriteFailure(ini.LastError());
    return false;
}

void TfrmMainTalvex::mm2HilfeAnzeigenClick() {
    ApplicationHelpContext(mm2HilfeAnzeigen->data().toInt());
}

void TfrmMainTalvex::btnProgEndeClick() {
    close();
}

void TfrmMainTalvex::beenden1Click() {
    close();
}

// ---------------------------------------------------------------------------
// Hints

void TfrmMainTalvex::DisplayHint(const QString& hint) {
    if (hint.isEmpty())
        StatusBar1->clearMessage();
    else
        StatusBar1->showMessage(LongHint(hint));
}

// ---------------------------------------------------------------------------
// The world

std::shared_ptr<IPlaneSubject> TfrmMainTalvex::ActivePlane() const {
    return FWelt->ActivePlane();
}

// ---------------------------------------------------------------------------
// Events

bool TfrmMainTalvex::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == pnlMap) FMapEditor->ImgNavCanResize(pnlMap->width(), pnlMap->height());
        // The control column keeps to the right edge.
        if (watched == pnlControl) Panel1->move(pnlControl->width() - Panel1->width(), 0);
        return false;
    }
    return TfrmBase::eventFilter(watched, event);
}

bool TfrmMainTalvex::event(QEvent* event) {
    // The status line belongs to DisplayHint; Qt's own status tips would
    // clear it whenever the mouse leaves a control for a parent with a hint.
    if (event->type() == QEvent::StatusTip) return true;
    return TfrmBase::event(event);
}
