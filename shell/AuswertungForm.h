#pragma once

#include "shell/UebungsBericht.h"

#include <QDialog>

class QCustomPlot;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// The Auswertung of an exercise: one row per task with its verdict, the
// error and the time; for the selected flown task the deviation over time
// beside the flown track on the map. Saved as a PDF report on request.
class TfrmAuswertung : public QDialog {
    Q_OBJECT
public:
    TfrmAuswertung(const TUebungsBericht& bericht, QWidget* parent = nullptr);

    // Saves the report; a message box says what went wrong. False on failure.
    bool SavePdf(const QString& path);
    // Asks for the file, then saves.
    void btnPdfSpeichernClick();

    // The row whose flight is shown, -1 for none.
    int ShownRow() const { return FShown; }

    QTableWidget* tblAuswertung = nullptr;
    QLabel* lblZusammenfassung = nullptr;
    QWidget* pnlFlug = nullptr;
    QCustomPlot* pltAblage = nullptr;
    QLabel* lblKarte = nullptr;
    QLabel* lblGespeichert = nullptr;
    QPushButton* btnPdfSpeichern = nullptr;
    QPushButton* btnSchliessen = nullptr;

private:
    void ShowFlight(int row);

    TUebungsBericht FBericht;
    QVBoxLayout* FPlotBox = nullptr;
    int FShown = -1;
};
