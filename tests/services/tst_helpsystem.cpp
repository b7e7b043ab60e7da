/*
 * Tests the help service, its help window and the built help file. The help service
 * (THookHelpSystem) takes help requests through its hook, its HelpContext call or the
 * application's help handler, and opens one shared window that HHHelpWindow returns. Tests that
 * render pages rely on init and cleanup to reset the installed flag, close every window and detach
 * the trace log between cases. Other tests open the .qch file through its collection with
 * QHelpEngineCore or QHelpEngine and check its pages, links, anchors, contents, index and worked
 * examples. The worked examples are read from help/beispiele.txt.
 */
#include "platform/ApplicationHelp.h"
#include "support/DLogFile.h"
#include "support/HelpTopics.h"
#include "support/HelpWindow.h"
#include "support/hh_funcs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpContentItem>
#include <QHelpContentModel>
#include <QHelpEngine>
#include <QHelpEngineCore>
#include <QHelpIndexModel>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <utility>

namespace {

// The .qch is expected next to the test executable, so every test that uses it depends on the
// build copying it there.
QString BuiltHelpFile() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Talvex.qch");
}

// Decodes a trace log as little-endian UTF-16 after dropping its first two bytes. Each pair of
// bytes makes one character, low byte first: 0x41 0x00 gives 'A'. An odd trailing byte is ignored
// by the integer division. Returns an empty list when the file cannot be opened.
QStringList Utf16Lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll().mid(2);
    QString text(bytes.size() / 2, QChar());
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                              (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
    // Empty pieces are dropped, so a trailing CRLF does not add an empty line to compare against.
    QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Without the time in front.
    for (QString& line : lines)
        line = line.section(QStringLiteral("   "), 1);
    return lines;
}

// Collects the warnings the help service shows while it lives.
struct TWarnings {
    // Filled in the order the warnings arrive; tests compare the whole list, so a duplicate
    // warning fails them.
    QStringList texts;
    // Must be built before the code under test runs, or warnings shown earlier go to whatever
    // handler was set before.
    TWarnings() {
        SetWarningProc([this](const QString& text) { texts << text; });
    }
    // Clears the handler so a later test does not write into a destroyed object.
    ~TWarnings() { SetWarningProc(nullptr); }
};

// Whether the page of url has the anchor url names (or names none).
bool AnchorResolves(const QHelpEngineCore& engine, const QUrl& url, QString& why) {
    // The page is looked up without its fragment. An empty result counts as a missing page, so an
    // empty page in the file also fails here. why is set only when false is returned.
    const QByteArray data = engine.fileData(url.adjusted(QUrl::RemoveFragment));
    if (data.isEmpty()) {
        why = url.toString() + QStringLiteral(": no such page");
        return false;
    }
    if (!url.hasFragment()) return true;
    // Matches both id="…" and name="…" attributes, so either form of anchor counts.
    static const QRegularExpression anchor(QStringLiteral("(?:id|name)=\"([^\"]+)\""));
    for (auto a = anchor.globalMatch(QString::fromUtf8(data)); a.hasNext();)
        if (a.next().captured(1) == url.fragment()) return true;
    why = url.toString() + QStringLiteral(": no such anchor");
    return false;
}

// One worked example of the help (help/beispiele.txt): the picture's name,
// the numbers its page states, the tool that draws it and its arguments.
struct TExample {
    QString name;
    QMap<QString, QString> numbers;
    QString tool;
    QStringList args;
};

// Parses beispiele.txt: blank lines and lines starting with '#' are skipped, and every other line
// needs exactly three '|' columns. Example line "Peilung | mh=300 rb=90 | instrument-render --rb
// {rb}" gives tool "instrument-render", args ["--rb", "90"] and numbers mh=300, rb=90. An
// unopenable file gives an empty list.
QList<TExample> Examples() {
    QList<TExample> rows;
    QFile f(QStringLiteral(PEILOMAT_HELP_SOURCE) + QStringLiteral("/beispiele.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return rows;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList cols = line.split(QLatin1Char('|'));
        // One malformed line discards every row, so the row-count check in the data function fails
        // instead of running a partial set.
        if (cols.size() != 3) return {};
        TExample row;
        row.name = cols[0].trimmed();
        // Numbers are space-separated key=value pairs. A pair without '=' is stored under its
        // whole text with an empty value; a repeated key keeps the last value.
        for (const QString& pair : cols[1].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            row.numbers.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        QStringList words = cols[2].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        row.tool = words.takeFirst();
        // Every {key} placeholder in any argument is replaced by that key's value; placeholders
        // with no matching key stay as written.
        for (QString& word : words)
            for (auto it = row.numbers.cbegin(); it != row.numbers.cend(); ++it)
                word.replace(QLatin1Char('{') + it.key() + QLatin1Char('}'), it.value());
        row.args = words;
        rows << row;
    }
    return rows;
}

// Angles as the pages write them, and as instruments give them.
int Degrees(const QString& text) {
    // Rounds to the nearest whole degree before wrapping: "359.6" becomes 360 and then 0, and
    // "45.4" becomes 45. The % keeps the sign of negative input, so "-10" stays -10.
    return static_cast<int>(std::lround(text.toDouble())) % 360;
}

// Fixed names are used because the collection is looked up beside the .qch. The && skips the
// collection copy when the help file copy fails. QFile::copy does not overwrite, so the target
// folder should not already hold these names.
bool CopyHelpFiles(const QString& to) {
    return QFile::copy(BuiltHelpFile(), QDir(to).filePath(QStringLiteral("Talvex.qch"))) &&
           QFile::copy(HelpCollectionFile(BuiltHelpFile()), QDir(to).filePath(QStringLiteral("Talvex.qhc")));
}

} // namespace

class TestHelpSystem : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void helpHook_data();
    void helpHook();
    void createInstallsTheHookAndDestroyRestoresIt();
    void errorTexts_data();
    void errorTexts();
    void resultCodes_data();
    void resultCodes();
    void windowOpensAtThePageOfEachContext_data();
    void windowOpensAtThePageOfEachContext();
    void windowIsReusedAndClosedWithTheService();
    void contentsTreeFollowsThePage();
    void numberWithoutPageSaysSo();
    void unopenableFileIsShownInTheWindow();
    void traceLines();
    void canOpenHelpFile_data();
    void canOpenHelpFile();
    void everyContextHasAPageInTheBuiltFile();
    void everyPictureAndLinkOfAPageIsInTheFile();
    void everyContentsAndIndexEntryResolves();
    void indexTabShowsThePageOfAWord();
    void workedExamplesShowWhatTheirPagesSay_data();
    void workedExamplesShowWhatTheirPagesSay();
    void searchFindsPagesWithAllWords();
};

// Each test starts with the help engine reported as installed; resultCodes and traceLines turn it
// off.
void TestHelpSystem::init() {
    HHSetInstalled(true);
}

// Closes any help window left open, so the next test's HHHelpWindow() starts empty. It also
// detaches the trace log, which may live on a finished test's stack.
void TestHelpSystem::cleanup() {
    HHCloseAll();
    HHSetInstalled(true);
    SetDLogFile(nullptr);
}

// callHelp is the value the hook must leave in its out flag: false when the service handled the
// command, true when it passed it on.
void TestHelpSystem::helpHook_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<qint64>("data");
    QTest::addColumn<bool>("callHelp");
    QTest::addColumn<QString>("called"); // which replacement action ran, with its argument
    QTest::newRow("HELP_CONTEXT") << int(HELP_CONTEXT) << qint64(3012) << false << "topic 3012";
    QTest::newRow("HELP_CONTEXTPOPUP") << int(HELP_CONTEXTPOPUP) << qint64(3011) << false << "popup 3011";
    // The position packs y into the high 16 bits and x into the low 16: (200 << 16) | 120 must
    // come back as PopupXY() == (120, 200).
    QTest::newRow("HELP_SETPOPUP_POS") << int(HELP_SETPOPUP_POS) << qint64((200 << 16) | 120) << false << "";
    QTest::newRow("HELP_QUIT") << int(HELP_QUIT) << qint64(0) << true << "";
    QTest::newRow("HELP_CONTENTS") << int(HELP_CONTENTS) << qint64(0) << true << "";
    QTest::newRow("HELP_KEY") << int(HELP_KEY) << qint64(0) << true << "";
    QTest::newRow("unknown command") << 99 << qint64(0) << true << "";
}

void TestHelpSystem::helpHook() {
    QFETCH(int, command);
    QFETCH(qint64, data);
    QFETCH(bool, callHelp);
    QFETCH(QString, called);
    THookHelpSystem help(BuiltHelpFile(), htHHAPI, QString());
    QString ran;
    help.HelpCallback1 = [&ran](qint32 c) {
        ran = QStringLiteral("topic %1").arg(c);
        return 0;
    };
    help.HelpCallback2 = [&ran](qint32 c) {
        ran = QStringLiteral("popup %1").arg(c);
        return 0;
    };
    // Starts the flag at the opposite of the expected value, so the comparison only passes if the
    // hook wrote it.
    bool call = !callHelp;
    QVERIFY(help.HelpHook(static_cast<quint16>(command), static_cast<qintptr>(data), call));
    QCOMPARE(call, callHelp);
    QCOMPARE(ran, called);
    if (command == HELP_SETPOPUP_POS) QCOMPARE(help.PopupXY(), QPoint(120, 200));
}

// Checks that the service takes over the application's help handler while it lives and puts the
// earlier one back afterwards.
void TestHelpSystem::createInstallsTheHookAndDestroyRestoresIt() {
    QList<qint64> earlier;
    SetApplicationOnHelp([&earlier](quint16, qintptr data, bool&) {
        earlier << data;
        return true;
    });
    {
        THookHelpSystem help(BuiltHelpFile(), htHHAPI, QString());
        QString ran;
        help.HelpCallback1 = [&ran](qint32 c) {
            ran = QString::number(c);
            return 0;
        };
        QVERIFY(ApplicationHelpContext(1001));
        QCOMPARE(ran, QStringLiteral("1001"));
        // The earlier handler is not chained.
        QVERIFY(earlier.isEmpty());
    }
    // The service is destroyed by now, so the request goes back to the earlier handler, which
    // receives the context number as its data.
    QVERIFY(ApplicationHelpContext(3001));
    QCOMPARE(earlier, QList<qint64>{3001});
    // With no handler left, an application help request reports that it was not handled.
    SetApplicationOnHelp(nullptr);
    QVERIFY(!ApplicationHelpContext(3001));
}

// Codes 1 to 3 have their own texts; any other nonzero code, negative ones too, gets the generic
// text. Code 0 has none.
void TestHelpSystem::errorTexts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "";
    QTest::newRow("1") << 1 << "MS Html Help is not installed on this PC.";
    QTest::newRow("2") << 2 << "System file KeyHH.EXE was not found in the Windows folder.";
    QTest::newRow("3") << 3 << "System file HH.EXE was not found in the Windows folder.";
    QTest::newRow("4") << 4 << "Unknown error returned by HHelpContext";
    QTest::newRow("-1") << -1 << "Unknown error returned by HHelpContext";
}

void TestHelpSystem::errorTexts() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(HHErrorText(code), text);
    TWarnings warnings;
    HHShowError(code);
    // Code 0 must show no warning at all, not an empty one.
    QCOMPARE(warnings.texts, text.isEmpty() ? QStringList() : QStringList{text});
}

// Only the built-in engine with the engine installed returns 0 and opens a window. The other host
// types return codes 2 and 3, whose texts name the external viewers.
void TestHelpSystem::resultCodes_data() {
    QTest::addColumn<int>("hostType");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("windowShown");
    QTest::newRow("engine") << int(htHHAPI) << true << 0 << true;
    QTest::newRow("engine missing") << int(htHHAPI) << false << 1 << false;
    QTest::newRow("viewer with keywords") << int(htKeyHHexe) << true << 2 << false;
    QTest::newRow("viewer") << int(htHHexe) << true << 3 << false;
}

void TestHelpSystem::resultCodes() {
    QFETCH(int, hostType);
    QFETCH(bool, installed);
    QFETCH(int, result);
    QFETCH(bool, windowShown);
    HHSetInstalled(installed);
    TWarnings warnings;
    THookHelpSystem help(BuiltHelpFile(), static_cast<THostType>(hostType), QString());
    QCOMPARE(help.HelpContext(3012), result);
    // A nonzero result must come with exactly one warning, the text for that same code.
    QCOMPARE(warnings.texts, result == 0 ? QStringList() : QStringList{HHErrorText(result)});
    QCOMPARE(HHHelpWindow() != nullptr, windowShown);
    if (windowShown) QVERIFY(HHHelpWindow()->isVisible());
}

void TestHelpSystem::windowOpensAtThePageOfEachContext_data() {
    QTest::addColumn<int>("context");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("heading");
    QTest::newRow("1001") << 1001 << "hauptfenster.html"
                          << "Das Hauptfenster";
    QTest::newRow("3001") << 3001 << "inhalt.html"
                          << "Peilomat-Hilfe";
    QTest::newRow("3011") << 3011 << "instrumente.html"
                          << "Die Instrumente";
    QTest::newRow("3012") << 3012 << "karte.html"
                          << "Die Karte";
    QTest::newRow("3013") << 3013 << "steuerung.html"
                          << "Die Steuerleiste";
    QTest::newRow("3017") << 3017 << "optionen.html"
                          << "Das Menü „Optionen“";
    QTest::newRow("3018") << 3018 << "flugphysik.html"
                          << "Flugphysik: Wind, Maßstab, DME und Standardkurven";
    QTest::newRow("3020") << 3020 << "uebungen.html"
                          << "Übungen";
}

void TestHelpSystem::windowOpensAtThePageOfEachContext() {
    QFETCH(int, context);
    QFETCH(QString, page);
    QFETCH(QString, heading);
    // Checks the number-to-page table first, so a wrong table entry is reported apart from a
    // window fault.
    QCOMPARE(HelpTopicPage(context), page);
    THookHelpSystem help(BuiltHelpFile(), htHHAPI, QString());
    bool callHelp = true;
    QVERIFY(help.HelpHook(HELP_CONTEXT, context, callHelp));
    THelpWindow* window = HHHelpWindow();
    QVERIFY(window);
    QVERIFY(window->isVisible());
    QVERIFY(window->IsOpen());
    QCOMPARE(window->CurrentUrl(), HelpTopicUrl(context));
    // The start of the page text is shown on failure, so a wrong page can be told from a blank
    // one.
    QVERIFY2(window->PageText().startsWith(heading), qPrintable(window->PageText().left(80)));
}

void TestHelpSystem::windowIsReusedAndClosedWithTheService() {
    // QPointer turns null when the window is deleted, which is how the end of this test sees that
    // the service closed it.
    QPointer<THelpWindow> first;
    {
        THookHelpSystem help(BuiltHelpFile(), htHHAPI, QString());
        QCOMPARE(help.HelpContext(3011), 0);
        first = HHHelpWindow();
        QVERIFY(first);
        QCOMPARE(help.HelpContext(3012), 0);
        // The second request reuses the same window object rather than opening another.
        QCOMPARE(HHHelpWindow(), first.data());
        QCOMPARE(first->CurrentUrl(), HelpTopicUrl(3012));
        // A minimised help window comes back for the next request.
        first->showMinimized();
        QCOMPARE(help.HelpContext(3013), 0);
        QVERIFY(!first->isMinimized());
        QVERIFY(first->isVisible());
        // History now holds 3011, 3012 and 3013; two steps back reach 3011.
        first->Browser()->backward();
        // Back goes to the earlier topic.
        first->Browser()->backward();
        QCOMPARE(first->CurrentUrl(), HelpTopicUrl(3011));
    }
    // The window must go away with the service that opened it.
    QVERIFY(!first);
    QVERIFY(!HHHelpWindow());
}

void TestHelpSystem::contentsTreeFollowsThePage() {
    THelpWindow window(BuiltHelpFile());
    window.show();
    auto* tree = window.findChild<QTreeView*>(QStringLiteral("tvInhalt"));
    QVERIFY(tree);
    // The contents model fills asynchronously; QTRY_VERIFY waits for it before current entries are
    // read.
    QTRY_VERIFY(tree->model()->rowCount() > 0);
    const auto current = [tree] { return tree->currentIndex().data().toString(); };
    window.ShowTopic(3012);
    QCOMPARE(current(), QStringLiteral("Die Karte"));
    window.ShowTopic(3011);
    QCOMPARE(current(), QStringLiteral("Die Instrumente"));
    // A page shown without an anchor must start at the top, even after an earlier page was
    // scrolled.
    QCOMPARE(window.Browser()->verticalScrollBar()->value(), 0);
    // A section of a page: its own entry, and the page scrolled to it.
    window.ShowUrl(HelpTopicUrl(3011).resolved(QUrl(QStringLiteral("#vor"))));
    QCOMPARE(current(), QStringLiteral("VOR-Anzeigegerät (VAG)"));
    QVERIFY(window.Browser()->verticalScrollBar()->value() > 0);
    // Picking an entry shows its page.
    const QModelIndex first = tree->model()->index(0, 0);
    // Emits activated directly on the first child of the first top-level entry, which is expected
    // to be page 1001. This tests the window's handling without relying on mouse geometry.
    emit tree->activated(tree->model()->index(0, 0, first));
    QCOMPARE(window.CurrentUrl(), HelpTopicUrl(1001));
}

void TestHelpSystem::numberWithoutPageSaysSo() {
    THookHelpSystem help(BuiltHelpFile(), htHHAPI, QString());
    // 4711 has no entry in the topic table; the service still returns 0 and shows a page that says
    // so.
    QCOMPARE(help.HelpContext(4711), 0);
    QVERIFY(HHHelpWindow());
    QVERIFY2(HHHelpWindow()->PageText().contains(QStringLiteral("Zum Hilfethema 4711 gibt es")),
             qPrintable(HHHelpWindow()->PageText()));
}

// Missing file: the window still opens (result 0) but stays unopened. From its second line on, the
// window text must equal the open-failure message for that path.
void TestHelpSystem::unopenableFileIsShownInTheWindow() {
    // A file that went missing after the start-up: the engine tells in its own window.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("Talvex.qch"));
    THookHelpSystem help(missing, htHHAPI, QString());
    QCOMPARE(help.HelpContext(3012), 0);
    QVERIFY(HHHelpWindow());
    QVERIFY(!HHHelpWindow()->IsOpen());
    QCOMPARE(HHHelpWindow()->PageText().section(QLatin1Char('\n'), 1),
             HelpFileOpenMessage(missing, QStringLiteral("die Datei fehlt")));
    // A later request for the right file takes its place.
    THookHelpSystem good(BuiltHelpFile(), htHHAPI, QString());
    QCOMPARE(good.HelpContext(3012), 0);
    QVERIFY(HHHelpWindow()->IsOpen());
}

void TestHelpSystem::traceLines() {
    QTemporaryDir dir;
    TDLogFile log(dir.filePath(QStringLiteral("HHDebug.txt")), false, false, true, true);
    SetDLogFile(&log);
    const QString file = BuiltHelpFile();
    {
        // Collects warnings only so the not-installed error is not shown during the test.
        TWarnings warnings;
        // The path is passed with a leading space and with spaces written as %20. The trace keeps
        // this form for Create and HHelpContext, while ShowContext must receive the cleaned plain
        // path.
        THookHelpSystem help(QStringLiteral(" ") +
                                 QString(file).replace(QLatin1Char(' '), QStringLiteral("%20")),
                             htHHAPI, QString());
        bool callHelp = true;
        help.HelpHook(HELP_CONTEXT, 3012, callHelp);
        // HELP_QUIT is logged by the hook but reaches no HHelpContext, as the expected lines show.
        help.HelpHook(HELP_QUIT, 0, callHelp);
        // From here the engine reports itself not installed, so the next request returns 1 and
        // logs HHShowError.
        HHSetInstalled(false);
        help.HelpContext(3011);
    }
    // Detached only after the block, so the Destroy line from the service's destructor is still
    // written.
    SetDLogFile(nullptr);
    const QString given =
        QStringLiteral(" ") + QString(file).replace(QLatin1Char(' '), QStringLiteral("%20"));
    const QStringList expected{
        QStringLiteral("THookHelpSystem.Create(\"%1\",\"\", 0)").arg(given),
        QStringLiteral("THookHelpSystem.HelpHook(1 (HELP_CONTEXT), 3012)"),
        QStringLiteral("HHelpContext(\"%1\", 3012, \"\", 0)").arg(given),
        QStringLiteral("ShowContext(\"%1\", 0)").arg(file),
        QStringLiteral("  returned - 0"),
        QStringLiteral("THookHelpSystem.HelpHook(2 (HELP_QUIT), 0)"),
        QStringLiteral("HHelpContext(\"%1\", 3011, \"\", 0)").arg(given),
        QStringLiteral("ShowContext(\"%1\", 0)").arg(file),
        QStringLiteral("  returned - 1"),
        QStringLiteral("HHShowError(1), \"MS Html Help is not installed on this PC.\""),
        QStringLiteral("THookHelpSystem.Destroy"),
    };
    // Utf16Lines drops the time prefix, so the lines compare exactly and in order.
    QCOMPARE(Utf16Lines(log.FileName()), expected);
}

void TestHelpSystem::canOpenHelpFile_data() {
    QTest::addColumn<QString>("damage");
    // Each failing case gives only the start of its reason, so the wording after it can change
    // without breaking the test.
    QTest::addColumn<QString>("cause"); // the start of the reason; empty when it opens
    QTest::newRow("as built, in another folder") << "none"
                                                 << "";
    QTest::newRow("help file missing") << "no qch"
                                       << "die Datei fehlt";
    QTest::newRow("collection missing") << "no qhc"
                                        << "die zugehörige Sammlungsdatei";
    QTest::newRow("help file not a help file") << "bad qch"
                                               << "sie ist keine lesbare Qt-Hilfedatei";
    QTest::newRow("collection not a collection") << "bad qhc"
                                                 << "sie ist in der Sammlungsdatei";
    QTest::newRow("collection of another file") << "renamed"
                                                << "die Sammlungsdatei";
}

void TestHelpSystem::canOpenHelpFile() {
    QFETCH(QString, damage);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    QVERIFY(CopyHelpFiles(dir.path()));
    QString file = dir.filePath(QStringLiteral("Talvex.qch"));
    const QString collection = dir.filePath(QStringLiteral("Talvex.qhc"));
    // Overwrites the file with plain text, so it exists but is not a valid help or collection
    // file.
    const auto spoil = [](const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("kein Inhalt");
    };
    if (damage == QLatin1String("no qch")) QFile::remove(file);
    if (damage == QLatin1String("no qhc")) QFile::remove(collection);
    if (damage == QLatin1String("bad qch")) spoil(file);
    if (damage == QLatin1String("bad qhc")) spoil(collection);
    // Both copies are made so each name has its collection; the mismatch is what must be reported.
    if (damage == QLatin1String("renamed")) {
        // A copy under another name: the collection still names Talvex.qch.
        QVERIFY(QFile::copy(file, dir.filePath(QStringLiteral("Anders.qch"))));
        QVERIFY(QFile::copy(collection, dir.filePath(QStringLiteral("Anders.qhc"))));
        file = dir.filePath(QStringLiteral("Anders.qch"));
    }
    QString reason;
    // The result must be true exactly when no cause is expected, and the reason must then be
    // empty.
    QCOMPARE(CanOpenHelpFile(file, reason), cause.isEmpty());
    QVERIFY2(cause.isEmpty() ? reason.isEmpty() : reason.startsWith(cause), qPrintable(reason));
    // An openable copy in another folder must also show a real page, not just pass the check.
    if (cause.isEmpty()) {
        THelpWindow window(file);
        QVERIFY(window.IsOpen());
        window.ShowTopic(3013);
        QVERIFY(window.PageText().startsWith(QStringLiteral("Die Steuerleiste")));
    }
}

void TestHelpSystem::everyContextHasAPageInTheBuiltFile() {
    // Read-only, so inspecting the collection does not write to the file shipped with the build.
    QHelpEngineCore engine(HelpCollectionFile(BuiltHelpFile()));
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    // The namespace stored in the .qch must match HelpNamespace, or every HelpTopicUrl would point
    // into a namespace the file does not have.
    QCOMPARE(QHelpEngineCore::namespaceName(BuiltHelpFile()), QLatin1String(HelpNamespace));
    for (const THelpTopic& topic : HelpTopics) {
        const QByteArray html = engine.fileData(HelpTopicUrl(topic.context));
        QVERIFY2(!html.isEmpty(), topic.page);
        QVERIFY2(html.contains("<title>"), topic.page);
        // The help file's own index names the same page for the number.
        const QList<QHelpLink> links = engine.documentsForIdentifier(QString::number(topic.context));
        QCOMPARE(links.size(), 1);
        QCOMPARE(links.first().url, HelpTopicUrl(topic.context));
    }
}

void TestHelpSystem::everyPictureAndLinkOfAPageIsInTheFile() {
    QHelpEngineCore engine(HelpCollectionFile(BuiltHelpFile()));
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    // Lists every HTML file in the namespace, so pages outside the topic table are checked as
    // well.
    const QList<QUrl> pages = engine.files(QLatin1String(HelpNamespace), QString(), QStringLiteral("html"));
    for (const THelpTopic& topic : HelpTopics)
        QVERIFY2(pages.contains(HelpTopicUrl(topic.context)), topic.page);
    // Group 1 is the path without fragment, group 2 the optional fragment with its '#'. An empty
    // path, as in href="#x", refers to the page itself.
    static const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\"#]*)(#[^\"]*)?\""));
    static const QRegularExpression anchor(QStringLiteral("(?:id|name)=\"([^\"]+)\""));
    int pictures = 0;
    // Any @name@ left in a page is a worked-example number that was not filled in.
    static const QRegularExpression placeholder(QStringLiteral("@[A-Za-z0-9_]+@"));
    for (const QUrl& page : pages) {
        const QString html = QString::fromUtf8(engine.fileData(page));
        // Every number of the worked examples was filled in.
        const auto left = placeholder.match(html);
        QVERIFY2(!left.hasMatch(), qPrintable(page.fileName() + QStringLiteral(": ") + left.captured(0)));
        for (auto it = reference.globalMatch(html); it.hasNext();) {
            const auto m = it.next();
            const QUrl target = m.captured(1).isEmpty() ? page : page.resolved(QUrl(m.captured(1)));
            const QByteArray data = engine.fileData(target);
            QVERIFY2(!data.isEmpty(), qPrintable(page.fileName() + QStringLiteral(" -> ") + m.captured(0)));
            if (target.path().endsWith(QLatin1String(".png"))) {
                ++pictures;
                // PNG files must start with the PNG signature, which catches a text or error page
                // saved under a .png name.
                QVERIFY2(data.startsWith("\x89PNG"), qPrintable(target.toString()));
            }
            if (!m.captured(2).isEmpty()) {
                QStringList anchors;
                const QString targetHtml = QString::fromUtf8(data);
                for (auto a = anchor.globalMatch(targetHtml); a.hasNext();)
                    anchors << a.next().captured(1);
                // The fragment is compared without its leading '#'.
                QVERIFY2(anchors.contains(m.captured(2).mid(1)),
                         qPrintable(page.fileName() + QStringLiteral(" -> ") + m.captured(0)));
            }
        }
    }
    // A lower bound that fails if pictures stop being packed into the file or linked from pages.
    QVERIFY(pictures >= 7);
}

void TestHelpSystem::everyContentsAndIndexEntryResolves() {
    QHelpEngine engine(HelpCollectionFile(BuiltHelpFile()));
    engine.setReadOnly(true);
    QVERIFY(engine.setupData());
    QHelpContentModel* contents = engine.contentModel();
    QHelpIndexModel* index = engine.indexModel();
    // Both models are built in the background; each wait ends only after the build has finished
    // and rows are present.
    QTRY_VERIFY(contents->rowCount() > 0 && !contents->isCreatingContents());
    QTRY_VERIFY(index->rowCount() > 0 && !index->isCreatingIndex());
    QString why;

    // The contents tree: every entry opens, and the contents page lists it
    // under the same title.
    const QString contentsPage = QString::fromUtf8(engine.fileData(HelpTopicUrl(HelpContextContents)));
    int entries = 0;
    // std::function is needed so the lambda can call itself to walk the tree depth first.
    const std::function<void(const QModelIndex&)> visit = [&](const QModelIndex& parent) {
        for (int row = 0; row < contents->rowCount(parent); ++row) {
            const QModelIndex at = contents->index(row, 0, parent);
            const QHelpContentItem* item = contents->contentItemAt(at);
            QVERIFY(item);
            ++entries;
            QVERIFY2(AnchorResolves(engine, item->url(), why), qPrintable(why));
            // Only entries with at least two ancestor items are checked against the contents page.
            // Example: an entry titled "VOR-Anzeigegerät (VAG)" at instrumente.html#vor must
            // appear there as <a href="instrumente.html#vor">VOR-Anzeigegerät (VAG)</a>, with the
            // title HTML-escaped.
            if (item->parent() && item->parent()->parent()) {
                const QString link =
                    QStringLiteral("<a href=\"%1\">%2</a>")
                        .arg(item->url().fileName() + (item->url().hasFragment()
                                                           ? QLatin1Char('#') + item->url().fragment()
                                                           : QString()),
                             item->title().toHtmlEscaped());
                QVERIFY2(contentsPage.contains(link), qPrintable(link));
            }
            visit(at);
        }
    };
    visit(QModelIndex());
    // A lower bound on entries, so an almost empty contents tree cannot pass.
    QVERIFY(entries > 20);

    // The index: every word leads to a page and anchor that exist.
    const QStringList words = index->stringList();
    for (const QString& word : words) {
        // Every index word must lead to at least one page, and every page it leads to must exist
        // with its anchor.
        const QList<QHelpLink> links = engine.documentsForKeyword(word);
        QVERIFY2(!links.isEmpty(), qPrintable(word));
        for (const QHelpLink& link : links)
            QVERIFY2(AnchorResolves(engine, link.url, why), qPrintable(word + QStringLiteral(": ") + why));
    }
    // The words students look for.
    for (const char* word :
         {"VAG", "QDM", "QDR", "QTE", "RB", "TO/FROM", "Umkehrwirkung", "Kreuzpeilung", "NDB/ADF", "Flugweg",
          "Zufallsposition", "Speichern", "Ansicht", "Flugzeug unsichtbar"})
        QVERIFY2(words.contains(QLatin1String(word)), word);
}

void TestHelpSystem::indexTabShowsThePageOfAWord() {
    THelpWindow window(BuiltHelpFile());
    window.show();
    QVERIFY(window.IndexField());
    auto* list = window.findChild<QHelpIndexWidget*>(QStringLiteral("lbIndex"));
    QVERIFY(list);
    // The index widget's model fills asynchronously; wait before typing.
    QTRY_VERIFY(list->model()->rowCount() > 0);
    window.IndexField()->setText(QStringLiteral("Kreuzpeil"));
    // Typing into the field filters the list; this prefix must leave exactly one word.
    QCOMPARE(list->model()->rowCount(), 1);
    QTest::keyClick(window.IndexField(), Qt::Key_Return);
    QCOMPARE(window.CurrentUrl().fileName(), QStringLiteral("kreuzpeilung.html"));
    QVERIFY(window.PageText().startsWith(QStringLiteral("Standort durch Kreuzpeilung")));
    // A word with an anchor scrolls to its section.
    window.IndexField()->setText(QStringLiteral("Zufallsposition"));
    QTest::keyClick(window.IndexField(), Qt::Key_Return);
    QCOMPARE(window.CurrentUrl().fragment(), QStringLiteral("zufall"));
    // A word further down its page scrolls the page to it.
    window.IndexField()->setText(QStringLiteral("Standlinie"));
    QTest::keyClick(window.IndexField(), Qt::Key_Return);
    QCOMPARE(window.CurrentUrl().fileName(), QStringLiteral("begriffe.html"));
    // Standlinie has no anchor of its own here, so the check is that the page was scrolled, not
    // its fragment.
    QVERIFY(window.Browser()->verticalScrollBar()->value() > 0);
}

void TestHelpSystem::workedExamplesShowWhatTheirPagesSay_data() {
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QVariantMap>("numbers");
    const QList<TExample> rows = Examples();
    // Also catches a malformed line, since Examples then returns no rows at all.
    QVERIFY2(rows.size() > 20, "help/beispiele.txt is missing or unreadable");
    for (const TExample& row : rows) {
        QVariantMap numbers;
        for (auto it = row.numbers.cbegin(); it != row.numbers.cend(); ++it)
            numbers.insert(it.key(), it.value());
        QTest::newRow(qPrintable(row.name)) << row.tool << row.args << numbers;
    }
}

void TestHelpSystem::workedExamplesShowWhatTheirPagesSay() {
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QVariantMap, numbers);
    // Each check below runs only when the row states all the numbers it uses, so one function
    // covers every kind of example.
    const auto has = [&numbers](const char* key) { return numbers.contains(QLatin1String(key)); };
    const auto deg = [&numbers](const char* key) {
        return Degrees(numbers.value(QLatin1String(key)).toString());
    };
    const auto num = [&numbers](const char* key) {
        return numbers.value(QLatin1String(key)).toString().toDouble();
    };

    // The arithmetic the page teaches holds for the stated numbers.
    for (const auto& [mh, rb, qdm, qdr] :
         {std::array{"mh", "rb", "qdm", "qdr"}, std::array{"mh", "rb2", "qdm2", "qdr2"}}) {
        if (has(mh) && has(rb) && has(qdm)) QCOMPARE((deg(mh) + deg(rb)) % 360, deg(qdm));
        if (has(qdm) && has(qdr)) QCOMPARE((deg(qdm) + 180) % 360, deg(qdr));
    }
    // Example: punkte=2 requires ablage=4.
    if (has("punkte")) QCOMPARE(num("punkte") * 2, num("ablage"));
    // Intercepting: the heading is the course turned by the intercept angle.
    const char* course = has("kurs") ? "kurs" : "obs";
    if (has("anschnitt")) {
        const int apart = std::abs(deg(course) - deg("mh"));
        QCOMPARE(std::min(apart, 360 - apart), deg("anschnitt"));
    }
    // Relative bearing of the target course from the heading: kurs 30, mh 350 gives (30 - 350 +
    // 360) % 360 = 40.
    if (has("rbziel")) QCOMPARE(deg("rbziel"), (deg("kurs") - deg("mh") + 360) % 360);
    if (has("diff")) {
        const int apart = std::abs(deg("qdm") - deg("kurs"));
        QCOMPARE(std::min(apart, 360 - apart), deg("diff"));
    }
    // When RB lies from 90 to 270 the station is behind, so QDM is turned by 180 before it is
    // compared with the heading; the smaller angle must equal luv.
    if (has("luv")) {
        const int apart =
            std::abs((deg("qdm") + (deg("rb") >= 90 && deg("rb") <= 270 ? 180 : 0)) - deg("mh")) % 360;
        QCOMPARE(std::min(apart, 360 - apart), deg("luv"));
    }
    // East variation is added to QDR and west variation is subtracted, with +360 keeping the
    // result from going below 0: qdr 10, varwest 20 gives 350.
    if (has("varost")) {
        QCOMPARE(deg("qteost"), (deg("qdr") + deg("varost")) % 360);
        QCOMPARE(deg("qteost2"), (deg("qdr2") + deg("varost")) % 360);
    }
    if (has("varwest")) {
        QCOMPARE(deg("qtewest"), (deg("qdr") - deg("varwest") + 360) % 360);
        QCOMPARE(deg("qtewest2"), (deg("qdr2") - deg("varwest") + 360) % 360);
    }
    // The angle between two position lines is taken from two QDRs when a second one is stated,
    // otherwise from two radials, using the smaller angle either way.
    if (has("winkel")) {
        const auto [a, b] =
            has("qdr2") ? std::pair{deg("qdr"), deg("qdr2")} : std::pair{deg("radial1"), deg("radial2")};
        const int apart = std::abs(a - b) % 360;
        QCOMPARE(std::min(apart, 360 - apart), deg("winkel"));
    }
    // Only rows drawn by instrument-render are also rendered and compared with the instrument's
    // state.
    if (tool != QLatin1String("instrument-render")) return;

    // The instrument drawn with the row's arguments shows what the page says.
    const QString program =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/instrument-render");
    // Skipped rather than failed, so a build without the tool still runs the arithmetic checks
    // above.
    if (!QFileInfo(program).isExecutable()) QSKIP("instrument-render is not built");
    QTemporaryDir dir;
    QProcess p;
    // The row's arguments plus an output picture path in a temporary folder.
    p.start(program, args + QStringList{QStringLiteral("--out"), dir.filePath(QStringLiteral("x.png"))});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QMap<QString, double> state;
    // The tool's standard output is read as space-separated key=value pairs with numeric values; a
    // key that is missing later reads as 0.
    for (const QString& part :
         QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed().split(QLatin1Char(' ')))
        state.insert(part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1).toDouble());
    const auto angle = [&state](const char* key) {
        return Degrees(QString::number(state.value(QLatin1String(key))));
    };
    if (has("rb")) QCOMPARE(angle("rb"), deg("rb"));
    if (has("rb2")) QCOMPARE(angle("rb2"), deg("rb2"));
    if (has("tofrom")) {
        // tofrom is read as an index: 0 is TO, 1 FROM, 2 AUS. Any other value yields an empty name
        // and fails the comparison.
        static const QStringList names{QStringLiteral("TO"), QStringLiteral("FROM"), QStringLiteral("AUS")};
        QCOMPARE(names.value(static_cast<int>(state.value(QStringLiteral("tofrom")))),
                 numbers.value(QStringLiteral("tofrom")).toString());
    }
    if (has("ablage")) {
        const double ablage = state.value(QStringLiteral("ablage"));
        // Only the size of the deflection is compared, within 0.05; its sign decides the side,
        // negative being links.
        QVERIFY2(std::fabs(std::fabs(ablage) - num("ablage")) < 0.05, qPrintable(QString::number(ablage)));
        if (has("seite"))
            QCOMPARE(ablage < 0 ? QStringLiteral("links") : QStringLiteral("rechts"),
                     numbers.value(QStringLiteral("seite")).toString());
    }
    // A stated QDM on a VOR indicator is the course to the station from the radial.
    if (has("radial") && has("qdm") && !has("rb")) QCOMPARE(deg("qdm"), (deg("radial") + 180) % 360);
}

// Search must return pages that hold every given word: adding a word no page contains must empty
// the result.
void TestHelpSystem::searchFindsPagesWithAllWords() {
    THelpWindow window(BuiltHelpFile());
    QVERIFY(window.IsOpen());
    const auto found = window.Search(QStringLiteral("Inhalt"));
    QVERIFY(!found.empty());
    QVERIFY(window.Search(QStringLiteral("Inhalt Xylophonquartett")).empty());
    window.SearchField()->setText(QStringLiteral("Inhalt"));
    QTest::keyClick(window.SearchField(), Qt::Key_Return);
    // Return in the search field must fill the result list with as many entries as the direct call
    // found.
    QCOMPARE(window.SearchResults()->count(), int(found.size()));
}

QTEST_MAIN(TestHelpSystem)
#include "tst_helpsystem.moc"
