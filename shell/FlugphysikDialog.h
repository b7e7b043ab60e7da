#pragma once

#include "world/Flugphysik.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TSpinEdit;

// "Flugphysik": whether the aircraft fly as a pilot flies, and with what
// scale, time factor, wind and turns. Every number field takes the value
// entry dialog's rule: a value outside its limits becomes the nearest limit
// when the field is left, and Werte() limits what was typed the same way, so
// no unchecked value reaches the scene. While "Flugphysik ein" is off the
// other fields are greyed but keep their values.
class TfrmFlugphysik : public QDialog {
    Q_OBJECT
public:
    // F1 topic of the dialog (the help page on wind correction).
    static constexpr int HelpContext = 3018;

    explicit TfrmFlugphysik(QWidget* owner = nullptr);

    // Skin handed over by the opener; kept so the dialog looks like its owner.
    void SetFileTheme(const QString& fileTheme) { FFileTheme = fileTheme; }
    QString FileTheme() const { return FFileTheme; }
    void SetUIStyle(int style) { FUIStyle = style; }
    int UIStyle() const { return FUIStyle; }

    void SetWerte(const TFlugphysik& physik);
    // The fields, each within its limits. A field left as SetWerte filled it
    // keeps the exact value it was given (a scale of 30.5 from a file stays).
    TFlugphysik Werte() const;

    QCheckBox* cbFlugphysik = nullptr;
    TSpinEdit* seMassstab = nullptr;
    QComboBox* cbZeitraffer = nullptr;
    TSpinEdit* seWindAus = nullptr;
    TSpinEdit* seWindKt = nullptr;
    QCheckBox* cbStandardkurven = nullptr;
    QPushButton* BitBtn1 = nullptr; // "OK"
    QPushButton* BitBtn2 = nullptr; // "Abbrechen"

private:
    void EnableFields();

    QString FFileTheme;
    int FUIStyle = 0;
    TFlugphysik FGegeben;
};
