// The type buttons, station selectors, value panels and aircraft selector,
// driven through the real controls of a main window.
#include "shell/InstrumentPanel.h"
#include "shell/MapEditor.h"
#include "shell/ValuePanel.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/pixelprobe.h"
#include "tests/support/sceneactions.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Returns the instrument in a slot of an aircraft as one that can take a station; plane -1 means
// the selected aircraft. The result is empty when the slot is empty or its instrument has no
// station.
std::shared_ptr<IInstrumentMitStation> Tuned(TfrmMainTalvex& form, int slot, int plane = -1) {
    const auto& aircraft = form.Flugzeuge[static_cast<std::size_t>(plane < 0 ? form.FSelectedPlane : plane)];
    return std::dynamic_pointer_cast<IInstrumentMitStation>(aircraft->GetInstrument(slot));
}

// False both for a missing control and for one that is hidden; isHidden reads the widget's own
// flag, so the answer does not depend on whether the window itself is on screen.
bool Shown(TfrmMainTalvex& form, const char* name) {
    const QWidget* w = Control(form, name);
    return w && !w->isHidden();
}

// False when the control is missing or is not a tool button, as well as when it is not pressed.
bool Down(TfrmMainTalvex& form, const char* name) {
    const auto* b = qobject_cast<QToolButton*>(Control(form, name));
    return b && b->isChecked();
}

// Two VORs and two NDBs, added in the order VOR, NDB, VOR, NDB, placed in a
// row well away from the aircraft so that every instrument has a signal.
void AddStations(TfrmMainTalvex& form) {
    // The stations go to x 100, 200, 300 and 400 at y 100, so Stationen[0] to [3] are VOR 1, NDB
    // 1, VOR 2 and NDB 2, and the aircraft goes to (600, 250).
    float x = 100;
    for (const char* button : {"btnVORadd", "btnNDBAdd", "btnVORadd", "btnNDBAdd"}) {
        // Each click adds one station at the end of Stationen, which back() then moves.
        ClickButton(form, button);
        form.Stationen.back()->SetPosition(TSinglePoint{x, 100});
        x += 100;
    }
    form.ActivePlane()->SetPosition(TSinglePoint{600, 250});
}

} // namespace

class TestInstrumentPanel : public QObject {
    Q_OBJECT
private slots:
    void selectorsListTheStationsOfTheType_data();
    void selectorsListTheStationsOfTheType();
    void valuePanelsFollowTheInstruments_data();
    void valuePanelsFollowTheInstruments();
    void tuningRetuningAndTuningAgain();
    void twoInstrumentsOnOneStation();
    void replacingVagByHsiGivesAnUntunedHsi();
    void raisingThePressedRmiEmptiesTheSlot();
    void switchingAircraftKeepsTheirTuning();
    void panelUpdatesFireNoHandler();
    void aircraftSelectorNeverChoosesAMissingAircraft_data();
    void aircraftSelectorNeverChoosesAMissingAircraft();
    void vagTakesTheRimMarkOption();
    void rmiOptionReplacesTheActiveAircraftsRmis();
};

// A new form starts with the two-needle RMI option on, and twoNeedles false turns it off. VAG and
// HSI list VORs, while RBI, MDI and a one-needle RMI list NDBs; a two-needle RMI lists every
// station, in the order added, in both of its selectors. With no stations, the two-needle RMI
// still shows its second selector, only empty.
void TestInstrumentPanel::selectorsListTheStationsOfTheType_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<bool>("twoNeedles");
    QTest::addColumn<bool>("stations");
    QTest::addColumn<QByteArray>("selector");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("second"); // cbLFreq2, or {"hidden"}
    const QStringList vors{"VOR 1", "VOR 2"}, ndbs{"NDB 1", "NDB 2"};
    const QStringList all{"VOR 1", "NDB 1", "VOR 2", "NDB 2"}, hidden{"hidden"};
    QTest::newRow("VAG: VOR only") << QByteArray("sbVOR2") << true << true << QByteArray("cbFreq2") << vors
                                   << hidden;
    QTest::newRow("HSI: VOR only") << QByteArray("sbHSI2") << true << true << QByteArray("cbFreq2") << vors
                                   << hidden;
    QTest::newRow("RBI: NDB only") << QByteArray("sbRBI2") << true << true << QByteArray("cbFreq2") << ndbs
                                   << hidden;
    QTest::newRow("MDI: NDB only") << QByteArray("sbMDI2") << true << true << QByteArray("cbFreq2") << ndbs
                                   << hidden;
    QTest::newRow("RMI: NDB only") << QByteArray("sbRMI2") << false << true << QByteArray("cbFreq2") << ndbs
                                   << hidden;
    QTest::newRow("two-needle RMI: all, both needles")
        << QByteArray("sbRMI2") << true << true << QByteArray("cbFreq2") << all << all;
    QTest::newRow("left HSI: VOR only")
        << QByteArray("sbHSI1") << true << true << QByteArray("cbFreq1") << vors << hidden;
    QTest::newRow("no stations: empty")
        << QByteArray("sbVOR2") << true << false << QByteArray("cbFreq2") << QStringList() << hidden;
    QTest::newRow("no stations, two-needle RMI")
        << QByteArray("sbRMI2") << true << false << QByteArray("cbFreq2") << QStringList() << QStringList();
}

void TestInstrumentPanel::selectorsListTheStationsOfTheType() {
    QFETCH(QByteArray, button);
    QFETCH(bool, twoNeedles);
    QFETCH(bool, stations);
    QFETCH(QByteArray, selector);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, second);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    if (stations) AddStations(*form);
    if (!twoNeedles) Named<QAction>(*form, "mm2OptRMImitzweiZeigern")->trigger();
    QCOMPARE(Named<QAction>(*form, "mm2OptRMImitzweiZeigern")->isChecked(), twoNeedles);
    // The left slot starts with the heading indicator, which has no station selector.
    QVERIFY(!Shown(*form, "cbFreq1"));
    ClickButton(*form, button.constData());
    QVERIFY(Down(*form, button.constData()));
    QVERIFY(Shown(*form, selector.constData()));
    const auto* box = qobject_cast<QComboBox*>(Control(*form, selector.constData()));
    QCOMPARE(Entries(box), entries);
    // A newly placed instrument has no station chosen.
    QCOMPARE(box->currentIndex(), -1);
    if (second == QStringList{"hidden"}) {
        QVERIFY(!Shown(*form, "cbLFreq2"));
    } else {
        QVERIFY(Shown(*form, "cbLFreq2"));
        QCOMPARE(Entries(Named<QComboBox>(*form, "cbLFreq2")), second);
    }
    // Back to the heading indicator: the left selector goes.
    if (button == "sbHSI1") {
        ClickButton(*form, "sbKK");
        QVERIFY(Down(*form, "sbKK"));
        QVERIFY(!Down(*form, "sbHSI1"));
        QVERIFY(!Shown(*form, "cbFreq1"));
        QCOMPARE(form->Flugzeuge[0]->GetInstrument(0)->GetTyp(), icKursKreisel);
    }
}

// Each value panel belongs to one slot; RBI and RMI have no value to set, so their panel stays
// hidden.
void TestInstrumentPanel::valuePanelsFollowTheInstruments_data() {
    QTest::addColumn<QByteArray>("button");
    QTest::addColumn<QByteArray>("panel");
    QTest::addColumn<bool>("shown");
    QTest::newRow("VAG: OBS") << QByteArray("sbVOR3") << QByteArray("pnlSetValues3") << true;
    QTest::newRow("HSI: course") << QByteArray("sbHSI2") << QByteArray("pnlSetValues2") << true;
    QTest::newRow("MDI: card") << QByteArray("sbMDI2") << QByteArray("pnlSetValues2") << true;
    QTest::newRow("RBI: none") << QByteArray("sbRBI2") << QByteArray("pnlSetValues2") << false;
    QTest::newRow("RMI: none") << QByteArray("sbRMI3") << QByteArray("pnlSetValues3") << false;
    QTest::newRow("left HSI: course") << QByteArray("sbHSI1") << QByteArray("pnlSetValues1") << true;
}

void TestInstrumentPanel::valuePanelsFollowTheInstruments() {
    QFETCH(QByteArray, button);
    QFETCH(QByteArray, panel);
    QFETCH(bool, shown);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, button.constData());
    auto* valuePanel = qobject_cast<TsuiSetValuePanel*>(Control(*form, panel.constData()));
    QCOMPARE(!valuePanel->isHidden(), shown);
    // The slot comes from the panel name's last digit: "pnlSetValues3" gives 3 minus 1, which is
    // slot 2.
    const int slot = panel.back() - '1';
    const auto instrument = form->Flugzeuge[0]->GetInstrument(slot);
    // Compared for hidden panels too, so a hidden panel must hold exactly the cast below, which is
    // empty for an instrument without IValueSetting.
    QCOMPARE(valuePanel->ValueSettingInterface(), std::dynamic_pointer_cast<IValueSetting>(instrument));
    // The heading panel stays with the aircraft.
    QVERIFY(Shown(*form, "pnlSetHeading"));
    QCOMPARE(Named<TsuiSetValuePanel>(*form, "pnlSetHeading")->ValueSettingInterface(),
             std::dynamic_pointer_cast<IValueSetting>(form->Flugzeuge[0]));
    // The value panel drives the instrument it is bound to.
    if (shown) {
        const float before = valuePanel->ValueSettingInterface()->GetValue();
        // One click on SlowPlus raises the bound value by exactly 1.
        QTest::mouseClick(valuePanel->findChild<QWidget*>(QStringLiteral("SlowPlus")), Qt::LeftButton);
        QCOMPARE(valuePanel->ValueSettingInterface()->GetValue(), before + 1.0f);
    }
}

void TestInstrumentPanel::tuningRetuningAndTuningAgain() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbVOR2");
    const auto vor = Tuned(*form, 1);
    // A new VAG starts untuned.
    QVERIFY(vor->GetStation().isEmpty());
    const auto& vor1 = form->Stationen[0];
    const auto& vor2 = form->Stationen[2];

    QVERIFY(Pick(*form, "cbFreq2", "VOR 1"));
    QCOMPARE(vor->GetStation(), QStringLiteral("VOR 1"));
    QCOMPARE(Chosen(*form, "cbFreq2"), QStringLiteral("VOR 1"));
    // Tuning attaches the instrument to the station as an observer, so the count is above zero.
    const int observers = std::dynamic_pointer_cast<TSubject>(vor1)->ObserverCount();
    QVERIFY(observers > 0);

    // The station already tuned: nothing changes.
    QVERIFY(Pick(*form, "cbFreq2", "VOR 1"));
    // Picking the tuned station again must not attach a second time or replace the instrument.
    QCOMPARE(std::dynamic_pointer_cast<TSubject>(vor1)->ObserverCount(), observers);
    QCOMPARE(Tuned(*form, 1), vor);

    QVERIFY(Pick(*form, "cbFreq2", "VOR 2"));
    QCOMPARE(vor->GetStation(), QStringLiteral("VOR 2"));
    // Retuning moves the observer from VOR 1 to VOR 2: the old count drops to 0 and the new one
    // equals the count VOR 1 had before.
    QCOMPARE(std::dynamic_pointer_cast<TSubject>(vor1)->ObserverCount(), 0);
    QCOMPARE(std::dynamic_pointer_cast<TSubject>(vor2)->ObserverCount(), observers);
    // The map shows the radial of the station now tuned, at once.
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), IsInked) > 0);
}

void TestInstrumentPanel::twoInstrumentsOnOneStation() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbRBI2");
    ClickButton(*form, "sbRMI3");
    // RBI in slot 1 and RMI in slot 2 both on NDB 2, Stationen[3].
    QVERIFY(Pick(*form, "cbFreq2", "NDB 2"));
    QVERIFY(Pick(*form, "cbFreq3", "NDB 2"));
    QCOMPARE(Tuned(*form, 1)->GetStation(), QStringLiteral("NDB 2"));
    QCOMPARE(Tuned(*form, 2)->GetStation(), QStringLiteral("NDB 2"));
    // Untuning one leaves the other on the station.
    QVERIFY(Pick(*form, "cbFreq3", "NDB 1"));
    QCOMPARE(Tuned(*form, 1)->GetStation(), QStringLiteral("NDB 2"));
    // NDB 2 still has an observer after the RMI moved to NDB 1, so retuning detaches only that
    // instrument.
    QVERIFY(std::dynamic_pointer_cast<TSubject>(form->Stationen[3])->ObserverCount() > 0);
}

void TestInstrumentPanel::replacingVagByHsiGivesAnUntunedHsi() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbVOR2");
    QVERIFY(Pick(*form, "cbFreq2", "VOR 2"));
    // The tuned VAG has drawn its radial before it is replaced.
    QVERIFY(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), IsInked) > 0);
    ClickButton(*form, "sbHSI2");
    QVERIFY(Down(*form, "sbHSI2"));
    QVERIFY(!Down(*form, "sbVOR2"));
    // The new instrument in slot 1 is an HSI with no station, whatever the VAG had.
    QCOMPARE(form->Flugzeuge[0]->GetInstrument(1)->GetTyp(), icHSI);
    QVERIFY(Tuned(*form, 1)->GetStation().isEmpty());
    QCOMPARE(Chosen(*form, "cbFreq2"), QString());
    // The VAG's radial left the map with it.
    QCOMPARE(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), IsInked), 0);
}

void TestInstrumentPanel::raisingThePressedRmiEmptiesTheSlot() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbRMI2");
    // The option is on, so the RMI button places a two-needle RMI.
    QCOMPARE(form->Flugzeuge[0]->GetInstrument(1)->GetTyp(), icRMI2);
    // VOR 1 is tuned on the second needle, so the checks below can see it detached.
    QVERIFY(Pick(*form, "cbLFreq2", "VOR 1"));
    QVERIFY(Shown(*form, "cbLFreq2"));
    // Clicking the pressed button again removes the instrument, leaving slot 1 empty.
    ClickButton(*form, "sbRMI2");
    QVERIFY(!form->Flugzeuge[0]->GetInstrument(1));
    for (const char* name : {"sbVOR2", "sbHSI2", "sbRBI2", "sbMDI2", "sbRMI2"})
        QVERIFY2(!Down(*form, name), name);
    QVERIFY(!Shown(*form, "pnlSetValues2"));
    QVERIFY(!Shown(*form, "cbFreq2"));
    QVERIFY(!Shown(*form, "cbLFreq2"));
    QCOMPARE(Named<QComboBox>(*form, "cbFreq2")->count(), 0);
    QCOMPARE(Named<QComboBox>(*form, "cbLFreq2")->count(), 0);
    // VOR 1 has no observers left once the RMI is gone.
    QCOMPARE(std::dynamic_pointer_cast<TSubject>(form->Stationen[0])->ObserverCount(), 0);
    // The left slot's pressed button stays down and changes nothing.
    const auto kk = form->Flugzeuge[0]->GetInstrument(0);
    ClickButton(*form, "sbKK");
    QVERIFY(Down(*form, "sbKK"));
    QCOMPARE(form->Flugzeuge[0]->GetInstrument(0), kk);
}

void TestInstrumentPanel::switchingAircraftKeepsTheirTuning() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbVOR2");
    QVERIFY(Pick(*form, "cbFreq2", "VOR 2"));
    // Adding an aircraft selects it (index 1), and its panel shows its own empty slots.
    ClickButton(*form, "btnAddFlugzeug");
    QCOMPARE(form->FSelectedPlane, 1);
    QVERIFY(!Down(*form, "sbVOR2"));
    QVERIFY(!Shown(*form, "cbFreq2"));
    ClickButton(*form, "sbRBI3");
    QVERIFY(Pick(*form, "cbFreq3", "NDB 1"));
    const auto rbi = Tuned(*form, 2, 1);

    // The selector counts from 1, so value 1 selects index 0.
    Named<QSpinBox>(*form, "seFlugzeug")->setValue(1);
    QCOMPARE(form->FSelectedPlane, 0);
    QVERIFY(Down(*form, "sbVOR2"));
    QCOMPARE(Chosen(*form, "cbFreq2"), QStringLiteral("VOR 2"));
    QVERIFY(!Shown(*form, "cbFreq3"));
    // Only the selected aircraft's instruments are visible.
    QVERIFY(form->Flugzeuge[0]->GetInstrument(1)->GetVisible());
    QVERIFY(!form->Flugzeuge[1]->GetInstrument(2)->GetVisible());
    // Aircraft 2's RBI keeps its station but no longer follows it.
    const TSinglePoint before = rbi->GetStationPosition();
    form->Stationen[1]->SetPosition(TSinglePoint{before.X + 40, before.Y + 30});
    QCOMPARE(rbi->GetStationPosition(), before);
    QCOMPARE(rbi->GetStation(), QStringLiteral("NDB 1"));
    // Aircraft 1's VAG does follow its station.
    const auto vor = Tuned(*form, 1);
    form->Stationen[2]->SetPosition(TSinglePoint{123, 45});
    // VOR 2, Stationen[2], is tuned on aircraft 1's VAG, which follows the move at once.
    QCOMPARE(vor->GetStationPosition(), (TSinglePoint{123, 45}));

    // Back on aircraft 2, its RBI follows again and shows the station's new place.
    Named<QSpinBox>(*form, "seFlugzeug")->setValue(2);
    QCOMPARE(Chosen(*form, "cbFreq3"), QStringLiteral("NDB 1"));
    form->Stationen[1]->SetPosition(TSinglePoint{200, 100});
    QCOMPARE(rbi->GetStationPosition(), (TSinglePoint{200, 100}));
}

void TestInstrumentPanel::panelUpdatesFireNoHandler() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    ClickButton(*form, "sbVOR2");
    QVERIFY(Pick(*form, "cbFreq2", "VOR 1"));
    // clicked and activated are emitted only for user actions, so zero counts show that the panel
    // refresh below sets the controls without going through the user handlers.
    QSignalSpy clicks(Named<QToolButton>(*form, "sbVOR2"), &QAbstractButton::clicked);
    QSignalSpy picks(Named<QComboBox>(*form, "cbFreq2"), &QComboBox::activated);
    const auto vor = form->Flugzeuge[0]->GetInstrument(1);
    // Refreshes the panel for aircraft 0 as a station change would.
    form->InstrumentPanel()->UpdateInstrumentPanel(0);
    ClickButton(*form, "btnVORadd"); // refills every selector
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(picks.count(), 0);
    // The instrument and its choice survive the refill; the list now ends with the new VOR 3.
    QCOMPARE(form->Flugzeuge[0]->GetInstrument(1), vor);
    QCOMPARE(Chosen(*form, "cbFreq2"), QStringLiteral("VOR 1"));
    QCOMPARE(Entries(Named<QComboBox>(*form, "cbFreq2")), QStringList({"VOR 1", "VOR 2", "VOR 3"}));
}

// After the second aircraft is added, the selector shows 2 (index 1); typing 2 keeps it, and every
// invalid entry must leave index 1 in place.
void TestInstrumentPanel::aircraftSelectorNeverChoosesAMissingAircraft_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("selected");
    QTest::newRow("in range") << "2" << 1;
    QTest::newRow("above the number of aircraft") << "9" << 1; // stays where it was
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("not a number") << "x" << 1;
    QTest::newRow("empty") << "" << 1;
}

void TestInstrumentPanel::aircraftSelectorNeverChoosesAMissingAircraft() {
    QFETCH(QString, typed);
    QFETCH(int, selected);
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "btnAddFlugzeug");
    QCOMPARE(form->FSelectedPlane, 1);
    QLineEdit* edit = Named<QSpinBox>(*form, "seFlugzeug")->findChild<QLineEdit*>();
    edit->selectAll();
    // Selecting all first makes the typed text replace the shown value instead of being added to
    // it.
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
    // The handler is called directly, so it runs even when the spin box rejected the text and
    // emitted nothing.
    form->InstrumentPanel()->seFlugzeugChange();
    QCOMPARE(form->FSelectedPlane, selected);
    // The shown value must stay within 1 and the number of aircraft, 2.
    QVERIFY(Named<QSpinBox>(*form, "seFlugzeug")->value() >= 1 &&
            Named<QSpinBox>(*form, "seFlugzeug")->value() <= 2);
    QVERIFY(form->ActivePlane());
}

void TestInstrumentPanel::vagTakesTheRimMarkOption() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    ClickButton(*form, "sbVOR2");
    // A VAG starts without the direction-to-station mark.
    QVERIFY(!std::dynamic_pointer_cast<IVOR>(form->Flugzeuge[0]->GetInstrument(1))->GetDirToStation());
    Named<QAction>(*form, "mm2OptRtSm")->trigger();
    // The option changes the VAG already in slot 1.
    QVERIFY(std::dynamic_pointer_cast<IVOR>(form->Flugzeuge[0]->GetInstrument(1))->GetDirToStation());
    ClickButton(*form, "sbVOR3");
    // A VAG placed after the option is switched on takes it as well.
    QVERIFY(std::dynamic_pointer_cast<IVOR>(form->Flugzeuge[0]->GetInstrument(2))->GetDirToStation());
}

void TestInstrumentPanel::rmiOptionReplacesTheActiveAircraftsRmis() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    AddStations(*form);
    // Aircraft 1 (inactive later): a two-needle RMI in the right slot.
    ClickButton(*form, "sbRMI3");
    ClickButton(*form, "btnAddFlugzeug");
    // Aircraft 2: a tuned two-needle RMI in the middle, a VAG on the right.
    ClickButton(*form, "sbRMI2");
    QVERIFY(Pick(*form, "cbFreq2", "NDB 1"));
    QVERIFY(Pick(*form, "cbLFreq2", "VOR 2"));
    ClickButton(*form, "sbVOR3");
    const auto vag = form->Flugzeuge[1]->GetInstrument(2);
    const auto other = form->Flugzeuge[0]->GetInstrument(2);

    // Turning the option off replaces only the active aircraft's two-needle RMIs, each by an
    // untuned one-needle RMI whose second selector is hidden.
    Named<QAction>(*form, "mm2OptRMImitzweiZeigern")->trigger();
    QVERIFY(!Named<QAction>(*form, "mm2OptRMImitzweiZeigern")->isChecked());
    const auto rmi = form->Flugzeuge[1]->GetInstrument(1);
    QCOMPARE(rmi->GetTyp(), icRMI);
    QVERIFY(std::dynamic_pointer_cast<IInstrumentMitStation>(rmi)->GetStation().isEmpty());
    QVERIFY(Down(*form, "sbRMI2"));
    QVERIFY(Shown(*form, "cbFreq2"));
    QCOMPARE(Chosen(*form, "cbFreq2"), QString());
    QVERIFY(!Shown(*form, "cbLFreq2"));
    QCOMPARE(form->Flugzeuge[1]->GetInstrument(2), vag);
    // The VAG and the inactive aircraft's two-needle RMI stay the same objects.
    QCOMPARE(form->Flugzeuge[0]->GetInstrument(2), other);
    QCOMPARE(other->GetTyp(), icRMI2);
    // Its bearing lines went with the replaced RMI.
    QCOMPARE(CountIn(form->MapEditor()->RadialLayer()->Bitmap(), IsInked), 0);
    // A new RMI follows the option; on again, the one-needle RMI becomes a two-needle one.
    ClickButton(*form, "sbRMI3");
    QCOMPARE(form->Flugzeuge[1]->GetInstrument(2)->GetTyp(), icRMI);
    // Turning the option on again changes both of the active aircraft's RMIs into two-needle ones,
    // and the right slot's second selector appears.
    Named<QAction>(*form, "mm2OptRMImitzweiZeigern")->trigger();
    QCOMPARE(form->Flugzeuge[1]->GetInstrument(1)->GetTyp(), icRMI2);
    QCOMPARE(form->Flugzeuge[1]->GetInstrument(2)->GetTyp(), icRMI2);
    QVERIFY(Shown(*form, "cbLFreq3"));
}

QTEST_MAIN(TestInstrumentPanel)
#include "tst_instrumentpanel.moc"
