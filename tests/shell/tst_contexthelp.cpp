/*
 * Checks the main window's context help: F1 on a focused control or an open menu, the help menu
 * item, closing the help together with the window, F1 in a foreign window, and the start-up checks
 * of the help files. Each test gets a fresh main form from init, made the active window so that
 * keys reach it, and cleanup destroys that form and then calls HHCloseAll. ShownContext turns the
 * help window's current URL back into a topic number through the HelpTopics table, and PressF1
 * sends the key where a user's would go. The start-up tests drop the form and start a help system
 * of their own on copied files.
 */
#include "platform/ApplicationHelp.h"
#include "platform/ImageSurface.h"
#include "shell/ContextHelp.h"
#include "support/HelpTopics.h"
#include "support/HelpWindow.h"
#include "support/hh_funcs.h"
#include "tests/support/mainformfixture.h"
#include "tests/support/sceneactions.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The help file built next to the test executable; startupChecks copies it and its collection into
// a temporary folder to set up each case.
QString BuiltHelpFile() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Talvex.qch");
}

// The topic the help window shows, as its context number (0: none open).
int ShownContext() {
    THelpWindow* window = HHHelpWindow();
    if (!window) return 0;
    for (const THelpTopic& topic : HelpTopics)
        if (window->CurrentUrl() == HelpTopicUrl(topic.context)) return topic.context;
    // A window is open but its URL matches no listed topic, so a wrong page fails the comparisons
    // instead of passing as "no help" (0).
    return -1;
}

void PressF1() {
    // Where a real F1 goes: the open menu, else the focused control.
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_F1);
}

} // namespace

class TestContextHelp : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void f1GivesTheTopicOfTheFocusedControl_data();
    void f1GivesTheTopicOfTheFocusedControl();
    void openMenuGivesItsOwnTopic();
    void showHelpMenuItemOpensTheContents();
    void closingTheMainWindowClosesTheHelpWindow();
    void f1InAnotherWindowIsLeftAlone();
    void startupChecks_data();
    void startupChecks();
    void helpFilePathOfAnInstalledCopy();
    void programWithoutHelpFileSaysSoOnceAndStartsOn();

private:
    // Created in init and reset in cleanup; tests that need no main window reset it at their
    // start.
    std::unique_ptr<TTestMainForm> form;
};

void TestContextHelp::init() {
    form = NewMainForm(true);
    // F1 goes to the focus widget of the active window, so the form must really be active before
    // any key is sent; the wait fails the test if activation never happens.
    QApplication::setActiveWindow(form.get());
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void TestContextHelp::cleanup() {
    // The form goes first, then HHCloseAll, so every test starts with no help window;
    // f1InAnotherWindowIsLeftAlone relies on that when it checks that none exists.
    form.reset();
    HHCloseAll();
}

// Each row pairs a control with the topic F1 must show: the map, the instrument panel and the VOR
// button have topics of their own, while the aircraft selector and the case with nothing focused
// both expect 1001, the same topic a menu without its own gives.
void TestContextHelp::f1GivesTheTopicOfTheFocusedControl_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how"); // "click", "focus", or "none" for no focused control
    QTest::addColumn<int>("context");
    QTest::newRow("map clicked") << "ImgNav"
                                 << "click" << 3012;
    QTest::newRow("instrument panel clicked") << "ImgInstr"
                                              << "click" << 3011;
    QTest::newRow("add VOR clicked") << "btnVORadd"
                                     << "click" << 3013;
    QTest::newRow("Programm beenden focused") << "btnProgEnde"
                                              << "focus" << 3013;
    QTest::newRow("Start focused") << "btnAnimStart"
                                   << "focus" << 3013;
    QTest::newRow("aircraft selector focused") << "seFlugzeug"
                                               << "focus" << 1001;
    QTest::newRow("nothing focused") << ""
                                     << "none" << 1001;
}

void TestContextHelp::f1GivesTheTopicOfTheFocusedControl() {
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(int, context);
    QWidget* widget = name.isEmpty() ? nullptr : form->findChild<QWidget*>(name);
    if (how == QLatin1String("click")) {
        QVERIFY(widget);
        // The click lands 3 px inside the top-left corner; the comparison after it proves that
        // clicking gave the control focus, since the topic is taken from the focus widget.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
        QCOMPARE(QApplication::focusWidget(), widget);
    } else if (how == QLatin1String("focus")) {
        QVERIFY(widget);
        widget->setFocus();
        // QTRY_COMPARE keeps processing events until focus has moved, so the key is not sent to
        // the previous control.
        QTRY_COMPARE(QApplication::focusWidget(), widget);
    } else {
        // With no focus widget, QTest sends the key to the active window, which is the case the
        // "none" row checks.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        QVERIFY(!QApplication::focusWidget());
    }
    PressF1();
    QCOMPARE(ShownContext(), context);
    // The help must be shown as well as loaded with the topic.
    QVERIFY(HHHelpWindow()->isVisible());
}

void TestContextHelp::openMenuGivesItsOwnTopic() {
    auto* optionen = form->findChild<QMenu*>(QStringLiteral("mm2Optionen"));
    QVERIFY(optionen);
    // Setting the active action on the menu bar opens the menu's popup, and QTest then sends a
    // null-target key to that popup.
    form->menuBar()->setActiveAction(optionen->menuAction());
    QTRY_VERIFY(optionen->isVisible());
    PressF1();
    QCOMPARE(ShownContext(), 3017);
    // The menu closes so that the topic is not hidden behind it.
    QTRY_VERIFY(!optionen->isVisible());

    // A menu without a topic of its own gives the window's.
    auto* hilfe = form->findChild<QMenu*>(QStringLiteral("mm2Hilfe"));
    QVERIFY(hilfe);
    form->menuBar()->setActiveAction(hilfe->menuAction());
    QTRY_VERIFY(hilfe->isVisible());
    PressF1();
    QCOMPARE(ShownContext(), 1001);
}

// The menu item opens the contents (3001); the QPointer turns null if that window is deleted, so
// the last comparison fails if F1 built a new window instead of reusing it.
void TestContextHelp::showHelpMenuItemOpensTheContents() {
    Named<QAction>(*form, "mm2HilfeAnzeigen")->trigger();
    QCOMPARE(ShownContext(), 3001);
    QPointer<THelpWindow> window = HHHelpWindow();
    // Every later request reuses the window.
    form->ImgNav->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form->ImgNav));
    PressF1();
    QCOMPARE(ShownContext(), 3012);
    QCOMPARE(HHHelpWindow(), window.data());
}

void TestContextHelp::closingTheMainWindowClosesTheHelpWindow() {
    // Collects every message box shown meanwhile; closing must show none.
    TModalRecorder recorder;
    Named<QAction>(*form, "mm2HilfeAnzeigen")->trigger();
    QPointer<THelpWindow> window = HHHelpWindow();
    QVERIFY(window);
    // Closing the form deletes the help window, which the QPointer sees as null, and removes the
    // form's help system.
    QVERIFY(form->close());
    QVERIFY(!window);
    QVERIFY(!form->HelpSystem());
    QVERIFY(recorder.Messages.isEmpty());
    // The help event is free again once the service is gone.
    QVERIFY(!ApplicationHelpContext(3001));
}

void TestContextHelp::f1InAnotherWindowIsLeftAlone() {
    // A plain widget outside the main form: F1 on its button must not open any help window.
    QWidget other;
    auto* button = new QPushButton(QStringLiteral("x"), &other);
    other.show();
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    button->setFocus();
    PressF1();
    QVERIFY(!HHHelpWindow());
}

// The files column is a list of flags tested with contains: "qch" and "qhc" copy the built files
// and "broken" overwrites the help file. When both files are missing only the help file is
// reported, so exactly one message appears even then, and only a broken file marks the engine as
// not installed.
void TestContextHelp::startupChecks_data() {
    QTest::addColumn<QString>("files");   // which help files lie in the folder
    QTest::addColumn<QString>("message"); // the start of the one message ("" for none), %1 the folder
    QTest::addColumn<bool>("installed");  // whether the engine counts as installed afterwards
    QTest::newRow("both") << "qch qhc"
                          << "" << true;
    QTest::newRow("none") << ""
                          << "Hilfe-Datei nicht gefunden\n%1/Talvex.qch" << true;
    QTest::newRow("collection missing") << "qch"
                                        << "Hilfe-Datei nicht gefunden\n%1/Talvex.qhc" << true;
    QTest::newRow("help file missing") << "qhc"
                                       << "Hilfe-Datei nicht gefunden\n%1/Talvex.qch" << true;
    QTest::newRow("help file broken")
        << "qch qhc broken"
        << "Die Hilfe-Datei %1/Talvex.qch kann nicht geöffnet werden: " << false;
}

void TestContextHelp::startupChecks() {
    QFETCH(QString, files);
    QFETCH(QString, message);
    QFETCH(bool, installed);
    // Drops the fixture's form so that only the help system started below is in play.
    form.reset();
    QTemporaryDir dir;
    // The help file's path is passed to StartHelpSystem even in the rows where no file is copied
    // there.
    const QString qch = dir.filePath(QStringLiteral("Talvex.qch"));
    if (files.contains(QLatin1String("qch"))) QVERIFY(QFile::copy(BuiltHelpFile(), qch));
    if (files.contains(QLatin1String("qhc")))
        QVERIFY(QFile::copy(HelpCollectionFile(BuiltHelpFile()), dir.filePath(QStringLiteral("Talvex.qhc"))));
    if (files.contains(QLatin1String("broken"))) {
        QFile f(qch);
        // Truncating and writing a few bytes leaves a file under the right name that cannot be
        // opened as help.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("abgeschnitten");
    }

    TModalRecorder recorder;
    // Start-up must give a help object even when files are missing or broken.
    auto help = StartHelpSystem(qch);
    QVERIFY(help);
    if (message.isEmpty()) {
        QVERIFY2(recorder.Messages.isEmpty(), qPrintable(recorder.Messages.join(QLatin1Char('|'))));
    } else {
        QCOMPARE(recorder.Messages.size(), 1);
        // Only the start is compared, because the message for a broken file goes on with the
        // engine's error text; arg puts the temporary folder in for %1.
        QVERIFY2(recorder.Messages[0].startsWith(message.arg(dir.path())), qPrintable(recorder.Messages[0]));
    }
    QCOMPARE(HHInstalled(), installed);

    // Requests go on: a broken file counts as a missing engine, a missing one
    // is left to the engine's window.
    recorder.Messages.clear();
    // An installed engine answers 0 and shows nothing; with a broken file it answers 1 and shows
    // the text for error 1 exactly once.
    QCOMPARE(help->HelpContext(3012), installed ? 0 : 1);
    QCOMPARE(recorder.Messages, installed ? QStringList() : QStringList{HHErrorText(1)});
    StopHelpSystem(help);
    // StopHelpSystem clears the caller's pointer, as checked here, and leaves no help window
    // behind.
    QVERIFY(!help);
    QVERIFY(!HHHelpWindow());
    // Restores the global installed flag that the broken row turns off, so later rows and tests
    // start from an installed engine.
    HHSetInstalled(true);
}

void TestContextHelp::helpFilePathOfAnInstalledCopy() {
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("share/peilomat"))));
    const QString bin = dir.filePath(QStringLiteral("bin/"));
    // With only the bin folder present, the help file is expected beside the program.
    QCOMPARE(HelpFilePath(bin), dir.filePath(QStringLiteral("bin/Talvex.qch")));
    QFile f(dir.filePath(QStringLiteral("share/peilomat/Talvex.qch")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    // Once share/peilomat/Talvex.qch exists next to bin, that file is chosen; both sides go
    // through canonicalFilePath so that different spellings of the same file still match.
    QCOMPARE(QFileInfo(HelpFilePath(bin)).canonicalFilePath(), QFileInfo(f.fileName()).canonicalFilePath());
}

void TestContextHelp::programWithoutHelpFileSaysSoOnceAndStartsOn() {
    form.reset();
    // The program to start is named by the environment, and the test is skipped when it is not
    // set.
    const QString talvex = qEnvironmentVariable("PEILOMAT_TALVEX");
    if (talvex.isEmpty()) QSKIP("PEILOMAT_TALVEX names no program");
    // A copy of its own, with no help file beside it.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("Talvex"));
    // Copied into an empty temporary folder so that no help file lies beside it.
    QVERIFY(QFile::copy(talvex, copy));
    QProcess program;
    program.start(copy, {});
    QVERIFY(program.waitForStarted());
    // Without a screen the message goes to stderr.
    const QString message =
        QStringLiteral("Hilfe-Datei nicht gefunden\n") + dir.filePath(QStringLiteral("Talvex.qch"));
    QString err;
    // The condition appends each new chunk of stderr to err, so output read on earlier retries is
    // not lost.
    QTRY_VERIFY_WITH_TIMEOUT(
        (err += QString::fromLocal8Bit(program.readAllStandardError())).contains(message), 20000);
    // Start-up goes on past the help: the offscreen screen is too small for
    // the window, and the screen check that follows says so.
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromLocal8Bit(program.readAllStandardError()))
                                 .contains(QStringLiteral("Bildschirmauflösung")),
                             20000);
    // The help message must come before the screen check's, which shows that start-up went on past
    // the missing file.
    QVERIFY(err.indexOf(message) < err.indexOf(QStringLiteral("Bildschirmauflösung")));
    // The missing file is reported only once.
    QCOMPARE(err.count(QStringLiteral("Hilfe-Datei")), 1);
    // The program is still running, so it is killed and then waited for before the QProcess goes
    // out of scope.
    program.kill();
    program.waitForFinished();
}

QTEST_MAIN(TestContextHelp)
#include "tst_contexthelp.moc"
