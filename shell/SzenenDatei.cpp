/*
 * Ties the world's scene to files. It captures the world as a TSzene, compares that with the last
 * saved capture to know whether anything changed, and rebuilds the world from a scene read from
 * disk. Every command of "Datei" passes through MayReplace before replacing anything and through
 * SetFile after success. SetFile records the file, renews the saved capture, and updates the
 * recent list and the window title. The recent list lives in FZuletzt, in its menu items and in
 * the settings section "Zuletzt". On a quit from outside, a changed scene goes to a recovery file
 * that Started offers at the next start.
 */
#include "shell/SzenenDatei.h"

#include "platform/HeadlessMessage.h"
#include "platform/ImageSurface.h"
#include "platform/IniFile.h"
#include "platform/UpdateBracket.h"
#include "shell/BaseFrm.h"
#include "shell/CheckPrevious.h"
#include "shell/ModalRunner.h"
#include "world/Welt.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>

#include <cstdio>

namespace {

const QString ZuletztSection = QStringLiteral("Zuletzt");
const QString FileFilter = QStringLiteral("Peilomat-Szenen (*.peilomat);;Alle Dateien (*)");

// Keys are counted from one: index 0 gives "Datei1", index 3 gives "Datei4".
QString ZuletztKey(int i) {
    return QStringLiteral("Datei%1").arg(i + 1);
}

} // namespace

TSzenenDatei::TSzenenDatei(TWelt& welt, TfrmBase* window) : QObject(window), FWelt(welt), F(window) {
    FBaseTitle = F->windowTitle();
    const TIniFile ini(F->IniFileName());
    for (int i = 0; i < MaxZuletzt; ++i) {
        const QString path = ini.ReadString(ZuletztSection, ZuletztKey(i), QString());
        // Empty and repeated entries are dropped, so a settings file that lists the same path
        // twice yields one item.
        if (!path.isEmpty() && !FZuletzt.contains(path)) FZuletzt << path;
    }
    // The world present at construction counts as saved, so Modified is false until it changes.
    // FAufgaben is still empty here, so this capture holds no tasks.
    FSaved = Capture();
    // A start with /QUIT asks this instance to end: the close that follows
    // must not wait for an answer.
    if (TInstanceGuard* guard = TInstanceGuard::Instance()) {
        // Only sets the flag; MayClose reads it when the window is closed later.
        connect(guard, &TInstanceGuard::QuitRequested, this, [this] { FQuitRequested = true; });
        // Opened from the event loop, after the window has come to the front;
        // the unsaved-changes question comes first, as for "Öffnen".
        connect(
            guard, &TInstanceGuard::OpenRequested, this,
            [this](const QString& path) { QTimer::singleShot(0, this, [this, path] { Open(path); }); },
            Qt::QueuedConnection);
    }
}

// ---------------------------------------------------------------------------
// The menu

void TSzenenDatei::BuildMenu(QMenu* datei, QAction* before) {
    // Each command is inserted above before in the order of creation, so the menu shows them in
    // this order.
    const auto item = [&](const char* name, const QString& caption, const QKeySequence& keys, auto handler) {
        auto* action = new QAction(caption, datei);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(keys);
        datei->insertAction(before, action);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mm2Neu = item("mm2Neu", QStringLiteral("Neu"), QKeySequence(QStringLiteral("Ctrl+N")), [this] { Neu(); });
    mm2Oeffnen = item("mm2Oeffnen", QStringLiteral("Öffnen..."), QKeySequence(QStringLiteral("Ctrl+O")),
                      [this] { Oeffnen(); });
    mm2Speichern = item("mm2Speichern", QStringLiteral("Speichern"), QKeySequence(QStringLiteral("Ctrl+S")),
                        [this] { Speichern(); });
    mm2SpeichernUnter = item("mm2SpeichernUnter", QStringLiteral("Speichern unter..."),
                             QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { SpeichernUnter(); });
    datei->insertSeparator(before);
    // All MaxZuletzt items are created once here; UpdateZuletztMenu then shows or hides them as
    // the list grows or shrinks.
    for (int i = 0; i < MaxZuletzt; ++i) {
        auto* action = new QAction(datei);
        action->setObjectName(QStringLiteral("mm2Zuletzt%1").arg(i + 1));
        datei->insertAction(before, action);
        connect(action, &QAction::triggered, this, [this, i] {
            // The index is checked at click time because the list may have shrunk since the item
            // was made visible.
            if (i < FZuletzt.size()) Open(FZuletzt[i]);
        });
        mm2Zuletzt[static_cast<std::size_t>(i)] = action;
    }
    UpdateZuletztMenu();
}

void TSzenenDatei::UpdateZuletztMenu() {
    for (int i = 0; i < MaxZuletzt; ++i) {
        QAction* action = mm2Zuletzt[static_cast<std::size_t>(i)];
        // Before BuildMenu the items are null; the list can still change, and the menu follows
        // once it is built.
        if (!action) continue;
        const bool used = i < FZuletzt.size();
        action->setVisible(used);
        if (!used) continue;
        // The number becomes the mnemonic: index 0 with /a/lesson.peilomat reads "&1
        // lesson.peilomat", and the full path goes to the status and tool tips.
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(FZuletzt[i]).fileName()));
        action->setStatusTip(QDir::toNativeSeparators(FZuletzt[i]));
        action->setToolTip(QDir::toNativeSeparators(FZuletzt[i]));
    }
}

void TSzenenDatei::AddZuletzt(const QString& path) {
    // Removing first keeps each path once and moves a reopened file to the top: [A,B,C,D] plus C
    // gives [C,A,B,D], and plus E gives [E,C,A,B] once D is cut.
    FZuletzt.removeAll(path);
    FZuletzt.prepend(path);
    while (FZuletzt.size() > MaxZuletzt)
        FZuletzt.removeLast();
    UpdateZuletztMenu();
}

bool TSzenenDatei::WriteZuletzt() const {
    TIniFile ini(F->IniFileName());
    // Keys beyond the list's length are deleted, so a shorter list leaves no stale entry from an
    // earlier write. The result is whether the file could be written.
    for (int i = 0; i < MaxZuletzt; ++i) {
        if (i < FZuletzt.size())
            ini.WriteString(ZuletztSection, ZuletztKey(i), FZuletzt[i]);
        else
            ini.DeleteKey(ZuletztSection, ZuletztKey(i));
    }
    return ini.UpdateFile();
}

void TSzenenDatei::UpdateTitle() {
    F->setWindowTitle(FFile.isEmpty() ? FBaseTitle
                                      : FBaseTitle + QStringLiteral(" - ") + QFileInfo(FFile).fileName());
}

void TSzenenDatei::SetFile(const QString& path) {
    FFile = path;
    FSaved = Capture();
    // A scene without a file, as after Neu, is marked unchanged but is not added to the recent
    // list.
    if (!path.isEmpty()) AddZuletzt(path);
    UpdateTitle();
}

// ---------------------------------------------------------------------------
// Scene and world

TSzene TSzenenDatei::Capture() const {
    TSzene s = FWelt.Capture();
    // The tasks are no part of the live world: they stay as the file gave them.
    s.Aufgaben = FAufgaben;
    return s;
}

TSzene TSzenenDatei::StartScene() const {
    TSzene s;
    TSzenenFlugzeug f;
    // bounded(n) gives 0 to n-1; a size of zero or less yields 0 without calling it.
    const auto below = [](int n) { return n > 0 ? QRandomGenerator::global()->bounded(n) : 0; };
    f.Position = {static_cast<float>(below(FWelt.ImgNav()->Bitmap().Width())),
                  static_cast<float>(below(FWelt.ImgNav()->Bitmap().Height()))};
    f.Slots[0].Typ = 3;
    s.Flugzeuge.push_back(f);
    return s;
}

void TSzenenDatei::Apply(const TSzene& szene) {
    // Both surfaces show the new world in one repaint each.
    TUpdateBracket navBracket(FWelt.ImgNav());
    TUpdateBracket instrBracket(FWelt.ImgInstr());
    // The order is fixed. Replacing comes before the old world is torn down and Replaced after the
    // new one is built. The tasks are taken only then, so listeners of Applied already see the new
    // Aufgaben. FFile and FSaved are left to the caller.
    emit Replacing();
    FWelt.Build(szene);
    emit Replaced();
    FAufgaben = szene.Aufgaben;
    emit Applied();
}

// ---------------------------------------------------------------------------
// Commands

bool TSzenenDatei::Modified() const {
    // After a recovered scene FSaved is empty, so the scene counts as changed until it is saved or
    // replaced.
    return !FSaved || Capture() != *FSaved;
}

bool TSzenenDatei::MayReplace() {
    // No question is asked for a scene without a file, or for one equal to its saved capture.
    if (FFile.isEmpty() || !Modified()) return true;
    QMessageBox box(QMessageBox::Question, F->windowTitle(),
                    QStringLiteral("Änderungen an %1 speichern?").arg(QFileInfo(FFile).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, F);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Speichern"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Verwerfen"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    const int result = RunModal(box);
    // A runner may answer with the button's code or by clicking it.
    QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
    // standardButton of a null clicked button is NoButton, and that is when the returned code is
    // used instead.
    if (answer == QMessageBox::NoButton) answer = static_cast<QMessageBox::StandardButton>(result);
    // Saving may itself be cancelled or fail, and then the scene stays. Cancel, Escape and any
    // other answer also return false.
    if (answer == QMessageBox::Save) return Speichern();
    return answer == QMessageBox::Discard;
}

bool TSzenenDatei::Neu() {
    if (!MayReplace()) return false;
    Apply(StartScene());
    SetFile(QString());
    return true;
}

bool TSzenenDatei::Oeffnen() {
    if (!MayReplace()) return false;
    // The dialog starts in the current file's folder, else in the folder of the most recent file,
    // else in the home folder.
    QFileDialog dialog(F, QStringLiteral("Szene öffnen"),
                       FFile.isEmpty()
                           ? (FZuletzt.isEmpty() ? QDir::homePath() : QFileInfo(FZuletzt[0]).path())
                           : QFileInfo(FFile).path(),
                       FileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    // The question has been answered already.
    const QString keep = FFile;
    // With FFile empty, Open's own MayReplace returns true at once, so the question is not asked
    // twice. On failure the old file name is put back.
    FFile.clear();
    const bool opened = Open(dialog.selectedFiles().constFirst());
    if (!opened) FFile = keep;
    return opened;
}

bool TSzenenDatei::Open(const QString& given) {
    // Made absolute first, so the recent list and the title compare one form of each path.
    const QString path = QFileInfo(given).absoluteFilePath();
    if (!MayReplace()) return false;
    TSzene szene;
    QString message;
    // Everything is checked before anything of the scene on screen is touched.
    if (!Szene::Read(path, szene, message)) {
        ShowMessageBox(F, QMessageBox::Warning, message);
        // Only a path that no longer exists leaves the recent list; a file that exists but cannot
        // be read stays listed.
        if (!QFileInfo::exists(path) && FZuletzt.removeAll(path) > 0) UpdateZuletztMenu();
        return false;
    }
    Apply(szene);
    SetFile(path);
    return true;
}

bool TSzenenDatei::Speichern() {
    // A scene without a file is saved through the dialog, which may be cancelled.
    if (FFile.isEmpty()) return SpeichernUnter();
    return SaveTo(FFile);
}

bool TSzenenDatei::SpeichernUnter() {
    QFileDialog dialog(
        F, QStringLiteral("Szene speichern unter"),
        FFile.isEmpty() ? (FZuletzt.isEmpty() ? QDir::homePath() : QFileInfo(FZuletzt[0]).path()) : FFile,
        FileFilter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("peilomat"));
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    return SaveTo(dialog.selectedFiles().constFirst());
}

bool TSzenenDatei::SaveTo(const QString& given) {
    const QString path = QFileInfo(given).absoluteFilePath();
    QString message;
    // On failure nothing changes: the file name, the saved capture and the recent list stay as
    // they were.
    if (!Szene::Write(path, Capture(), message)) {
        ShowMessageBox(F, QMessageBox::Critical, message);
        return false;
    }
    SetFile(path);
    return true;
}

// ---------------------------------------------------------------------------
// Closing, recovery and the command line

QString TSzenenDatei::RecoveryPath() const {
    return QDir(F->ApplicationDataPath()).filePath(QLatin1String(RecoveryFileName));
}

bool TSzenenDatei::MayClose() {
    // A normal close asks the usual question. A close requested by another start or from outside
    // must not block, so it always returns true.
    if (!FQuitRequested && !EndingFromOutside()) return MayReplace();
    // Ended from outside nobody may be asked; what would be lost is kept.
    if (Modified()) {
        QString message;
        TSzene szene = Capture();
        // The current file name goes along as the origin, so Started can name it and restore under
        // it; a failed write is only reported on standard error.
        if (!Szene::Write(RecoveryPath(), szene, message, FFile))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    return true;
}

void TSzenenDatei::Started() {
    const QString recovery = RecoveryPath();
    if (QFileInfo::exists(recovery)) {
        TSzene szene;
        QString message;
        QString origin;
        // An unreadable recovery file is reported and removed, so it is not offered again.
        if (!Szene::Read(recovery, szene, message, &origin)) {
            ShowMessageBox(F, QMessageBox::Warning, message);
            QFile::remove(recovery);
        } else {
            QMessageBox box(
                QMessageBox::Question, F->windowTitle(),
                origin.isEmpty()
                    ? QStringLiteral("Das Programm wurde von außen beendet, als die Szene ungespeicherte "
                                     "Änderungen hatte. Diese Szene wiederherstellen?")
                    : QStringLiteral("Das Programm wurde von außen beendet, als %1 ungespeicherte "
                                     "Änderungen hatte. Diese Szene wiederherstellen?")
                          .arg(QFileInfo(origin).fileName()),
                QMessageBox::Yes | QMessageBox::No, F);
            box.button(QMessageBox::Yes)->setText(QStringLiteral("Wiederherstellen"));
            box.button(QMessageBox::No)->setText(QStringLiteral("Verwerfen"));
            const int result = RunModal(box);
            QMessageBox::StandardButton answer = box.standardButton(box.clickedButton());
            if (answer == QMessageBox::NoButton) answer = static_cast<QMessageBox::StandardButton>(result);
            if (answer == QMessageBox::Yes) {
                Apply(szene);
                // The scene comes back under its old file name, which may be empty. The next Open
                // or close then asks about the unsaved changes.
                FFile = origin;
                // Still unsaved: the question comes when it is closed.
                FSaved.reset();
                UpdateTitle();
                QFile::remove(recovery);
            } else if (answer == QMessageBox::No) {
                QFile::remove(recovery);
            }
            // Without an answer (no one to ask) the file stays for the next start.
        }
    }
    // Cleared before Open, so a second call of Started does not open the file again. Open asks
    // first if a recovered scene with a file is still unsaved.
    if (!FStartFile.isEmpty()) {
        const QString path = FStartFile;
        FStartFile.clear();
        Open(path);
    }
}

QString TSzenenDatei::FileArgument(const QStringList& args) {
    // args[0] is the program and is skipped; the first argument that passes the tests is taken.
    for (int i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Empty arguments and anything beginning with '-', such as "-debug", are not files.
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-'))) continue;
        // "/QUIT" and "/debug" are switches; "/home/..." is a file on this
        // system, and so is anything with the scene extension.
        if (arg.startsWith(QLatin1Char('/')) && arg.indexOf(QLatin1Char('/'), 1) < 0 &&
            !arg.endsWith(QLatin1String(Szene::Extension), Qt::CaseInsensitive))
            continue;
        // A relative name is resolved against the current directory: "lesson.peilomat" started in
        // /home/u becomes /home/u/lesson.peilomat. "/x.peilomat" counts as a file because of its
        // extension.
        return QFileInfo(arg).absoluteFilePath();
    }
    return QString();
}
