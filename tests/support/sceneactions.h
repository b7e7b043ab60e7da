#pragma once

#include "platform/SinglePoint.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class IPlaneSubject;
class QComboBox;
class QWidget;
class TfrmMainTalvex;

// What a user does on the main window, through its real controls found by
// objectName.

// The control, timer or menu item of the window named, of type T. The
// window's parts keep their controls to themselves; tests find them by name
// as a user sees them. A name that is missing ends the run with the name.
template <class T> T* Named(const QObject& form, const QString& name) {
    T* found = form.findChild<T*>(name);
    if (!found) qFatal("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
    return found;
}

// Clicks the button named.
void ClickButton(TfrmMainTalvex& form, const char* name);
// The control named, or nullptr.
QWidget* Control(TfrmMainTalvex& form, const char* name);
// The entries of a selector, in order.
QStringList Entries(const QComboBox* selector);
// Picks the entry named in the selector named, as a user does in its list;
// false if there is no such entry.
bool Pick(TfrmMainTalvex& form, const char* selector, const QString& entry);
// The selector's chosen entry, empty for none.
QString Chosen(TfrmMainTalvex& form, const char* selector);

// A new aircraft at pos, made by the world as "Flugzeug" makes it but at a
// chosen place; the aircraft selector takes it into its range and, with
// select, chooses it as the button does.
std::shared_ptr<IPlaneSubject> AddPlaneAt(TfrmMainTalvex& form, const TSinglePoint& pos, bool select);
