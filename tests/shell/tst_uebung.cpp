/*
 * Tests the exercise mode of the main window end to end. Each test writes a lesson as a scene file
 * into a temporary directory and opens it through the form's scene handling. It then drives
 * TUebung through its states using menu handlers, button clicks and animation timer ticks fired by
 * hand. While a task is being asked, controls that would give the answer away must be disabled
 * with a "Gesperrt" tooltip, and they must come back once the task is answered, the exercise is
 * aborted or the scene is replaced. Modal dialogs, including the Auswertung, are answered by
 * TModalRecorder callbacks that read its table and save a PDF, whose text is checked with
 * pdftotext when that tool is installed.
 */
#include "platform/ImageSurface.h"
#include "shell/AuswertungForm.h"
#include "shell/SzenenDatei.h"
#include "shell/Uebung.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/sceneactions.h"
#include "world/I_Flugzeug.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// VOR 1 at (300, 150), NDB 1 at (120, 290); the aircraft at (440, 260)
// heading 310: radial 128 from VOR 1, QDM 265 to NDB 1, parallel entry into a
// right-hand holding inbound 090.
QByteArray Lesson(const QByteArray& aufgaben, bool physik) {
    // With physics, the "flugphysik" block is spliced in after the version, and its trailing comma
    // joins it to "stationen". Without physics nothing is inserted, so both variants stay valid
    // JSON.
    const QByteArray scale = physik ? R"("flugphysik": {"massstab": 30, "zeitraffer": 10,
        "wind": {"aus": 270, "kt": 20}, "standardkurven": true},)"
                                    : "";
    // The caller passes the tasks already joined with commas, for example Radial + "," + Qdm,
    // because they are pasted as they are into the "aufgaben" array. Slot 1 holds an instrument
    // tuned to VOR 1.
    return R"({
      "format": "Peilomat-Szene", "version": "1.0", )" +
           scale + R"(
      "stationen": [{"typ": "VOR", "nummer": 1, "x": 300, "y": 150},
                    {"typ": "NDB", "nummer": 1, "x": 120, "y": 290}],
      "flugzeuge": [{"x": 440, "y": 260, "kurs": 310,
                     "instrumente": [{"slot": 0, "typ": 3}, {"slot": 1, "typ": 4, "station": "VOR 1"}]}],
      "aufgaben": [)" +
           aufgaben + "]}";
}

// Task objects for the "aufgaben" array. The expected answers follow from the geometry above:
// radial 128, QDM 265 and a parallel entry.
const QByteArray Radial = R"({"art": "radial", "text": "Radial?", "station": "VOR 1"})";
const QByteArray Qdm = R"({"art": "qdm", "text": "QDM?", "station": "NDB 1"})";
const QByteArray Halten =
    R"({"art": "halteeinflug", "text": "Einflug?", "station": "VOR 1", "inbound": 90, "kurven": "rechts"})";

// The aircraft 40 px east of VOR 1 heading 090 without wind: on radial 090 from the start.
QByteArray FlightLesson(double dauer) {
    // dauer is filled in with arg, so each test chooses the flight task's length: 5 lets a graded
    // run finish, and 600 keeps the flight going until it is aborted.
    return QStringLiteral(R"({
      "format": "Peilomat-Szene", "version": "1.0",
      "flugphysik": {"massstab": 30, "zeitraffer": 10, "wind": {"aus": 0, "kt": 0}, "standardkurven": true},
      "stationen": [{"typ": "VOR", "nummer": 1, "x": 300, "y": 150}],
      "flugzeuge": [{"x": 340, "y": 150, "kurs": 90, "tas": 120,
                     "instrumente": [{"slot": 0, "typ": 3}, {"slot": 1, "typ": 4, "station": "VOR 1", "obs": 90}]}],
      "aufgaben": [{"art": "fliegen", "text": "Radial 090", "station": "VOR 1", "radial": 90, "dauer": %1}]})")
        .arg(dauer)
        .toUtf8();
}

// Looks a control up by object name, first among the form's widgets and then among its actions, so
// buttons and menu actions are checked through one helper. It returns null when neither exists.
QObject* Named(TfrmMainTalvex& form, const char* name) {
    if (QObject* w = form.findChild<QWidget*>(QLatin1String(name))) return w;
    return form.findChild<QAction*>(QLatin1String(name));
}

// Null, or an object that is neither a widget nor an action, counts as disabled. A control that
// cannot be found therefore fails every "enabled" check.
bool Enabled(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->isEnabled();
    if (auto* a = qobject_cast<QAction*>(o)) return a->isEnabled();
    return false;
}

// Returns an empty string for null or other types, so a missing control fails the "Gesperrt"
// tooltip check.
QString ToolTip(QObject* o) {
    if (auto* w = qobject_cast<QWidget*>(o)) return w->toolTip();
    if (auto* a = qobject_cast<QAction*>(o)) return a->toolTip();
    return QString();
}

} // namespace

class TestUebung : public QObject {
    Q_OBJECT

private:
    // One temporary directory serves the whole test object, and each test overwrites the same file
    // names in it.
    QTemporaryDir FDir;
    // Recreated before each test and destroyed after it, so no exercise state carries over from
    // one test to the next.
    std::unique_ptr<TTestMainForm> FForm;

    TUebung& Open(const QByteArray& aufgaben, bool physik = false) {
        return OpenFile(Lesson(aufgaben, physik));
    }

    // Always writes the fixed name lektion.peilomat, replacing the previous test's lesson. The
    // recorder keeps modal messages from blocking and prints them if opening fails. The form's
    // TUebung is returned either way, so a failed open shows up in the test's later checks.
    TUebung& OpenFile(const QByteArray& content) {
        const QString path = FDir.filePath(QStringLiteral("lektion.peilomat"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly)) file.write(content);
        file.close();
        TModalRecorder recorder;
        if (!FForm->Szenen->Open(path)) qWarning() << "not opened:" << recorder.Messages;
        return *FForm->Uebung;
    }

private slots:
    void init() { FForm = NewMainForm(true); }
    void cleanup() { FForm.reset(); }

    // With a scene that has no tasks there is nothing to start: the panel stays hidden, and
    // clicking Start anyway stays in Aus.
    void sceneWithoutTasksIsAsBefore() {
        TUebung& u = *FForm->Uebung;
        QVERIFY(!u.mm2UebungStarten->isEnabled());
        QVERIFY(!u.mm2Auswertung->isEnabled());
        QVERIFY(u.pnlUebung->isHidden());
        // The map has the whole width.
        QCOMPARE(FForm->pnlMap->width(), FForm->centralWidget()->width());
        u.mm2UebungStartenClick();
        QCOMPARE(u.Zustand(), TUebung::TZustand::Aus);
    }

    // versteckt says whether the aircraft is hidden while the task is asked, which happens only
    // for the position fix. kursGesperrt says whether the heading panel is locked, which happens
    // only for the holding entry.
    void quizLocksWhatGivesTheAnswerAway_data() {
        QTest::addColumn<QByteArray>("aufgabe");
        QTest::addColumn<bool>("versteckt");
        QTest::addColumn<bool>("kursGesperrt");
        QTest::newRow("radial") << Radial << false << false;
        QTest::newRow("qdm") << Qdm << false << false;
        QTest::newRow("halteeinflug") << Halten << false << true;
        QTest::newRow("standort") << QByteArray(R"({"art": "standort", "text": "Wo?"})") << true << false;
    }
    void quizLocksWhatGivesTheAnswerAway() {
        QFETCH(QByteArray, aufgabe);
        QFETCH(bool, versteckt);
        QFETCH(bool, kursGesperrt);
        // A position fix needs the physics' scale.
        TUebung& u = Open(aufgabe, versteckt);
        QVERIFY(u.mm2UebungStarten->isEnabled());
        const auto plane = FForm->ActivePlane();
        QVERIFY(plane && plane->GetVisible());
        // The position and the visibility tooltip are kept so the test can show later that nothing
        // moved and that the tooltip was restored.
        const TSinglePoint before = plane->GetPosition();
        const QString visibleHint = ToolTip(Named(*FForm, "btnVisible"));

        u.mm2UebungStartenClick();
        QCOMPARE(u.Zustand(), TUebung::TZustand::Frage);
        QVERIFY(!u.pnlUebung->isHidden());
        QCOMPARE(u.lblUebungText->text().isEmpty(), false);
        QCOMPARE(plane->GetVisible(), !versteckt);
        // Every listed control must exist, be disabled and name the lock in its tooltip. The name
        // doubles as the failure message.
        for (const char* name : {"btnVisible", "btnRdmPos", "btnAddFlugzeug", "seFlugzeug", "btnAnimStart",
                                 "mm2OptShowRadials", "mm2OptShowRB", "mm2OptFlugweg"}) {
            QObject* control = Named(*FForm, name);
            QVERIFY2(control, name);
            QVERIFY2(!Enabled(control), name);
            QVERIFY2(ToolTip(control).contains(QStringLiteral("Gesperrt")), name);
        }
        QVERIFY(!Named<QAction>(*FForm, "mm2OptShowRadials")->isChecked());
        QVERIFY(!Named<QAction>(*FForm, "mm2OptShowRB")->isChecked());
        // The heading panel is locked only where the table says so, which is the holding-entry
        // row.
        QCOMPARE(!Enabled(Named(*FForm, "pnlSetHeading")), kursGesperrt);
        // The aircraft cannot be dragged.
        const QPoint at(qRound(before.X), qRound(before.Y));
        // The drag is only tried when the aircraft is shown.
        if (!versteckt) {
            QTest::mousePress(FForm->ImgNav, Qt::LeftButton, {}, at);
            QTest::mouseMove(FForm->ImgNav, at + QPoint(40, 30));
            QTest::mouseRelease(FForm->ImgNav, Qt::LeftButton, {}, at + QPoint(40, 30));
            QCOMPARE(plane->GetPosition(), before);
        }

        // Answered, everything is as it was.
        if (versteckt)
            QTest::mouseClick(FForm->ImgNav, Qt::LeftButton, {}, at + QPoint(10, 0));
        else if (u.seUebungAntwort->isVisibleTo(u.pnlUebung))
            QTest::mouseClick(u.btnUebungAntworten, Qt::LeftButton);
        else
            QTest::mouseClick(u.btnEinflugDirekt, Qt::LeftButton);
        // Each kind of task is answered the way its panel offers: a map click near the aircraft
        // for the fix, the spin box and Antworten for bearings, or an entry button for the
        // holding. Wahrheit then shows the result with every lock lifted and the aircraft visible.
        QCOMPARE(u.Zustand(), TUebung::TZustand::Wahrheit);
        QCOMPARE(plane->GetPosition(), before);
        QVERIFY(plane->GetVisible());
        for (const char* name : {"btnVisible", "btnRdmPos", "btnAddFlugzeug", "btnAnimStart",
                                 "mm2OptShowRadials", "mm2OptShowRB", "mm2OptFlugweg", "pnlSetHeading"})
            QVERIFY2(Enabled(Named(*FForm, name)), name);
        QCOMPARE(ToolTip(Named(*FForm, "btnVisible")), visibleHint);
        QVERIFY(Named<QAction>(*FForm, "mm2OptShowRadials")->isChecked());
        QVERIFY(Named<QAction>(*FForm, "mm2OptShowRB")->isChecked());
        QVERIFY(!u.lblUebungErgebnis->text().isEmpty());
        QVERIFY(u.mm2NaechsteAufgabe->isEnabled());
    }

    void answersJudgedAndReported() {
        // Three tasks in order (radial, QDM, holding entry), answered so that they pass, fail and
        // pass.
        TUebung& u = Open(Radial + "," + Qdm + "," + Halten);
        u.mm2UebungStartenClick();
        // Radial 128: 130 is within 5 degrees.
        u.seUebungAntwort->setValue(130);
        QTest::mouseClick(u.btnUebungAntworten, Qt::LeftButton);
        QVERIFY2(u.lblUebungErgebnis->text().startsWith(QStringLiteral("Bestanden")),
                 qPrintable(u.lblUebungErgebnis->text()));
        QTest::mouseClick(u.btnUebungWeiter, Qt::LeftButton);
        // QDM 265: the radial-like answer 085 is the reciprocal.
        QCOMPARE(u.Aufgabe(), 1);
        u.seUebungAntwort->setValue(85);
        QTest::mouseClick(u.btnUebungAntworten, Qt::LeftButton);
        QVERIFY(u.lblUebungErgebnis->text().startsWith(QStringLiteral("Nicht bestanden")));
        QTest::mouseClick(u.btnUebungWeiter, Qt::LeftButton);
        // Heading 310, inbound 090, right turns: parallel.
        QTest::mouseClick(u.btnEinflugParallel, Qt::LeftButton);
        QVERIFY(u.lblUebungErgebnis->text().startsWith(QStringLiteral("Bestanden")));
        // After the last task, the next button reads "Auswertung anzeigen" instead of moving on.
        QCOMPARE(u.btnUebungWeiter->text(), QStringLiteral("Auswertung anzeigen"));

        // The last "next" opens the Auswertung: one row per task.
        TModalRecorder recorder;
        QStringList verdicts;
        QString pdfText;
        const QString pdf = FDir.filePath(QStringLiteral("bericht.pdf"));
        // Reads the verdict column (index 2) of every row and saves the report before accepting.
        // Any other dialog is rejected.
        recorder.Answer = [&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmAuswertung*>(&dialog);
            if (!form) return int(QDialog::Rejected);
            for (int row = 0; row < form->tblAuswertung->rowCount(); ++row)
                verdicts << form->tblAuswertung->item(row, 2)->text();
            form->SavePdf(pdf);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(u.btnUebungWeiter, Qt::LeftButton);
        QCOMPARE(recorder.DialogClasses.size() + verdicts.size() > 0, true);
        QCOMPARE(verdicts, (QStringList{"bestanden", "nicht bestanden", "bestanden"}));
        QCOMPARE(u.Zustand(), TUebung::TZustand::Ende);
        QVERIFY(u.pnlUebung->isHidden());
        QVERIFY(u.mm2Auswertung->isEnabled());

        // The report is a PDF whose text holds the verdicts.
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file starts with the five bytes "%PDF-".
        QVERIFY(file.read(5) == "%PDF-");
        // Text extraction needs the external pdftotext tool. Without it the rest of the test is
        // skipped rather than failed.
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess p;
        // -layout keeps the table's columns on their lines, and "-" sends the text to standard
        // output. The wait is capped at 30 seconds.
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Auswertung der Übung")), qPrintable(text));
        // "2 von 3" follows from the verdicts pass, fail, pass.
        QVERIFY2(text.contains(QStringLiteral("2 von 3 Aufgaben bestanden")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("nicht bestanden")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("richtig: Parallel")));
        QVERIFY(text.contains(QStringLiteral("Radial von VOR 1 bestimmen")));
    }

    // Steps of the animation as its timer gives them, until the flight is judged.
    void Fly(TUebung& u, int maxSteps) {
        // Emits the timer's timeout by hand instead of waiting for it, and stops as soon as the
        // state leaves Flug. maxSteps bounds a flight that never ends.
        for (int i = 0; i < maxSteps && u.Zustand() == TUebung::TZustand::Flug; ++i)
            QMetaObject::invokeMethod(Named<QTimer>(*FForm, "tmrAnimation"), "timeout");
    }

    void gradedFlight() {
        // The aircraft starts on the radial with dauer 5, so flying straight on should pass once
        // Zeit reaches 5.
        TUebung& u = OpenFile(FlightLesson(5));
        u.mm2UebungStartenClick();
        QCOMPARE(u.Zustand(), TUebung::TZustand::Flug);
        // Flying is free, jumping is not.
        QVERIFY(Named<QPushButton>(*FForm, "btnAnimStart")->isEnabled());
        QVERIFY(!Named<QPushButton>(*FForm, "btnRdmPos")->isEnabled());
        QTest::mouseClick(Named<QPushButton>(*FForm, "btnAnimStart"), Qt::LeftButton);
        // Starting enables "Reset", which would put the aircraft back: it stays locked.
        QVERIFY(!Named<QPushButton>(*FForm, "btnAnimReset")->isEnabled());
        // The real timer is stopped so that only the hand-fired ticks in Fly move the flight
        // forward.
        Named<QTimer>(*FForm, "tmrAnimation")->stop();
        Fly(u, 5000);
        QCOMPARE(u.Zustand(), TUebung::TZustand::Wahrheit);
        // Ergebnisse holds one entry per task, and the single flight task is its front.
        const TUebungsErgebnis& e = u.Bericht().Ergebnisse.front();
        QCOMPARE(e.Bewertung.Verdikt, TVerdikt::Bestanden);
        QVERIFY(e.Bewertung.Intercept >= 0.0);
        QVERIFY(e.Zeit >= 5.0);
        QVERIFY(!e.Verlauf.empty());
        QVERIFY(!e.Karte.isNull());
        // Judged, the flight stops, and "Reset" is as the animation left it.
        QVERIFY(!Named<QTimer>(*FForm, "tmrAnimation")->isActive());
        QVERIFY(Named<QPushButton>(*FForm, "btnAnimReset")->isEnabled());
        QVERIFY(Named<QPushButton>(*FForm, "btnRdmPos")->isEnabled());

        // The Auswertung shows the flight's plot and map; the report has them too.
        TModalRecorder recorder;
        bool plotShown = false;
        const QString pdf = FDir.filePath(QStringLiteral("flug.pdf"));
        recorder.Answer = [&](QDialog& dialog) {
            auto* form = qobject_cast<TfrmAuswertung*>(&dialog);
            if (!form) return int(QDialog::Rejected);
            // Row 0 must be the one shown, with a plot and a non-empty map image.
            plotShown = form->ShownRow() == 0 && form->pltAblage && !form->lblKarte->pixmap().isNull();
            form->SavePdf(pdf);
            return int(QDialog::Accepted);
        };
        QTest::mouseClick(u.btnUebungWeiter, Qt::LeftButton);
        QVERIFY(plotShown);
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        if (pdftotext.isEmpty()) QSKIP("pdftotext (poppler-utils) is not installed");
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Radial 090° von VOR 1 fliegen: bestanden")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Flugzeit")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1 von 1 Aufgaben bestanden")), qPrintable(text));
    }

    void abortedFlightKeepsWhatWasFlown() {
        // dauer 600 is far beyond 20 ticks, so the flight is still running when it is aborted.
        TUebung& u = OpenFile(FlightLesson(600));
        u.mm2UebungStartenClick();
        // Each tick adds one Verlauf entry, which is checked as 20 below. The timer need not be
        // running, because timeout is invoked directly.
        for (int i = 0; i < 20; ++i)
            QMetaObject::invokeMethod(Named<QTimer>(*FForm, "tmrAnimation"), "timeout");
        QVERIFY(u.lblUebungStand->text().contains(QStringLiteral("Flugzeit")));
        u.mm2UebungAbbrechenClick();
        const TUebungsErgebnis& e = u.Bericht().Ergebnisse.front();
        QCOMPARE(e.Verlauf.size(), std::size_t(20));
        // An aborted flight keeps its track but gets no verdict, and it is reported as "offen".
        QCOMPARE(UebungsBericht::Ergebnis(e), QStringLiteral("offen"));
        QVERIFY(Named<QPushButton>(*FForm, "btnRdmPos")->isEnabled());
    }

    void abortingGivesEverythingBack() {
        TUebung& u = Open(Radial + "," + Qdm);
        u.mm2UebungStartenClick();
        QVERIFY(!Named<QPushButton>(*FForm, "btnVisible")->isEnabled());
        // Aborting goes straight to Ende and lifts the locks without showing the Wahrheit state.
        u.mm2UebungAbbrechenClick();
        QCOMPARE(u.Zustand(), TUebung::TZustand::Ende);
        QVERIFY(Named<QPushButton>(*FForm, "btnVisible")->isEnabled());
        QVERIFY(Named<QAction>(*FForm, "mm2OptShowRadials")->isChecked());
        QVERIFY(u.pnlUebung->isHidden());
        // The Auswertung shows both tasks, neither answered.
        TModalRecorder recorder;
        QStringList verdicts;
        recorder.Answer = [&](QDialog& dialog) {
            if (auto* form = qobject_cast<TfrmAuswertung*>(&dialog))
                for (int row = 0; row < form->tblAuswertung->rowCount(); ++row)
                    verdicts << form->tblAuswertung->item(row, 2)->text();
            return int(QDialog::Accepted);
        };
        // The menu opens the Auswertung again after the exercise has ended.
        u.mm2AuswertungClick();
        QCOMPARE(verdicts, (QStringList{"offen", "offen"}));
    }

    void newSceneEndsTheExercise() {
        TUebung& u = Open(Radial);
        u.mm2UebungStartenClick();
        TModalRecorder recorder;
        // Any dialog raised while a new scene is started is rejected.
        recorder.Answer = [](QDialog&) { return int(QDialog::Rejected); };
        FForm->Szenen->Neu();
        QVERIFY(Named<QPushButton>(*FForm, "btnVisible")->isEnabled());
        QVERIFY(Named<QAction>(*FForm, "mm2OptShowRadials")->isChecked());
        QVERIFY(u.pnlUebung->isHidden());
        QVERIFY(!u.mm2UebungStarten->isEnabled());
        QVERIFY(FForm->Szenen->Aufgaben().empty());
    }

    void tasksSurviveSaving() {
        Open(Radial + "," + Halten);
        // Opening a file leaves the scene unmodified.
        QVERIFY(!FForm->Szenen->Modified());
        const QString copy = FDir.filePath(QStringLiteral("kopie.peilomat"));
        // The copy must still hold the task array and the holding task's art.
        QVERIFY(FForm->Szenen->SaveTo(copy));
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(saved.contains("\"aufgaben\""));
        QVERIFY(saved.contains("\"halteeinflug\""));
    }

    void exampleLessonOpens() {
        const QString path = TUebung::BeispiellektionPfad();
        QVERIFY2(QFile::exists(path), qPrintable(path));
        TModalRecorder recorder;
        // The example lesson must open without any message and bring five tasks, which is enough
        // to enable Start.
        FForm->Uebung->mm2Beispiellektion->trigger();
        QVERIFY2(recorder.Messages.isEmpty(), qPrintable(recorder.Messages.join('\n')));
        QCOMPARE(FForm->Szenen->Aufgaben().size(), std::size_t(5));
        QVERIFY(FForm->Uebung->mm2UebungStarten->isEnabled());
    }
};

QTEST_MAIN(TestUebung)
#include "tst_uebung.moc"
