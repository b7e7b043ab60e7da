/*
 * Tests the help-map tool by running it as a separate process. Each test passes a scene on the
 * command line, waits for the tool to finish, and checks its exit code and the PNG it wrote into a
 * temporary directory. initTestCase must run first: it sets FTool to the binary beside the test
 * build and skips every test if that binary is not executable. Pictures are judged by exact pixel
 * colours or by CountTrack's count of magenta-like pixels. Rejected scenes must give exit code 2,
 * a usage line on stderr and no output file.
 */
#include <QtTest>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

// The help-map tool that draws the map pictures of the help, run as the
// build runs it: a scene on the command line, a picture out.
class TestHelpMap : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void radialRunsFromTheStationAlongTheSelectedCourse();
    void homingDrawsTheFlownTrack();
    void rejects_data();
    void rejects();

private:
    // Returns the exit code after a normal exit, -1 when the tool has not finished within 60 s
    // (also the result if it never started), and -2 after a crash, so a crash can never pass for 0
    // or 2; err, when given, gets the trimmed stderr.
    int Run(const QStringList& args, QString* err = nullptr);
    // Pixels of the magenta track, edges included.
    static int CountTrack(const QImage& img, int fromY = 0);
    QString FTool;
    QTemporaryDir FDir;
};

void TestHelpMap::initTestCase() {
    FTool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/help-map");
    if (!QFileInfo(FTool).isExecutable()) QSKIP("help-map is not built");
    QVERIFY(FDir.isValid());
}

int TestHelpMap::Run(const QStringList& args, QString* err) {
    QProcess p;
    p.start(FTool, args);
    if (!p.waitForFinished(60000)) return -1;
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

int TestHelpMap::CountTrack(const QImage& img, int fromY) {
    int n = 0;
    // fromY lets a caller count only the rows from that y down to the bottom of the picture.
    for (int y = fromY; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            // A pixel counts when red and blue each exceed green by more than 40 and differ from
            // each other by less than 40: pure magenta (255,0,255) and a paler edge pixel
            // (255,150,255) count, white (255,255,255) does not.
            if (qRed(c) - qGreen(c) > 40 && qBlue(c) - qGreen(c) > 40 && std::abs(qRed(c) - qBlue(c)) < 40)
                ++n;
        }
    return n;
}

void TestHelpMap::radialRunsFromTheStationAlongTheSelectedCourse() {
    // The aircraft on radial 090 of the VOR with OBS 090: the solid green
    // radial runs east from the station, the dashed course line on west.
    const QString png = FDir.filePath("radial.png");
    QCOMPARE(Run({"--size", "300,120", "--station", "VOR,60,60", "--radial", "1,90,200", "--heading", "0",
                  "--instrument", "1,VOR,1,90", "--out", png}),
             0);
    const QImage img(png);
    QCOMPARE(img.size(), QSize(300, 120));
    // Row 60 is the station's y, so (150,60) lies east of the station on the solid radial; the
    // mask drops alpha before the colour is compared.
    QCOMPARE(img.pixel(150, 60) & 0xFFFFFF, 0x007F00u);
    // Twenty pixels above and below the radial the map must still be white.
    QCOMPARE(img.pixel(150, 40) & 0xFFFFFF, 0xFFFFFFu);
    QCOMPARE(img.pixel(150, 80) & 0xFFFFFF, 0xFFFFFFu);
}

void TestHelpMap::homingDrawsTheFlownTrack() {
    const QStringList scene{"--size",  "300,200", "--station",    "NDB,250,60",
                            "--plane", "40,60",   "--instrument", "1,RBI,1"};
    const QString still = FDir.filePath("still.png");
    const QString flown = FDir.filePath("flown.png");
    QCOMPARE(Run(scene + QStringList{"--out", still}), 0);
    QCOMPARE(Run(scene + QStringList{"--wind", "360,1.5", "--home", "1,4,30", "--out", flown}), 0);
    // Without --wind and --home the same scene has no magenta pixels at all.
    QCOMPARE(CountTrack(QImage(still)), 0);
    const QImage img(flown);
    QVERIFY(CountTrack(img) > 50);
    // With the wind from the north the track bends south of the bearing line.
    QVERIFY(CountTrack(img, 66) > 0);
}

void TestHelpMap::rejects_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no output") << QStringList{"--station", "VOR,1,2"};
    QTest::newRow("unknown option") << QStringList{"--colour", "red", "--out", "x.png"};
    QTest::newRow("value missing") << QStringList{"--out", "x.png", "--station"};
    QTest::newRow("unknown station kind") << QStringList{"--station", "DME,1,2", "--out", "x.png"};
    QTest::newRow("map too small") << QStringList{"--size", "10,10", "--out", "x.png"};
    QTest::newRow("instrument on a station not given")
        << QStringList{"--station", "VOR,1,2", "--instrument", "1,VOR,2", "--out", "x.png"};
    QTest::newRow("instrument in the heading slot")
        << QStringList{"--station", "VOR,1,2", "--instrument", "0,VOR,1", "--out", "x.png"};
    QTest::newRow("second needle on a VOR indicator") << QStringList{
        "--station", "VOR,1,2", "--station", "VOR,3,4", "--instrument", "1,VOR,1+2", "--out", "x.png"};
    QTest::newRow("radial of a station not given") << QStringList{"--radial", "1,90,100", "--out", "x.png"};
    QTest::newRow("homing to a station not given") << QStringList{"--home", "1,4,10", "--out", "x.png"};
    QTest::newRow("homing without speed")
        << QStringList{"--station", "NDB,1,2", "--home", "1,0,10", "--out", "x.png"};
}

void TestHelpMap::rejects() {
    QFETCH(QStringList, args);
    QString err;
    // 2 is the tool's own exit code for bad arguments, as opposed to -1 (timeout) or -2 (crash)
    // from Run.
    QCOMPARE(Run(args, &err), 2);
    QVERIFY2(err.contains("usage: help-map"), qPrintable(err));
    // x.png is a relative path, so this checks the test's working directory: a rejected scene must
    // write nothing.
    QVERIFY(!QFileInfo::exists("x.png"));
}

QTEST_GUILESS_MAIN(TestHelpMap)
#include "tst_helpmap.moc"
