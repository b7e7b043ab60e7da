/*
 * Turns the results of an exercise into German text cells, a deviation plot and an A4 PDF report.
 * Aufgabe, Antwort, Ergebnis, Fehler and Zeit each build one cell of a task's table row from a
 * TUebungsErgebnis, and Zusammenfassung counts the rows by verdict. AblagePlot builds a
 * QCustomPlot of a flown task's deviation against its tolerance band. SchreibePdf combines these
 * into header lines, the table, and a plot and stored map for each flown task, written through a
 * QSaveFile that replaces the target only when everything succeeded.
 */
#include "shell/UebungsBericht.h"

#include <QDir>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// The German locale gives a decimal comma: Dezimal(12.34, 1) is "12,3", and stellen 0 rounds to a
// whole number.
QString Dezimal(double v, int stellen) {
    return QLocale(QLocale::German, QLocale::Germany).toString(v, 'f', stellen);
}

// Rounds to whole degrees and pads to three digits, so 45.4 gives "045°"; a non-zero multiple of
// 360 shows as "360°", while 0 stays "000°".
QString Grad(double v) {
    return QStringLiteral("%1").arg(std::lround(v) % 360 == 0 && std::lround(v) != 0 ? 360 : std::lround(v),
                                    3, 10, QLatin1Char('0')) +
           QStringLiteral("°");
}

QString Quoted(const QString& s) {
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// Only flown tasks with recorded deviation points get a plot and map section in the PDF.
bool Geflogen(const TUebungsErgebnis& e) {
    return e.Aufgabe.Art == TAufgabenArt::Fliegen && !e.Verlauf.empty();
}

} // namespace

namespace UebungsBericht {

QString Aufgabe(const TUebungsErgebnis& e, int nummer) {
    const TAufgabe& a = e.Aufgabe;
    // The art's name is the default text, and only Standort keeps it unchanged.
    QString was = Aufgaben::ArtName(a.Art);
    switch (a.Art) {
    case TAufgabenArt::Standort:
        break;
    case TAufgabenArt::Radial:
        was = QStringLiteral("Radial von %1 bestimmen").arg(a.Station);
        break;
    case TAufgabenArt::QDM:
        was = QStringLiteral("QDM zu %1 bestimmen").arg(a.Station);
        break;
    case TAufgabenArt::Halteeinflug:
        was = QStringLiteral("Einflug in die Warteschleife über %1").arg(a.Station);
        break;
    case TAufgabenArt::Fliegen:
        // With ZurStation set the line reads as a QDM to the station, otherwise as a radial from
        // it; Sollkurs 90 with ZurStation gives "QDM 090° zu <Station> fliegen".
        was = QStringLiteral("%1 %2 %3 %4 fliegen")
                  .arg(a.ZurStation ? QStringLiteral("QDM") : QStringLiteral("Radial"), Grad(a.Sollkurs),
                       a.ZurStation ? QStringLiteral("zu") : QStringLiteral("von"), a.Station);
        break;
    }
    // Prefixed with the one-based number, e.g. "3. Radial von <Station> bestimmen".
    return QStringLiteral("%1. %2").arg(nummer).arg(was);
}

QString Antwort(const TUebungsErgebnis& e) {
    // A task not reached or still open has no answer. For a flown task a negative Intercept means
    // the line was never intercepted, otherwise the intercept time shows in whole seconds.
    if (!e.Erreicht || e.Bewertung.Verdikt == TVerdikt::Offen) return QStringLiteral("–");
    if (e.Aufgabe.Art == TAufgabenArt::Fliegen) {
        if (e.Bewertung.Intercept < 0.0) return QStringLiteral("kein Intercept");
        return QStringLiteral("Intercept nach %1 s").arg(Dezimal(e.Bewertung.Intercept, 0));
    }
    return e.Bewertung.Antwort.isEmpty() ? QStringLiteral("–") : e.Bewertung.Antwort;
}

QString Ergebnis(const TUebungsErgebnis& e) {
    // A task that was never reached counts as open, whatever verdict its Bewertung holds.
    return Auswertung::VerdiktText(e.Erreicht ? e.Bewertung.Verdikt : TVerdikt::Offen);
}

QString Fehler(const TUebungsErgebnis& e) {
    const TBewertung& b = e.Bewertung;
    // Unit and detail depend on the art: distance in NM for Standort, degrees plus the correct
    // bearing for Radial and QDM, the accepted entries joined by "oder" for Halteeinflug, and the
    // largest deviation for a flown task.
    if (!e.Erreicht || b.Verdikt == TVerdikt::Offen) return QStringLiteral("–");
    switch (e.Aufgabe.Art) {
    case TAufgabenArt::Standort:
        return QStringLiteral("%1 NM").arg(Dezimal(b.Fehler, 1));
    case TAufgabenArt::Radial:
        return QStringLiteral("%1° (richtig %2)").arg(Dezimal(b.Fehler, 0), Grad(b.Wahr));
    case TAufgabenArt::QDM:
        return QStringLiteral("%1° (richtig %2)").arg(Dezimal(b.Fehler, 0), Grad(b.Wahr));
    case TAufgabenArt::Halteeinflug: {
        QStringList namen;
        for (THalteeinflug r : b.Richtig)
            namen << Aufgaben::EinflugName(r);
        return QStringLiteral("richtig: %1").arg(namen.join(QStringLiteral(" oder ")));
    }
    case TAufgabenArt::Fliegen:
        // NaN in Fehler marks a flight that never came inside the tolerance.
        if (std::isnan(b.Fehler)) return QStringLiteral("Toleranz nie erreicht");
        return QStringLiteral("max. %1°").arg(Dezimal(b.Fehler, 1));
    }
    // Reached only for an art value outside the listed cases.
    return QString();
}

QString Zeit(const TUebungsErgebnis& e) {
    // A negative Zeit, such as the default -1, shows as "–". Otherwise it is rounded to whole
    // seconds: 42.4 gives "42 s", 75.4 gives 75 and so "1:15 min".
    if (!e.Erreicht || e.Zeit < 0.0) return QStringLiteral("–");
    const long s = std::lround(e.Zeit);
    const QString text = s < 60
                             ? QStringLiteral("%1 s").arg(s)
                             : QStringLiteral("%1:%2 min").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return e.Aufgabe.Art == TAufgabenArt::Fliegen ? QStringLiteral("Flugzeit %1").arg(text) : text;
}

QString Zusammenfassung(const TUebungsBericht& bericht) {
    // Failed tasks count in neither number: five results with three passed, one failed and one not
    // reached give "3 von 5 Aufgaben bestanden, 1 offen".
    const auto bestanden =
        std::count_if(bericht.Ergebnisse.begin(), bericht.Ergebnisse.end(), [](const TUebungsErgebnis& e) {
            return e.Erreicht && e.Bewertung.Verdikt == TVerdikt::Bestanden;
        });
    const auto offen =
        std::count_if(bericht.Ergebnisse.begin(), bericht.Ergebnisse.end(), [](const TUebungsErgebnis& e) {
            return !e.Erreicht || e.Bewertung.Verdikt == TVerdikt::Offen;
        });
    QString text =
        QStringLiteral("%1 von %2 Aufgaben bestanden").arg(bestanden).arg(bericht.Ergebnisse.size());
    if (offen > 0) text += QStringLiteral(", %1 offen").arg(offen);
    return text;
}

// Returns a new plot owned by parent, or by the caller when parent is null. Graphs 0 and 1 are the
// upper and lower tolerance lines, graph 2 is the deviation curve.
QCustomPlot* AblagePlot(const TUebungsErgebnis& e, QWidget* parent) {
    auto* plot = new QCustomPlot(parent);
    plot->setObjectName(QStringLiteral("pltAblage"));
    const double tol = e.Aufgabe.Toleranz;
    QVector<double> t, ablage;
    t.reserve(static_cast<qsizetype>(e.Verlauf.size()));
    ablage.reserve(static_cast<qsizetype>(e.Verlauf.size()));
    // Starting at the tolerance keeps the whole band visible even when the flight stayed well
    // inside it; NaN points are left out of the maximum.
    double maxAbs = tol;
    for (const TAblagePunkt& p : e.Verlauf) {
        t << p.Zeit;
        // Over the station there is no deviation: the line breaks there.
        ablage << p.Ablage;
        if (!std::isnan(p.Ablage)) maxAbs = std::max(maxAbs, std::fabs(p.Ablage));
    }
    // At least one second wide, so an empty or instantaneous track still gives a usable x range.
    const double tEnd = t.isEmpty() ? 1.0 : std::max(1.0, t.back());

    // The tolerance band: the area between -tol and +tol, filled.
    QCPGraph* oben = plot->addGraph();
    QCPGraph* unten = plot->addGraph();
    oben->setData({0.0, tEnd}, {tol, tol});
    unten->setData({0.0, tEnd}, {-tol, -tol});
    const QColor band(0, 160, 0);
    oben->setPen(QPen(band, 1, Qt::DashLine));
    unten->setPen(QPen(band, 1, Qt::DashLine));
    oben->setBrush(QColor(0, 160, 0, 40));
    // Filling from the upper to the lower graph shades the band; the lower line is then dropped
    // from the legend so the band is listed once.
    oben->setChannelFillGraph(unten);
    // Whole tolerances show without decimals: 5 gives "Toleranz ±5°", 2.5 gives "Toleranz ±2,5°".
    oben->setName(QStringLiteral("Toleranz ±%1°").arg(Dezimal(tol, tol == std::floor(tol) ? 0 : 1)));
    unten->removeFromLegend();

    QCPGraph* kurve = plot->addGraph();
    // The true flag tells QCustomPlot the times are already sorted, so Verlauf must be in
    // ascending time.
    kurve->setData(t, ablage, true);
    kurve->setPen(QPen(QColor(0xC0, 0x00, 0xC0), 2));
    kurve->setName(QStringLiteral("Ablage"));

    // Only when an intercept happened: a vertical line through two points at that time, labelled
    // near the top, since 1.15 × maxAbs lies inside the ±1.25 × maxAbs range set below.
    if (e.Bewertung.Intercept >= 0.0) {
        auto* intercept = new QCPItemStraightLine(plot);
        intercept->point1->setCoords(e.Bewertung.Intercept, 0);
        intercept->point2->setCoords(e.Bewertung.Intercept, 1);
        intercept->setPen(QPen(Qt::gray, 1, Qt::DotLine));
        auto* label = new QCPItemText(plot);
        label->position->setCoords(e.Bewertung.Intercept, maxAbs * 1.15);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setText(QStringLiteral(" Intercept"));
        label->setColor(Qt::darkGray);
    }

    plot->xAxis->setLabel(QStringLiteral("Flugzeit (s)"));
    plot->yAxis->setLabel(QStringLiteral("Ablage (°)"));
    plot->xAxis->setRange(0.0, tEnd);
    // Leaves 25 % headroom above the larger of the largest deviation and the tolerance, symmetric
    // around zero.
    plot->yAxis->setRange(-maxAbs * 1.25, maxAbs * 1.25);
    plot->legend->setVisible(true);
    plot->legend->setFont(QFont(plot->font().family(), 8));
    plot->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignRight);
    return plot;
}

// fail fills message with the native path in German quotes and returns false, so every early exit
// reports the same way.
bool SchreibePdf(const TUebungsBericht& bericht, const QString& path, QString& message) {
    const auto fail = [&](const QString& why) {
        message = QStringLiteral("Der Bericht konnte nicht in %1 gespeichert werden (%2).")
                      .arg(Quoted(QDir::toNativeSeparators(path)), why);
        return false;
    };
    // Written completely or not at all: a report of an earlier lesson under
    // the same name stays whole if this one fails.
    QSaveFile file(path);
    // A return before commit leaves the QSaveFile uncommitted, so what was written is discarded
    // and the target keeps its old contents.
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    {
        // Writer and painter live in this inner block so the PDF is finished and both are gone
        // before the file is committed.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(18, 15, 18, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QStringLiteral("Peilomat – Auswertung der Übung"));
        writer.setCreator(QStringLiteral("Peilomat"));
        QPainter p;
        if (!p.begin(&writer)) return fail(QStringLiteral("PDF kann nicht angelegt werden"));
        // w and h are the printable area inside the margins, in device pixels at 300 dpi.
        const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
        const int w = page.width();
        const int h = page.height();
        // Millimetres to device pixels at the writer's resolution: mm(3) is 3 × 300 / 25.4 = 35
        // after truncation.
        const auto mm = [&writer](double v) { return static_cast<int>(v * writer.resolution() / 25.4); };
        QFont titel(QStringLiteral("DejaVu Sans"), 16, QFont::Bold);
        QFont normal(QStringLiteral("DejaVu Sans"), 9);
        QFont fett(QStringLiteral("DejaVu Sans"), 9, QFont::Bold);
        // Without ligatures: an instructor searching the report for "fliegen"
        // must find it, not a word spelt with the "fl" glyph.
        for (QFont* font : {&titel, &normal, &fett})
            font->setStyleStrategy(QFont::PreferNoShaping);
        int y = 0;
        // Draws word-wrapped text at the current y and returns the height it took; it neither
        // advances y nor breaks the page, callers do both.
        const auto zeile = [&](const QFont& font, const QString& text, int x = 0, int breite = -1) {
            p.setFont(font);
            const QRect r(x, y, breite < 0 ? w - x : breite, h);
            const QRect used = p.boundingRect(r, Qt::TextWordWrap, text);
            p.drawText(r, Qt::TextWordWrap, text);
            return used.height();
        };
        // Starts a new page and resets y to the top only when bedarf more pixels would pass the
        // bottom edge.
        const auto neueSeiteWennNoetig = [&](int bedarf) {
            if (y + bedarf <= h) return;
            writer.newPage();
            y = 0;
        };

        y += zeile(titel, QStringLiteral("Peilomat – Auswertung der Übung")) + mm(3);
        y += zeile(normal, QStringLiteral("Lektion: %1")
                               .arg(bericht.Lektion.isEmpty() ? QStringLiteral("(nicht gespeicherte Szene)")
                                                              : bericht.Lektion));
        y += zeile(normal,
                   QStringLiteral("Datum: %1")
                       .arg(QLocale(QLocale::German, QLocale::Germany)
                                .toString(bericht.Zeitpunkt, QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'"))));
        y += zeile(fett, Zusammenfassung(bericht)) + mm(5);

        // The table: task, answer, verdict, error, time.
        const std::array<double, 5> spalten{0.0, 0.36, 0.50, 0.68, 0.90};
        const std::array<QString, 5> koepfe{QStringLiteral("Aufgabe"), QStringLiteral("Antwort"),
                                            QStringLiteral("Ergebnis"), QStringLiteral("Fehler"),
                                            QStringLiteral("Zeit")};
        // Measures every cell first, so the page break is decided on the tallest cell before
        // anything is drawn; all cells are then drawn with that common height, followed by a light
        // grey rule and spacing.
        const auto tabellenZeile = [&](const std::array<QString, 5>& texte, const QFont& font) {
            int hoehe = 0;
            p.setFont(font);
            for (std::size_t i = 0; i < texte.size(); ++i) {
                const int x = static_cast<int>(spalten[i] * w);
                const int breite =
                    static_cast<int>(((i + 1 < spalten.size() ? spalten[i + 1] : 1.0) - spalten[i]) * w) -
                    mm(2);
                hoehe = std::max(hoehe,
                                 p.boundingRect(QRect(x, y, breite, h), Qt::TextWordWrap, texte[i]).height());
            }
            neueSeiteWennNoetig(hoehe + mm(2));
            for (std::size_t i = 0; i < texte.size(); ++i) {
                const int x = static_cast<int>(spalten[i] * w);
                const int breite =
                    static_cast<int>(((i + 1 < spalten.size() ? spalten[i + 1] : 1.0) - spalten[i]) * w) -
                    mm(2);
                p.drawText(QRect(x, y, breite, hoehe), Qt::TextWordWrap, texte[i]);
            }
            y += hoehe + mm(1);
            p.setPen(QPen(Qt::lightGray, 1));
            p.drawLine(0, y, w, y);
            p.setPen(Qt::black);
            y += mm(1.5);
        };
        tabellenZeile(koepfe, fett);
        for (std::size_t i = 0; i < bericht.Ergebnisse.size(); ++i) {
            const TUebungsErgebnis& e = bericht.Ergebnisse[i];
            // The task cell holds the numbered task line and, below it, the task's own text.
            tabellenZeile({Aufgabe(e, static_cast<int>(i) + 1) + QStringLiteral("\n") + e.Aufgabe.Text,
                           Antwort(e), Ergebnis(e), Fehler(e), Zeit(e)},
                          normal);
        }

        // Each flown task: the deviation over time, and the map with the track.
        for (std::size_t i = 0; i < bericht.Ergebnisse.size(); ++i) {
            const TUebungsErgebnis& e = bericht.Ergebnisse[i];
            if (!Geflogen(e)) continue;
            // Space for heading, plot and any map is reserved before the heading is written, so a
            // section moves to a new page as a whole instead of leaving its heading behind.
            const int plotHoehe = mm(70);
            const int kartenHoehe = e.Karte.isNull() ? 0 : mm(95);
            neueSeiteWennNoetig(mm(12) + plotHoehe + kartenHoehe);
            y += mm(5);
            y +=
                zeile(fett, Aufgabe(e, static_cast<int>(i) + 1) + QStringLiteral(": ") + Ergebnis(e)) + mm(2);
            QCustomPlot* plot = AblagePlot(e, nullptr);
            // Drawn at screen size and scaled, so that fonts and lines keep their proportions.
            const QPixmap bild = plot->toPixmap(900, 420, 3.0);
            delete plot;
            p.drawPixmap(QRect(0, y, w, w * 420 / 900), bild);
            y += w * 420 / 900 + mm(3);
            if (!e.Karte.isNull()) {
                // Fits the map into the full width and 95 mm of height while keeping its aspect
                // ratio, then frames it with a grey rectangle.
                const QSize passt = e.Karte.size().scaled(w, kartenHoehe, Qt::KeepAspectRatio);
                p.drawImage(QRect(0, y, passt.width(), passt.height()), e.Karte);
                p.setPen(QPen(Qt::gray, 1));
                p.drawRect(QRect(0, y, passt.width(), passt.height()));
                p.setPen(Qt::black);
                y += passt.height() + mm(2);
            }
        }
        // end() reports whether the painter could finish the PDF, and only then is the file
        // committed.
        if (!p.end()) return fail(QStringLiteral("PDF konnte nicht fertig geschrieben werden"));
    }
    // commit puts the written file in place of the target; when it fails the old file stays.
    if (!file.commit()) return fail(file.errorString());
    return true;
}

} // namespace UebungsBericht
