#pragma once

#include "shell/UebungsBericht.h"
#include "world/Auswertung.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

class BitmapLayer;
class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;
class TfrmMainTalvex;

// An exercise: the tasks of the lesson asked one after another in a panel
// beside the map, each answered with the mouse or a small input, judged on
// the true geometry, the truth shown on the map after each answer, and the
// verdicts gathered for the Auswertung. While a quiz task waits for its
// answer the controls that would give it away are locked; while a graded
// flight runs, nothing but flying is possible.
class TUebung : public QObject {
    Q_OBJECT
public:
    enum class TZustand {
        Aus,      // no exercise
        Frage,    // a quiz task waits for its answer
        Flug,     // a graded flight is under way
        Wahrheit, // the verdict of the current task is shown
        Ende,     // all tasks done
    };

    explicit TUebung(TfrmMainTalvex* form);
    ~TUebung() override;

    // The menu commands.
    void mm2UebungStartenClick();
    void mm2NaechsteAufgabeClick();
    void mm2UebungAbbrechenClick();
    void mm2AuswertungClick();
    void mm2BeispiellektionClick();

    // The answers, as the panel and the map give them.
    void AntwortStandort(const QPointF& mapPoint);
    void AntwortWinkel(int grad);
    void AntwortEinflug(THalteeinflug einflug);

    TZustand Zustand() const { return FZustand; }
    int Aufgabe() const { return FIndex; }
    const TUebungsBericht& Bericht() const { return FBericht; }
    // The flight judge of the current task, if it is a flight.
    const TFlugBewertung* Flug() const { return FFlug.get(); }

    // The map scale in pixels per nautical mile; 0 without flight physics.
    double PixelProNM() const;
    // Seconds of flight time one animation step stands for.
    double SchrittSekunden() const;

    // The example lesson that ships with the program.
    static QString BeispiellektionPfad();

    QAction* mm2Uebung = nullptr; // the menu itself
    QAction* mm2UebungStarten = nullptr;
    QAction* mm2NaechsteAufgabe = nullptr;
    QAction* mm2UebungAbbrechen = nullptr;
    QAction* mm2Auswertung = nullptr;
    QAction* mm2Beispiellektion = nullptr;

    QFrame* pnlUebung = nullptr;
    QLabel* lblUebungTitel = nullptr;
    QLabel* lblUebungText = nullptr;
    QLabel* lblUebungHinweis = nullptr;
    QSpinBox* seUebungAntwort = nullptr;
    QPushButton* btnUebungAntworten = nullptr;
    QPushButton* btnEinflugDirekt = nullptr;
    QPushButton* btnEinflugParallel = nullptr;
    QPushButton* btnEinflugTropfen = nullptr;
    QLabel* lblUebungStand = nullptr;
    QLabel* lblUebungErgebnis = nullptr;
    QPushButton* btnUebungWeiter = nullptr;
    QPushButton* btnUebungAbbrechen = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenu();
    void BuildPanel();
    void UpdateActions();
    void BeginTask(int index);
    void Finish(const TBewertung& bewertung, double zeit);
    void ShowPanel(bool shown);
    void ShowInputs();
    void AnimationsSchritt();
    void StopAnimation();
    void SceneReplaced();
    void EndExercise();

    // Locking the controls that would give an answer away, and back.
    void Lock(bool quiz, bool hideAircraft, bool lockHeading);
    void Unlock();

    // The truth on a layer of its own above the map.
    void ClearTruth();
    void DrawTruth(const TUebungsErgebnis& e);
    void ResizeTruthLayer();

    TfrmMainTalvex* F;
    // The map as an object of its own: the filter still sees events while the
    // window is being torn down, when F may no longer be asked for its members.
    QObject* FKarte = nullptr;
    TZustand FZustand = TZustand::Aus;
    int FIndex = -1;
    std::vector<TAufgabe> FAufgaben;
    TUebungsBericht FBericht;
    std::unique_ptr<TFlugBewertung> FFlug;
    double FFlugzeit = 0.0;
    QElapsedTimer FUhr;
    std::unique_ptr<BitmapLayer> FTruth;

    struct TGesperrt {
        QPointer<QObject> Control;
        bool Enabled = true;
        QString ToolTip;
        QString StatusTip;
        QVariant Hint;
    };
    std::vector<TGesperrt> FGesperrt;
    std::vector<QPointer<QAction>> FAbgeschaltet; // options switched off for the task
    bool FFlugzeugVersteckt = false;
    bool FKarteGesperrt = false;
    bool FStandortKlick = false;
};
