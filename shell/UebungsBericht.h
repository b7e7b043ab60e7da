#pragma once

#include "platform/SinglePoint.h"
#include "world/Auswertung.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <vector>

class QCustomPlot;
class QWidget;

// What an exercise leaves behind: one row per task with its verdict, and for
// a flown task the deviation over time and a picture of the map with the
// flown track. The Auswertung window shows it; the instructor gets it as a
// PDF.

struct TUebungsErgebnis {
    TAufgabe Aufgabe;
    TBewertung Bewertung;
    bool Erreicht = false; // the task was asked (an aborted exercise leaves the rest open)
    double Zeit = -1.0;    // seconds the student took; flight time for a flown task
    std::vector<TAblagePunkt> Verlauf;
    QImage Karte; // the map when the flight was judged, with the track and the line to hold
};

struct TUebungsBericht {
    QString Lektion; // the lesson's file name, empty for an unsaved scene
    QDateTime Zeitpunkt;
    std::vector<TUebungsErgebnis> Ergebnisse;
};

namespace UebungsBericht {

// The columns of a task's row: "Aufgabe", "Antwort", "Ergebnis", "Fehler", "Zeit".
QString Aufgabe(const TUebungsErgebnis& e, int nummer);
QString Antwort(const TUebungsErgebnis& e);
QString Ergebnis(const TUebungsErgebnis& e);
QString Fehler(const TUebungsErgebnis& e);
QString Zeit(const TUebungsErgebnis& e);
// "3 von 5 Aufgaben bestanden".
QString Zusammenfassung(const TUebungsBericht& bericht);

// A plot of the deviation over flight time with the tolerance band.
QCustomPlot* AblagePlot(const TUebungsErgebnis& e, QWidget* parent);

// Writes the report as an A4 PDF. On failure returns false with a German
// message naming the file.
bool SchreibePdf(const TUebungsBericht& bericht, const QString& path, QString& message);

} // namespace UebungsBericht
