/*
 * Tests scene-fly's judging of a lesson's tasks. Each test runs the tool either on the example
 * lesson beside the test binary or on a flight lesson that FlightLesson builds and Write saves in
 * a temporary directory. Answers are passed as --antwort i=VALUE, and stdout lines of key=value
 * are read into a map under aufgabeN.* keys. exampleLessonAnswers checks the marks for right,
 * wrong and missing answers. flightWithAndWithoutCorrection flies the heading from VorhaltFuer
 * against a plain 090 and checks the result and the largest deviation, and badAnswers expects exit
 * 2 with a message. initTestCase must set m_tool first and skips the tests if the tool is not
 * built.
 */
#include "world/Flugphysik.h"

#include <QtTest>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

using TFigures = QMap<QString, QString>;

namespace {

// One NM east of VOR 1 an aircraft at 120 kt in a 20 kt north wind, told to
// hold radial 090 for 60 s; it flies the given heading.
QByteArray FlightLesson(double kurs) {
    // KURS is a placeholder replaced below; the single task ("fliegen") asks the plane to hold
    // radial 090 of VOR 1 for 60 s.
    QByteArray json = R"({"format": "Peilomat-Szene", "version": "1.0",
      "flugphysik": {"massstab": 30, "zeitraffer": 10, "wind": {"aus": 360, "kt": 20}, "standardkurven": true},
      "stationen": [{"typ": "VOR", "nummer": 1, "x": 100, "y": 400}],
      "flugzeuge": [{"x": 130, "y": 400, "kurs": KURS, "tas": 120}],
      "aufgaben": [{"art": "fliegen", "text": "Radial 090", "station": "VOR 1", "radial": 90, "dauer": 60}]})";
    // The heading is written with four decimals, so 90 becomes 90.0000 and 80.4059 stays exact.
    json.replace("KURS", QByteArray::number(kurs, 'f', 4));
    return json;
}

} // namespace

// scene-fly judging a lesson's tasks as the exercise window does.
class TestSceneFlyAufgaben : public QObject {
    Q_OBJECT

private:
    QString m_tool;
    QTemporaryDir m_dir;
    // Counts the files written so that each lesson in a run gets its own name: lektion1, lektion2
    // and so on.
    int m_files = 0;

    QString Write(const QByteArray& json) {
        const QString path = m_dir.filePath(QStringLiteral("lektion%1.peilomat").arg(++m_files));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(json);
        return path;
    }

    // Returns -1 on timeout and otherwise the exit code. Figures are only added to the map, never
    // cleared; QMap::insert keeps the last value when a key is printed twice.
    int Run(const QStringList& args, TFigures* figures, QString* err = nullptr) {
        QProcess p;
        p.start(m_tool, args);
        if (!p.waitForFinished(60000)) return -1;
        const QStringList lines =
            QString::fromLocal8Bit(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : lines)
            if (figures) figures->insert(line.section('=', 0, 0), line.section('=', 1));
        if (err) *err = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitCode();
    }

private slots:
    void initTestCase() {
        m_tool = QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/scene-fly");
        if (!QFileInfo(m_tool).isExecutable()) QSKIP("scene-fly is not built");
        QVERIFY(m_dir.isValid());
    }

    void exampleLessonAnswers_data() {
        QTest::addColumn<QStringList>("antworten");
        QTest::addColumn<TFigures>("erwartet");
        // The example lesson: the aircraft at (440, 260) heading 310; VOR 1 at
        // (300, 150) (radial 128), NDB 1 at (120, 290) (QDM 265); holding
        // inbound 090 with right turns (parallel); 30 px/NM.
        QTest::newRow("all right") << QStringList{"1=449,260", "2=128", "3=265", "4=parallel"}
                                   << TFigures{{"aufgabe1.ergebnis", "bestanden"},
                                               {"aufgabe1.fehler", "0.30"},
                                               {"aufgabe2.ergebnis", "bestanden"},
                                               {"aufgabe3.ergebnis", "bestanden"},
                                               {"aufgabe4.ergebnis", "bestanden"},
                                               {"aufgabe4.richtig", "parallel"}};
        // 440,200 is 60 px off, i.e. 2.00 NM. 308 and 85 are the reciprocals of the correct 128
        // and 265, and a teardrop entry is wrong where the parallel entry is right.
        QTest::newRow("all wrong") << QStringList{"1=440,200", "2=308", "3=85", "4=tropfen"}
                                   << TFigures{{"aufgabe1.ergebnis", "nicht bestanden"},
                                               {"aufgabe1.fehler", "2.00"},
                                               {"aufgabe2.ergebnis", "nicht bestanden"},
                                               {"aufgabe3.ergebnis", "nicht bestanden"},
                                               {"aufgabe4.ergebnis", "nicht bestanden"}};
        // With no answers the question tasks stay "offen". With zero seconds flown, the flight
        // task also stays open and reports -1 for intercept and max_abweichung.
        QTest::newRow("none given") << QStringList()
                                    << TFigures{
                                           {"aufgabe1.art", "standort"},     {"aufgabe1.ergebnis", "offen"},
                                           {"aufgabe2.art", "radial"},       {"aufgabe3.art", "qdm"},
                                           {"aufgabe4.art", "halteeinflug"}, {"aufgabe5.art", "fliegen"},
                                           {"aufgabe5.ergebnis", "offen"},   {"aufgabe5.intercept", "-1"},
                                           {"aufgabe5.max_abweichung", "-1"}};
    }
    void exampleLessonAnswers() {
        QFETCH(QStringList, antworten);
        QFETCH(TFigures, erwartet);
        const QString lesson =
            QCoreApplication::applicationDirPath() + QStringLiteral("/Beispiellektion.peilomat");
        // Zero seconds: the answers are judged without any flying.
        QStringList args{lesson, QStringLiteral("--sekunden"), QStringLiteral("0")};
        for (const QString& a : antworten)
            args << QStringLiteral("--antwort") << a;
        TFigures got;
        QString err;
        QCOMPARE(Run(args, &got, &err), 0);
        // value() gives an empty string for a key that is missing, so a missing figure fails the
        // comparison; stderr is added to the message to help diagnosis.
        for (auto it = erwartet.begin(); it != erwartet.end(); ++it)
            QVERIFY2(got.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + got.value(it.key()) + " != " + it.value() + "\n" + err));
    }

    void flightWithAndWithoutCorrection_data() {
        QTest::addColumn<bool>("vorhalt");
        QTest::addColumn<QString>("ergebnis");
        QTest::newRow("heading 090 drifts off the radial") << false << "nicht bestanden";
        QTest::newRow("the wind correction angle holds it") << true << "bestanden";
    }
    void flightWithAndWithoutCorrection() {
        QFETCH(bool, vorhalt);
        QFETCH(QString, ergebnis);
        // VorhaltFuer is given the same 090, 120 kt and wind from 360 at 20 kt as the lesson, and
        // its Hdg is flown in place of 090.
        const double kurs = vorhalt ? VorhaltFuer(90, 120, 360, 20).Hdg : 90.0;
        TFigures got;
        // 90 s is flown, which is longer than the task's 60 s.
        QCOMPARE(Run({Write(FlightLesson(kurs)), QStringLiteral("--sekunden"), QStringLiteral("90")}, &got),
                 0);
        QCOMPARE(got.value("aufgabe1.art"), QStringLiteral("fliegen"));
        QCOMPARE(got.value("aufgabe1.ergebnis"), ergebnis);
        // On the radial from the first step (0.2 s of flight time at ten times real time).
        QCOMPARE(got.value("aufgabe1.intercept"), QStringLiteral("0.2"));
        const double maxAbweichung = got.value("aufgabe1.max_abweichung").toDouble();
        // The corrected heading has to stay under 0.5, the uncorrected one has to reach at least
        // 5.0.
        QVERIFY(vorhalt ? maxAbweichung < 0.5 : maxAbweichung >= 5.0);
    }

    void badAnswers_data() {
        QTest::addColumn<QString>("antwort");
        QTest::addColumn<QString>("meldung");
        // Each message fragment is something stderr must contain when the answer is rejected.
        QTest::newRow("no such task") << "9=1"
                                      << "Aufgabe 9 gibt es nicht";
        QTest::newRow("not a number of degrees") << "2=Nord"
                                                 << "Gradzahl";
        QTest::newRow("a flight") << "5=90"
                                  << "geflogen";
        // Without '=' the message quotes the expected i=WERT form.
        QTest::newRow("no equals sign") << "2"
                                        << "i=WERT";
    }
    void badAnswers() {
        QFETCH(QString, antwort);
        QFETCH(QString, meldung);
        const QString lesson =
            QCoreApplication::applicationDirPath() + QStringLiteral("/Beispiellektion.peilomat");
        QString err;
        // No map is passed, so stdout is ignored; only the exit code and stderr matter.
        QCOMPARE(Run({lesson, QStringLiteral("--sekunden"), QStringLiteral("1"), QStringLiteral("--antwort"),
                      antwort},
                     nullptr, &err),
                 2);
        QVERIFY2(err.contains(meldung), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestSceneFlyAufgaben)
#include "tst_sceneflyaufgaben.moc"
