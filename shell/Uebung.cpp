/*
 * Runs a lesson's tasks as an exercise. It adds the menu "Übung" and a side panel, copies the
 * tasks of the current scene and steps through them with FZustand: a question or a graded flight,
 * then the truth until the next task, and finally the end. While a task is open, Lock disables
 * controls by object name and switches off options that would reveal the answer; Unlock puts every
 * saved state back. Answers come from the panel, a click on the map or animation timer ticks.
 * Finish grades them into FBericht, and DrawTruth paints the solution on a layer above the map.
 */
#include "shell/Uebung.h"

#include "platform/ImageSurface.h"
#include "platform/Paths.h"
#include "platform/UpdateBracket.h"
#include "shell/Animation.h"
#include "shell/AuswertungForm.h"
#include "shell/Hint.h"
#include "shell/I_MainForm.h"
#include "shell/ModalRunner.h"
#include "shell/SzenenDatei.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/InstrumentUtilsClass.h"
#include "world/Welt.h"

#include <QAction>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cmath>

namespace {

// A fixed width, so the map keeps all the space the panel does not take.
constexpr int PanelWidth = 230;
constexpr TColor32 Wahr = 0xFF00A000;    // the truth: green, as the radials
constexpr TColor32 Antwort = 0xFF0050FF; // the student's answer: blue
constexpr TColor32 Falsch = 0xFFE00000;
constexpr TColor32 Track = 0xFFC000C0;
constexpr TColor32 Schrift = 0xFF000000;
constexpr float Weit = 4000.0f; // a line "to the edge of any map"

// Object names looked up on the window with findChild; Lock skips a name that matches nothing. The
// quiz list also covers animation start and the revealing options, while FlightLocked leaves
// start, stop and heading free.
const char* const QuizLocked[] = {"btnVisible",    "btnRdmPos",         "btnRdmPosVOR",      "btnRdmPosNDB",
                                  "btnVORadd",     "btnNDBAdd",         "btnAddFlugzeug",    "seFlugzeug",
                                  "btnAnimStart",  "btnAnimReset",      "mm2OptShowRadials", "mm2OptShowRB",
                                  "mm2OptFlugweg", "mm2FlugwegLoeschen"};
const char* const FlightLocked[] = {"btnRdmPos", "btnRdmPosVOR",   "btnRdmPosNDB", "btnVORadd",
                                    "btnNDBAdd", "btnAddFlugzeug", "seFlugzeug",   "btnAnimReset"};
// Lines on the map that would show the answer: switched off for a quiz task.
const char* const RevealingOptions[] = {"mm2OptShowRadials", "mm2OptShowRB", "mm2OptFlugweg"};

// Always German digits: Dezimal(2.5, 1) gives "2,5".
QString Dezimal(double v, int stellen) {
    return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', stellen);
}

// Wraps into 1 to 360 with three digits: 5 gives "005°", 0 and 360 give "360°", -90 gives "270°",
// and 725.4 gives "005°".
QString Grad(double v) {
    long g = std::lround(v) % 360;
    if (g <= 0) g += 360;
    return QStringLiteral("%1°").arg(g, 3, 10, QLatin1Char('0'));
}

// The first station with exactly this name, or null when none matches.
std::shared_ptr<IStationSubject> StationNamed(TfrmMainTalvex* f, const QString& name) {
    for (const auto& s : f->Stationen)
        if (s && s->GetName() == name) return s;
    return nullptr;
}

} // namespace

TUebung::TUebung(TfrmMainTalvex* form) : QObject(form), F(form) {
    setObjectName(QStringLiteral("Uebung"));
    // Menu and panel must exist before UpdateActions below, which sets their enabled states.
    BuildMenu();
    BuildPanel();
    FKarte = F->ImgNav;
    // Filtering the map provides the position click, the drag lock and resizes; filtering the
    // window catches its close.
    FKarte->installEventFilter(this);
    F->installEventFilter(this);
    // Each tick of the animation timer drives the graded flight; without that timer a flight task
    // never ends by itself.
    if (auto* timer = F->findChild<QTimer*>(QStringLiteral("tmrAnimation")))
        connect(timer, &QTimer::timeout, this, &TUebung::AnimationsSchritt);
    // Applied comes after the scene's tasks are taken, so SceneReplaced sees the new lesson.
    if (F->Szenen) connect(F->Szenen, &TSzenenDatei::Applied, this, &TUebung::SceneReplaced);
    UpdateActions();
}

TUebung::~TUebung() = default;

// ---------------------------------------------------------------------------
// Menu and panel

void TUebung::BuildMenu() {
    QMenuBar* bar = F->menuBar();
    auto* menu = new QMenu(QStringLiteral("Übung"), bar);
    menu->setObjectName(QStringLiteral("mm2UebungMenu"));
    menu->setProperty("helpContext", 3020);
    QMenu* hilfe = bar->findChild<QMenu*>(QStringLiteral("mm2Hilfe"));
    // Placed before "Hilfe" when that menu is found, otherwise appended at the end.
    mm2Uebung = hilfe ? bar->insertMenu(hilfe->menuAction(), menu) : bar->addMenu(menu);
    const auto item = [&](const char* name, const QString& caption, auto handler) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mm2UebungStarten =
        item("mm2UebungStarten", QStringLiteral("Übung starten"), &TUebung::mm2UebungStartenClick);
    mm2NaechsteAufgabe =
        item("mm2NaechsteAufgabe", QStringLiteral("Nächste Aufgabe"), &TUebung::mm2NaechsteAufgabeClick);
    mm2UebungAbbrechen =
        item("mm2UebungAbbrechen", QStringLiteral("Übung abbrechen"), &TUebung::mm2UebungAbbrechenClick);
    menu->addSeparator();
    mm2Auswertung = item("mm2Auswertung", QStringLiteral("Auswertung..."), &TUebung::mm2AuswertungClick);

    // The example lesson, beside the other ways to open a scene.
    if (QMenu* datei = bar->findChild<QMenu*>(QStringLiteral("mm2Datei"))) {
        const QList<QAction*> items = datei->actions();
        QAction* oeffnen = F->findChild<QAction*>(QStringLiteral("mm2Oeffnen"));
        const qsizetype at = items.indexOf(oeffnen);
        // Goes right after "Öffnen"; if that item is missing or last, before is null and
        // insertAction appends at the end of the menu.
        QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
        mm2Beispiellektion = new QAction(QStringLiteral("Beispiellektion öffnen"), datei);
        mm2Beispiellektion->setObjectName(QStringLiteral("mm2Beispiellektion"));
        datei->insertAction(before, mm2Beispiellektion);
        connect(mm2Beispiellektion, &QAction::triggered, this, &TUebung::mm2BeispiellektionClick);
    }
}

void TUebung::BuildPanel() {
    pnlUebung = new QFrame;
    pnlUebung->setObjectName(QStringLiteral("pnlUebung"));
    pnlUebung->setProperty("helpContext", 3020);
    pnlUebung->setFrameShape(QFrame::StyledPanel);
    pnlUebung->setFixedWidth(PanelWidth);
    pnlUebung->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(pnlUebung);
    v->setContentsMargins(8, 8, 8, 8);
    const auto label = [&](const char* name, bool wrap) {
        auto* l = new QLabel(pnlUebung);
        l->setObjectName(QLatin1String(name));
        l->setWordWrap(wrap);
        l->setTextFormat(Qt::PlainText);
        v->addWidget(l);
        return l;
    };
    lblUebungTitel = label("lblUebungTitel", true);
    QFont bold = lblUebungTitel->font();
    bold.setBold(true);
    lblUebungTitel->setFont(bold);
    lblUebungText = label("lblUebungText", true);
    lblUebungText->setFrameShape(QFrame::Box);
    lblUebungText->setMargin(4);
    lblUebungHinweis = label("lblUebungHinweis", true);

    auto* row = new QHBoxLayout;
    seUebungAntwort = new QSpinBox(pnlUebung);
    seUebungAntwort->setObjectName(QStringLiteral("seUebungAntwort"));
    // No wrapping: stepping past 360 stops there instead of jumping to 0, and both 0 and 360 can
    // be entered.
    seUebungAntwort->setRange(0, 360);
    seUebungAntwort->setSuffix(QStringLiteral("°"));
    seUebungAntwort->setWrapping(false);
    ApplyHint(seUebungAntwort, QStringLiteral("Antwort in Grad|Antwort in ganzen Grad eingeben (0 bis 360)"));
    btnUebungAntworten = new QPushButton(QStringLiteral("Antworten"), pnlUebung);
    btnUebungAntworten->setObjectName(QStringLiteral("btnUebungAntworten"));
    ApplyHint(btnUebungAntworten, QStringLiteral("Antworten|Die eingegebene Antwort prüfen lassen"));
    row->addWidget(seUebungAntwort, 1);
    row->addWidget(btnUebungAntworten);
    v->addLayout(row);
    connect(btnUebungAntworten, &QPushButton::clicked, this,
            [this] { AntwortWinkel(seUebungAntwort->value()); });
    // Enter in the spin box's line edit answers just as the button does; both read the current
    // value.
    connect(seUebungAntwort->findChild<QLineEdit*>(), &QLineEdit::returnPressed, this,
            [this] { AntwortWinkel(seUebungAntwort->value()); });

    const auto einflug = [&](const char* name, THalteeinflug e) {
        auto* b = new QPushButton(Aufgaben::EinflugName(e), pnlUebung);
        b->setObjectName(QLatin1String(name));
        ApplyHint(
            b, QStringLiteral("%1|%1 als Einflug in die Warteschleife wählen").arg(Aufgaben::EinflugName(e)));
        connect(b, &QPushButton::clicked, this, [this, e] { AntwortEinflug(e); });
        v->addWidget(b);
        return b;
    };
    btnEinflugDirekt = einflug("btnEinflugDirekt", THalteeinflug::Direkt);
    btnEinflugParallel = einflug("btnEinflugParallel", THalteeinflug::Parallel);
    btnEinflugTropfen = einflug("btnEinflugTropfen", THalteeinflug::Tropfen);

    lblUebungStand = label("lblUebungStand", true);
    lblUebungErgebnis = label("lblUebungErgebnis", true);
    v->addStretch(1);
    btnUebungWeiter = new QPushButton(QStringLiteral("Nächste Aufgabe"), pnlUebung);
    btnUebungWeiter->setObjectName(QStringLiteral("btnUebungWeiter"));
    v->addWidget(btnUebungWeiter);
    connect(btnUebungWeiter, &QPushButton::clicked, this, &TUebung::mm2NaechsteAufgabeClick);
    btnUebungAbbrechen = new QPushButton(QStringLiteral("Übung abbrechen"), pnlUebung);
    btnUebungAbbrechen->setObjectName(QStringLiteral("btnUebungAbbrechen"));
    v->addWidget(btnUebungAbbrechen);
    connect(btnUebungAbbrechen, &QPushButton::clicked, this, &TUebung::mm2UebungAbbrechenClick);

    // Beside the map, in the row the map fills; hidden, the map has the
    // whole width as before.
    QWidget* central = F->centralWidget();
    // The map is taken out of the window's column and put back at the same index inside a new row
    // with the panel. It keeps a stretch of 1, so the row takes the space the map had.
    auto* column = central ? qobject_cast<QBoxLayout*>(central->layout()) : nullptr;
    const int at = column ? column->indexOf(F->pnlMap) : -1;
    if (at >= 0) {
        column->removeWidget(F->pnlMap);
        auto* mapRow = new QHBoxLayout;
        mapRow->setContentsMargins(0, 0, 0, 0);
        mapRow->setSpacing(0);
        mapRow->addWidget(F->pnlMap, 1);
        mapRow->addWidget(pnlUebung);
        column->insertLayout(at, mapRow, 1);
    } else {
        // Without that layout the panel becomes a child of the map panel and lies over it.
        pnlUebung->setParent(F->pnlMap);
    }
    pnlUebung->hide();
}

void TUebung::UpdateActions() {
    // A running exercise is any state other than Aus and Ende. Starting needs tasks in the scene
    // and no running exercise; the evaluation needs a report.
    const bool hatAufgaben = F->Szenen && !F->Szenen->Aufgaben().empty();
    const bool laeuft = FZustand != TZustand::Aus && FZustand != TZustand::Ende;
    mm2UebungStarten->setEnabled(hatAufgaben && !laeuft);
    mm2UebungStarten->setStatusTip(hatAufgaben
                                       ? QStringLiteral("Die Aufgaben der Lektion der Reihe nach stellen")
                                       : QStringLiteral("Die Szene enthält keine Aufgaben"));
    mm2NaechsteAufgabe->setEnabled(FZustand == TZustand::Wahrheit);
    mm2UebungAbbrechen->setEnabled(laeuft);
    mm2Auswertung->setEnabled(!FBericht.Ergebnisse.empty());
}

void TUebung::ShowPanel(bool shown) {
    if (pnlUebung->isVisible() == shown) return;
    pnlUebung->setVisible(shown);
}

void TUebung::ShowInputs() {
    // FIndex is -1 before any task, so every input stays hidden then.
    const TAufgabe* a = FIndex >= 0 && FIndex < static_cast<int>(FAufgaben.size())
                            ? &FAufgaben[static_cast<std::size_t>(FIndex)]
                            : nullptr;
    const bool frage = FZustand == TZustand::Frage && a;
    const bool winkel = frage && (a->Art == TAufgabenArt::Radial || a->Art == TAufgabenArt::QDM);
    const bool einflug = frage && a->Art == TAufgabenArt::Halteeinflug;
    seUebungAntwort->setVisible(winkel);
    btnUebungAntworten->setVisible(winkel);
    for (QPushButton* b : {btnEinflugDirekt, btnEinflugParallel, btnEinflugTropfen})
        b->setVisible(einflug);
    btnUebungWeiter->setVisible(FZustand == TZustand::Wahrheit);
    // On the last task the button leads to the evaluation: with 3 tasks and FIndex 2, 3 < 3 fails
    // and the caption reads "Auswertung anzeigen".
    btnUebungWeiter->setText(FIndex + 1 < static_cast<int>(FAufgaben.size())
                                 ? QStringLiteral("Nächste Aufgabe")
                                 : QStringLiteral("Auswertung anzeigen"));
    btnUebungAbbrechen->setVisible(FZustand != TZustand::Ende);
    lblUebungStand->setVisible(FZustand == TZustand::Flug);
    if (winkel) {
        seUebungAntwort->setFocus();
        seUebungAntwort->selectAll();
    }
}

// ---------------------------------------------------------------------------
// Running the tasks

void TUebung::mm2UebungStartenClick() {
    if (!F->Szenen || F->Szenen->Aufgaben().empty()) return;
    if (FZustand != TZustand::Aus && FZustand != TZustand::Ende) return;
    StopAnimation();
    // A copy, so later changes to the scene's tasks do not alter the running exercise.
    FAufgaben = F->Szenen->Aufgaben();
    FBericht = TUebungsBericht();
    FBericht.Lektion = QFileInfo(F->Szenen->FileName()).fileName();
    FBericht.Zeitpunkt = QDateTime::currentDateTime();
    // One result per task, each holding its task, so the report also lists tasks that were never
    // reached.
    FBericht.Ergebnisse.resize(FAufgaben.size());
    for (std::size_t i = 0; i < FAufgaben.size(); ++i)
        FBericht.Ergebnisse[i].Aufgabe = FAufgaben[i];
    ShowPanel(true);
    BeginTask(0);
}

void TUebung::BeginTask(int index) {
    // Precondition: index lies within FAufgaben. The truth of the previous task is cleared before
    // the new text is shown.
    ClearTruth();
    FIndex = index;
    const TAufgabe& a = FAufgaben[static_cast<std::size_t>(index)];
    // Set as soon as the task begins, before any answer, so a task ended by cancelling still
    // counts as reached.
    FBericht.Ergebnisse[static_cast<std::size_t>(index)].Erreicht = true;
    lblUebungTitel->setText(QStringLiteral("Aufgabe %1 von %2: %3")
                                .arg(index + 1)
                                .arg(FAufgaben.size())
                                .arg(Aufgaben::ArtName(a.Art)));
    lblUebungText->setText(a.Text);
    lblUebungErgebnis->clear();
    lblUebungErgebnis->setStyleSheet(QString());
    // The flight state is dropped for every kind and recreated only for Fliegen, so a non-null
    // FFlug means the current task is a flight.
    FFlug.reset();
    FFlugzeit = 0.0;
    // A question is answered where the aircraft stands: a flight started
    // after the last answer ends here.
    if (Aufgaben::IstFrage(a.Art)) StopAnimation();
    // The answer time of question tasks is measured from here; flights report their own flight
    // time instead.
    FUhr.start();
    switch (a.Art) {
    case TAufgabenArt::Standort:
        lblUebungHinweis->setText(QStringLiteral("Klicken Sie auf der Karte dorthin, wo Sie das verborgene "
                                                 "Flugzeug vermuten (Toleranz %1 NM).")
                                      .arg(Dezimal(a.ToleranzNM, 1)));
        FZustand = TZustand::Frage;
        // Position fix: a quiz lock with the aircraft hidden, and map clicks are taken as the
        // answer.
        Lock(true, true, false);
        FStandortKlick = true;
        break;
    case TAufgabenArt::Radial:
        lblUebungHinweis->setText(
            QStringLiteral(
                "Auf welchem Radial von %1 befinden Sie sich? Antwort in ganzen Grad (Toleranz ±%2°).")
                .arg(a.Station, Dezimal(a.Toleranz, 0)));
        FZustand = TZustand::Frage;
        Lock(true, false, false);
        break;
    case TAufgabenArt::QDM:
        lblUebungHinweis->setText(
            QStringLiteral("Welches QDM führt Sie zu %1? Antwort in ganzen Grad (Toleranz ±%2°).")
                .arg(a.Station, Dezimal(a.Toleranz, 0)));
        FZustand = TZustand::Frage;
        Lock(true, false, false);
        break;
    case TAufgabenArt::Halteeinflug:
        lblUebungHinweis->setText(
            QStringLiteral("Warteschleife über %1, Inbound-Kurs %2, %3kurven. Welcher Einflug passt zum "
                           "jetzigen Steuerkurs des Flugzeugs?")
                .arg(a.Station, Grad(a.Inbound),
                     a.Rechtskurven ? QStringLiteral("Rechts") : QStringLiteral("Links")));
        FZustand = TZustand::Frage;
        // The holding entry also locks the heading panel, because the answer depends on the
        // heading at this moment.
        Lock(true, false, true);
        break;
    case TAufgabenArt::Fliegen:
        lblUebungHinweis->setText(
            QStringLiteral(
                "Starten Sie die Animation und fliegen Sie mit dem Steuerkurs (HDG) auf %1 %2 %3 %4. "
                "Halten Sie es %5 s lang auf ±%6° genau; Zeit bis zum Intercept: %7 s Flugzeit.")
                .arg(a.ZurStation ? QStringLiteral("QDM") : QStringLiteral("Radial"), Grad(a.Sollkurs),
                     a.ZurStation ? QStringLiteral("zu") : QStringLiteral("von"), a.Station,
                     Dezimal(a.Dauer, 0), Dezimal(a.Toleranz, 0), Dezimal(a.Zeitlimit, 0)));
        FZustand = TZustand::Flug;
        FFlug = std::make_unique<TFlugBewertung>(a);
        lblUebungStand->setText(QStringLiteral("Noch nicht gestartet."));
        // A flight locks only what FlightLocked names, keeps the aircraft visible and leaves the
        // revealing options as they are; the map still refuses drags.
        Lock(false, false, false);
        break;
    }
    ShowInputs();
    UpdateActions();
}

void TUebung::Finish(const TBewertung& bewertung, double zeit) {
    // FIndex is the task being finished; its result entry has existed since the start.
    TUebungsErgebnis& e = FBericht.Ergebnisse[static_cast<std::size_t>(FIndex)];
    e.Bewertung = bewertung;
    e.Zeit = zeit;
    FStandortKlick = false;
    // Unlock comes before drawing, so a hidden aircraft is visible again when the truth is shown.
    Unlock();
    // FFlug is tested again below for the map picture; StopAnimation does not reset it.
    if (FFlug) {
        e.Verlauf = FFlug->Verlauf();
        StopAnimation();
    }
    FZustand = TZustand::Wahrheit;
    // The truth is drawn before the map is rendered below, so the stored picture shows the
    // solution lines and the track.
    DrawTruth(e);
    if (FFlug) {
        // The map as the student sees it now: the flown track and the line to hold.
        // Cut to the flight: the track, the station and some room around them.
        const QImage karte = F->ImgNav->Render();
        QRectF um;
        // Each point adds a 2 by 2 square, so even a single point gives a non-empty rectangle.
        const auto dazu = [&um](const TSinglePoint& p) { um |= QRectF(p.X - 1.0, p.Y - 1.0, 2.0, 2.0); };
        for (const TSinglePoint& p : FFlug->Flugweg())
            dazu(p);
        if (const auto station = StationNamed(F, e.Aufgabe.Station)) dazu(station->GetPosition());
        // Margins of 80 and 60 pixels are added, then the size is raised to at least 360 by 260. A
        // track of 100 by 40 gives about 262 by 162, which is widened by 49 on each side to 360 by
        // 260. The result is clipped to the map; if nothing is left, the whole map is kept.
        QRect ausschnitt = um.toAlignedRect().adjusted(-80, -60, 80, 60);
        if (ausschnitt.width() < 360)
            ausschnitt.adjust(-(360 - ausschnitt.width()) / 2, 0, (360 - ausschnitt.width()) / 2, 0);
        if (ausschnitt.height() < 260)
            ausschnitt.adjust(0, -(260 - ausschnitt.height()) / 2, 0, (260 - ausschnitt.height()) / 2);
        ausschnitt &= karte.rect();
        const QImage teil = ausschnitt.isEmpty() ? karte : karte.copy(ausschnitt);
        // Wider pictures are scaled down to 900 pixels, keeping the aspect ratio.
        e.Karte = teil.width() > 900 ? teil.scaledToWidth(900, Qt::SmoothTransformation) : teil;
    }
    const bool ok = bewertung.Verdikt == TVerdikt::Bestanden;
    QString text = ok ? QStringLiteral("Bestanden.") : QStringLiteral("Nicht bestanden.");
    const QString fehler = UebungsBericht::Fehler(e);
    // For a holding entry, the part of Fehler after ": " names the right entry. For other kinds,
    // Fehler is added unless it is "–".
    if (e.Aufgabe.Art == TAufgabenArt::Halteeinflug)
        text += QStringLiteral(" Richtig ist: %1.").arg(fehler.section(QStringLiteral(": "), 1));
    else if (fehler != QStringLiteral("–"))
        text += QStringLiteral(" Fehler: %1").arg(fehler);
    if (e.Aufgabe.Art == TAufgabenArt::Fliegen)
        text += QStringLiteral(" (%1)").arg(UebungsBericht::Antwort(e));
    lblUebungErgebnis->setText(text);
    lblUebungErgebnis->setStyleSheet(ok ? QStringLiteral("color: #007000; font-weight: bold;")
                                        : QStringLiteral("color: #C00000; font-weight: bold;"));
    ShowInputs();
    UpdateActions();
}

void TUebung::StopAnimation() {
    // Stopping goes through the window's stop button as a click would, so the window's own stop
    // handling runs; a missing or disabled button is left alone.
    if (auto* stop = F->findChild<QPushButton*>(QStringLiteral("btnAnimStop")); stop && stop->isEnabled())
        stop->click();
}

void TUebung::AntwortStandort(const QPointF& mapPoint) {
    // Only a position-fix question takes a map click; in any other state the click returns without
    // grading.
    if (FZustand != TZustand::Frage ||
        FAufgaben[static_cast<std::size_t>(FIndex)].Art != TAufgabenArt::Standort)
        return;
    const auto plane = F->ActivePlane();
    if (!plane) return;
    const TSinglePoint antwort{static_cast<float>(mapPoint.x()), static_cast<float>(mapPoint.y())};
    // PixelProNM is 0 when the flight physics is off, and the grading receives that value as it
    // is.
    const TBewertung b = Auswertung::Standort(FAufgaben[static_cast<std::size_t>(FIndex)],
                                              plane->GetPosition(), antwort, PixelProNM());
    // Seconds since BeginTask, taken from the elapsed milliseconds: 12345 ms give 12.345 s.
    Finish(b, FUhr.elapsed() / 1000.0);
}

void TUebung::AntwortWinkel(int grad) {
    if (FZustand != TZustand::Frage) return;
    const TAufgabe& a = FAufgaben[static_cast<std::size_t>(FIndex)];
    if (a.Art != TAufgabenArt::Radial && a.Art != TAufgabenArt::QDM) return;
    const auto plane = F->ActivePlane();
    const auto station = StationNamed(F, a.Station);
    // Without the aircraft or the named station, the answer is ignored and the question stays
    // open.
    if (!plane || !station) return;
    Finish(Auswertung::Winkel(a, station->GetPosition(), plane->GetPosition(), grad),
           FUhr.elapsed() / 1000.0);
}

void TUebung::AntwortEinflug(THalteeinflug einflug) {
    if (FZustand != TZustand::Frage) return;
    const TAufgabe& a = FAufgaben[static_cast<std::size_t>(FIndex)];
    if (a.Art != TAufgabenArt::Halteeinflug) return;
    const auto plane = F->ActivePlane();
    if (!plane) return;
    Finish(Auswertung::Halteeinflug(a, plane->GetKurs(), einflug), FUhr.elapsed() / 1000.0);
}

void TUebung::AnimationsSchritt() {
    if (FZustand != TZustand::Flug || !FFlug) return;
    const auto plane = F->ActivePlane();
    const auto station = StationNamed(F, FFlug->Aufgabe().Station);
    if (!plane || !station) return;
    // Flight time grows by one step per tick, not by wall time: with steps of 0.1 s, 50 ticks give
    // 5 s whatever the timer's real rate.
    FFlugzeit += SchrittSekunden();
    FFlug->Schritt(FFlugzeit, station->GetPosition(), plane->GetPosition());
    // Once the flight grading has decided, its verdict and its own time are taken, and the status
    // line is left as it was.
    if (FFlug->Entschieden()) {
        Finish(FFlug->Bewertung(), FFlug->Zeit());
        return;
    }
    const TAufgabe& a = FFlug->Aufgabe();
    // A NaN deviation shows as "–".
    QString stand =
        QStringLiteral("Flugzeit %1 s, Ablage %2")
            .arg(Dezimal(FFlugzeit, 0), std::isnan(FFlug->Ablage())
                                            ? QStringLiteral("–")
                                            : QStringLiteral("%1°").arg(Dezimal(FFlug->Ablage(), 1)));
    // A negative intercept time means the intercept is not yet reached. The remaining time is
    // clamped at 0, so a limit of 60 s shows 0 after 75 s of flight.
    if (FFlug->Intercept() < 0.0)
        stand += QStringLiteral("\nIntercept noch nicht erreicht (noch %1 s)")
                     .arg(Dezimal(std::max(0.0, a.Zeitlimit - FFlugzeit), 0));
    else
        stand += QStringLiteral("\nIm Toleranzbereich: %1 von %2 s")
                     .arg(Dezimal(FFlug->ImToleranzbereich(), 0), Dezimal(a.Dauer, 0));
    lblUebungStand->setText(stand);
}

void TUebung::mm2NaechsteAufgabeClick() {
    if (FZustand != TZustand::Wahrheit) return;
    if (FIndex + 1 < static_cast<int>(FAufgaben.size())) {
        BeginTask(FIndex + 1);
        return;
    }
    // After the last task the exercise ends first, so the panel is hidden and the locks are lifted
    // before the modal evaluation opens.
    EndExercise();
    mm2AuswertungClick();
}

void TUebung::EndExercise() {
    // Ende, unlike Aus, keeps the report, so "Auswertung..." stays available and a new start is
    // allowed.
    FStandortKlick = false;
    Unlock();
    ClearTruth();
    FFlug.reset();
    FZustand = TZustand::Ende;
    ShowPanel(false);
    UpdateActions();
}

void TUebung::mm2UebungAbbrechenClick() {
    if (FZustand == TZustand::Aus || FZustand == TZustand::Ende) return;
    // A flight cut short keeps what was flown so far, with its verdict open.
    if (FFlug && FIndex >= 0)
        FBericht.Ergebnisse[static_cast<std::size_t>(FIndex)].Verlauf = FFlug->Verlauf();
    EndExercise();
}

void TUebung::SceneReplaced() {
    // The tasks belonged to the scene that has gone.
    if (FZustand != TZustand::Aus && FZustand != TZustand::Ende) {
        // The hidden aircraft has gone with the old world: nothing to show again.
        FFlugzeugVersteckt = false;
        EndExercise();
    }
    // Aus after any scene change, even when nothing was running. The old lesson's report is
    // dropped with it, which disables the evaluation.
    FZustand = TZustand::Aus;
    FBericht = TUebungsBericht();
    FAufgaben.clear();
    FIndex = -1;
    UpdateActions();
}

void TUebung::mm2AuswertungClick() {
    if (FBericht.Ergebnisse.empty()) return;
    TfrmAuswertung dialog(FBericht, F);
    RunModal(dialog);
}

void TUebung::mm2BeispiellektionClick() {
    // Opened through the scene file, so the unsaved-changes question and the recent list apply as
    // for any other file.
    if (F->Szenen) F->Szenen->Open(BeispiellektionPfad());
}

QString TUebung::BeispiellektionPfad() {
    return ProgramFile(QStringLiteral("Beispiellektion.peilomat"));
}

double TUebung::PixelProNM() const {
    const TFlugphysik& physik = F->Welt().Flugphysik();
    // 0 when the physics is off; DrawTruth then draws no tolerance circle.
    return physik.An ? physik.Massstab : 0.0;
}

double TUebung::SchrittSekunden() const {
    const TFlugphysik& physik = F->Welt().Flugphysik();
    // The physics' own step time when it is on, otherwise the fixed default of TFlugphysik.
    return physik.An ? physik.SchrittZeit() : TFlugphysik::SchrittSekunden;
}

// ---------------------------------------------------------------------------
// Locking

void TUebung::Lock(bool quiz, bool hideAircraft, bool lockHeading) {
    // Unlocking first restores anything locked for the previous task, so the saved states are
    // always those from before any lock.
    Unlock();
    const auto plane = F->ActivePlane();
    // Hidden only when visible, and FFlugzeugVersteckt is set only if the button was found, so
    // Unlock shows again only what was hidden here.
    if (hideAircraft && plane && plane->GetVisible()) {
        // As the button does it, so that its caption and the lines follow.
        if (auto* visible = F->findChild<QPushButton*>(QStringLiteral("btnVisible"))) {
            visible->click();
            FFlugzeugVersteckt = true;
        }
    }
    if (quiz) {
        for (const char* name : RevealingOptions) {
            auto* option = F->findChild<QAction*>(QLatin1String(name));
            if (option && option->isChecked()) {
                // trigger toggles the item and emits triggered, so its handler runs as for a
                // user's click; each option switched off is remembered so it can be switched on
                // again.
                option->trigger();
                FAbgeschaltet.emplace_back(option);
            }
        }
    }
    const QString hint =
        quiz ? QStringLiteral("Gesperrt|Während dieser Übungsaufgabe gesperrt: es würde die "
                              "Antwort verraten")
             : QStringLiteral("Gesperrt|Während des bewerteten Flugs gesperrt: nur Steuerkurs, "
                              "Geschwindigkeit, Start und Stopp sind frei");
    std::vector<QString> names;
    if (quiz) {
        for (const char* n : QuizLocked)
            names.emplace_back(QLatin1String(n));
    } else {
        for (const char* n : FlightLocked)
            names.emplace_back(QLatin1String(n));
    }
    if (lockHeading) names.emplace_back(QStringLiteral("pnlSetHeading"));
    for (const QString& name : names) {
        QObject* control = F->findChild<QWidget*>(name);
        if (!control) control = F->findChild<QAction*>(name);
        // Looked up first as a widget, then as an action; a name that matches neither is skipped.
        if (!control) continue;
        TGesperrt g;
        g.Control = control;
        // The enabled state, both tips and the "hint" property are saved, because the locking hint
        // replaces them.
        g.Hint = control->property("hint");
        if (auto* w = qobject_cast<QWidget*>(control)) {
            g.Enabled = w->isEnabled();
            g.ToolTip = w->toolTip();
            g.StatusTip = w->statusTip();
            w->setEnabled(false);
            ApplyHint(w, hint);
            // Whatever enables it meanwhile (a started animation enables
            // "Reset") is noted for afterwards and undone at once.
            w->installEventFilter(this);
        } else if (auto* a = qobject_cast<QAction*>(control)) {
            g.Enabled = a->isEnabled();
            g.ToolTip = a->toolTip();
            g.StatusTip = a->statusTip();
            // Actions get no event filter, so an action that other code enables again during the
            // task stays enabled until Unlock.
            a->setEnabled(false);
            a->setToolTip(ShortHint(hint));
            a->setStatusTip(LongHint(hint));
        }
        FGesperrt.push_back(g);
    }
    // The map takes no drag and, for a position fix, no hint where the
    // hidden aircraft is (its layer would show the hand cursor).
    FKarteGesperrt = true;
    // Quiz tasks set a cursor on the map: a cross for clicking the position, an arrow otherwise. A
    // flight keeps the map's own cursor.
    if (quiz) F->ImgNav->setCursor(hideAircraft ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TUebung::Unlock() {
    for (const TGesperrt& g : FGesperrt) {
        // The QPointer becomes null when the control was deleted meanwhile; such entries are
        // skipped.
        if (!g.Control) continue;
        if (auto* w = qobject_cast<QWidget*>(g.Control.data())) {
            w->removeEventFilter(this);
            w->setEnabled(g.Enabled);
            w->setToolTip(g.ToolTip);
            w->setStatusTip(g.StatusTip);
            w->setProperty("hint", g.Hint);
        } else if (auto* a = qobject_cast<QAction*>(g.Control.data())) {
            a->setEnabled(g.Enabled);
            a->setToolTip(g.ToolTip);
            a->setStatusTip(g.StatusTip);
            a->setProperty("hint", g.Hint);
        }
    }
    FGesperrt.clear();
    // Only options that are still unchecked are switched back on, so one turned on by other means
    // is not toggled off.
    for (const QPointer<QAction>& option : FAbgeschaltet)
        if (option && !option->isChecked()) option->trigger();
    FAbgeschaltet.clear();
    if (FFlugzeugVersteckt) {
        FFlugzeugVersteckt = false;
        const auto plane = F->ActivePlane();
        auto* visible = F->findChild<QPushButton*>(QStringLiteral("btnVisible"));
        // Shown again only if it is still hidden and the button exists, by clicking the button as
        // Lock did.
        if (plane && !plane->GetVisible() && visible) visible->click();
    }
    if (FKarteGesperrt) {
        FKarteGesperrt = false;
        F->ImgNav->unsetCursor();
    }
}

bool TUebung::eventFilter(QObject* watched, QEvent* event) {
    // The close event is never consumed. Unlock runs first, so the switched-off options are
    // checked again before the window writes them.
    if (watched == F && event->type() == QEvent::Close) {
        // The options switched off for a task go back before the window
        // writes them to the settings file.
        if (FZustand != TZustand::Aus && FZustand != TZustand::Ende) Unlock();
        return false;
    }
    // A locked widget that other code enables is disabled again, and its saved state is set to
    // enabled so Unlock enables it. The second EnabledChange from setEnabled(false) finds the
    // widget disabled and returns.
    if (event->type() == QEvent::EnabledChange) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isEnabled()) return false;
        for (TGesperrt& g : FGesperrt) {
            if (g.Control != watched) continue;
            g.Enabled = true;
            w->setEnabled(false);
        }
        return false;
    }
    if (watched != FKarte) return false;
    switch (event->type()) {
    case QEvent::Resize:
        ResizeTruthLayer();
        return false;
    case QEvent::MouseButtonPress:
        // In a position-fix question a left click answers and is consumed; the click position in
        // the map widget serves as the map point.
        if (FStandortKlick && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            AntwortStandort(static_cast<QMouseEvent*>(event)->position());
            return true;
        }
        // Other presses, and below releases, double clicks and moves, are swallowed while the map
        // is locked, so it cannot be dragged.
        return FKarteGesperrt;
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        return FKarteGesperrt;
    // Keys are blocked only during a question, so in a graded flight the keyboard still reaches
    // the map.
    case QEvent::KeyPress:
        // Turning with the keyboard would change the heading the holding entry is asked for.
        return FKarteGesperrt && FZustand == TZustand::Frage;
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The truth on the map

void TUebung::ResizeTruthLayer() {
    if (!FTruth) return;
    const int w = F->ImgNav->Bitmap().Width();
    const int h = F->ImgNav->Bitmap().Height();
    // Nothing is done while the layer already has the surface's size.
    if (FTruth->Bitmap().Width() == w && FTruth->Bitmap().Height() == h) return;
    TUpdateBracket bracket(F->ImgNav);
    FTruth->Bitmap().SetSize(w, h);
    FTruth->SetLocation(QRectF(0, 0, w, h));
    // While the truth is shown it is drawn again at the new size; otherwise the layer is cleared.
    if (FZustand == TZustand::Wahrheit && FIndex >= 0)
        DrawTruth(FBericht.Ergebnisse[static_cast<std::size_t>(FIndex)]);
    else
        FTruth->Bitmap().Clear(0x00FFFFFF);
    FTruth->Changed();
}

void TUebung::ClearTruth() {
    if (!FTruth) return;
    // Cleared and hidden, but kept for reuse by the next DrawTruth.
    FTruth->Bitmap().Clear(0x00FFFFFF);
    FTruth->SetVisible(false);
    FTruth->Changed();
}

void TUebung::DrawTruth(const TUebungsErgebnis& e) {
    ImageSurface* nav = F->ImgNav;
    TUpdateBracket bracket(nav);
    if (!FTruth) {
        // Created on first use on the map surface; it blends over the map and takes no mouse
        // events.
        FTruth = std::make_unique<BitmapLayer>(nav);
        FTruth->SetDrawMode(BitmapLayer::DrawMode::Blend);
        FTruth->SetMouseEvents(false);
        FTruth->SetTag(0);
    }
    const int w = nav->Bitmap().Width();
    const int h = nav->Bitmap().Height();
    Bitmap32& b = FTruth->Bitmap();
    if (b.Width() != w || b.Height() != h) b.SetSize(w, h);
    FTruth->SetLocation(QRectF(0, 0, w, h));
    b.Clear(0x00FFFFFF);
    b.SetFontSize(9);
    // Text goes to the right of the point on a filled box 2 pixels larger than the text all round,
    // so it stays readable over lines.
    const auto label = [&b](const TSinglePoint& p, const QString& text, TColor32 color) {
        const QSize size = b.TextExtent(text);
        b.FillRect(static_cast<int>(p.X) + 6, static_cast<int>(p.Y) - 2,
                   static_cast<int>(p.X) + 10 + size.width(), static_cast<int>(p.Y) + size.height() + 2,
                   0xE0FFFFFF);
        b.TextOut(static_cast<int>(p.X) + 8, static_cast<int>(p.Y), text, color);
    };
    const TAufgabe& a = e.Aufgabe;
    const TBewertung& r = e.Bewertung;
    const auto plane = F->ActivePlane();
    const auto station = StationNamed(F, a.Station);
    const TColor32 urteil = r.Verdikt == TVerdikt::Bestanden ? Wahr : Falsch;
    switch (a.Art) {
    case TAufgabenArt::Standort: {
        const TSinglePoint t = r.WahrePosition;
        const TSinglePoint g = r.AntwortPosition;
        // The tolerance circle needs a scale: 2 NM at 10 pixels per NM gives a radius of 20
        // pixels. With the physics off it is left out.
        if (PixelProNM() > 0.0)
            b.CircleAA(t.X, t.Y, static_cast<float>(a.ToleranzNM * PixelProNM()), 1.0f, Wahr);
        // The line from the answer to the truth takes the verdict color; the answer is marked with
        // a cross 12 pixels across.
        b.LineAA(g.X, g.Y, t.X, t.Y, urteil);
        b.LineAA(g.X - 6, g.Y - 6, g.X + 6, g.Y + 6, Antwort);
        b.LineAA(g.X - 6, g.Y + 6, g.X + 6, g.Y - 6, Antwort);
        label(g, QStringLiteral("Ihre Antwort"), Antwort);
        label({t.X + 20, t.Y + 10}, QStringLiteral("Fehler %1").arg(UebungsBericht::Fehler(e)), urteil);
        break;
    }
    case TAufgabenArt::Radial:
    case TAufgabenArt::QDM: {
        if (!station || !plane) break;
        const TSinglePoint s = station->GetPosition();
        const TSinglePoint p = plane->GetPosition();
        const bool qdm = a.Art == TAufgabenArt::QDM;
        // The radial runs out from the station through the aircraft; the QDM
        // from the aircraft to the station.
        const TSinglePoint wahrEnde = PointOnRadial(s, static_cast<float>(Auswertung::RadialVon(s, p)), Weit);
        b.LineAA(qdm ? p.X : s.X, qdm ? p.Y : s.Y, qdm ? s.X : wahrEnde.X, qdm ? s.Y : wahrEnde.Y, Wahr);
        const double antwort = r.AntwortGrad;
        // The answer is drawn dashed out to Weit, from the aircraft along the answered QDM or from
        // the station along the answered radial.
        if (qdm) {
            const TSinglePoint ende = PointOnRadial(p, static_cast<float>(antwort), Weit);
            b.SetDashPattern({Antwort, Antwort, Antwort, Antwort, 0, 0, 0});
            b.DashedLineAA(p.X, p.Y, ende.X, ende.Y);
        } else {
            const TSinglePoint ende = PointOnRadial(s, static_cast<float>(antwort), Weit);
            b.SetDashPattern({Antwort, Antwort, Antwort, Antwort, 0, 0, 0});
            b.DashedLineAA(s.X, s.Y, ende.X, ende.Y);
        }
        label(p,
              QStringLiteral("%1 %2 (Ihre Antwort %3)")
                  .arg(qdm ? QStringLiteral("QDM") : QStringLiteral("Radial"), Grad(r.Wahr), r.Antwort),
              urteil);
        break;
    }
    case TAufgabenArt::Halteeinflug: {
        if (!station) break;
        const TSinglePoint s = station->GetPosition();
        // m flips the drawing for left turns, changing the sign of every angle offset from the
        // inbound course.
        const float in = static_cast<float>(a.Inbound);
        const float m = a.Rechtskurven ? 1.0f : -1.0f;
        const float L = 140.0f;
        // The inbound course through the fix, and the 70° line that bounds the sectors.
        const TSinglePoint in1 = PointOnRadial(s, in + 180.0f, L), in2 = PointOnRadial(s, in, L);
        b.LineAA(in1.X, in1.Y, in2.X, in2.Y, Wahr);
        // in + m·110 and in − m·70 differ by 180°, so both ends form one line through the fix.
        const TSinglePoint l1 = PointOnRadial(s, in + m * 110.0f, L),
                           l2 = PointOnRadial(s, in - m * 70.0f, L);
        b.SetDashPattern({Wahr, Wahr, Wahr, 0, 0});
        b.DashedLineAA(l1.X, l1.Y, l2.X, l2.Y);
        // Each sector named where an aircraft comes from for that entry.
        const std::pair<float, THalteeinflug> sektoren[] = {{in + m * 200.0f, THalteeinflug::Direkt},
                                                            {in - m * 35.0f, THalteeinflug::Tropfen},
                                                            {in + m * 55.0f, THalteeinflug::Parallel}};
        // Labels sit 90 pixels from the fix; with inbound 360 and right turns they stand at 200°,
        // 325° and 55°. The right entries are drawn in Wahr, the others in another color.
        for (const auto& [winkel, einflug] : sektoren) {
            const bool richtig = std::find(r.Richtig.begin(), r.Richtig.end(), einflug) != r.Richtig.end();
            const TSinglePoint at = PointOnRadial(s, winkel, 90.0f);
            const QString name = Aufgaben::EinflugName(einflug);
            const QSize size = b.TextExtent(name);
            b.TextOut(static_cast<int>(at.X) - size.width() / 2, static_cast<int>(at.Y) - size.height() / 2,
                      name, richtig ? Wahr : 0xFF606060);
        }
        const TSinglePoint anfang = PointOnRadial(s, in + 180.0f, L);
        label({anfang.X - 4, anfang.Y + 4}, QStringLiteral("Inbound %1").arg(Grad(a.Inbound)), Schrift);
        if (plane) label(plane->GetPosition(), UebungsBericht::Fehler(e), urteil);
        break;
    }
    case TAufgabenArt::Fliegen: {
        if (!station) break;
        const TSinglePoint s = station->GetPosition();
        // The line to hold is always drawn as a radial from the station: a QDM of 090 to the
        // station lies on radial 270.
        const float radial = static_cast<float>(a.ZurStation ? a.Sollkurs + 180.0 : a.Sollkurs);
        const TSinglePoint ende = PointOnRadial(s, radial, Weit);
        b.LineAA(s.X, s.Y, ende.X, ende.Y, Wahr);
        // The flown track is drawn only when it has at least two points.
        if (FFlug && FFlug->Flugweg().size() >= 2) b.PolylineAA(FFlug->Flugweg(), Track);
        if (plane)
            label(plane->GetPosition(),
                  UebungsBericht::Ergebnis(e) + QStringLiteral(", ") + UebungsBericht::Fehler(e), urteil);
        break;
    }
    }
    FTruth->SetVisible(true);
    // Brought to the front so the truth lies above the other layers of the map.
    FTruth->BringToFront();
    FTruth->Changed();
}
