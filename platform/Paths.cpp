/*
 * Maps shell folder numbers to real folders and builds the program's paths from them.
 * GetSpecialFolder gives a folder without a trailing separator. CompanyFolder and ProductFolder
 * append one name level each, ending in a separator. SettingsFileName fills those two levels from
 * the compiled-in version record and adds the executable name and ".ini". ProgramFile looks for
 * one of the program's files next to the executable, then in the installed data folder, and falls
 * back to the first place.
 */
#include "platform/Paths.h"

#include "platform/VersionInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
// After Paths.h: the shell's header names the same folder numbers as macros.
#include <shlobj.h>
#endif

QString GetSpecialFolder(int folderNumber) {
    QString folder;
#ifdef Q_OS_WIN
    // The shell's own folders: the roaming AppData and ProgramData, which
    // Qt's standard locations do not name (its configuration folder is the
    // local AppData, which does not follow the user to another machine).
    if (folderNumber != CSIDL_APPDATA && folderNumber != CSIDL_COMMON_APPDATA) return QString();
    // MAX_PATH wide characters is the buffer size SHGetFolderPathW writes into; zero-filled so a
    // short result is terminated.
    wchar_t path[MAX_PATH] = {};
    if (FAILED(::SHGetFolderPathW(nullptr, folderNumber, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QString();
    folder = QString::fromWCharArray(path);
#else
    switch (folderNumber) {
    case CSIDL_APPDATA:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    case CSIDL_COMMON_APPDATA:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        break;
    default:
        return QString();
    }
#endif
    // Strips trailing separators, but the size check keeps a lone root such as "/". For example
    // "C:\Users\x\" becomes "C:\Users\x", so CompanyFolder adds exactly one separator.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    // Native separators, so the QDir::separator() that callers append matches the rest of the
    // path.
    return QDir::toNativeSeparators(folder);
}

bool ForceDirectories(const QString& folder) {
    if (folder.isEmpty()) return false;
    // An existing folder succeeds without calling mkpath.
    if (QFileInfo(folder).isDir()) return true;
    // The second isDir check means true only when a folder really stands there afterwards, not a
    // file of that name.
    return QDir().mkpath(folder) && QFileInfo(folder).isDir();
}

QString FolderCreationMessage(const QString& folder) {
    return QStringLiteral("Verzeichnis ") + folder + QStringLiteral(" konnte nicht angelegt werden");
}

QString ExecutableName() {
    return QStringLiteral(PEILOMAT_EXECUTABLE);
}

QString CompanyFolder(int folderNumber, const QString& companyName) {
    const QString sep = QDir::separator();
    return GetSpecialFolder(folderNumber) + sep + companyName + sep;
}

QString ProductFolder(int folderNumber, const QString& companyName, const QString& productName) {
    return CompanyFolder(folderNumber, companyName) + productName + QDir::separator();
}

QString SettingsFileName() {
    QStringList info;
    // The version record's company and product names become the two folder levels below the
    // per-user folder.
    ReadVersionInfo(info);
    return ProductFolder(CSIDL_APPDATA, VersionInfoValue(info, QStringLiteral("Company Name")),
                         VersionInfoValue(info, QStringLiteral("Product Name"))) +
           ExecutableName() + QStringLiteral(".ini");
}

QString ProgramFile(const QString& fileName) {
    return ProgramFile(QCoreApplication::applicationDirPath(), fileName);
}

QString ProgramFile(const QString& programFolder, const QString& fileName) {
    const QDir folder(programFolder);
    // cleanPath folds "." and ".." segments, so the result is a plain path.
    const QString beside = QDir::cleanPath(folder.filePath(fileName));
    const QFileInfo besideInfo(beside);
    // A folder that happens to carry the file's name is skipped, not returned.
    if (besideInfo.exists() && !besideInfo.isDir()) return QDir::toNativeSeparators(beside);
    const QString installed =
        QDir::cleanPath(folder.filePath(QLatin1String(InstalledDataFolder) + QLatin1Char('/') + fileName));
    const QFileInfo installedInfo(installed);
    if (installedInfo.exists() && !installedInfo.isDir()) return QDir::toNativeSeparators(installed);
    // When neither place has the file, the path next to the executable is returned.
    return QDir::toNativeSeparators(beside);
}
