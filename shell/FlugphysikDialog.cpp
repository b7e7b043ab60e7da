/*
 * Builds the flight physics settings dialog and converts between a TFlugphysik and its widgets.
 * SetWerte keeps the given settings in FGegeben and fills the fields with rounded whole numbers.
 * Werte starts from FGegeben and replaces a field's value only when its limited number differs
 * from the rounded given one, then clamps everything to the TFlugphysik limits. The master check
 * box greys the other fields through EnableFields, both on toggling and at the end of SetWerte.
 * The constructor fills in default settings, so a dialog shown without SetWerte starts from
 * defaults.
 */
#include "shell/FlugphysikDialog.h"

#include "shell/WertEingabeForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The unit stands in the label: the field holds the bare number it reads back.
TSpinEdit* NumberField(QWidget* parent, const char* name, int lo, int hi) {
    auto* field = new TSpinEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setRange(lo, hi);
    // Only as many characters as the upper limit has digits: a limit of 360 allows three.
    field->SetMaxLength(static_cast<int>(QString::number(hi).size()));
    return field;
}

// The field's number within its limits, as the value entry dialog takes it.
int Limited(const TSpinEdit* field) {
    // A typed 500 in a field limited to 0 ... 360 is read as 360.
    return std::clamp(field->Typed(), field->minimum(), field->maximum());
}

int Rounded(float v) {
    // NaN or infinity become 0, so the float-to-int conversion is always defined.
    return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0;
}

} // namespace

TfrmFlugphysik::TfrmFlugphysik(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("frmFlugphysik"));
    setWindowTitle(QStringLiteral("Flugphysik"));
    setProperty("helpContext", HelpContext);

    cbFlugphysik = new QCheckBox(QStringLiteral("Flugphysik ein (Maßstab, Wind, DME, Standardkurven)"), this);
    cbFlugphysik->setObjectName(QStringLiteral("cbFlugphysik"));

    // The limits are floats; the casts truncate them toward zero.
    seMassstab = NumberField(this, "seMassstab", static_cast<int>(TFlugphysik::MassstabMin),
                             static_cast<int>(TFlugphysik::MassstabMax));
    cbZeitraffer = new QComboBox(this);
    cbZeitraffer->setObjectName(QStringLiteral("cbZeitraffer"));
    // Each item carries its factor as data, which SetWerte looks up with findData and Werte reads
    // back with currentData.
    for (const int stufe : TFlugphysik::ZeitrafferStufen)
        cbZeitraffer->addItem(QStringLiteral("%1fach").arg(stufe), stufe);
    seWindAus = NumberField(this, "seWindAus", 0, static_cast<int>(TFlugphysik::WindRichtungMax));
    seWindKt = NumberField(this, "seWindKt", 0, static_cast<int>(TFlugphysik::WindKtMax));
    cbStandardkurven = new QCheckBox(QStringLiteral("Standardkurven (3° je Sekunde)"), this);
    cbStandardkurven->setObjectName(QStringLiteral("cbStandardkurven"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Maßstab (Pixel je NM):"), seMassstab);
    form->addRow(QStringLiteral("Zeitraffer:"), cbZeitraffer);
    form->addRow(QStringLiteral("Wind aus (Grad):"), seWindAus);
    form->addRow(QStringLiteral("Windgeschwindigkeit (kt):"), seWindKt);
    form->addRow(QString(), cbStandardkurven);

    BitBtn2 = new QPushButton(QStringLiteral("Abbrechen"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Without auto-default, focusing Cancel does not make it the button that Enter presses; Enter
    // stays with OK.
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmFlugphysik::reject);
    BitBtn1 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmFlugphysik::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(cbFlugphysik);
    column->addLayout(form);
    column->addSpacing(8);
    column->addLayout(buttons);
    // At least 360 pixels wide, and otherwise as large as the layout needs; the user cannot resize
    // it.
    setFixedSize(sizeHint().expandedTo(QSize(360, 0)));

    connect(cbFlugphysik, &QCheckBox::toggled, this, &TfrmFlugphysik::EnableFields);
    SetWerte(TFlugphysik());
}

void TfrmFlugphysik::EnableFields() {
    const bool on = cbFlugphysik->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{seMassstab, cbZeitraffer, seWindAus, seWindKt, cbStandardkurven})
        w->setEnabled(on);
}

void TfrmFlugphysik::SetWerte(const TFlugphysik& physik) {
    // Kept so that Werte can tell which fields the user left untouched.
    FGegeben = physik;
    cbFlugphysik->setChecked(physik.An);
    seMassstab->setValue(Rounded(physik.Massstab));
    const int index = cbZeitraffer->findData(physik.Zeitraffer);
    // A factor that is not in the list shows the default settings' factor instead.
    cbZeitraffer->setCurrentIndex(index >= 0 ? index : cbZeitraffer->findData(TFlugphysik().Zeitraffer));
    seWindAus->setValue(Rounded(physik.WindAus));
    seWindKt->setValue(Rounded(physik.WindKt));
    cbStandardkurven->setChecked(physik.Standardkurven);
    // setChecked emits toggled only when the state changes, so this call makes the greying match
    // even when it does not.
    EnableFields();
}

TFlugphysik TfrmFlugphysik::Werte() const {
    TFlugphysik p = FGegeben;
    p.An = cbFlugphysik->isChecked();
    // A field shows whole numbers; one the user did not touch keeps what it was given.
    const auto take = [](const TSpinEdit* field, float given, float& out) {
        const int typed = Limited(field);
        // Example: a given scale of 30.5 shows as 31; left at 31 it equals Rounded(30.5) and 30.5
        // stays, while a typed 40 replaces it with 40.
        if (typed != Rounded(given)) out = static_cast<float>(typed);
    };
    take(seMassstab, FGegeben.Massstab, p.Massstab);
    take(seWindAus, FGegeben.WindAus, p.WindAus);
    take(seWindKt, FGegeben.WindKt, p.WindKt);
    // These clamps also cover the untouched values, so a value from a file outside the limits
    // comes back within them.
    p.Massstab = std::clamp(p.Massstab, TFlugphysik::MassstabMin, TFlugphysik::MassstabMax);
    p.WindAus = std::clamp(p.WindAus, 0.0f, TFlugphysik::WindRichtungMax);
    p.WindKt = std::clamp(p.WindKt, 0.0f, TFlugphysik::WindKtMax);
    p.Zeitraffer = cbZeitraffer->currentData().toInt();
    // With no item selected, currentData is invalid and reads as 0; anything that is not an
    // allowed factor becomes the default.
    if (!TFlugphysik::ZeitrafferErlaubt(p.Zeitraffer)) p.Zeitraffer = TFlugphysik().Zeitraffer;
    p.Standardkurven = cbStandardkurven->isChecked();
    return p;
}
