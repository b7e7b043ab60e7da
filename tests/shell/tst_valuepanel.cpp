/*
 * Tests TsuiSetValuePanel, a row of five buttons that steps a linked IValueSetting by fixed
 * increments or opens the TfrmWertEing dialog, and tests that dialog itself. A FakeValue target
 * records every SetValue and SetValueInc call and wraps values into [0, 360) like a heading, so
 * the tests can check both what the panel sent and where the value ended. A click steps once on
 * release, and holding a button repeats from the panel's timer until release, unlinking or hiding;
 * the timer slot is mostly called directly instead of waited for. Modal dialogs are answered in
 * place by DialogAnswer, which swaps in its own modal runner and puts the previous one back when
 * it goes out of scope.
 */
#include "shell/ModalRunner.h"
#include "shell/ValuePanel.h"
#include "shell/WertEingabeForm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>

namespace {

// A heading-like target: keeps its value in [0, 360) and records every call.
class FakeValue : public IValueSetting {
public:
    // The starting value is not recorded; only calls made through the interface go into sets and
    // incs.
    explicit FakeValue(float v = 0) : value(v) {}
    float GetValue() override { return value; }
    // The raw value is recorded before it is normalised, so a test sees that 400 was passed on
    // while value becomes 40.
    void SetValue(float v) override {
        sets.push_back(v);
        value = Normalise(v);
    }
    // Steps from the current value, for example 355 + 10 = 365, which wraps to 5.
    void SetValueInc(int inc) override {
        incs.push_back(inc);
        value = Normalise(value + static_cast<float>(inc));
    }
    // fmod keeps the sign of its argument, so negative values need the extra 360: -5 gives 355 and
    // -5.3 gives 354.7. 999 gives 279.
    static float Normalise(float v) {
        v = std::fmod(v, 360.0f);
        return v < 0 ? v + 360.0f : v;
    }
    // The current value after normalising. sets and incs keep every call in order.
    float value;
    std::vector<float> sets;
    std::vector<int> incs;
};

// The panel as the main window configures its four panels.
std::unique_ptr<TsuiSetValuePanel> MainWindowPanel(QWidget* owner) {
    // The increments -10, -1, +1 and +10 end up in the buttons' "tag" property. Hints without a
    // "|" serve as both tooltip and status tip.
    auto p = std::make_unique<TsuiSetValuePanel>(owner);
    p->SetIncrementFastMinus(-10);
    p->SetIncrementSlowMinus(-1);
    p->SetIncrementSlowPlus(1);
    p->SetIncrementFastPlus(10);
    p->SetHintFastMinus("-10");
    p->SetHintSlowMinus("-1");
    p->SetHintSlowPlus("+1");
    p->SetHintFastPlus("+10");
    p->SetHintValueInput("Wert eingeben");
    p->show();
    return p;
}

// Searches only direct children, so it finds the panel's own buttons by object name and returns
// null for unknown names.
QToolButton* Button(TsuiSetValuePanel& p, const QString& name) {
    return p.findChild<QToolButton*>(name, Qt::FindDirectChildrenOnly);
}

// Answers modal value dialogs in place of a user while it lives.
class DialogAnswer {
public:
    // Every modal dialog the code runs comes to this lambda. It counts the dialog and rejects
    // anything that is not a value dialog. Otherwise it shows the dialog so it can take focus and
    // keys, lets the test act on it, and returns whatever result accept or reject left.
    explicit DialogAnswer(std::function<void(TfrmWertEing&)> action) {
        FPrevious = SetModalRunner([this, action](QDialog& dialog) {
            ++opened;
            auto* d = qobject_cast<TfrmWertEing*>(&dialog);
            if (!d) return int(QDialog::Rejected);
            d->show();
            action(*d);
            return d->result();
        });
    }
    // Puts back the runner that was in place before, so later code runs dialogs as it did before
    // this object existed.
    ~DialogAnswer() { SetModalRunner(FPrevious); }
    // The number of dialogs that reached this runner, whether they were value dialogs or not.
    int opened = 0;

private:
    TModalRunner FPrevious;
};

} // namespace

class TestValuePanel : public QObject {
    Q_OBJECT
private slots:
    // Each test gets a fresh, shown 400 x 200 owner for its panels and dialogs; cleanup destroys
    // it.
    void init() {
        FOwner = std::make_unique<QWidget>();
        FOwner->resize(400, 200);
        FOwner->show();
    }
    void cleanup() { FOwner.reset(); }

    void buttonsAndLayout();
    void relayout_data();
    void relayout();
    void hints();
    void clickStepsOnce_data();
    void clickStepsOnce();
    void holdRepeatsUntilRelease();
    void repeatStopsWhenUnlinkedOrHidden();
    void noValueLinkedIsInert();

    void splitAndJoin_data();
    void splitAndJoin();
    void valueDialogFromPanel_data();
    void valueDialogFromPanel();
    void dialogFieldsAndLimits();
    void changeForSpeedEntry_data();
    void changeForSpeedEntry();

private:
    std::unique_ptr<QWidget> FOwner;
};

void TestValuePanel::buttonsAndLayout() {
    auto p = MainWindowPanel(FOwner.get());
    // The positions 53 + 29 * i fit the relayout rule checked below, with caption width 51, button
    // width 27 and separation 2. The last button sits at 53 + 4 * 29 = 169.
    QCOMPARE(p->size(), QSize(250, 22));
    const QStringList names{"FastMinus", "SlowMinus", "ValueInput", "SlowPlus", "FastPlus"};
    const QStringList captions{"<<", "<", "Val", ">", ">>"};
    for (int i = 0; i < names.size(); ++i) {
        QToolButton* b = Button(*p, names[i]);
        QVERIFY2(b, qPrintable(names[i]));
        QCOMPARE(b->text(), captions[i]);
        QCOMPARE(b->geometry(), QRect(53 + 29 * i, 0, 27, 22));
    }
    QCOMPARE(p->FastMinus(), Button(*p, "FastMinus"));
    // The increments are kept as the buttons' "tag" property.
    QCOMPARE(Button(*p, "FastMinus")->property("tag").toInt(), -10);
    QCOMPARE(Button(*p, "SlowPlus")->property("tag").toInt(), 1);

    // Buttons follow the panel's height (anchored top and bottom).
    p->resize(250, 30);
    QCOMPARE(Button(*p, "FastPlus")->height(), 30);
}

void TestValuePanel::relayout_data() {
    QTest::addColumn<int>("captionWidth");
    QTest::addColumn<int>("buttonWidth");
    QTest::addColumn<int>("separation");
    QTest::addColumn<int>("firstX");
    QTest::addColumn<int>("step");
    // Every row fits firstX = captionWidth + separation and step = buttonWidth + separation, for
    // example 60 + 2 = 62 and 27 + 2 = 29. With 0 + 0 the first button sits at the left edge.
    QTest::newRow("caption width 60") << 60 << 27 << 2 << 62 << 29;
    QTest::newRow("wider buttons") << 51 << 30 << 2 << 53 << 32;
    QTest::newRow("no gap, no caption") << 0 << 27 << 0 << 0 << 27;
}

void TestValuePanel::relayout() {
    QFETCH(int, captionWidth);
    QFETCH(int, buttonWidth);
    QFETCH(int, separation);
    QFETCH(int, firstX);
    QFETCH(int, step);
    auto p = MainWindowPanel(FOwner.get());
    p->SetCaptionWidth(captionWidth);
    p->SetButtonWidth(buttonWidth);
    p->SetButtonSeparation(separation);
    const QList<QToolButton*> order{p->FastMinus(), p->SlowMinus(), p->ValueInput(), p->SlowPlus(),
                                    p->FastPlus()};
    // Only the x positions and widths change; the height stays 22 in every row.
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(order[i]->geometry(), QRect(firstX + step * i, 0, buttonWidth, 22));
}

void TestValuePanel::hints() {
    auto p = MainWindowPanel(FOwner.get());
    QCOMPARE(p->FastMinus()->toolTip(), QString("-10"));
    QCOMPARE(p->ValueInput()->property("hint").toString(), QString("Wert eingeben"));
    QCOMPARE(p->ValueInput()->statusTip(), QString("Wert eingeben"));
    // A hint of the form "tooltip|status text" is split at the bar, while the property and
    // HintSlowPlus keep the whole text.
    p->SetHintSlowPlus("+1|erhöht um ein Grad");
    QCOMPARE(p->HintSlowPlus(), QString("+1|erhöht um ein Grad"));
    QCOMPARE(p->SlowPlus()->property("hint").toString(), QString("+1|erhöht um ein Grad"));
    QCOMPARE(p->SlowPlus()->toolTip(), QString("+1"));
    QCOMPARE(p->SlowPlus()->statusTip(), QString("erhöht um ein Grad"));
}

void TestValuePanel::clickStepsOnce_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<Qt::MouseButton>("mouse");
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("inc");
    QTest::addColumn<float>("shown");
    // Each row steps once by its button's increment, and FakeValue wraps the result: 355 + 10 =
    // 365 is shown as 5, and 0 - 1 is shown as 359. The right mouse button steps as well.
    QTest::newRow(">> from 355 wraps to 5") << "FastPlus" << Qt::LeftButton << 355.0f << 10 << 5.0f;
    QTest::newRow("> ") << "SlowPlus" << Qt::LeftButton << 10.0f << 1 << 11.0f;
    QTest::newRow("< from 0") << "SlowMinus" << Qt::LeftButton << 0.0f << -1 << 359.0f;
    QTest::newRow("<< with the right mouse button")
        << "FastMinus" << Qt::RightButton << 45.0f << -10 << 35.0f;
}

void TestValuePanel::clickStepsOnce() {
    QFETCH(QString, button);
    QFETCH(Qt::MouseButton, mouse);
    QFETCH(float, start);
    QFETCH(int, inc);
    QFETCH(float, shown);
    auto p = MainWindowPanel(FOwner.get());
    auto target = std::make_shared<FakeValue>(start);
    p->SetValueSettingInterface(target);
    QTest::mouseClick(Button(*p, button), mouse);
    QCOMPARE(target->incs, std::vector<int>{inc});
    QCOMPARE(target->value, shown);
    // A single click leaves no repeat timer running.
    QVERIFY(!p->Timer()->isActive());

    // A quick double click is two steps, not one: the window system sends
    // press, release, double-click (instead of the second press), release.
    target->incs.clear();
    QTest::mouseClick(Button(*p, button), mouse);
    QTest::mouseDClick(Button(*p, button), mouse);
    QTest::mouseRelease(Button(*p, button), mouse);
    QCOMPARE(target->incs, (std::vector<int>{inc, inc}));
}

// Holding "<" for about 0.6 s: repeats at 125, 250, 375 and 500 ms, and one on release.
void TestValuePanel::holdRepeatsUntilRelease() {
    auto p = MainWindowPanel(FOwner.get());
    auto target = std::make_shared<FakeValue>(100);
    p->SetValueSettingInterface(target);
    QTest::mousePress(p->SlowMinus(), Qt::LeftButton);
    QVERIFY(target->incs.empty()); // the press itself steps nothing
    QVERIFY(p->Timer()->isActive());
    QCOMPARE(p->Timer()->interval(), 125);
    // Four ticks fired by hand stand for the 125, 250, 375 and 500 ms repeats. The release adds
    // the fifth step, so 100 - 5 = 95.
    for (int tick = 0; tick < 4; ++tick)
        p->TimerTimer();
    QTest::mouseRelease(p->SlowMinus(), Qt::LeftButton);
    QCOMPARE(target->incs, std::vector<int>(5, -1));
    QCOMPARE(target->value, 95.0f);
    QVERIFY(!p->Timer()->isActive());

    // The timer really drives the repeat (the one test that waits for it).
    target->incs.clear();
    QTest::mousePress(p->FastPlus(), Qt::LeftButton);
    // Waits up to 2 seconds for the real timer's first repeat. Together with the release's own
    // step that makes at least two steps, each +10.
    QTRY_VERIFY_WITH_TIMEOUT(target->incs.size() >= 1, 2000);
    QTest::mouseRelease(p->FastPlus(), Qt::LeftButton);
    QVERIFY(target->incs.size() >= 2);
    QVERIFY(std::all_of(target->incs.begin(), target->incs.end(), [](int i) { return i == 10; }));
}

void TestValuePanel::repeatStopsWhenUnlinkedOrHidden() {
    auto p = MainWindowPanel(FOwner.get());
    auto target = std::make_shared<FakeValue>(100);
    p->SetValueSettingInterface(target);

    // Unlinked while held: neither ticks nor the release reach the old target.
    QTest::mousePress(p->FastPlus(), Qt::LeftButton);
    // After unlinking, neither a tick nor the release steps anything, and no timer is left
    // running.
    p->SetValueSettingInterface(nullptr);
    p->TimerTimer();
    QTest::mouseRelease(p->FastPlus(), Qt::LeftButton);
    QVERIFY(target->incs.empty());
    QVERIFY(!p->Timer()->isActive());

    // Hidden while held (the release never comes): the repeat ends, and a later
    // stray release steps nothing.
    p->SetValueSettingInterface(target);
    QTest::mousePress(p->SlowPlus(), Qt::LeftButton);
    p->hide();
    QVERIFY(!p->Timer()->isActive());
    p->show();
    QTest::mouseRelease(p->SlowPlus(), Qt::LeftButton);
    QVERIFY(target->incs.empty());

    // Linked only after the press: the release alone does not step.
    p->SetValueSettingInterface(nullptr);
    // A press made while nothing is linked arms nothing, so linking before the release leaves the
    // release nothing to finish.
    QTest::mousePress(p->SlowPlus(), Qt::LeftButton);
    p->SetValueSettingInterface(target);
    QTest::mouseRelease(p->SlowPlus(), Qt::LeftButton);
    QVERIFY(target->incs.empty());
}

void TestValuePanel::noValueLinkedIsInert() {
    auto p = MainWindowPanel(FOwner.get());
    // With no target, every stepping button neither starts the timer nor steps on a tick or on
    // release.
    for (QToolButton* b : {p->FastMinus(), p->SlowMinus(), p->SlowPlus(), p->FastPlus()}) {
        QTest::mousePress(b, Qt::LeftButton);
        QVERIFY(!p->Timer()->isActive());
        p->TimerTimer();
        QTest::mouseRelease(b, Qt::LeftButton);
    }
    // An accepting answer is installed, yet Val opens no dialog at all when there is no target.
    DialogAnswer answer([](TfrmWertEing& d) { d.accept(); });
    QTest::mouseClick(p->ValueInput(), Qt::LeftButton);
    QCOMPARE(answer.opened, 0);
}

void TestValuePanel::splitAndJoin_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("tenths");
    // SplitWert truncates rather than rounds, so 359.99 gives 359 and 9, not 360, and 123.09 drops
    // its hundredths. Values stored just below a tenth, like 0.3 or float 77.7, still give the
    // intended digit. Negative values floor the whole part: -1.5 gives -2 plus 5 tenths.
    QTest::newRow("123.5") << 123.5 << 123 << 5;
    QTest::newRow("123 whole") << 123.0 << 123 << 0;
    QTest::newRow("0.3 stored a little low") << 0.3 << 0 << 3;
    QTest::newRow("float 123.3 stored high") << double(123.3f) << 123 << 3;
    QTest::newRow("float 77.7 stored low") << double(77.7f) << 77 << 7;
    QTest::newRow("float 359.9 stored low") << double(359.9f) << 359 << 9;
    QTest::newRow("hundredths drop") << 123.09 << 123 << 0;
    QTest::newRow("359.99") << 359.99 << 359 << 9;
    QTest::newRow("negative") << -1.5 << -2 << 5;
}

void TestValuePanel::splitAndJoin() {
    QFETCH(double, value);
    QFETCH(int, whole);
    QFETCH(int, tenths);
    QCOMPARE(SplitWert(value), (TWertTeile{whole, tenths}));
    // The round trip is only checked for non-negative values that are whole tenths within 1e-4,
    // for example 123.5 but not 123.09 or -1.5. Comparing as float absorbs the storage error of
    // the float rows.
    if (value >= 0 && std::fabs(value * 10 - std::round(value * 10)) < 1e-4)
        QCOMPARE(float(JoinWert(whole, tenths)), float(value)); // one-digit values survive the round trip
}

// "Val": the dialog shows the linked value split into whole degrees and
// tenths; OK sets what the fields hold, Cancel sets nothing. Confirmed with
// Enter in a field, the number typed is passed on and the target normalises
// it; a field that loses the focus first shows its nearest limit, and that is
// what OK sets. Empty text reads as 0.
void TestValuePanel::valueDialogFromPanel_data() {
    QTest::addColumn<float>("start");
    QTest::addColumn<int>("shownWhole");
    QTest::addColumn<int>("shownTenths");
    QTest::addColumn<QString>("typeWhole"); // "keep": leave the field alone
    QTest::addColumn<QString>("typeTenths");
    QTest::addColumn<QString>("finish"); // "enter", "leave" (then OK) or "cancel"
    QTest::addColumn<QString>("wholeAfterLeave");
    // Every SetValue call in order; an empty list means nothing was set.
    QTest::addColumn<QList<float>>("sets");
    QTest::addColumn<float>("after");

    const QString keep = QStringLiteral("keep");
    QTest::newRow("123 unchanged") << 123.0f << 123 << 0 << keep << keep << "enter"
                                   << "" << QList<float>{123.0f} << 123.0f;
    // An unchanged 123.5 appears as 123 and 5, and confirming sets exactly 123.5 back.
    QTest::newRow("123.5 unchanged stays 123.5") << 123.5f << 123 << 5 << keep << keep << "enter"
                                                 << "" << QList<float>{123.5f} << 123.5f;
    QTest::newRow("cancel sets nothing") << 123.5f << 123 << 5 << "200" << keep << "cancel"
                                         << "" << QList<float>{} << 123.5f;
    QTest::newRow("typing 0 and 0 sets 0") << 77.7f << 77 << 7 << "0"
                                           << "0"
                                           << "enter"
                                           << "" << QList<float>{0.0f} << 0.0f;
    QTest::newRow("typed and confirmed without leaving the field") << 10.0f << 10 << 0 << "250"
                                                                   << "4"
                                                                   << "enter"
                                                                   << "" << QList<float>{250.4f} << 250.4f;
    // With Enter, the typed 400 is passed on unclamped and FakeValue wraps it to 40. In the same
    // way 999 wraps to 279 and -5 to 355.
    QTest::newRow("400 with Enter") << 10.0f << 10 << 0 << "400" << keep << "enter"
                                    << "" << QList<float>{400.0f} << 40.0f;
    // Leaving the field first clamps it to 359 (or to 0 for -5 and for empty text), and OK then
    // sets that clamped value.
    QTest::newRow("400 after leaving the field") << 10.0f << 10 << 0 << "400" << keep << "leave"
                                                 << "359" << QList<float>{359.0f} << 359.0f;
    QTest::newRow("999 with Enter") << 10.0f << 10 << 0 << "999" << keep << "enter"
                                    << "" << QList<float>{999.0f} << 279.0f;
    QTest::newRow("999 after leaving the field") << 10.0f << 10 << 0 << "999" << keep << "leave"
                                                 << "359" << QList<float>{359.0f} << 359.0f;
    QTest::newRow("-5 with Enter") << 10.0f << 10 << 0 << "-5" << keep << "enter"
                                   << "" << QList<float>{-5.0f} << 355.0f;
    QTest::newRow("-5 after leaving the field") << 10.0f << 10 << 0 << "-5" << keep << "leave"
                                                << "0" << QList<float>{0.0f} << 0.0f;
    // A leading minus applies to the tenths as well, so -5 and 3 gives -5.3, which wraps to 354.7.
    QTest::newRow("-5 and 3 is minus 5.3") << 10.0f << 10 << 0 << "-5"
                                           << "3"
                                           << "enter"
                                           << "" << QList<float>{-5.3f} << 354.7f;
    // An empty whole field reads as 0, so 10.5 with that field emptied sets 0.5 from the kept
    // tenths.
    QTest::newRow("emptied with Enter") << 10.5f << 10 << 5 << "" << keep << "enter"
                                        << "" << QList<float>{0.5f} << 0.5f;
    QTest::newRow("emptied, field left") << 10.0f << 10 << 0 << "" << keep << "leave"
                                         << "0" << QList<float>{0.0f} << 0.0f;
    // A comma or point typed in the whole field moves the following digit on to the tenths, so
    // "12,5" sets 12.5.
    QTest::newRow("decimal comma goes on in the tenths") << 10.0f << 10 << 0 << "12,5" << keep << "enter"
                                                         << "" << QList<float>{12.5f} << 12.5f;
    QTest::newRow("decimal point goes on in the tenths") << 10.0f << 10 << 0 << "12.5" << keep << "enter"
                                                         << "" << QList<float>{12.5f} << 12.5f;
    // The tenths field takes a single character, so of "3,4" only the 3 remains, which gives 10.3.
    QTest::newRow("comma in the tenths is refused") << 10.0f << 10 << 0 << keep << "3,4"
                                                    << "enter"
                                                    << "" << QList<float>{10.3f} << 10.3f;
}

void TestValuePanel::valueDialogFromPanel() {
    QFETCH(float, start);
    QFETCH(int, shownWhole);
    QFETCH(int, shownTenths);
    QFETCH(QString, typeWhole);
    QFETCH(QString, typeTenths);
    QFETCH(QString, finish);
    QFETCH(QString, wholeAfterLeave);
    QFETCH(QList<float>, sets);
    QFETCH(float, after);
    auto p = MainWindowPanel(FOwner.get());
    auto target = std::make_shared<FakeValue>(start);
    p->SetValueSettingInterface(target);

    // -1 marks fields that were never read, for example when no dialog opened.
    int seenWhole = -1;
    int seenTenths = -1;
    QString shownAfterLeave;
    DialogAnswer answer([&](TfrmWertEing& d) {
        seenWhole = d.seVorKomma->value();
        seenTenths = d.seNachKomma->value();
        // The dialog is made active, and the test waits for that, so key clicks reach its focus
        // widget.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        // Keys go where the focus is, as a user's would.
        auto keys = [&d](const QString& text) {
            for (const QChar c : text) {
                // The focus is looked up again for each character, so a separator that moves the
                // focus carries the next digits to the tenths field.
                QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &d;
                QTest::keyClick(target, c.toLatin1());
            }
        };
        auto type = [&](QSpinBox* box, const QString& text) {
            if (text == QLatin1String("keep")) return;
            // The field is focused, its text selected and deleted, so the typed text replaces what
            // was shown.
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            keys(text);
        };
        // The tenths are typed first and the whole degrees last, so the whole field holds the
        // focus when Enter or the focus change finishes the dialog.
        type(d.seNachKomma, typeTenths);
        type(d.seVorKomma, typeWhole);
        if (finish == QLatin1String("enter")) {
            // Enter triggers the default button.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        } else if (finish == QLatin1String("leave")) {
            // Moving the focus to OK makes the whole field lose it, and the field's clamped text
            // is read before OK is clicked.
            d.BitBtn1->setFocus();
            shownAfterLeave = d.seVorKomma->text();
            d.BitBtn1->click();
        } else {
            // BitBtn2 is Cancel.
            d.BitBtn2->click();
        }
    });
    QTest::mouseClick(p->ValueInput(), Qt::LeftButton);
    QCOMPARE(answer.opened, 1);
    QCOMPARE(seenWhole, shownWhole);
    QCOMPARE(seenTenths, shownTenths);
    QCOMPARE(shownAfterLeave, wholeAfterLeave);
    // All of the target's SetValue calls are compared as one list, and no step through SetValueInc
    // may have happened.
    QCOMPARE(QList<float>(target->sets.begin(), target->sets.end()), sets);
    QCOMPARE(target->value, after);
    QVERIFY(target->incs.empty());
}

void TestValuePanel::dialogFieldsAndLimits() {
    TfrmWertEing d(FOwner.get());
    QCOMPARE(d.windowTitle(), QString("Wert eingeben"));
    QCOMPARE(d.size(), QSize(264, 168));
    QCOMPARE(d.findChild<QSpinBox*>("seVorKomma"), d.seVorKomma);
    QCOMPARE(d.findChild<QSpinBox*>("seNachKomma"), d.seNachKomma);
    QCOMPARE(d.findChild<QLabel*>("Label1")->text(), QString(","));
    QCOMPARE(d.findChild<QPushButton*>("BitBtn1")->text(), QString("OK"));
    QCOMPARE(d.findChild<QPushButton*>("BitBtn2")->text(), QString("Cancel"));
    QVERIFY(d.BitBtn1->isDefault());
    QCOMPARE(d.seVorKomma->geometry().topLeft(), QPoint(16, 46));
    QCOMPARE(d.seNachKomma->geometry().topLeft(), QPoint(120, 46));
    QCOMPARE(d.BitBtn1->geometry(), QRect(184, 104, 65, 25));
    QCOMPARE(d.BitBtn2->geometry(), QRect(16, 104, 97, 25));
    QCOMPARE(d.seVorKomma->value(), 0);
    QCOMPARE(d.seNachKomma->value(), 0);
    // The whole field takes three characters and the tenths field takes one.
    QCOMPARE(d.seVorKomma->MaxLength(), 3);
    QCOMPARE(d.seNachKomma->MaxLength(), 1);

    // Values beyond the fields' ranges are shown at the nearest limit.
    d.SetWert(400.75);
    QCOMPARE(d.Teile(), (TWertTeile{359, 7}));
    d.SetWert(-3.0);
    QCOMPARE(d.Teile(), (TWertTeile{0, 0}));
}

// The speed entry applies the change the user made, not the fields' value.
void TestValuePanel::changeForSpeedEntry_data() {
    QTest::addColumn<double>("speed");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<double>("after");
    // WertAenderung is the difference between what the fields hold and what SetWert showed. 1.25
    // is shown as 1 and 2, and changing that to 1 and 5 is +0.3, giving 1.55. 512.3 is shown as
    // 359 and 3, and leaving it unchanged adds 0, so it stays 512.3.
    QTest::newRow("2.0 to 3 and 0") << 2.0 << 3 << 0 << 3.0;
    QTest::newRow("unchanged keeps hundredths") << 1.25 << 1 << 2 << 1.25;
    QTest::newRow("1.25 to 1.5 keeps hundredths") << 1.25 << 1 << 5 << 1.55;
    QTest::newRow("unchanged beyond the field's range") << 512.3 << 359 << 3 << 512.3;
    QTest::newRow("0.5 to 0.0") << 0.5 << 0 << 0 << 0.0;
}

void TestValuePanel::changeForSpeedEntry() {
    QFETCH(double, speed);
    QFETCH(int, whole);
    QFETCH(int, tenths);
    QFETCH(double, after);
    TfrmWertEing d(FOwner.get());
    d.SetWert(speed);
    d.seVorKomma->setValue(whole);
    d.seNachKomma->setValue(tenths);
    // The speed itself is kept and only the change is added, so hundredths and values beyond 359
    // survive.
    QCOMPARE(speed + d.WertAenderung(), after);
}

QTEST_MAIN(TestValuePanel)
#include "tst_valuepanel.moc"
