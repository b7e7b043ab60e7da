/*
 * Builds and drives the instrument part of the control panel: the aircraft selector, three slot
 * rows of instrument-type buttons with their station selectors, and the value panels beneath them.
 * Build creates the controls once; a click on a type button puts an instrument into a slot of the
 * active aircraft through the world, a pick in a station selector tunes it, and
 * UpdateInstrumentPanel then brings buttons, selectors and value panels in line with the aircraft.
 * A change of the active aircraft emits ActivePlaneChanging and ActivePlaneChanged around the
 * world's selection, and LinesChanged tells listeners to redraw. Controls set from code have their
 * signals blocked or listen only to clicks and user picks, so the panel's own updates never act
 * back on the world.
 */
#include "shell/InstrumentPanel.h"

#include "shell/Hint.h"
#include "shell/Options.h"
#include "shell/ValuePanel.h"
#include "world/BaseObserver.h"
#include "world/I_Flugzeug.h"
#include "world/Szene.h"
#include "world/Welt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

#include <algorithm>

// Decides whether a station of the given type string fits an instrument type code.
bool StationSuits(int typeCode, const QString& stationTyp) {
    // The same rule decides what a scene file may tune.
    return Szene::StationPasst(typeCode, stationTyp);
}

// Lists only the world's stations that fit the code and skips null entries; the signals stay
// blocked, so neither the refill nor the reset reaches a listener.
void FillStationList(QComboBox* selector, const TWelt& welt, int code) {
    const QSignalBlocker quiet(selector);
    selector->clear();
    for (const auto& station : welt.Stationen()) {
        if (station && StationSuits(code, station->GetTyp())) selector->addItem(station->GetName());
    }
    // A refilled list names no station until the tuned one is selected.
    selector->setCurrentIndex(-1);
}

// Keeps references to the world and the options; the controls exist only after Build.
TInstrumentPanel::TInstrumentPanel(TWelt& welt, const TOptionen& options, QObject* parent)
    : QObject(parent), FWelt(welt), FOptions(options) {}

// ---------------------------------------------------------------------------
// The controls, at the positions and sizes the window was designed with

void TInstrumentPanel::Build(QWidget* panel) {
    BuildSlotRows(panel);
    BuildValuePanels(panel);
}

// Handlers are looked up by type code, so a button with code 4 runs sbVORClick and one with code 3
// runs sbKKClick.
QToolButton* TInstrumentPanel::MakeTypeButton(QWidget* row, const char* name, const QString& caption, int x,
                                              int width, const QString& hint, int slot, int typeCode) {
    auto* button = new QToolButton(row);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setCheckable(true);
    // The slot it chooses for (group index = slot + 1) and the instrument it
    // puts there; "RMI" stands for the one- or two-needle RMI by the option.
    button->setProperty("groupIndex", slot + 1);
    button->setProperty("typeCode", typeCode);
    button->setGeometry(x, 0, width, 22);
    ApplyHint(button, hint);
    // Clicks only: a down state set from code runs no handler. By type code:
    // RBI, MDI, RMI, KK, VAG, HSI.
    using THandler = void (TInstrumentPanel::*)(QAbstractButton*);
    static constexpr std::array<THandler, 6> handlers{
        &TInstrumentPanel::sbRBIClick, &TInstrumentPanel::sbMDIClick, &TInstrumentPanel::sbRMIClick,
        &TInstrumentPanel::sbKKClick,  &TInstrumentPanel::sbVORClick, &TInstrumentPanel::sbHSIClick};
    // at() throws std::out_of_range for any type code outside 0 to 5.
    const THandler handler = handlers.at(static_cast<std::size_t>(typeCode));
    // The handler gets the button, so it reads the slot and the down state after the click has
    // already toggled it.
    connect(button, &QToolButton::clicked, this, [this, button, handler] { (this->*handler)(button); });
    return button;
}

QComboBox* TInstrumentPanel::MakeStationSelector(QWidget* row, const char* name, int x, int width,
                                                 int slotCode) {
    auto* selector = new QComboBox(row);
    selector->setObjectName(QLatin1String(name));
    selector->setGeometry(x, 0, width, 22);
    // The tag is 0, 1 or 2 for a slot's main selector and -1 or -2 for the second selector of the
    // middle or right slot; Tune receives it, and a negative tag selects the RMI's second station.
    selector->setProperty("tag", slotCode);
    // At 55 pixels the style's own padding left only "VOR" of "VOR 1": which
    // station is tuned has to be readable at a glance.
    selector->setStyleSheet(QStringLiteral("QComboBox { padding: 1px 0px 1px 3px; }"));
    // Shown only once the slot holds an instrument it can tune.
    selector->setVisible(false);
    // A pick by the user, never a list refilled or selected from code.
    connect(selector, &QComboBox::activated, this, [this, selector] { cbFreqChange(selector); });
    return selector;
}

void TInstrumentPanel::BuildSlotRows(QWidget* panel) {
    auto* row1 = new QWidget(panel);
    row1->setObjectName(QStringLiteral("pnlSlot1"));
    row1->setGeometry(2, 4, 250, 22);
    auto* label = new QLabel(QStringLiteral("Flugz.:"), row1);
    label->setObjectName(QStringLiteral("lblFlugzeug"));
    label->setGeometry(0, 0, 32, 22);
    seFlugzeug = new QSpinBox(row1);
    seFlugzeug->setObjectName(QStringLiteral("seFlugzeug"));
    seFlugzeug->setGeometry(32, 0, 49, 22);
    // With a range of 1 to 1 and no typing, one aircraft cannot be changed; PlaneAdded widens the
    // range.
    seFlugzeug->setRange(1, 1);
    seFlugzeug->setValue(1);
    seFlugzeug->setReadOnly(true);
    // Limits typing to two digits, enough for aircraft numbers up to 99.
    seFlugzeug->findChild<QLineEdit*>()->setMaxLength(2);
    // valueChanged fires on code changes too, which is why SceneReplaced blocks the selector while
    // it sets it.
    connect(seFlugzeug, &QSpinBox::valueChanged, this, &TInstrumentPanel::seFlugzeugChange);

    // The left slot is slot 0 and holds group index 1; type code 3 runs sbKKClick.
    sbKK = MakeTypeButton(row1, "sbKK", QStringLiteral("KK"), 97, 27,
                          QStringLiteral("Kurskreisel|linkes Instrument als Kurskreisel definieren"), 0, 3);
    sbHSI1 = MakeTypeButton(row1, "sbHSI1", QStringLiteral("HSI"), 126, 27,
                            QStringLiteral("Horizontal Situation Indicator|linkes Instrument als Horizontal "
                                           "Situation Indicator definieren"),
                            0, 5);
    cbFreq1 = MakeStationSelector(row1, "cbFreq1", 184, 65, 0);
    // The left slot always holds an instrument: exactly one of its buttons is down.
    TypeButtonGroups[0] = new QButtonGroup(this);
    TypeButtonGroups[0]->setExclusive(true);
    TypeButtonGroups[0]->addButton(sbKK);
    TypeButtonGroups[0]->addButton(sbHSI1);
    // Checked from code, so no instrument is put into the aircraft yet.
    sbKK->setChecked(true);
    // The button arrays are indexed by group index: the left slot at 1, the middle at 2, the right
    // at 3.
    sbHSI[1] = sbHSI1;

    for (int slot = 1; slot <= 2; ++slot) {
        // n is the group index as text, "2" for the middle slot and "3" for the right one, which
        // gives names such as sbVOR2 or cbFreq3.
        const QString n = QString::number(slot + 1);
        const QString where = slot == 1 ? QStringLiteral("mittleres") : QStringLiteral("rechtes");
        auto* row = new QWidget(panel);
        row->setObjectName(QStringLiteral("pnlSlot") + n);
        row->setGeometry(slot == 1 ? 258 : 508, 4, 250, 22);
        // The second selector sits at the row's left edge with tag -slot: -1 in the middle row, -2
        // in the right row.
        QComboBox* second = MakeStationSelector(row, qPrintable(QStringLiteral("cbLFreq") + n), 0, 55, -slot);
        // Builds each hint as "name|where Instrument als name definieren"; for VAG in the middle
        // slot it reads "VOR Anzeigegerät|mittleres Instrument als VOR-Anzeigegerät definieren".
        const auto type = [&](const char* prefix, const QString& caption, int x, const QString& name,
                              int code) {
            return MakeTypeButton(
                row, qPrintable(QLatin1String(prefix) + n), caption, x, 26,
                name + QStringLiteral("|") + where + QStringLiteral(" Instrument als ") +
                    (caption == QLatin1String("VAG") ? QStringLiteral("VOR-Anzeigegerät") : name) +
                    QStringLiteral(" definieren"),
                slot, code);
        };
        // Type codes 4, 5, 0, 1 and 2 match the order of the handler table in MakeTypeButton.
        sbVOR[slot + 1] = type("sbVOR", QStringLiteral("VAG"), 55, QStringLiteral("VOR Anzeigegerät"), 4);
        sbHSI[slot + 1] =
            type("sbHSI", QStringLiteral("HSI"), 83, QStringLiteral("Horizontal Situation Indicator"), 5);
        sbRBI[slot + 1] =
            type("sbRBI", QStringLiteral("RBI"), 111, QStringLiteral("Relative Bearing Indicator"), 0);
        sbMDI[slot + 1] =
            type("sbMDI", QStringLiteral("MDI"), 139, QStringLiteral("Moving Dial Indicator"), 1);
        sbRMI[slot + 1] =
            type("sbRMI", QStringLiteral("RMI"), 167, QStringLiteral("Radio Magnetic Indicator"), 2);
        // The main selector sits right of the buttons and carries the slot number as its tag.
        QComboBox* first = MakeStationSelector(row, qPrintable(QStringLiteral("cbFreq") + n), 194, 55, slot);
        if (slot == 1) {
            cbLFreq2 = second;
            cbFreq2 = first;
        } else {
            cbLFreq3 = second;
            cbFreq3 = first;
        }
        // The middle and right slots may be empty: at most one button down,
        // and the one that is down can be raised again.
        auto* group = new QButtonGroup(this);
        // A non-exclusive group lets every button be up; the handler below keeps no more than one
        // down.
        group->setExclusive(false);
        for (QToolButton* b :
             {sbVOR[slot + 1], sbHSI[slot + 1], sbRBI[slot + 1], sbMDI[slot + 1], sbRMI[slot + 1]})
            group->addButton(b);
        // Other buttons are raised with their signals blocked, so their toggled signal does not
        // come back into this handler, and setChecked runs no click handler.
        connect(group, &QButtonGroup::buttonToggled, this, [group](QAbstractButton* button, bool down) {
            if (!down) return;
            for (QAbstractButton* other : group->buttons()) {
                if (other != button && other->isChecked()) {
                    const QSignalBlocker block(other);
                    other->setChecked(false);
                }
            }
        });
        // Groups are stored by slot (0 to 2), unlike the buttons, which are stored by group index.
        TypeButtonGroups[static_cast<std::size_t>(slot)] = group;
    }
}

void TInstrumentPanel::BuildValuePanels(QWidget* panel) {
    // Every panel is 250 by 22 and steps by ±1 and ±10.
    const auto make = [this, panel](const char* name, const QString& caption, int x, int y) {
        auto* valuePanel = new TsuiSetValuePanel(panel);
        valuePanel->setObjectName(QLatin1String(name));
        valuePanel->setGeometry(x, y, 250, 22);
        valuePanel->SetCaption(caption);
        valuePanel->SetIncrementFastMinus(-10);
        valuePanel->SetIncrementSlowMinus(-1);
        valuePanel->SetIncrementSlowPlus(1);
        valuePanel->SetIncrementFastPlus(10);
        valuePanel->SetHintFastMinus(QStringLiteral("-10"));
        valuePanel->SetHintSlowMinus(QStringLiteral("-1"));
        valuePanel->SetHintSlowPlus(QStringLiteral("+1"));
        valuePanel->SetHintFastPlus(QStringLiteral("+10"));
        valuePanel->SetHintValueInput(QStringLiteral("Wert eingeben"));
        return valuePanel;
    };
    // The heading panel stays visible; the three slot panels are hidden until BindValuePanel finds
    // an instrument that sets a value.
    pnlSetHeading = make("pnlSetHeading", QStringLiteral("HDG"), 5, 284);
    pnlSetValues1 = make("pnlSetValues1", QStringLiteral("OBS"), 5, 310);
    pnlSetValues2 = make("pnlSetValues2", QString(), 255, 284);
    pnlSetValues3 = make("pnlSetValues3", QString(), 505, 284);
    pnlSetValues1->setVisible(false);
    pnlSetValues2->setVisible(false);
    pnlSetValues3->setVisible(false);
}

// Slot 0 has only two buttons and no second selector; any slot other than 0 or 1 gets the right
// slot's controls.
TInstrumentPanel::TSlotControls TInstrumentPanel::SlotControls(int slot) const {
    const auto k = static_cast<std::size_t>(slot + 1);
    switch (slot) {
    case 0:
        return {{sbKK, sbHSI1}, pnlSetValues1, cbFreq1, nullptr};
    case 1:
        return {{sbVOR[k], sbHSI[k], sbRBI[k], sbMDI[k], sbRMI[k]}, pnlSetValues2, cbFreq2, cbLFreq2};
    default:
        return {{sbVOR[k], sbHSI[k], sbRBI[k], sbMDI[k], sbRMI[k]}, pnlSetValues3, cbFreq3, cbLFreq3};
    }
}

// ---------------------------------------------------------------------------
// Type buttons

void TInstrumentPanel::sbKKClick(QAbstractButton* button) {
    TypeButtonClick(button, icKursKreisel);
}

void TInstrumentPanel::sbHSIClick(QAbstractButton* button) {
    TypeButtonClick(button, icHSI);
}

void TInstrumentPanel::sbVORClick(QAbstractButton* button) {
    TypeButtonClick(button, icVOR);
}

void TInstrumentPanel::sbRBIClick(QAbstractButton* button) {
    TypeButtonClick(button, icRBI);
}

void TInstrumentPanel::sbMDIClick(QAbstractButton* button) {
    TypeButtonClick(button, icMDI);
}

void TInstrumentPanel::sbRMIClick(QAbstractButton* button) {
    // The option is read at click time, so it decides between the one- and two-needle RMI for each
    // new click.
    TypeButtonClick(button, FOptions.RMImitzweiZeigern() ? icRMI2 : icRMI);
}

// The slot comes from the button's group index minus one, and its down state after the click is
// passed on: down for a button just pressed, up for one that was raised again.
void TInstrumentPanel::TypeButtonClick(QAbstractButton* button, int code) {
    const auto plane = FWelt.ActivePlane();
    // Without an active aircraft a click changes nothing, but the button keeps its new state.
    if (!plane || !button) return;
    const int slot = button->property("groupIndex").toInt() - 1;
    {
        // Everything the new instrument and the release of the old one
        // announce ends in one redraw of the lines.
        const TNotificationBracket bracket;
        const auto instrument = FWelt.PutInstrument(plane, slot, code, button->isChecked());
        if (code == icVOR) {
            // Only a VOR instrument takes the direction setting from the options.
            if (const auto vor = std::dynamic_pointer_cast<IVOR>(instrument))
                vor->SetDirToStation(FOptions.RtSm());
        }
        // The panel is redrawn inside the bracket so that the redraw of the lines includes its
        // changes.
        UpdateInstrumentPanel(FWelt.SelectedPlane());
    }
    // An instrument that left its slot took its lines with it; in any slot,
    // not only the left one, they must go from the map at once.
    emit LinesChanged();
}

// ---------------------------------------------------------------------------
// Bringing the panel in line with an aircraft

void TInstrumentPanel::UpdateInstrumentPanel(int index) {
    const auto& flugzeuge = FWelt.Flugzeuge();
    // An index out of range or a null entry leaves every control as it is.
    if (index < 0 || index >= static_cast<int>(flugzeuge.size())) return;
    const auto& plane = flugzeuge[static_cast<std::size_t>(index)];
    if (!plane) return;
    for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
        const TSlotControls c = SlotControls(slot);
        auto instrument = plane->GetInstrument(slot);
        // An invisible instrument is treated as an empty slot.
        if (instrument && !instrument->GetVisible()) instrument.reset();
        // Down states set from code fire no click handler; the groups keep
        // at most one button down.
        if (slot == 0) {
            // An empty left slot leaves its buttons and selector as they were.
            if (!instrument) continue;
            const int code = instrument->GetTyp();
            if (code == icHSI) sbHSI1->setChecked(true);
            if (code == icKursKreisel) sbKK->setChecked(true);
            BindValuePanel(c.Values, instrument);
            // Read from the button just set: an HSI shows the left station selector, a KK hides
            // it.
            const bool tuned = sbHSI1->isChecked();
            if (tuned) {
                FillStationList(cbFreq1, FWelt, icHSI);
                SelectTunedStation(cbFreq1, instrument);
            }
            cbFreq1->setVisible(tuned);
            // Binds the heading panel to the aircraft, or to nothing if the aircraft does not set
            // a value.
            pnlSetHeading->SetValueSettingInterface(std::dynamic_pointer_cast<IValueSetting>(plane));
            continue;
        }
        // An empty slot has all buttons raised, its value panel unbound and hidden, and both
        // selectors cleared and hidden.
        if (!instrument) {
            for (QToolButton* b : c.Buttons)
                b->setChecked(false);
            c.Values->SetValueSettingInterface(nullptr);
            c.Values->setVisible(false);
            c.Selector->clear();
            c.Selector->setVisible(false);
            if (!c.Selector2->isHidden()) c.Selector2->clear();
            c.Selector2->setVisible(false);
            continue;
        }
        const int code = instrument->GetTyp();
        for (QToolButton* b : c.Buttons) {
            const int buttonCode = b->property("typeCode").toInt();
            // The RMI button is down for both the one-needle and the two-needle RMI.
            b->setChecked(buttonCode == code || (buttonCode == icRMI && code == icRMI2));
        }
        BindValuePanel(c.Values, instrument);
        // The list is refilled on every update, so it shows stations added since the last one.
        FillStationList(c.Selector, FWelt, code);
        SelectTunedStation(c.Selector, instrument);
        c.Selector->setVisible(true);
        // Only a two-needle RMI shows the second selector, with the stations that fit it and its
        // second station selected.
        if (code == icRMI2) {
            FillStationList(c.Selector2, FWelt, icRMI2);
            SelectTunedStation(c.Selector2, instrument);
            c.Selector2->setVisible(true);
        } else {
            c.Selector2->setVisible(false);
        }
    }
}

void TInstrumentPanel::BindValuePanel(TsuiSetValuePanel* panel,
                                      const std::shared_ptr<IInstrument>& instrument) {
    // The cast yields null for an instrument that sets no value, and the panel is then hidden.
    const auto setting = std::dynamic_pointer_cast<IValueSetting>(instrument);
    panel->SetValueSettingInterface(setting);
    panel->setVisible(setting != nullptr);
}

void TInstrumentPanel::SelectTunedStation(QComboBox* selector,
                                          const std::shared_ptr<IInstrument>& instrument) {
    QString wanted;
    if (const auto tuned = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument)) {
        wanted = tuned->GetStation();
        // A negative tag marks the second selector, which shows the RMI's second station instead
        // of its first.
        if (instrument->GetTyp() == icRMI2 && selector->property("tag").toInt() < 0) {
            const auto rmi2 = std::dynamic_pointer_cast<IRMI2>(instrument);
            wanted = rmi2 ? rmi2->GetStation2() : QString();
        }
    }
    // No station, or an instrument that takes none: the selector shows no entry.
    if (wanted.isEmpty()) {
        const QSignalBlocker quiet(selector);
        selector->setCurrentIndex(-1);
        return;
    }
    const int entry = selector->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A name missing from the list leaves the selection as it was, which after a refill is no
    // entry.
    if (entry < 0) return;
    const QSignalBlocker quiet(selector);
    selector->setCurrentIndex(entry);
}

// ---------------------------------------------------------------------------
// Tuning

void TInstrumentPanel::cbFreqChange(QComboBox* selector) {
    // With no entry selected nothing is tuned; the tag tells Tune which slot or needle is meant.
    if (!selector || selector->currentIndex() < 0) return;
    FWelt.Tune(FWelt.ActivePlane(), selector->currentText(), false, selector->property("tag").toInt());
}

// ---------------------------------------------------------------------------
// The active aircraft

int TInstrumentPanel::ChosenPlane() const {
    // The selector counts from 1, the world's index from 0.
    return seFlugzeug->value() - 1;
}

void TInstrumentPanel::seFlugzeugChange() {
    // With no aircraft in the world a change selects nothing.
    if (FWelt.Flugzeuge().empty()) return;
    // The selector keeps its value within range; the world bounds the index
    // as well, so no text can ever select an aircraft that does not exist.
    // Everything on the way ends in one redraw of the lines, drawn for the
    // new aircraft as it finally is.
    const TNotificationBracket bracket;
    // Listeners hear the change before the world selects and hear that it has changed afterwards,
    // inside the same bracket.
    emit ActivePlaneChanging();
    FWelt.Select(ChosenPlane());
    FollowActivePlane();
}

void TInstrumentPanel::FollowActivePlane() {
    emit ActivePlaneChanged();
    UpdateInstrumentPanel(FWelt.SelectedPlane());
}

void TInstrumentPanel::PlaneAdded() {
    const int count = static_cast<int>(FWelt.Flugzeuge().size());
    // Adding a third aircraft sets the range to 1 to 3 and the value to 3, and the value change
    // selects index 2.
    seFlugzeug->setMaximum(count);
    seFlugzeug->setReadOnly(false);
    // The selector's change makes the new aircraft the active one.
    seFlugzeug->setValue(count);
}

// Puts the selector back to the single-aircraft state and binds the heading panel to the active
// aircraft.
void TInstrumentPanel::ShowFirstPlane() {
    seFlugzeug->setRange(1, 1);
    seFlugzeug->setValue(1);
    seFlugzeug->setReadOnly(true);
    pnlSetHeading->SetValueSettingInterface(std::dynamic_pointer_cast<IValueSetting>(FWelt.ActivePlane()));
}

void TInstrumentPanel::SceneReplaced() {
    // The aircraft selector as adding aircraft leaves it; choosing the active
    // one brings the panel, the lines and the track in line with it.
    const int count = static_cast<int>(FWelt.Flugzeuge().size());
    // Blocked so that setting the value does not run seFlugzeugChange; the selection is followed
    // explicitly below.
    QSignalBlocker block(seFlugzeug);
    // An empty world still keeps the range 1 to 1.
    seFlugzeug->setRange(1, std::max(1, count));
    seFlugzeug->setReadOnly(count <= 1);
    seFlugzeug->setValue(FWelt.SelectedPlane() + 1);
    block.unblock();
    {
        const TNotificationBracket bracket;
        emit ActivePlaneChanging();
        FollowActivePlane();
    }
    pnlSetHeading->SetValueSettingInterface(std::dynamic_pointer_cast<IValueSetting>(FWelt.ActivePlane()));
    // Sent after the bracket has closed, so the lines are redrawn for the aircraft as the scene
    // now has it.
    emit LinesChanged();
}

void TInstrumentPanel::ReleaseValuePanels() {
    // Unbinds all four panels, leaving none tied to an aircraft or instrument.
    for (TsuiSetValuePanel* panel : {pnlSetHeading, pnlSetValues1, pnlSetValues2, pnlSetValues3})
        panel->SetValueSettingInterface(nullptr);
}

void TInstrumentPanel::ShareTheme(const TTheme& theme) {
    // Each value panel takes the style and theme file of the chosen look.
    for (TsuiSetValuePanel* panel : {pnlSetHeading, pnlSetValues1, pnlSetValues2, pnlSetValues3}) {
        panel->SetUIStyle(theme.UIStyle);
        panel->SetFileTheme(theme.ThemeFile);
    }
}
