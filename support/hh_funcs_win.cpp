// The help engine on Windows: the system's HTML Help, hhctrl.ocx, found where the system
// registers it and loaded only when it is first needed, showing Talvex.chm. Built only for
// Windows; Linux has the Qt Help engine in hh_funcs.cpp and HelpWindow.cpp.
#include "support/HelpWindow.h"
#include "support/hh_funcs.h"

#include <QFile>
#include <QFileInfo>
#include <QWidget>

#include <windows.h>

namespace {

using THtmlHelpW = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// The class of the HTML Help control; its in-process server is hhctrl.ocx.
constexpr const wchar_t* HHCtrlServerKey = L"CLSID\\{ADB880A6-D8FF-11CF-9377-00AA003B7A11}\\InprocServer32";

QString HHCtrlPath() {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CLASSES_ROOT, HHCtrlServerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return QString();
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value - sizeof(wchar_t);
    DWORD type = 0;
    const LONG read = ::RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    ::RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return QString();
    if (type == REG_SZ) return QString::fromWCharArray(value);
    wchar_t expanded[MAX_PATH] = {};
    const DWORD length = ::ExpandEnvironmentStringsW(value, expanded, MAX_PATH);
    return length > 0 && length <= MAX_PATH ? QString::fromWCharArray(expanded) : QString();
}

struct TEngine {
    HMODULE module = nullptr;
    THtmlHelpW htmlHelp = nullptr;
};

// Loaded once; a missing or broken hhctrl.ocx leaves both null.
TEngine& Engine(bool load) {
    static TEngine engine;
    static bool tried = false;
    if (load && !tried) {
        tried = true;
        const QString path = HHCtrlPath();
        if (!path.isEmpty()) engine.module = ::LoadLibraryW(reinterpret_cast<const wchar_t*>(path.utf16()));
        if (engine.module)
            engine.htmlHelp = reinterpret_cast<THtmlHelpW>(
                reinterpret_cast<void*>(::GetProcAddress(engine.module, "HtmlHelpW")));
    }
    return engine;
}

} // namespace

QString HelpFileName() {
    return QStringLiteral("Talvex.chm");
}

QWidget* HtmlHelpW(QWidget* owner, const QString& path, unsigned command, quintptr data) {
    // Closing needs no engine that was never loaded.
    TEngine& engine = Engine(command != HH_CLOSE_ALL);
    if (!engine.htmlHelp) return nullptr;
    const HWND caller = owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
    engine.htmlHelp(caller,
                    command == HH_CLOSE_ALL ? nullptr : reinterpret_cast<const wchar_t*>(path.utf16()),
                    command, static_cast<DWORD_PTR>(data));
    return nullptr;
}

bool HelpEngineAvailable() {
    return Engine(true).htmlHelp != nullptr;
}

QString HHVersion() {
    const QString path = HHCtrlPath();
    const auto* file = reinterpret_cast<const wchar_t*>(path.utf16());
    DWORD handle = 0;
    const DWORD size = path.isEmpty() ? 0 : ::GetFileVersionInfoSizeW(file, &handle);
    if (size == 0) return QStringLiteral("0.0.0.0");
    QByteArray block(static_cast<qsizetype>(size), '\0');
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!::GetFileVersionInfoW(file, 0, size, block.data()) ||
        !::VerQueryValueW(block.constData(), L"\\", reinterpret_cast<void**>(&info), &length) || !info)
        return QStringLiteral("0.0.0.0");
    return QStringLiteral("%1.%2.%3.%4")
        .arg(HIWORD(info->dwFileVersionMS))
        .arg(LOWORD(info->dwFileVersionMS))
        .arg(HIWORD(info->dwFileVersionLS))
        .arg(LOWORD(info->dwFileVersionLS));
}

QString HHFriendlyVersion() {
    return QStringLiteral("HTML Help ") + HHVersion();
}

THelpWindow* HHHelpWindow() {
    return nullptr;
}

// A compiled HTML Help file holds its topics itself; there is no collection.
QString HelpCollectionFile(const QString& helpFile) {
    return helpFile;
}

bool CanOpenHelpFile(const QString& helpFile, QString& cause) {
    cause.clear();
    QFile file(helpFile);
    if (!QFileInfo(helpFile).isFile()) {
        cause = QStringLiteral("die Datei fehlt");
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        cause = QStringLiteral("sie lässt sich nicht lesen (%1)").arg(file.errorString());
        return false;
    }
    // Every compiled HTML Help file starts with this signature.
    if (file.read(4) != "ITSF") {
        cause = QStringLiteral("sie ist keine HTML-Hilfedatei");
        return false;
    }
    return true;
}

QString HelpFileOpenMessage(const QString& helpFile, const QString& cause) {
    return QStringLiteral("Die Hilfe-Datei %1 kann nicht geöffnet werden: %2.").arg(helpFile, cause);
}
