/*
 * Tests the skin code: LoadSkinFile decides whether a file's text is a usable style sheet,
 * ApplySkin puts a TTheme (file path plus style number) into the application's style sheet and
 * palette, the main form's view menu switches between looks, and the program started without a
 * usable display ends with one line. The style sheet and palette belong to qApp, so they are
 * shared by every test here. Each test sets or checks them itself and does not rely on what an
 * earlier test left.
 */
#include "shell/Skins.h"
#include "shell/ValuePanel.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/sceneactions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The folder of the program, where the build puts the shipped skin file.
QString ProgramFolder() {
    // The trailing slash lets callers append a file name directly, as the default skin lookups
    // below do.
    return QFileInfo(QString::fromLocal8Bit(qgetenv("PEILOMAT_TALVEX"))).absolutePath() + QLatin1Char('/');
}

// Gives an empty string when the file cannot be opened. builtInLooksDiffer checks for that first,
// so a missing shipped file fails there and is never compared as an empty sheet.
QString ShippedSheet() {
    QFile f(ProgramFolder() + QLatin1String(DefaultSkinFileName));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestSkins : public QObject {
    Q_OBJECT
private slots:
    void skinFiles_data();
    void skinFiles();
    void brokenSkinFileFallsBackSilently();
    void builtInLooksDiffer();
    void viewMenuSwitchesLooks();
    void noDisplayGivesOneLine_data();
    void noDisplayGivesOneLine();
};

void TestSkins::skinFiles_data() {
    QTest::addColumn<QByteArray>("content"); // "<none>": no file at all
    QTest::addColumn<bool>("usable");
    QTest::newRow("missing") << QByteArray("<none>") << false;
    QTest::newRow("empty") << QByteArray("") << false;
    QTest::newRow("blank") << QByteArray("  \n\t\n") << false;
    // The explicit length keeps the NUL and the two bytes after it: 27 characters of rule plus 3
    // bytes makes 30. Without the length the constructor would stop at the NUL and store a valid
    // sheet.
    QTest::newRow("binary") << QByteArray("QPushButton { color: red; }\0\x01\x02", 30) << false;
    // The bytes 0xFF and 0xFE can never occur in valid UTF-8, so the whole file must be rejected
    // even though the rule itself is fine.
    QTest::newRow("not UTF-8") << QByteArray("QLabel { color: red; } /* \xff\xfe */") << false;
    QTest::newRow("unclosed rule") << QByteArray("QPushButton { color: red; ") << false;
    QTest::newRow("garbage") << QByteArray("}}{{ @@@ ;;") << false;
    QTest::newRow("a sheet") << QByteArray("QPushButton { color: red; }\nQLabel { color: blue; }\n") << true;
    QTest::newRow("umlauts in a comment")
        << QByteArray("/* Schaltflächen */ QPushButton { color: red; }") << true;
}

void TestSkins::skinFiles() {
    QFETCH(QByteArray, content);
    QFETCH(bool, usable);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MP10.ssk"));
    // The "missing" row writes nothing, so the path does not exist when LoadSkinFile runs.
    if (content != "<none>") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString sheet;
    QCOMPARE(LoadSkinFile(path, sheet), usable);
    // A rejected file must leave the output empty. An accepted one must come back exactly as
    // decoded, untrimmed.
    QCOMPARE(sheet.isEmpty(), !usable);
    if (usable) QCOMPARE(sheet, QString::fromUtf8(content));
}

void TestSkins::brokenSkinFileFallsBackSilently() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MP10.ssk"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("QPushButton { color: red; ");
    f.close();
    // A non-empty sheet is set first. The later empty checks then prove that ApplySkin cleared it,
    // not merely that no sheet was ever set.
    qApp->setStyleSheet(QStringLiteral("QLabel { color: green; }"));
    // No complaint reaches the log, and the default look is in force.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!ApplySkin(TTheme{path, ssFromThemeFile}));
    QCOMPARE(qApp->styleSheet(), QString());
    // A file that does not exist takes the same silent path as a broken one.
    QVERIFY(!ApplySkin(TTheme{dir.filePath(QStringLiteral("missing.ssk")), ssFromThemeFile}));
    QCOMPARE(qApp->styleSheet(), QString());
}

void TestSkins::builtInLooksDiffer() {
    // The shipped skin file is one Qt can use.
    const QString shipped = ShippedSheet();
    QVERIFY(!shipped.isEmpty());
    QString sheet;
    QVERIFY(LoadSkinFile(ProgramFolder() + QLatin1String(DefaultSkinFileName), sheet));

    QSet<QString> sheets;
    QSet<QRgb> windows;
    // The range ssMacOS to ssBlueGlass must hold five styles, and each must yield its own sheet
    // and its own window colour.
    for (std::uint8_t style = ssMacOS; style <= ssBlueGlass; ++style) {
        QVERIFY(ApplySkin(TTheme{QString(), style}));
        sheets.insert(qApp->styleSheet());
        windows.insert(QApplication::palette().color(QPalette::Window).rgb());
    }
    QCOMPARE(sheets.size(), 5);
    QCOMPARE(windows.size(), 5);
    // No built-in look may simply reuse the shipped file's text.
    QVERIFY(!sheets.contains(shipped));
}

void TestSkins::viewMenuSwitchesLooks() {
    TModalRecorder recorder;
    const auto form = NewMainForm(true);
    // The skin file is found in the program's folder whatever the working folder.
    form->FApplicationPath = ProgramFolder();
    const QString oldCwd = QDir::currentPath();
    // With the working folder moved elsewhere, a lookup relative to it would miss the skin file.
    // It is restored at the end.
    QDir::setCurrent(QDir::tempPath());
    const auto item = [&](const char* name) { return form->findChild<QAction*>(QLatin1String(name)); };

    item("mm2SkinDeepBlue")->trigger();
    QCOMPARE(form->Theme.UIStyle, std::uint8_t(ssDeepBlue));
    QCOMPARE(qApp->styleSheet(), BuiltInLook(ssDeepBlue).StyleSheet);
    QVERIFY(form->isVisible());
    QVERIFY(item("mm2SkinDeepBlue")->isChecked());

    item("mm2SkinDefault")->trigger();
    QCOMPARE(form->Theme.UIStyle, std::uint8_t(ssFromThemeFile));
    // "Default" resolves to the program folder joined with DefaultSkinFileName, not to a relative
    // name.
    QCOMPARE(form->Theme.ThemeFile, ProgramFolder() + QLatin1String(DefaultSkinFileName));
    QCOMPARE(qApp->styleSheet(), ShippedSheet());
    QVERIFY(form->isVisible());
    // The value panels hand the same skin to their dialogs.
    QCOMPARE(Named<TsuiSetValuePanel>(*form, "pnlSetHeading")->FileTheme(), form->Theme.ThemeFile);
    QDir::setCurrent(oldCwd);
}

void TestSkins::noDisplayGivesOneLine_data() {
    // display: the DISPLAY to start with, none for a session without any.
    QTest::addColumn<QString>("display");
    QTest::addColumn<QStringList>("says");
    QTest::newRow("no display at all")
        << QString()
        << QStringList{QStringLiteral("grafische Sitzung"), QStringLiteral("xvfb-run -a ./run.sh")};
    // A display number no server uses: Qt itself would end with SIGABRT.
    QTest::newRow("a display where no server answers")
        << QStringLiteral(":54321") << QStringList{QStringLiteral("erreicht den Bildschirm :54321 nicht")};
}

void TestSkins::noDisplayGivesOneLine() {
    QFETCH(QString, display);
    QFETCH(QStringList, says);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // All three are removed so that no inherited variable points Qt at a display or platform. Only
    // the row's DISPLAY is then added back.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QLatin1String(name));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    program.setProcessEnvironment(env);
    program.start(QString::fromLocal8Bit(qgetenv("PEILOMAT_TALVEX")), {});
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The program must end normally with code 1, write exactly one non-empty line to stderr
    // containing every expected phrase, and print nothing on stdout.
    QCOMPARE(program.exitCode(), 1);
    const QStringList lines =
        QString::fromLocal8Bit(program.readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    for (const QString& text : says)
        QVERIFY2(lines[0].contains(text), qPrintable(lines[0]));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

QTEST_MAIN(TestSkins)
#include "tst_skins.moc"
