/*
 * Connects the application's numbered help requests to a help engine and keeps at most one help
 * window. THookHelpSystem installs HelpHook as the application's help handler and puts the
 * previous handler back when it is destroyed. HelpHook passes topic requests to HelpContext, which
 * builds the path from the file and window definition and, for the engine host, calls HtmlHelpW
 * with HH_HELP_CONTEXT. Outside Windows, HtmlHelpW creates or reuses a THelpWindow held in a
 * QPointer; on Windows the same functions come from hh_funcs_win.cpp. Failures become result
 * codes, which HHShowError traces and shows as a warning.
 */
#include "support/hh_funcs.h"

#include "support/DLogFile.h"

#include <QThread>
#include <QWidget>

#include <utility>

#ifndef Q_OS_WIN
#include "support/HelpWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QtHelp/qthelpversion.h>
#endif

namespace {

// Starts true, and HHSetInstalled can clear it. HHInstalled also requires the engine itself to be
// available.
bool& Installed() {
    static bool installed = true;
    return installed;
}

#ifndef Q_OS_WIN
// A QPointer clears itself when its window is deleted, including by WA_DeleteOnClose when the user
// closes the window. From then on Window() reads as null, and the next request builds a new
// window.
QPointer<THelpWindow>& Window() {
    static QPointer<THelpWindow> window;
    return window;
}
#endif

// Writes only when a debug log exists; otherwise the trace is dropped.
void Trace(const QString& format, const QVariantList& args = {}) {
    if (TDLogFile* log = DLogFile()) log->DebugOut2(format, args);
}

} // namespace

bool HHInstalled() {
    return Installed() && HelpEngineAvailable();
}

void HHSetInstalled(bool installed) {
    Installed() = installed;
}

void HHCloseAll() {
    // Goes through HtmlHelpW, so the same call closes the window of whichever engine is built in.
    HtmlHelpW(nullptr, QString(), HH_CLOSE_ALL, 0);
    QThread::yieldCurrentThread();
}

// The engine on Windows is the system's own HTML Help (hh_funcs_win.cpp).
#ifndef Q_OS_WIN
QString HelpFileName() {
    return QStringLiteral("Talvex.qch");
}

// Only HH_CLOSE_ALL and HH_HELP_CONTEXT do anything; any other command returns nullptr. Text from
// the first '>' on is the window definition and is dropped, so "/opt/h.qch>main" opens
// "/opt/h.qch". A window showing another file is deleted and replaced; a window showing the same
// file is reused, restored if minimised, and moved to the requested topic.
QWidget* HtmlHelpW(QWidget* owner, const QString& path, unsigned command, quintptr data) {
    if (command == HH_CLOSE_ALL) {
        // Deleted directly rather than closed, so the QPointer is null as soon as this returns.
        if (Window()) delete Window().data();
        return nullptr;
    }
    if (command != HH_HELP_CONTEXT) return nullptr;
    const QString helpFile = path.section(QLatin1Char('>'), 0, 0);
    if (Window() && Window()->HelpFile() != helpFile) delete Window().data();
    if (!Window()) {
        Window() = new THelpWindow(helpFile);
        // A new help window stands in the middle of the screen the program is on.
        QWidget* near = owner ? owner : QApplication::activeWindow();
        // The window is shrunk to fit the screen's free area and then centred on it. For example,
        // 980x720 on a free area of 1280x800 at (0, 0) keeps its size and is moved to (150, 40).
        QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect free = screen->availableGeometry();
            Window()->resize(Window()->size().boundedTo(free.size()));
            Window()->move(free.center() - Window()->rect().center());
        }
    }
    // data carries the topic number. A topic without a page shows the window's "not found" note.
    Window()->ShowTopic(static_cast<int>(data));
    if (Window()->isMinimized())
        Window()->showNormal();
    else
        Window()->show();
    return Window();
}

bool HelpEngineAvailable() {
    return true;
}

QString HHVersion() {
    QStringList parts = QStringLiteral(QTHELP_VERSION_STR).split(QLatin1Char('.'));
    while (parts.size() < 4)
        parts << QStringLiteral("0");
    return parts.join(QLatin1Char('.'));
}

QString HHFriendlyVersion() {
    return QStringLiteral("Qt Help ") + QStringLiteral(QTHELP_VERSION_STR);
}

THelpWindow* HHHelpWindow() {
    return Window();
}
#endif

// These codes are HelpContext's results: 1 means the engine is not installed, and 2 and 3 mean the
// viewer programs are missing.
QString HHErrorText(int code) {
    switch (code) {
    case 0:
        return QString();
    case 1:
        return QStringLiteral("MS Html Help is not installed on this PC.");
    case 2:
        return QStringLiteral("System file KeyHH.EXE was not found in the Windows folder.");
    case 3:
        return QStringLiteral("System file HH.EXE was not found in the Windows folder.");
    default:
        return QStringLiteral("Unknown error returned by HHelpContext");
    }
}

void HHShowError(int code) {
    // Code 0 means the topic was shown, so nothing is traced or shown.
    if (code == 0) return;
    const QString text = HHErrorText(code);
    Trace(QStringLiteral("HHShowError(%d), \"%s\""), {code, text});
    ShowWarning(text);
}

QString HelpCommandText(quint16 command) {
    const char* name = "??";
    switch (command) {
    case HELP_CONTEXT:
        name = "HELP_CONTEXT";
        break;
    case HELP_QUIT:
        name = "HELP_QUIT";
        break;
    case HELP_CONTENTS:
        name = "HELP_INDEX or HELP_CONTENTS";
        break;
    case HELP_HELPONHELP:
        name = "HELP_HELPONHELP";
        break;
    case HELP_SETCONTENTS:
        name = "HELP_SETINDEX or HELP_SETCONTENTS";
        break;
    case HELP_CONTEXTPOPUP:
        name = "HELP_CONTEXTPOPUP";
        break;
    case HELP_FORCEFILE:
        name = "HELP_FORCEFILE";
        break;
    case HELP_CONTEXTMENU:
        name = "HELP_CONTEXTMENU";
        break;
    case HELP_FINDER:
        name = "HELP_FINDER";
        break;
    case HELP_WM_HELP:
        name = "HELP_WM_HELP";
        break;
    case HELP_SETPOPUP_POS:
        name = "HELP_SETPOPUP_POS";
        break;
    case HELP_KEY:
        name = "HELP_KEY";
        break;
    case HELP_COMMAND:
        name = "HELP_COMMAND";
        break;
    case HELP_PARTIALKEY:
        name = "HELP_PARTIALKEY";
        break;
    case HELP_MULTIKEY:
        name = "HELP_MULTIKEY";
        break;
    case HELP_SETWINPOS:
        name = "HELP_SETWINPOS";
        break;
    default:
        break;
    }
    return QStringLiteral("%1 (%2)").arg(command).arg(QLatin1String(name));
}

THookHelpSystem::THookHelpSystem(const QString& aDefChmFile, THostType aHostType, const QString& aDefWinDef)
    : FChmFile(aDefChmFile), FWinDef(aDefWinDef), FHostType(aHostType) {
    Trace(QStringLiteral("THookHelpSystem.Create(\"%s\",\"%s\", %d)"), {FChmFile, FWinDef, int(FHostType)});
    // The installed lambda captures this, which is why the destructor must put the saved handler
    // back before the object goes away.
    FOldHelpEvent = SetApplicationOnHelp(
        [this](quint16 command, qintptr data, bool& callHelp) { return HelpHook(command, data, callHelp); });
}

THookHelpSystem::~THookHelpSystem() {
    Trace(QStringLiteral("THookHelpSystem.Destroy"));
    // Only the engine host has help windows to close.
    if (FHostType == htHHAPI) HHCloseAll();
    SetApplicationOnHelp(std::move(FOldHelpEvent));
}

bool THookHelpSystem::HelpHook(quint16 Command, qintptr Data, bool& CallHelp) {
    Trace(QStringLiteral("THookHelpSystem.HelpHook(%s, %d)"), {HelpCommandText(Command), qint64(Data)});
    // The old handler runs first, and only when FOKToCallOldHelpEvent is set. Whatever it writes
    // to CallHelp is overwritten by the switch below.
    if (FOKToCallOldHelpEvent && FOldHelpEvent) FOldHelpEvent(Command, Data, CallHelp);
    switch (Command) {
    case HELP_CONTEXT:
        // A callback, when set, replaces the engine for topics, and its result is ignored. Either
        // way the toolkit's own help is suppressed.
        if (HelpCallback1)
            HelpCallback1(static_cast<qint32>(Data));
        else
            HelpContext(static_cast<qint32>(Data));
        CallHelp = false;
        break;
    case HELP_CONTEXTPOPUP:
        if (HelpCallback2)
            HelpCallback2(static_cast<qint32>(Data));
        else
            HelpContext(static_cast<qint32>(Data));
        CallHelp = false;
        break;
    case HELP_SETPOPUP_POS:
        // Takes x from the low 16 bits and y from the high 16 bits, each as a signed value, so
        // positions left of or above the screen stay negative. For example, Data 0x0032FFF6 gives
        // (-10, 50).
        FPopupXY = QPoint(static_cast<qint16>(Data & 0xFFFF), static_cast<qint16>((Data >> 16) & 0xFFFF));
        CallHelp = false;
        break;
    default:
        CallHelp = true;
        break;
    }
    // Always reports the request as handled; CallHelp alone decides whether the toolkit goes on.
    return true;
}

qint32 THookHelpSystem::HelpContext(qint32 ContextID) {
    Trace(QStringLiteral("HHelpContext(\"%s\", %d, \"%s\", %d)"),
          {FChmFile, ContextID, FWinDef, int(FHostType)});
    QString path = FChmFile;
    // Decodes "%20" to spaces and trims before the window definition is appended, so "
    // My%20Help.qch " with "main" becomes "My Help.qch>main".
    path.replace(QStringLiteral("%20"), QStringLiteral(" "));
    path = path.trimmed();
    if (!FWinDef.isEmpty()) path += QLatin1Char('>') + FWinDef;

    qint32 result = 0;
    switch (FHostType) {
    case htHHAPI: {
        Trace(QStringLiteral("ShowContext(\"%s\", %d)"), {path, int(FHostType)});
        // Returns code 1 when the engine counts as not installed. Otherwise a window returned by
        // HtmlHelpW is raised and activated, and a nullptr result, as on Windows, still counts as
        // success.
        if (!HHInstalled()) {
            result = 1;
        } else if (QWidget* window =
                       HtmlHelpW(nullptr, path, HH_HELP_CONTEXT, static_cast<quintptr>(ContextID))) {
            window->raise();
            window->activateWindow();
        }
        Trace(QStringLiteral("  returned - %d"), {result});
        break;
    }
    // Neither viewer program exists here.
    case htKeyHHexe:
        result = 2;
        break;
    case htHHexe:
        result = 3;
        break;
    }
    // Every code goes through HHShowError, which stays silent for 0.
    HHShowError(result);
    return result;
}
