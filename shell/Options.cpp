/*
 * Builds the checkable items of the menu "Optionen" and the exclusive look items of "Ansicht", and
 * moves their states to and from the settings section "Optionen". The checked items themselves
 * hold the settings, and the getters only read them. BuildMenus must run first because it creates
 * every action the other methods dereference. A click becomes one of four things: a signal for
 * lines or panel, a direct change to the active aircraft's instruments, a call on the view's
 * flown-track layer, or a TTheme sent with ThemeChosen.
 */
#include "shell/Options.h"

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "shell/ActivePlaneView.h"
#include "world/BaseObserver.h"
#include "world/FlugwegLayer.h"
#include "world/I_Flugzeug.h"
#include "world/Welt.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <array>

namespace {
const QString OptionsSection = QStringLiteral("Optionen");
} // namespace

TOptionen::TOptionen(TWelt& welt, TActivePlaneView& view, QObject* parent)
    : QObject(parent), FWelt(welt), FView(view) {}

void TOptionen::BuildMenus(QMenu* optionen, QMenu* ansicht) {
    // Each option is a checkable item with an object name that other code can find through
    // findChild; checked is its state until ReadOptions overrides it.
    const auto option = [optionen](const char* name, const QString& caption, bool checked) {
        QAction* item = optionen->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setChecked(checked);
        return item;
    };
    // These start states must agree with the defaults in ReadOptions, so that a settings file
    // without a key leaves the item as it is built here.
    mm2OptShowRadials = option("mm2OptShowRadials", QStringLiteral("Radiale anzeigen"), true);
    mm2OptShowRB = option("mm2OptShowRB", QStringLiteral("Relative Bearing anzeigen"), true);
    // The flown track, with the other things the map can show.
    mm2OptFlugweg = option("mm2OptFlugweg", QStringLiteral("Flugweg anzeigen"), false);
    // A plain command rather than a setting: it has no checked state and is neither read nor
    // written.
    mm2FlugwegLoeschen = optionen->addAction(QStringLiteral("Flugweg löschen"));
    mm2FlugwegLoeschen->setObjectName(QStringLiteral("mm2FlugwegLoeschen"));
    optionen->addSeparator();
    mm2OptRMImitzweiZeigern = option("mm2OptRMImitzweiZeigern", QStringLiteral("RMI mit zwei Zeigern"), true);
    mm2OptRtSm =
        option("mm2OptRtSm", QStringLiteral("Richtung von Station zum Flugzeug in VOR markieren"), false);
    optionen->addSeparator();
    mm2OptInfo = option("mm2OptInfo", QStringLiteral("Info-Bildschirm beim Start anzeigen"), true);
    connect(mm2OptShowRadials, &QAction::triggered, this, &TOptionen::mm2OptShowRadialsClick);
    connect(mm2OptShowRB, &QAction::triggered, this, &TOptionen::mm2OptShowRBClick);
    connect(mm2OptRMImitzweiZeigern, &QAction::triggered, this, &TOptionen::mm2OptRMImitzweiZeigernClick);
    connect(mm2OptRtSm, &QAction::triggered, this, &TOptionen::mm2OptRtSmClick);
    connect(mm2OptFlugweg, &QAction::triggered, this, &TOptionen::mm2OptFlugwegClick);
    connect(mm2FlugwegLoeschen, &QAction::triggered, this, &TOptionen::mm2FlugwegLoeschenClick);

    SkinItems = new QActionGroup(this);
    SkinItems->setExclusive(true);
    const std::array<std::pair<const char*, const char*>, 6> skins{{
        {"mm2SkinMacOS", "&MacOS"},
        {"mm2SkinWinXP", "&WinXP"},
        {"mm2SkinDeepBlue", "&DeepBlue"},
        {"mm2SkinProtein", "&Protein"},
        {"mm2SkinBlueGlass", "&BlueGlass"},
        {"mm2SkinDefault", "D&efault"},
    }};
    // The loop index is the tag kept in the item's data, and SkinClick maps it back, so the order
    // of this table decides which theme each item asks for.
    for (std::size_t tag = 0; tag < skins.size(); ++tag) {
        QAction* item = ansicht->addAction(QString::fromUtf8(skins[tag].second));
        item->setObjectName(QLatin1String(skins[tag].first));
        item->setData(static_cast<int>(tag));
        item->setCheckable(true);
        // Only tag 5 starts checked; the exclusive group then keeps exactly one look checked after
        // any click.
        item->setChecked(tag == 5);
        SkinItems->addAction(item);
    }
    connect(SkinItems, &QActionGroup::triggered, this, &TOptionen::SkinClick);
}

// ---------------------------------------------------------------------------
// The settings file

void TOptionen::ReadOptions(const TIniFile& ini) {
    // setChecked emits no triggered signal, so reading the file runs none of the click handlers;
    // the loaded states take effect only where other code queries ShowRadials and the rest.
    mm2OptShowRadials->setChecked(ini.ReadBool(OptionsSection, QStringLiteral("ShowRadials"), true));
    mm2OptShowRB->setChecked(ini.ReadBool(OptionsSection, QStringLiteral("ShowRB"), true));
    mm2OptRMImitzweiZeigern->setChecked(
        ini.ReadBool(OptionsSection, QStringLiteral("RMImitZweiZeigern"), true));
    mm2OptRtSm->setChecked(ini.ReadBool(OptionsSection, QStringLiteral("RtSm"), false));
    mm2OptInfo->setChecked(ini.ReadBool(OptionsSection, QStringLiteral("Info"), true));
    mm2OptFlugweg->setChecked(ini.ReadBool(OptionsSection, QStringLiteral("Flugweg"), false));
}

void TOptionen::WriteOptions(TIniFile& ini) const {
    // The key names must match those in ReadOptions letter for letter, or a written value is never
    // read back and the default wins.
    ini.WriteBool(OptionsSection, QStringLiteral("ShowRadials"), mm2OptShowRadials->isChecked());
    ini.WriteBool(OptionsSection, QStringLiteral("ShowRB"), mm2OptShowRB->isChecked());
    ini.WriteBool(OptionsSection, QStringLiteral("RMImitZweiZeigern"), mm2OptRMImitzweiZeigern->isChecked());
    ini.WriteBool(OptionsSection, QStringLiteral("RtSm"), mm2OptRtSm->isChecked());
    ini.WriteBool(OptionsSection, QStringLiteral("Info"), mm2OptInfo->isChecked());
    ini.WriteBool(OptionsSection, QStringLiteral("Flugweg"), mm2OptFlugweg->isChecked());
}

bool TOptionen::ShowRadials() const {
    return mm2OptShowRadials->isChecked();
}

bool TOptionen::ShowRB() const {
    return mm2OptShowRB->isChecked();
}

bool TOptionen::RMImitzweiZeigern() const {
    return mm2OptRMImitzweiZeigern->isChecked();
}

bool TOptionen::RtSm() const {
    return mm2OptRtSm->isChecked();
}

bool TOptionen::InfoAtStart() const {
    return mm2OptInfo->isChecked();
}

bool TOptionen::FlugwegShown() const {
    return mm2OptFlugweg->isChecked();
}

// ---------------------------------------------------------------------------
// The menu items

void TOptionen::mm2OptShowRadialsClick() {
    emit LinesChanged();
}

void TOptionen::mm2OptShowRBClick() {
    emit LinesChanged();
}

void TOptionen::mm2OptRMImitzweiZeigernClick() {
    // The checked state has already changed when triggered fires, so it names the target kind:
    // checked turns icRMI instruments into icRMI2, unchecked does the reverse.
    const bool twoNeedles = mm2OptRMImitzweiZeigern->isChecked();
    const int newCode = twoNeedles ? icRMI2 : icRMI;
    const int oldCode = twoNeedles ? icRMI : icRMI2;
    if (const auto plane = FWelt.ActivePlane()) {
        const TNotificationBracket bracket;
        // The left slot never holds an RMI. The replacement is tuned to no
        // station; RMIs of other aircraft keep their kind until replaced.
        for (int slot = 1; slot < TFlugzeug::SlotCount; ++slot) {
            // Only visible instruments of the old kind are replaced, each put back into the same
            // slot through the world instead of being changed in place.
            const auto instrument = plane->GetInstrument(slot);
            if (instrument && instrument->GetVisible() && instrument->GetTyp() == oldCode)
                FWelt.PutInstrument(plane, slot, newCode);
        }
    }
    // Sent even without an active aircraft, so the panel is brought in line whether or not
    // anything was replaced.
    emit PanelChanged();
    // A replaced RMI took its bearing lines with it.
    emit LinesChanged();
}

void TOptionen::mm2OptRtSmClick() {
    const auto plane = FWelt.ActivePlane();
    if (!plane) return;
    // Unlike the RMI switch, this loop starts at slot 0 and ignores visibility; only the active
    // aircraft is touched.
    for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
        const auto instrument = plane->GetInstrument(slot);
        if (!instrument || instrument->GetTyp() != icVOR) continue;
        // The type code alone is not relied on: an instrument whose object is not an IVOR is
        // skipped.
        if (const auto vor = std::dynamic_pointer_cast<IVOR>(instrument))
            vor->SetDirToStation(mm2OptRtSm->isChecked());
    }
}

void TOptionen::mm2OptFlugwegClick() {
    // Without a track layer in the view the click does nothing, yet the checked state has still
    // changed.
    if (FView.Flugweg()) FView.Flugweg()->SetShown(mm2OptFlugweg->isChecked());
}

void TOptionen::mm2FlugwegLoeschenClick() {
    if (FView.Flugweg()) FView.Flugweg()->ClearTrack();
}

void TOptionen::SkinClick(QAction* item) {
    // Tags 0 to 4 become UIStyle 1 to 5, so "&WinXP" with tag 1 gives 2; tag 5 ("D&efault") and
    // any other value give ssFromThemeFile.
    const int tag = item->data().toInt();
    TTheme theme;
    theme.UIStyle =
        tag >= 0 && tag < 5 ? static_cast<std::uint8_t>(tag + 1) : static_cast<std::uint8_t>(ssFromThemeFile);
    emit ThemeChosen(theme);
}
