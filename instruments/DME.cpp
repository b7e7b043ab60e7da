/*
 * Keeps the DME window's scale and reading and paints the window. SetMassstab and Update both
 * report whether anything changed, so that a caller repaints only then. Text formats the reading
 * with a decimal comma, and Paint draws a box whose size follows from the scale factor and the
 * widest reading.
 */
#include "instruments/DME.h"

#include "platform/Colors.h"

#include <QLocale>

#include <algorithm>

#include <cmath>

bool TDMEFenster::SetMassstab(float pixelProNM) {
    // A scale that is not finite or not positive counts as 0, which means no window.
    const float v = std::isfinite(pixelProNM) && pixelProNM > 0.0f ? pixelProNM : 0.0f;
    if (v == FMassstab) return false;
    FMassstab = v;
    // Clearing the reading means a later scale starts with no value, so the next Update reports a
    // change.
    if (v == 0.0f) FWert = -1.0f;
    return true;
}

bool TDMEFenster::Update(bool tuned, const TSinglePoint& station, const TSinglePoint& plane) {
    float wert = -1.0f;
    if (tuned && FMassstab > 0.0f) {
        // Example: 123.4 px at 30 px/NM is 4.113 NM, stored as 4.1; at 124 px the result is 4.133,
        // still 4.1, so Update returns false.
        const double pixel =
            std::hypot(static_cast<double>(station.X) - plane.X, static_cast<double>(station.Y) - plane.Y);
        // Rounded as shown, so that a step that leaves the reading alone costs nothing.
        wert = static_cast<float>(std::round(pixel / FMassstab * 10.0) / 10.0);
    }
    if (wert == FWert) return false;
    FWert = wert;
    return true;
}

QString TDMEFenster::Text() const {
    // A negative value means there is no station or no scale.
    if (FWert < 0.0f) return QStringLiteral("--,- NM");
    QLocale german(QLocale::German);
    // Without this, large distances would gain a group separator and no longer match the width of
    // the sample text.
    german.setNumberOptions(QLocale::OmitGroupSeparator);
    return german.toString(static_cast<double>(FWert), 'f', 1) + QStringLiteral(" NM");
}

void TDMEFenster::Paint(Bitmap32& bmp, float fsf) const {
    if (!Sichtbar()) return;
    // Wide enough for "999,9 NM" in the face's font at the knobs' size.
    const int left = static_cast<int>(std::lround(4.0f * fsf));
    const int top = static_cast<int>(std::lround(4.0f * fsf));
    bmp.SetFontSize(std::max(6, static_cast<int>(std::lround(10.0f * fsf))));
    const QString text = Text();
    // The box is sized from a fixed sample text, so its width does not jump as the reading
    // changes.
    const QSize ext = bmp.TextExtent(QStringLiteral("999,9 NM"));
    const int width = ext.width() + static_cast<int>(std::lround(8.0f * fsf));
    const int height = ext.height() + static_cast<int>(std::lround(4.0f * fsf));
    bmp.FillRect(left, top, left + width, top + height, clBlack);
    bmp.FrameRect(left, top, left + width, top + height, clWhite);
    const QSize shown = bmp.TextExtent(text);
    // Right-aligned, as a counter's digits stand.
    bmp.TextOut(left + width - shown.width() - static_cast<int>(std::lround(4.0f * fsf)),
                top + (height - shown.height()) / 2, text, clYellow);
}
