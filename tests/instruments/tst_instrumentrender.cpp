/*
 * Tests the instrument-render tool by running it as a separate process. Run starts the binary that
 * initTestCase located, waits up to 60 s, and returns the exit code together with the trimmed
 * stdout (one state line) and stderr. The renders rows check exit 0, a state line that begins with
 * the expected fields, and a square PNG of the requested width with a grey bezel corner. The
 * rejects rows check exit 2, empty stdout and a one-line usage message. unwritableOutput expects
 * exit 1, and cropIsThatPartOfTheFace checks that a cropped render, and a zoomed crop, match the
 * whole face.
 */
#include <QtTest>

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

// The instrument-render tool, run as a user runs it: arguments in, exit code,
// state line and picture out.
class TestInstrumentRender : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void renders_data();
    void renders();
    void rejects_data();
    void rejects();
    void unwritableOutput();
    void cropIsThatPartOfTheFace();

private:
    // Returns -1 on timeout or a failed start, -2 after a crash, and the tool's exit code
    // otherwise; out and err are filled only when given.
    int Run(const QStringList& args, QString* out = nullptr, QString* err = nullptr);
    QString FTool;
    QTemporaryDir FDir;
};

void TestInstrumentRender::initTestCase() {
    // Built next to the tests: <build>/tests/tst_... and <build>/tools/instrument-render.
    FTool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/instrument-render");
    if (!QFileInfo(FTool).isExecutable()) QSKIP("instrument-render is not built");
    QVERIFY(FDir.isValid());
}

int TestInstrumentRender::Run(const QStringList& args, QString* out, QString* err) {
    QProcess p;
    p.start(FTool, args);
    if (!p.waitForFinished(60000)) return -1;
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

void TestInstrumentRender::renders_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("width");

    // Each row holds the arguments, a prefix of the expected state line (renders uses startsWith,
    // so the tool may print more fields after it) and the expected picture width.
    QTest::newRow("VOR on the selected radial")
        << QStringList{"--type", "VOR", "--plane", "500,300", "--station", "400,300", "--value", "90"}
        << "typ=4 tofrom=1 ablage=0 obs=90" << 250;
    // The plane is 100 px west of the station and 17.6327 px above it; atan(17.6327 / 100) is 10
    // degrees, which the state line reports as ablage=10 with tofrom=0.
    QTest::newRow("VOR, TO, right end")
        << QStringList{"--type",  "VOR",     "--plane", "300,282.3673",    "--station",
                       "400,300", "--value", "90",      "--dir-to-station"}
        << "typ=4 tofrom=0 ablage=10" << 250;
    QTest::newRow("HSI untuned") << QStringList{"--type", "HSI", "--heading", "45"}
                                 << "typ=5 tofrom=2 ablage=0 course=0 scale=45" << 250;
    // The station is 50 px straight above the plane, so the relative bearing is 0.
    QTest::newRow("RBI, station ahead")
        << QStringList{"--type", "RBI", "--plane", "100,100", "--station", "100,50"} << "typ=0 rb=0 scale=0"
        << 250;
    // The second station is 50 px to the right of the plane, which gives rb2=90.
    QTest::newRow("RMI2, two stations")
        << QStringList{"--type", "RMI2", "--plane", "100,100", "--station", "100,50", "--station2", "150,100"}
        << "typ=6 rb=0 rb2=90 scale=0" << 250;
    // 725 = 2 * 360 + 5, so the card shows 5.
    QTest::newRow("MDI card wraps") << QStringList{"--type", "MDI", "--value", "725"} << "typ=1 rb=0 scale=5"
                                    << 250;
    QTest::newRow("KK follows the heading")
        << QStringList{"--type", "KK", "--heading", "30"} << "typ=3 scale=30" << 250;
    QTest::newRow("VOR, aircraft placed on a radial")
        << QStringList{"--type", "VOR", "--station", "400,300", "--radial", "90,100", "--value", "90"}
        << "typ=4 tofrom=1 ablage=0 obs=90" << 250;
    // Placing the plane on radial 180 of the second station puts that station 50 px due north of
    // the plane, in the same direction as the first one, so rb2 equals rb at 0.
    QTest::newRow("RMI2, second station placed by the aircraft's radial from it")
        << QStringList{"--type", "RMI2", "--plane", "100,100", "--station", "100,50", "--radial2", "180,50"}
        << "typ=6 rb=0 rb2=0 scale=0" << 250;
    // Only this row asks for a width other than 250; renders checks that the image follows it.
    QTest::newRow("other width") << QStringList{"--type", "VOR", "--width", "300"} << "typ=4 tofrom=2" << 300;
}

void TestInstrumentRender::renders() {
    QFETCH(QStringList, args);
    QFETCH(QString, state);
    QFETCH(int, width);

    // The data tag with spaces turned into underscores gives each row its own file in the
    // temporary directory.
    const QString png =
        FDir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".png");
    QString out, err;
    QCOMPARE(Run(args + QStringList{"--out", png}, &out, &err), 0);
    QVERIFY2(out.startsWith(state), qPrintable(out + " / " + err));
    // stdout is trimmed, so having no newline means the tool printed exactly one line.
    QCOMPARE(out.count('\n'), 0);
    const QImage img(png);
    QCOMPARE(img.size(), QSize(width, width));
    // The bezel is there: the grey background in the corner, black card in the middle.
    QCOMPARE(img.pixel(1, 1) & 0xFFFFFF, 0x7F7F7Fu);
}

void TestInstrumentRender::rejects_data() {
    QTest::addColumn<QStringList>("args");

    // Each row must fail in argument checking, before any picture is written.
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown type") << QStringList{"--type", "ADF", "--out", "x.png"};
    QTest::newRow("no type") << QStringList{"--out", "x.png"};
    QTest::newRow("no output") << QStringList{"--type", "VOR"};
    QTest::newRow("value missing at the end") << QStringList{"--out", "x.png", "--type"};
    QTest::newRow("unknown option") << QStringList{"--type", "VOR", "--out", "x.png", "--colour", "red"};
    QTest::newRow("width not a number") << QStringList{"--type", "VOR", "--width", "abc", "--out", "x.png"};
    // Zero and 100000 test the accepted width range from both ends.
    QTest::newRow("width zero") << QStringList{"--type", "VOR", "--width", "0", "--out", "x.png"};
    QTest::newRow("width huge") << QStringList{"--type", "VOR", "--width", "100000", "--out", "x.png"};
    QTest::newRow("point with one number") << QStringList{"--type", "VOR", "--plane", "1", "--out", "x.png"};
    // A NaN or infinite number counts as "not a number", just like text.
    QTest::newRow("point not a number")
        << QStringList{"--type", "VOR", "--station", "nan,3", "--out", "x.png"};
    QTest::newRow("heading infinite") << QStringList{"--type", "HSI", "--heading", "inf", "--out", "x.png"};
    QTest::newRow("second station on a VOR")
        << QStringList{"--type", "VOR", "--station2", "1,2", "--out", "x.png"};
    QTest::newRow("value on an RBI") << QStringList{"--type", "RBI", "--value", "10", "--out", "x.png"};
    QTest::newRow("radial without a station")
        << QStringList{"--type", "VOR", "--radial", "90,100", "--out", "x.png"};
    QTest::newRow("radial and a plane") << QStringList{"--type", "VOR",      "--station", "1,2",   "--plane",
                                                       "3,4",    "--radial", "90,100",    "--out", "x.png"};
    QTest::newRow("radial with a negative distance")
        << QStringList{"--type", "VOR", "--station", "1,2", "--radial", "90,-1", "--out", "x.png"};
    QTest::newRow("second radial on a VOR")
        << QStringList{"--type", "VOR", "--radial2", "90,100", "--out", "x.png"};
    QTest::newRow("second radial and a second station")
        << QStringList{"--type", "RMI2", "--station2", "1,2", "--radial2", "90,100", "--out", "x.png"};
    // The default face is 250 px wide, so a crop from x 200 that is 100 wide would reach x 300.
    QTest::newRow("crop beyond the face")
        << QStringList{"--type", "VOR", "--crop", "200,0,100,100", "--out", "x.png"};
    QTest::newRow("crop of three numbers")
        << QStringList{"--type", "VOR", "--crop", "0,0,100", "--out", "x.png"};
    QTest::newRow("zoom too large") << QStringList{"--type", "VOR", "--zoom", "9", "--out", "x.png"};
    QTest::newRow("crop without area")
        << QStringList{"--type", "VOR", "--crop", "0,0,0,10", "--out", "x.png"};
    QTest::newRow("rim mark on an HSI") << QStringList{"--type", "HSI", "--dir-to-station", "--out", "x.png"};
}

void TestInstrumentRender::rejects() {
    QFETCH(QStringList, args);
    QString out, err;
    // Exit 2 with nothing on stdout: no state line is printed for a rejected call.
    QCOMPARE(Run(args, &out, &err), 2);
    QVERIFY(out.isEmpty());
    // The whole usage message stays on one line of stderr.
    QCOMPARE(err.count('\n'), 0);
    QVERIFY2(err.contains("usage: instrument-render --type"), qPrintable(err));
}

void TestInstrumentRender::unwritableOutput() {
    QString out, err;
    // A path inside subdirectories that do not exist cannot be written; this gives exit code 1,
    // kept separate from usage errors (2).
    QCOMPARE(Run({"--type", "VOR", "--out", FDir.filePath("missing/dir/x.png")}, &out, &err), 1);
    QVERIFY(err.contains("cannot write"));
}

void TestInstrumentRender::cropIsThatPartOfTheFace() {
    // The same scene as the "VOR, TO, right end" row, so the face has a needle and a rim mark to
    // compare.
    const QStringList face{"--type",  "VOR",     "--plane", "300,282.3673",    "--station",
                           "400,300", "--value", "90",      "--dir-to-station"};
    const QString whole = FDir.filePath("whole.png");
    const QString part = FDir.filePath("part.png");
    QCOMPARE(Run(face + QStringList{"--out", whole}), 0);
    QCOMPARE(Run(face + QStringList{"--crop", "40,10,120,60", "--out", part}), 0);
    const QImage full(whole);
    const QImage cut(part);
    QCOMPARE(cut.size(), QSize(120, 60));
    // The crop has to match that rectangle of the whole render pixel for pixel, not just in size.
    QCOMPARE(cut, full.copy(40, 10, 120, 60));
    // Zoomed, each pixel of the part becomes a square of its colour.
    const QString zoomed = FDir.filePath("zoomed.png");
    QCOMPARE(Run(face + QStringList{"--crop", "40,10,120,60", "--zoom", "3", "--out", zoomed}), 0);
    const QImage big(zoomed);
    // Zoom 3 on the 120 x 60 crop gives 360 x 180.
    QCOMPARE(big.size(), QSize(360, 180));
    // The probes include both corners of the crop and one inner point; inside each 3 x 3 block the
    // offsets (0,0), (2,2) and (1,2) are checked. For example, crop pixel (77,13) fills big pixels
    // (231..233, 39..41).
    for (const QPoint& p : {QPoint(0, 0), QPoint(60, 30), QPoint(119, 59), QPoint(77, 13)})
        for (const QPoint& d : {QPoint(0, 0), QPoint(2, 2), QPoint(1, 2)})
            QCOMPARE(big.pixel(p * 3 + d), cut.pixel(p));
}

QTEST_GUILESS_MAIN(TestInstrumentRender)
#include "tst_instrumentrender.moc"
