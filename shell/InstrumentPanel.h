#pragma once

#include "shell/Skins.h"
#include "world/InstrumentCodes.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class IInstrument;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QSpinBox;
class QToolButton;
class QWidget;
class TOptionen;
class TWelt;
class TsuiSetValuePanel;

// Whether a station of the given type text ("VOR" or "NDB") belongs in the
// selector of an instrument of this code: the needle instruments take NDBs,
// VOR indicator and HSI take VORs, the two-needle RMI takes every station on
// both needles, the heading indicator none.
bool StationSuits(int typeCode, const QString& stationTyp);

// The instrument panel: which aircraft is active (seFlugzeug), what its
// three slots hold (the type buttons) and which station each instrument is
// tuned to (the selectors cbFreq..., cbLFreq...), and the value panels below
// the slots. The controls act here through the world; afterwards
// UpdateInstrumentPanel brings every control in line with the aircraft. What
// the instruments show follows by notification.
class TInstrumentPanel : public QObject {
    Q_OBJECT
public:
    TInstrumentPanel(TWelt& welt, const TOptionen& options, QObject* parent);

    // The slot rows above the instrument surface and the value panels below it.
    void Build(QWidget* panel);

    // Buttons, value panels and selectors in line with the slots of aircraft index.
    void UpdateInstrumentPanel(int index);
    // The aircraft chosen in the selector (index, not number).
    int ChosenPlane() const;
    // The selector's change: the world makes the chosen aircraft the active
    // one. Also called directly by tests of the selector's bounds.
    void seFlugzeugChange();
    // A new aircraft was added: the selector takes it into its range and chooses it.
    void PlaneAdded();
    // The world was replaced: the selector as adding its aircraft leaves it,
    // the panel following the active aircraft.
    void SceneReplaced();
    // The selector names the one aircraft every start has, the heading's
    // value panel adjusts it.
    void ShowFirstPlane();
    // The value panels let go of what they adjust.
    void ReleaseValuePanels();
    // The value panels hand the look on to the dialogs they open.
    void ShareTheme(const TTheme& theme);

signals:
    // Another aircraft is about to become the active one.
    void ActivePlaneChanging();
    // The world has a new active aircraft; whatever shows it follows.
    void ActivePlaneChanged();
    // The radial and bearing lines must be drawn anew.
    void LinesChanged();

private:
    struct TSlotControls {
        std::vector<QToolButton*> Buttons;
        TsuiSetValuePanel* Values;
        QComboBox* Selector;
        QComboBox* Selector2; // the second needle's, none for the left slot
    };
    TSlotControls SlotControls(int slot) const;
    void BuildSlotRows(QWidget* panel);
    void BuildValuePanels(QWidget* panel);
    QToolButton* MakeTypeButton(QWidget* row, const char* name, const QString& caption, int x, int width,
                                const QString& hint, int slot, int typeCode);
    QComboBox* MakeStationSelector(QWidget* row, const char* name, int x, int width, int slotCode);

    // The type buttons of one kind share a handler and tell their slot by
    // their group index.
    void sbKKClick(QAbstractButton* button);
    void sbHSIClick(QAbstractButton* button);
    void sbVORClick(QAbstractButton* button);
    void sbRBIClick(QAbstractButton* button);
    void sbMDIClick(QAbstractButton* button);
    void sbRMIClick(QAbstractButton* button);
    void TypeButtonClick(QAbstractButton* button, int code);
    void cbFreqChange(QComboBox* selector);
    void FollowActivePlane();
    void BindValuePanel(TsuiSetValuePanel* panel, const std::shared_ptr<IInstrument>& instrument);
    // Selects the entry naming the instrument's station (its second one for a
    // selector with a negative slot code); an untuned instrument selects none.
    void SelectTunedStation(QComboBox* selector, const std::shared_ptr<IInstrument>& instrument);

    TWelt& FWelt;
    const TOptionen& FOptions;
    QSpinBox* seFlugzeug = nullptr;
    QToolButton* sbKK = nullptr;
    QToolButton* sbHSI1 = nullptr;
    std::array<QToolButton*, 4> sbVOR{};
    std::array<QToolButton*, 4> sbHSI{};
    std::array<QToolButton*, 4> sbRBI{};
    std::array<QToolButton*, 4> sbMDI{};
    std::array<QToolButton*, 4> sbRMI{};
    std::array<QButtonGroup*, 3> TypeButtonGroups{};
    QComboBox* cbFreq1 = nullptr;
    QComboBox* cbFreq2 = nullptr;
    QComboBox* cbFreq3 = nullptr;
    QComboBox* cbLFreq2 = nullptr;
    QComboBox* cbLFreq3 = nullptr;
    TsuiSetValuePanel* pnlSetHeading = nullptr;
    TsuiSetValuePanel* pnlSetValues1 = nullptr;
    TsuiSetValuePanel* pnlSetValues2 = nullptr;
    TsuiSetValuePanel* pnlSetValues3 = nullptr;
};

// The names of the stations of the world an instrument of this code can be
// tuned to, in the selector (refilled, nothing chosen).
void FillStationList(QComboBox* selector, const TWelt& welt, int code);
