/*
 * Ties the world's flight physics settings to the main window. A menu action opens the settings
 * dialog, and Uebernehmen stores the result in the world before updating the turns of a running
 * flight, the map overlays and the status label. Two bitmap layers on the map hold the scale bar
 * and the wind arrow. ZeichneKarte redraws both and hides them while the physics are off, the
 * arrow also in calm air. A filter on the map redraws on resize and turns the left and right arrow
 * keys into heading steps. BegrenzeTas and GeschwindigkeitEingeben keep the airspeed within TasMin
 * ... TasMax, converting between raw speed and knots through TFlugphysik.
 */
#include "shell/FlugphysikSteuerung.h"

#include "shell/ActivePlaneView.h"

#include "platform/Colors.h"
#include "platform/ImageSurface.h"
#include "platform/UpdateBracket.h"
#include "shell/ContextHelp.h"
#include "shell/FlightStatus.h"
#include "shell/FlugphysikDialog.h"
#include "shell/I_MainForm.h"
#include "shell/ModalRunner.h"
#include "shell/WertEingabeForm.h"
#include "world/I_Flugzeug.h"
#include "world/Welt.h"

#include <QAction>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// Layer sizes in pixels; Rand is the gap to the map's edges.
constexpr int LeisteBreite = 200;
constexpr int LeisteHoehe = 28;
constexpr int WindBreite = 110;
constexpr int WindHoehe = 64;
constexpr int Rand = 8;
// The bar is never longer than this.
constexpr double LeisteMaxPixel = 160.0;
constexpr TColor32 Schrift = 0xFF202020;

QString Zahl(double v) {
    QLocale german(QLocale::German);
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    // Six significant digits without trailing zeros: 0.5 shows as "0,5" and 100 as "100".
    return german.toString(v, 'g', 6);
}

BitmapLayer* NeueEbene(ImageSurface* map, std::unique_ptr<BitmapLayer>& ebene, int w, int h) {
    ebene = std::make_unique<BitmapLayer>(map);
    ebene->SetTag(0);
    ebene->SetDrawMode(BitmapLayer::DrawMode::Blend);
    ebene->SetMasterAlpha(255);
    // Never in the way of a station or aircraft under it.
    ebene->SetMouseEvents(false);
    ebene->SetVisible(false);
    // The bitmaps keep these sizes; the drawing routines only move the layers.
    ebene->Bitmap().SetSize(w, h);
    ebene->Bitmap().Clear();
    return ebene.get();
}

} // namespace

TFlugphysikSteuerung::TFlugphysikSteuerung(TfrmMainTalvex* form) : QObject(form), F(form) {
    setObjectName(QStringLiteral("Flugphysik"));
    if (QMenu* optionen = F->menuBar()->findChild<QMenu*>(QStringLiteral("mm2Optionen"))) {
        // With the options that change how the instruments behave, above the start-up screen's.
        mm2Flugphysik = new QAction(QStringLiteral("Flugphysik..."), optionen);
        mm2Flugphysik->setObjectName(QStringLiteral("mm2Flugphysik"));
        const QList<QAction*> items = optionen->actions();
        const qsizetype info = items.indexOf(F->findChild<QAction*>(QStringLiteral("mm2OptInfo")));
        // Inserted before the item that precedes "mm2OptInfo"; if that item is missing or first,
        // nullptr appends the action at the end.
        optionen->insertAction(info > 0 ? items[info - 1] : nullptr, mm2Flugphysik);
        mm2Flugphysik->setProperty("helpContext", TfrmFlugphysik::HelpContext);
        mm2Flugphysik->setStatusTip(
            QStringLiteral("Maßstab in NM, Zeitraffer, Wind, DME und Standardkurven einstellen"));
        connect(mm2Flugphysik, &QAction::triggered, this, [this] { Oeffnen(); });
    }
    // Out of the way below everything while hidden; they come to the top when they show.
    NeueEbene(F->ImgNav, FMassstab, LeisteBreite, LeisteHoehe)->SendToBack();
    NeueEbene(F->ImgNav, FWind, WindBreite, WindHoehe)->SendToBack();
    FKarte = F->ImgNav;
    // The filter is installed on the map itself, so resizes and key presses reach eventFilter.
    FKarte->installEventFilter(this);
    // Draws the overlays for the current settings and hands them to the status label.
    Aktualisieren();
}

TFlugphysikSteuerung::~TFlugphysikSteuerung() = default;

const TFlugphysik& TFlugphysikSteuerung::Physik() const {
    return F->Welt().Flugphysik();
}

bool TFlugphysikSteuerung::Oeffnen() {
    TfrmFlugphysik dialog(F);
    dialog.SetFileTheme(F->Theme.ThemeFile);
    dialog.SetUIStyle(F->Theme.UIStyle);
    TContextHelpKey help(&dialog, {});
    dialog.SetWerte(Physik());
    // On cancel the world keeps its settings.
    if (RunModal(dialog) != QDialog::Accepted) return false;
    Uebernehmen(dialog.Werte());
    return true;
}

void TFlugphysikSteuerung::Uebernehmen(const TFlugphysik& physik) {
    F->Welt().SetFlugphysik(physik);
    // A flight under way goes on with the new turns.
    const auto* timer = F->findChild<QTimer*>(QStringLiteral("tmrAnimation"));
    // The timer is looked up by name; if it is missing the flight counts as stopped and any turns
    // end.
    AnimationLaeuft(timer && timer->isActive());
    Aktualisieren();
}

void TFlugphysikSteuerung::Aktualisieren() {
    ZeichneKarte();
    // The status label is optional; SetFlugphysik also refreshes it.
    if (F->ActivePlaneView()->FlightStatus()) F->ActivePlaneView()->FlightStatus()->SetFlugphysik(&Physik());
}

void TFlugphysikSteuerung::AnimationLaeuft(bool laeuft) {
    const TFlugphysik& p = Physik();
    const auto active = F->Welt().ActivePlane();
    for (const auto& plane : F->Welt().Flugzeuge()) {
        auto* flugzeug = dynamic_cast<TFlugzeug*>(plane.get());
        if (!flugzeug) continue;
        // Only the active aircraft turns at the standard rate, and only while the animation runs
        // with both physics and standard turns on.
        const bool kurven = laeuft && p.An && p.Standardkurven && plane == active;
        // Standing still, a heading is set at once again.
        if (!kurven) flugzeug->BeendeKurve();
        flugzeug->SetKurvenflug(kurven);
    }
}

void TFlugphysikSteuerung::BegrenzeTas(IPlaneSubject& plane) const {
    const TFlugphysik& p = Physik();
    if (!p.An) return;
    const double tas = p.KnotenAusSpeed(plane.GetSpeed());
    const double begrenzt = std::clamp(tas, TFlugphysik::TasMin, TFlugphysik::TasMax);
    // Comparing first leaves a speed already in range untouched, so the round trip through knots
    // cannot shift it.
    if (begrenzt != tas) plane.SetSpeed(static_cast<float>(p.SpeedAusKnoten(begrenzt)));
}

bool TFlugphysikSteuerung::GeschwindigkeitEingeben() {
    const TFlugphysik& p = Physik();
    // False lets the caller use its own speed entry instead.
    if (!p.An) return false;
    const auto plane = F->ActivePlane();
    // Returns true with nothing to do when there is no aircraft: the physics own the entry.
    if (!plane) return true;
    const double tas = p.KnotenAusSpeed(plane->GetSpeed());
    TfrmWertEing dialog(F);
    dialog.SetFileTheme(F->Theme.ThemeFile);
    dialog.SetUIStyle(F->Theme.UIStyle);
    // Knots, within the airspeeds a lesson may hold.
    dialog.seVorKomma->setRange(static_cast<int>(TFlugphysik::TasMin), static_cast<int>(TFlugphysik::TasMax));
    dialog.SetWert(tas);
    // A cancelled entry still counts as handled.
    if (RunModal(dialog) != QDialog::Accepted) return true;
    // As a difference, so that unchanged fields keep the airspeed exactly.
    const double neu = std::clamp(tas + dialog.WertAenderung(), TFlugphysik::TasMin, TFlugphysik::TasMax);
    // A change of 0 leaves neu equal to tas, so the speed is not rewritten.
    if (neu != tas) plane->SetSpeed(static_cast<float>(p.SpeedAusKnoten(neu)));
    if (F->ActivePlaneView()->FlightStatus()) F->ActivePlaneView()->FlightStatus()->Refresh();
    return true;
}

bool TFlugphysikSteuerung::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FKarte) {
        if (event->type() == QEvent::Resize) {
            // The map's bitmap has its new size by now.
            ZeichneKarte();
        } else if (event->type() == QEvent::KeyPress && Physik().An) {
            auto* key = static_cast<QKeyEvent*>(event);
            // Left gives -1, Right +1 and any other key 0.
            const int richtung = key->key() == Qt::Key_Left ? -1 : key->key() == Qt::Key_Right ? 1 : 0;
            const auto plane = F->ActivePlane();
            if (richtung != 0 && plane) {
                // Shift gives fine steps: Left alone changes the value by -5, Shift+Left by -1.
                const int schritt = key->modifiers() & Qt::ShiftModifier ? 1 : 5;
                plane->SetValueInc(richtung * schritt);
                if (F->ActivePlaneView()->FlightStatus()) F->ActivePlaneView()->FlightStatus()->Refresh();
                // The key is consumed so that the map does not handle it as well; other keys pass
                // on.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The map

double TFlugphysikSteuerung::LeisteNM(float massstab) {
    // The longest of 1, 2, 5 times a power of ten that fits the bar.
    double best = 0.1;
    // The decades are tried in ascending order, so the last candidate that fits wins: at 30 pixels
    // per NM, 5 NM needs 150 pixels and fits, while 10 NM needs 300 and does not, so the bar is 5
    // NM.
    for (double dekade = 0.1; dekade <= 1000.0; dekade *= 10.0)
        for (const double f : {1.0, 2.0, 5.0})
            if (f * dekade * massstab <= LeisteMaxPixel) best = f * dekade;
    return best;
}

QString TFlugphysikSteuerung::WindText(float aus, float kt) {
    // Pilots write north as 360.
    long grad = std::lround(aus) % 360;
    // 0 and 360 both show as 360, and 359.6 rounds to 360, so it shows as 360 too.
    if (grad == 0) grad = 360;
    // A wind from 90 at 15 knots reads "090°/15 kt".
    return QStringLiteral("%1°/%2 kt").arg(grad, 3, 10, QLatin1Char('0')).arg(std::lround(kt));
}

void TFlugphysikSteuerung::ZeichneKarte() {
    // Both overlays change within one update bracket, so the map repaints once.
    TUpdateBracket bracket(F->ImgNav);
    ZeichneMassstab();
    ZeichneWind();
}

void TFlugphysikSteuerung::ZeichneMassstab() {
    const TFlugphysik& p = Physik();
    BitmapLayer& ebene = *FMassstab;
    if (!p.An) {
        ebene.SetVisible(false);
        return;
    }
    const double nm = LeisteNM(p.Massstab);
    // Bar length in pixels: 5 NM at 30 pixels per NM gives 150.
    const float laenge = static_cast<float>(nm * p.Massstab);
    Bitmap32& bmp = ebene.Bitmap();
    bmp.Clear();
    bmp.SetFontSize(8);
    const QString text = Zahl(nm) + QStringLiteral(" NM");
    const float y = LeisteHoehe - 6.0f;
    // A bar 3 pixels high from x 2 to the bar's length, with 8-pixel ticks at both ends.
    bmp.FillRect(2, static_cast<int>(y) - 1, 2 + static_cast<int>(std::lround(laenge)) + 1,
                 static_cast<int>(y) + 2, Schrift);
    bmp.FillRect(2, static_cast<int>(y) - 6, 4, static_cast<int>(y) + 2, Schrift);
    bmp.FillRect(static_cast<int>(std::lround(laenge)) + 1, static_cast<int>(y) - 6,
                 static_cast<int>(std::lround(laenge)) + 3, static_cast<int>(y) + 2, Schrift);
    const QSize ext = bmp.TextExtent(text);
    // The text is centred over the bar's middle and sits above the ticks.
    bmp.TextOut(static_cast<int>(std::lround(2.0f + laenge / 2.0f - ext.width() / 2.0f)),
                static_cast<int>(y) - 8 - ext.height(), text, Schrift);
    ebene.Changed();
    ebene.SetLocation(
        QRectF(Rand, F->ImgNav->Bitmap().Height() - LeisteHoehe - Rand, LeisteBreite, LeisteHoehe));
    ebene.BringToFront();
    ebene.SetVisible(true);
}

void TFlugphysikSteuerung::ZeichneWind() {
    const TFlugphysik& p = Physik();
    BitmapLayer& ebene = *FWind;
    if (!p.An || p.Windstill()) {
        ebene.SetVisible(false);
        return;
    }
    Bitmap32& bmp = ebene.Bitmap();
    bmp.Clear();
    // The arrow flies with the wind: from where it blows, towards the opposite side.
    const double a = (p.WindAus + 180.0) * std::numbers::pi / 180.0;
    const float s = static_cast<float>(std::sin(a)), c = static_cast<float>(std::cos(a));
    // The arrow turns about this point, which leaves room below it for the text.
    const TSinglePoint mitte{WindBreite / 2.0f, 22.0f};
    const auto punkt = [&](float x, float y) {
        // x across, y along the arrow (negative towards its head).
        return TSinglePoint{mitte.X + x * c - y * s, mitte.Y + x * s + y * c};
    };
    // The first and last points coincide, closing the outline of head and shaft.
    const std::array<TSinglePoint, 8> pfeil{punkt(0, -17), punkt(7, -7),  punkt(2, -7),  punkt(2, 16),
                                            punkt(-2, 16), punkt(-2, -7), punkt(-7, -7), punkt(0, -17)};
    bmp.PolygonAA(std::vector<TSinglePoint>(pfeil.begin(), pfeil.end()), 0xFF1F4FBF);
    bmp.SetFontSize(8);
    const QString text = WindText(p.WindAus, p.WindKt);
    const QSize ext = bmp.TextExtent(text);
    // The text is centred under the arrow, 2 pixels above the layer's bottom.
    bmp.TextOut(static_cast<int>(std::lround(mitte.X - ext.width() / 2.0f)), WindHoehe - ext.height() - 2,
                text, Schrift);
    ebene.Changed();
    // At the top right, Rand pixels from both edges, placed from the map bitmap's current width.
    ebene.SetLocation(QRectF(F->ImgNav->Bitmap().Width() - WindBreite - Rand, Rand, WindBreite, WindHoehe));
    ebene.BringToFront();
    ebene.SetVisible(true);
}
