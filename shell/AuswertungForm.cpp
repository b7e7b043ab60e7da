/*
 * Builds the evaluation dialog of an exercise from its own copy of the report: a bold summary, a
 * read-only table with one row per result, a panel with a deviation plot and a map image for one
 * flown task, and buttons to save a PDF or close. Moving the current cell calls ShowFlight, which
 * replaces the plot only for flying tasks with a recorded course; any other row leaves the last
 * flight in view. FShown holds the row shown and stays -1, with the panel hidden, until a flight
 * is shown.
 */
#include "shell/AuswertungForm.h"

#include "shell/ModalRunner.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

TfrmAuswertung::TfrmAuswertung(const TUebungsBericht& bericht, QWidget* parent)
    : QDialog(parent), FBericht(bericht) {
    setObjectName(QStringLiteral("frmAuswertung"));
    setWindowTitle(QStringLiteral("Auswertung"));
    resize(900, 640);
    auto* v = new QVBoxLayout(this);

    lblZusammenfassung = new QLabel(UebungsBericht::Zusammenfassung(FBericht), this);
    lblZusammenfassung->setObjectName(QStringLiteral("lblZusammenfassung"));
    QFont bold = lblZusammenfassung->font();
    bold.setBold(true);
    lblZusammenfassung->setFont(bold);
    v->addWidget(lblZusammenfassung);

    // Row i of the table is entry i of Ergebnisse; the five columns follow the header labels.
    tblAuswertung = new QTableWidget(static_cast<int>(FBericht.Ergebnisse.size()), 5, this);
    tblAuswertung->setObjectName(QStringLiteral("tblAuswertung"));
    tblAuswertung->setHorizontalHeaderLabels({QStringLiteral("Aufgabe"), QStringLiteral("Antwort"),
                                              QStringLiteral("Ergebnis"), QStringLiteral("Fehler"),
                                              QStringLiteral("Zeit")});
    tblAuswertung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblAuswertung->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblAuswertung->setSelectionMode(QAbstractItemView::SingleSelection);
    tblAuswertung->verticalHeader()->setVisible(false);
    tblAuswertung->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int row = 0; row < tblAuswertung->rowCount(); ++row) {
        const TUebungsErgebnis& e = FBericht.Ergebnisse[static_cast<std::size_t>(row)];
        // Tasks are numbered from 1 in the first column.
        const QStringList cells{UebungsBericht::Aufgabe(e, row + 1), UebungsBericht::Antwort(e),
                                UebungsBericht::Ergebnis(e), UebungsBericht::Fehler(e),
                                UebungsBericht::Zeit(e)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // The tooltip holds the task's full text.
            if (col == 0) item->setToolTip(e.Aufgabe.Text);
            // Only a reached result with a decided verdict is coloured, green when passed and red
            // otherwise; open or unreached ones keep the default colour.
            if (col == 2 && e.Erreicht && e.Bewertung.Verdikt != TVerdikt::Offen)
                item->setForeground(e.Bewertung.Verdikt == TVerdikt::Bestanden ? QColor(0, 112, 0)
                                                                               : QColor(192, 0, 0));
            tblAuswertung->setItem(row, col, item);
        }
    }
    tblAuswertung->resizeColumnsToContents();
    // Set again after sizing to contents, so that the task column takes the width the other four
    // leave.
    tblAuswertung->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    v->addWidget(tblAuswertung, 1);

    // The flown task: its deviation over time beside its track on the map.
    pnlFlug = new QWidget(this);
    pnlFlug->setObjectName(QStringLiteral("pnlFlug"));
    auto* h = new QHBoxLayout(pnlFlug);
    h->setContentsMargins(0, 0, 0, 0);
    FPlotBox = new QVBoxLayout;
    // Plot and map share the panel's width three to two.
    h->addLayout(FPlotBox, 3);
    lblKarte = new QLabel(pnlFlug);
    lblKarte->setObjectName(QStringLiteral("lblKarte"));
    lblKarte->setAlignment(Qt::AlignCenter);
    lblKarte->setMinimumSize(320, 260);
    lblKarte->setFrameShape(QFrame::Box);
    h->addWidget(lblKarte, 2);
    // The flight panel gets twice the height given to the table.
    v->addWidget(pnlFlug, 2);

    auto* buttons = new QHBoxLayout;
    lblGespeichert = new QLabel(this);
    lblGespeichert->setObjectName(QStringLiteral("lblGespeichert"));
    buttons->addWidget(lblGespeichert, 1);
    btnPdfSpeichern = new QPushButton(QStringLiteral("Als PDF speichern..."), this);
    btnPdfSpeichern->setObjectName(QStringLiteral("btnPdfSpeichern"));
    btnSchliessen = new QPushButton(QStringLiteral("Schließen"), this);
    btnSchliessen->setObjectName(QStringLiteral("btnSchliessen"));
    btnSchliessen->setDefault(true);
    buttons->addWidget(btnPdfSpeichern);
    buttons->addWidget(btnSchliessen);
    v->addLayout(buttons);
    connect(btnPdfSpeichern, &QPushButton::clicked, this, &TfrmAuswertung::btnPdfSpeichernClick);
    connect(btnSchliessen, &QPushButton::clicked, this, &QDialog::accept);
    // Only the new current row is used; the previous cell is ignored.
    connect(tblAuswertung, &QTableWidget::currentCellChanged, this, [this](int row) { ShowFlight(row); });

    // The first flown task is shown at once.
    int first = -1;
    // The loop ends at the first flying task with a course.
    for (int row = 0; row < tblAuswertung->rowCount() && first < 0; ++row) {
        const TUebungsErgebnis& e = FBericht.Ergebnisse[static_cast<std::size_t>(row)];
        if (e.Aufgabe.Art == TAufgabenArt::Fliegen && !e.Verlauf.empty()) first = row;
    }
    // With no such task first stays -1 and the panel is hidden.
    ShowFlight(first);
    if (first >= 0) tblAuswertung->selectRow(first);
}

void TfrmAuswertung::ShowFlight(int row) {
    // Covers -1, which arrives when the table has no current cell.
    if (row < 0 || row >= static_cast<int>(FBericht.Ergebnisse.size())) {
        if (FShown < 0) pnlFlug->setVisible(false);
        return;
    }
    const TUebungsErgebnis& e = FBericht.Ergebnisse[static_cast<std::size_t>(row)];
    // A row without a flight leaves the last flight in view.
    if (e.Aufgabe.Art != TAufgabenArt::Fliegen || e.Verlauf.empty()) {
        if (FShown < 0) pnlFlug->setVisible(false);
        return;
    }
    FShown = row;
    // On the first flight pltAblage is still nullptr and the delete does nothing; later the old
    // plot leaves the layout as it is deleted.
    delete pltAblage;
    pltAblage = UebungsBericht::AblagePlot(e, pnlFlug);
    pltAblage->setMinimumSize(360, 260);
    FPlotBox->addWidget(pltAblage);
    // The map is fitted into 420 by 320 keeping its proportions: an 840 by 480 image shows as 420
    // by 240.
    if (!e.Karte.isNull())
        lblKarte->setPixmap(QPixmap::fromImage(
            e.Karte.scaled(QSize(420, 320), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        lblKarte->setText(QStringLiteral("Keine Karte"));
    pnlFlug->setVisible(true);
}

bool TfrmAuswertung::SavePdf(const QString& path) {
    QString message;
    // SchreibePdf fills message with the cause when it fails.
    if (!UebungsBericht::SchreibePdf(FBericht, path, message)) {
        ShowMessageBox(this, QMessageBox::Critical, message);
        return false;
    }
    // The path is shown with the platform's separators.
    lblGespeichert->setText(QStringLiteral("Gespeichert: %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void TfrmAuswertung::btnPdfSpeichernClick() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty or missing documents folder falls back to the home folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    // The lesson's file name without its last suffix names the report, as "Lektion 3.les" gives
    // "Auswertung Lektion 3.pdf".
    const QString base =
        FBericht.Lektion.isEmpty() ? QStringLiteral("Übung") : QFileInfo(FBericht.Lektion).completeBaseName();
    QFileDialog dialog(this, QStringLiteral("Bericht als PDF speichern"),
                       QDir(folder).filePath(QStringLiteral("Auswertung %1.pdf").arg(base)),
                       QStringLiteral("PDF-Dateien (*.pdf)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets ".pdf".
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    // Cancelling or choosing nothing saves nothing.
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    SavePdf(dialog.selectedFiles().constFirst());
}
