/*
 * Drives the main window through its controls, which are looked up by objectName. Buttons get a
 * real mouse click. Combo boxes are set and their activated signal is emitted by hand. A new
 * aircraft is made through the world and then made selectable in the aircraft spin box. A missing
 * control makes a helper warn, return false or return an empty string, except in AddPlaneAt, which
 * looks its spin box up itself.
 */
#include "tests/support/sceneactions.h"

#include "shell/I_MainForm.h"
#include "world/I_Flugzeug.h"
#include "world/Welt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>

QWidget* Control(TfrmMainTalvex& form, const char* name) {
    return form.findChild<QWidget*>(QLatin1String(name));
}

void ClickButton(TfrmMainTalvex& form, const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(Control(form, name));
    if (!button) {
        qWarning("no button %s", name);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList Entries(const QComboBox* selector) {
    QStringList entries;
    // A null selector gives an empty list, because the loop condition checks it before count().
    for (int i = 0; selector && i < selector->count(); ++i)
        entries << selector->itemText(i);
    return entries;
}

bool Pick(TfrmMainTalvex& form, const char* selector, const QString& entry) {
    auto* box = qobject_cast<QComboBox*>(Control(form, selector));
    const int index = box ? box->findText(entry) : -1;
    if (index < 0) return false;
    box->setCurrentIndex(index);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's choice, so
    // it is emitted here to run the handlers connected to it.
    emit box->activated(index);
    return true;
}

QString Chosen(TfrmMainTalvex& form, const char* selector) {
    auto* box = qobject_cast<QComboBox*>(Control(form, selector));
    // currentIndex is -1 when nothing is chosen; that and a missing box both give an empty
    // QString.
    return box && box->currentIndex() >= 0 ? box->currentText() : QString();
}

std::shared_ptr<IPlaneSubject> AddPlaneAt(TfrmMainTalvex& form, const TSinglePoint& pos, bool select) {
    std::shared_ptr<IPlaneSubject> plane = form.Welt().AddFlugzeug(pos);
    auto* selector = form.findChild<QSpinBox*>(QStringLiteral("seFlugzeug"));
    // The count is read from the form's Flugzeuge after the world has added the plane, and with
    // select the selector moves to that last number.
    const int count = static_cast<int>(form.Flugzeuge.size());
    selector->setMaximum(count);
    selector->setReadOnly(false);
    if (select) selector->setValue(count);
    return plane;
}
