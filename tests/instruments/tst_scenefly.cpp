#include <QtTest>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

// The scene-fly tool, run as an instructor runs it: a lesson file and a
// flight time in, the figures of the active aircraft and its instruments out.
class TestSceneFly : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void flies_data();
    void flies();
    void withoutPhysicsNoKnotsAndNoDme();
    void badInput_data();
    void badInput();

private:
    QString Write(const QByteArray& json);
    int Run(const QStringList& args, QMap<QString, QString>* figures, QString* err = nullptr);
    QString FTool;
    QTemporaryDir FDir;
    int FFiles = 0;
};

using TFigures = QMap<QString, QString>;

namespace {

// A VOR at (100, 400), one NM east of it an aircraft heading 090 at 120 kt in
// a 20 kt north wind, 30 px/NM, ten times real time; a VOR indicator on 090,
// an HSI on 090 and an RBI on an NDB straight north of the start.
QByteArray Lesson(double kurs, bool physik = true) {
    QByteArray json = R"({"format": "Peilomat-Szene", "version": "1.0",
      "stationen": [{"typ": "VOR", "nummer": 1, "x": 100, "y": 400},
                    {"typ": "NDB", "nummer": 1, "x": 130, "y": 100}],
      "flugzeuge": [{"x": 130, "y": 400, "kurs": KURS, "geschwindigkeit": 1, "tas": 120,
        "instrumente": [{"slot": 0, "typ": 5, "station": "VOR 1", "kurs": 90},
                        {"slot": 1, "typ": 4, "station": "VOR 1", "obs": 90},
                        {"slot": 2, "typ": 0, "station": "NDB 1"}]}])";
    json.replace("KURS", QByteArray::number(kurs, 'f', 4));
    if (physik)
        json += R"(, "flugphysik": {"massstab": 30, "zeitraffer": 10, "wind": {"aus": 360, "kt": 20},
                   "standardkurven": true})";
    return json + "}";
}

} // namespace

void TestSceneFly::initTestCase() {
    // Built next to the tests: <build>/tests/tst_... and <build>/tools/scene-fly.
    FTool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/scene-fly");
    if (!QFileInfo(FTool).isExecutable()) QSKIP("scene-fly is not built");
    QVERIFY(FDir.isValid());
}

QString TestSceneFly::Write(const QByteArray& json) {
    const QString path = FDir.filePath(QStringLiteral("lektion%1.peilomat").arg(++FFiles));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) return QString();
    return path;
}

int TestSceneFly::Run(const QStringList& args, QMap<QString, QString>* figures, QString* err) {
    QProcess p;
    p.start(FTool, args);
    if (!p.waitForFinished(60000)) return -1;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (err) *err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (figures) {
        figures->clear();
        for (const QString& line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            figures->insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
}

void TestSceneFly::flies_data() {
    QTest::addColumn<double>("kurs");
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<QString>("sekunden");
    // Expected figures; x and y to within 0.01 px, the others exactly as printed.
    QTest::addColumn<TFigures>("expected");

    // Five minutes with heading 090: 10 NM east (300 px) and 1.67 NM south
    // (50 px) of the start; track 099.5, ground speed 121.7 kt; the needle
    // shows the aircraft 8.6 degrees right of the 090 radial; 11.1 NM DME.
    QTest::newRow("drifting off the radial")
        << 90.0 << QStringList() << "300"
        << TFigures{{"zeit", "300.00"},       {"x", "430.00"},          {"y", "450.00"},
                    {"kurs", "90.0"},         {"trk", "99.5"},          {"gs", "121.7"},
                    {"tas", "120.0"},         {"slot0.typ", "5"},       {"slot0.station", "VOR 1"},
                    {"slot0.ablage", "-8.6"}, {"slot0.tofrom", "1"},    {"slot0.dme", "11.1"},
                    {"slot1.typ", "4"},       {"slot1.ablage", "-8.6"}, {"slot1.tofrom", "1"},
                    {"slot1.dme", "11.1"},    {"slot2.typ", "0"},       {"slot2.station", "NDB 1"}};
    // Corrected by asin(20/120) = 9.6 degrees into the wind the aircraft
    // stays on the radial at 118.3 kt: 9.86 NM further out.
    QTest::newRow("corrected by the wind correction angle")
        << 80.4059 << QStringList() << "300"
        << TFigures{{"x", "425.80"},         {"y", "400.00"},       {"kurs", "80.4"},
                    {"trk", "90.0"},         {"gs", "118.3"},       {"slot0.ablage", "0.0"},
                    {"slot1.ablage", "0.0"}, {"slot1.tofrom", "1"}, {"slot1.dme", "10.9"}};
    // A 120-degree turn at 3 degrees a second: half done after 20 s, rolled out after 40 s.
    QTest::newRow("half a turn") << 90.0 << QStringList{"--sollkurs", "210"} << "20"
                                 << TFigures{{"zeit", "20.00"}, {"kurs", "150.0"}};
    QTest::newRow("rolled out") << 90.0 << QStringList{"--sollkurs", "210"} << "40"
                                << TFigures{{"kurs", "210.0"}};
    QTest::newRow("turning left across north")
        << 20.0 << QStringList{"--sollkurs", "340"} << "60" << TFigures{{"kurs", "340.0"}};
    // The RBI: the NDB due north of the start, the aircraft heading east.
    QTest::newRow("relative bearing at the start")
        << 90.0 << QStringList() << "0"
        << TFigures{{"zeit", "0.00"}, {"slot2.rb", "270.0"}, {"slot1.dme", "1.0"}};
}

void TestSceneFly::flies() {
    QFETCH(double, kurs);
    QFETCH(QStringList, extra);
    QFETCH(QString, sekunden);
    QFETCH(TFigures, expected);
    const QString file = Write(Lesson(kurs));
    QMap<QString, QString> figures;
    QString err;
    QVERIFY2(Run(QStringList{file, "--sekunden", sekunden} + extra, &figures, &err) == 0, qPrintable(err));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QVERIFY2(figures.contains(it.key()), qPrintable(it.key()));
        if (it.key() == QLatin1String("x") || it.key() == QLatin1String("y")) {
            QVERIFY2(std::fabs(figures[it.key()].toDouble() - it.value().toDouble()) <= 0.011,
                     qPrintable(it.key() + '=' + figures[it.key()]));
        } else {
            QCOMPARE(figures[it.key()], it.value());
        }
    }
}

void TestSceneFly::withoutPhysicsNoKnotsAndNoDme() {
    // Without the physics a second is 50 steps of the speed in pixels: 50 px.
    const QString file = Write(Lesson(90.0, false));
    QMap<QString, QString> figures;
    QCOMPARE(Run(QStringList{file, "--sekunden", "1", "--sollkurs", "180"}, &figures), 0);
    QCOMPARE(figures["zeit"], QStringLiteral("1.00"));
    QCOMPARE(figures["x"], QStringLiteral("130.00"));
    QCOMPARE(figures["y"], QStringLiteral("450.00"));
    // The heading is set at once, as the animation does without the physics.
    QCOMPARE(figures["kurs"], QStringLiteral("180.0"));
    QCOMPARE(figures["trk"], QStringLiteral("180.0"));
    for (const char* key : {"gs", "tas", "slot0.dme", "slot1.dme"})
        QVERIFY2(!figures.contains(QLatin1String(key)), key);
    QCOMPARE(figures["slot1.tofrom"], QStringLiteral("1"));
}

void TestSceneFly::badInput_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");

    QTest::newRow("wind from 400") << QByteArray(Lesson(90).replace("\"aus\": 360", "\"aus\": 400"))
                                   << QStringList{"--sekunden", "1"}
                                   << "Flugphysik, Wind, Feld „aus“: 400 liegt nicht zwischen 0 und 360";
    QTest::newRow("not a scene") << QByteArray("Radial 090") << QStringList{"--sekunden", "1"}
                                 << "kann nicht geöffnet werden";
    QTest::newRow("no time") << Lesson(90) << QStringList() << "Aufruf: scene-fly";
    QTest::newRow("negative time") << Lesson(90) << QStringList{"--sekunden", "-5"} << "--sekunden: -5";
    QTest::newRow("heading 400") << Lesson(90) << QStringList{"--sekunden", "1", "--sollkurs", "400"}
                                 << "--sollkurs: 400";
}

void TestSceneFly::badInput() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QMap<QString, QString> figures;
    QString err;
    QCOMPARE(Run(QStringList{Write(file)} + args, &figures, &err), 2);
    QVERIFY2(err.contains(message), qPrintable(err));
    QVERIFY(figures.isEmpty());
}

QTEST_MAIN(TestSceneFly)
#include "tst_scenefly.moc"
