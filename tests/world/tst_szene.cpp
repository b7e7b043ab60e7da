/*
 * Qt Test cases for the scene file format, which Szene::FromJson and Szene::Read load and
 * Szene::ToJson and Szene::Write save, and for the TFlugweg track recorder. JSON input is built by
 * editing a small valid document through the Plane, SetPlane and SetInstrument helpers. It is then
 * checked for accepted variants, for exact error texts, and for round trips that must reproduce
 * both the scene and the written text. Failed reads run against a Sentinel scene to show the
 * target stays untouched, and failed writes must leave the bytes of an existing file unchanged.
 * The TFlugweg cases feed in point sequences and check how points are appended, extended, ignored,
 * bounded and split into pieces.
 */
#include "tests/support/testsupport.h"
#include "world/Flugweg.h"
#include "world/Szene.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

namespace {

// A small valid file: two VORs, one NDB, two aircraft with tuned instruments.
QJsonObject ValidRoot() {
    // Aircraft 1 gets instruments on slots 0..2; aircraft 2 fills only slot 0 and has no
    // "geschwindigkeit", which readsTheValidFile expects to read as speed 1. "aktivesFlugzeug"
    // counts from 1, so 2 selects the second aircraft.
    return QJsonDocument::fromJson(R"({
      "format": "Peilomat-Szene", "version": "1.0",
      "stationen": [
        {"typ": "VOR", "nummer": 1, "x": 100, "y": 120},
        {"typ": "NDB", "nummer": 1, "x": 300, "y": 80},
        {"typ": "VOR", "nummer": 2, "x": 500, "y": 200}
      ],
      "flugzeuge": [
        {"x": 10, "y": 20, "kurs": 90, "geschwindigkeit": 2.5,
         "instrumente": [{"slot": 0, "typ": 3},
                         {"slot": 1, "typ": 4, "station": "VOR 1", "obs": 270, "randmarke": true},
                         {"slot": 2, "typ": 0, "station": "NDB 1"}]},
        {"x": 400, "y": 300, "sichtbar": false,
         "instrumente": [{"slot": 0, "typ": 5, "station": "VOR 2", "kurs": 45}]}
      ],
      "aktivesFlugzeug": 2
    })")
        .object();
}

// The physics object exactly as a lesson writes it.
QJsonObject ExamplePhysics() {
    // Its wind (from 270 at 20 kt) differs from the calm wind the reader assumes when no physics
    // is given. The other values equal those defaults.
    return QJsonDocument::fromJson(
               R"({"massstab": 30, "zeitraffer": 10, "wind": {"aus": 270, "kt": 20}, "standardkurven": true})")
        .object();
}

// Returns a copy. QJsonObject and QJsonArray have value semantics, so changes must be written back
// with SetPlane.
QJsonObject Plane(const QJsonObject& root, int i) {
    return root["flugzeuge"].toArray()[i].toObject();
}

// The array is copied out, changed and assigned back to root, because an array taken from root is
// a separate value.
void SetPlane(QJsonObject& root, int i, const QJsonObject& plane) {
    QJsonArray planes = root["flugzeuge"].toArray();
    planes[i] = plane;
    root["flugzeuge"] = planes;
}

// Replaces the entry at position index in "instrumente", not the entry whose "slot" equals index.
// In ValidRoot the two coincide.
void SetInstrument(QJsonObject& root, int plane, int index, const QJsonObject& ins) {
    QJsonObject p = Plane(root, plane);
    QJsonArray list = p["instrumente"].toArray();
    list[index] = ins;
    p["instrumente"] = list;
    SetPlane(root, plane, p);
}

QByteArray Doc(const QJsonObject& root) {
    return QJsonDocument(root).toJson();
}

// Each call starts from a fresh ValidRoot, so data rows do not share edits.
QByteArray Edited(const std::function<void(QJsonObject&)>& edit) {
    QJsonObject root = ValidRoot();
    edit(root);
    return Doc(root);
}

// A scene that is not the result of any of the files below, to see that a
// failed read leaves the target alone.
TSzene Sentinel() {
    // Compared by value with a fresh Sentinel() after each failed read. Any field overwritten by a
    // partial read, such as the heading 123, would break the equality.
    TSzene s;
    s.Stationen.push_back({QStringLiteral("NDB"), 1, {7, 7}});
    s.Flugzeuge.resize(1);
    s.Flugzeuge[0].Slots[0].Typ = 3;
    s.Flugzeuge[0].Kurs = 123.0f;
    return s;
}

// Largest distance of p from the polyline through the points.
float DistanceToPolyline(const TSinglePoint& p, const std::vector<TSinglePoint>& line) {
    // Returns the smallest distance to any segment. Each segment from line[i] to line[i+1] is
    // parametrised by t, p is projected onto it, and t is clamped to [0, 1] so the foot stays on
    // the segment. For segment (0,0)–(10,0), p = (5,3) gives t = 0.5 and distance 3, while p =
    // (12,0) clamps to t = 1 and distance 2.
    float best = INFINITY;
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const float ax = line[i].X, ay = line[i].Y;
        const float dx = line[i + 1].X - ax, dy = line[i + 1].Y - ay;
        const float len2 = dx * dx + dy * dy;
        // A zero-length segment would divide by zero, so t = 0 measures to its start point
        // instead.
        float t = len2 > 0 ? ((p.X - ax) * dx + (p.Y - ay) * dy) / len2 : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, std::hypot(p.X - (ax + t * dx), p.Y - (ay + t * dy)));
    }
    // A single point has no segment, so the distance to that point is used. An empty line leaves
    // INFINITY.
    if (line.size() == 1) best = std::hypot(p.X - line[0].X, p.Y - line[0].Y);
    return best;
}

} // namespace

class TestSzene : public QObject {
    Q_OBJECT
private slots:
    void readsTheValidFile();
    void acceptsWhatAnOlderOrNewerMinorWrites_data();
    void acceptsWhatAnOlderOrNewerMinorWrites();
    void rejectsBadFiles_data();
    void rejectsBadFiles();
    void roundTripKeepsEverything();
    void readsThePhysics_data();
    void readsThePhysics();
    void physicsRoundTrip();
    void trackIsKeptAndBounded();
    void whatIsWrittenAlwaysReadsBack();
    void readNamesTheFile_data();
    void readNamesTheFile();
    void failedWriteSaysSoAndKeepsTheOldFile_data();
    void failedWriteSaysSoAndKeepsTheOldFile();

    void straightFlightCollapses();
    void thinnedTrackStaysOnThePath();
    void trackIsBoundedToTheNewestPoints();
    void breaksAndClearing();
};

void TestSzene::readsTheValidFile() {
    TSzene s;
    QString error;
    QVERIFY2(Szene::FromJson(Doc(ValidRoot()), s, error), qPrintable(error));
    QCOMPARE(s.Stationen.size(), std::size_t(3));
    QCOMPARE(s.Stationen[2].Name(), QStringLiteral("VOR 2"));
    QCOMPARE(s.Flugzeuge.size(), std::size_t(2));
    const TSzenenFlugzeug& a = s.Flugzeuge[0];
    QCOMPARE(a.Position, (TSinglePoint{10, 20}));
    QCOMPARE(a.Kurs, 90.0f);
    QCOMPARE(a.Speed, 2.5f);
    QVERIFY(a.Sichtbar);
    // The file has no "startposition", so the flag stays false.
    QVERIFY(!a.AusgangsPositionGespeichert);
    QCOMPARE(a.Slots[1].Typ, 4);
    QCOMPARE(a.Slots[1].Station, QStringLiteral("VOR 1"));
    // For the type-4 instrument, "obs" fills Wert and "randmarke" fills DirToStation.
    QCOMPARE(a.Slots[1].Wert, 270.0f);
    QVERIFY(a.Slots[1].DirToStation);
    QCOMPARE(a.Slots[2].Station, QStringLiteral("NDB 1"));
    const TSzenenFlugzeug& b = s.Flugzeuge[1];
    QVERIFY(!b.Sichtbar);
    // Speed falls back to 1 when "geschwindigkeit" is absent.
    QCOMPARE(b.Speed, 1.0f);
    QCOMPARE(b.Slots[0].Typ, 5);
    // For type 5 the "kurs" key fills Wert, the same field that "obs" fills for type 4.
    QCOMPARE(b.Slots[0].Wert, 45.0f);
    // Slots not named in "instrumente" stay TSzenenInstrument::Leer.
    QCOMPARE(b.Slots[1].Typ, TSzenenInstrument::Leer);
    // "aktivesFlugzeug": 2 becomes the zero-based index 1.
    QCOMPARE(s.Aktiv, 1);
}

void TestSzene::acceptsWhatAnOlderOrNewerMinorWrites_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("unknown fields everywhere") << Edited([](QJsonObject& r) {
        r["lehrer"] = "Frau Berg";
        QJsonObject p = Plane(r, 0);
        p["farbe"] = "blau";
        SetPlane(r, 0, p);
        SetInstrument(r, 0, 1, QJsonObject{{"slot", 1}, {"typ", 4}, {"station", "VOR 1"}, {"dämpfung", 3}});
    });
    QTest::newRow("newer minor version") << Edited([](QJsonObject& r) { r["version"] = "1.7"; });
    QTest::newRow("version as a number") << Edited([](QJsonObject& r) { r["version"] = 1; });
    // A UTF-8 byte order mark in front of the JSON must be skipped.
    QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF") + Doc(ValidRoot());
    // Only format, version and one aircraft position are given. The body's check on Slots[0].Typ
    // == 3 therefore requires that value as the default for slot 0.
    QTest::newRow("minimal") << QByteArray(R"({"format":"Peilomat-Szene","version":"1.0",
                                               "flugzeuge":[{"x":1,"y":2}]})");
    // The accepted 360 must come back inside [0, 360), as the body checks for every row.
    QTest::newRow("heading 360 is north") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["kurs"] = 360;
        SetPlane(r, 0, p);
    });
}

void TestSzene::acceptsWhatAnOlderOrNewerMinorWrites() {
    QFETCH(QByteArray, data);
    TSzene s;
    QString error;
    QVERIFY2(Szene::FromJson(data, s, error), qPrintable(error));
    QVERIFY(!s.Flugzeuge.empty());
    // Every row either keeps or defaults slot 0 to type 3, so one check serves them all.
    QCOMPARE(s.Flugzeuge[0].Slots[0].Typ, 3);
    QVERIFY(s.Flugzeuge[0].Kurs >= 0.0f && s.Flugzeuge[0].Kurs < 360.0f);
}

void TestSzene::rejectsBadFiles_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");

    // The serialized valid root. A byte-level replace() on it makes edits that are simpler on
    // text, such as NaN or a renumbered station.
    const QByteArray valid = Doc(ValidRoot());
    QTest::newRow("not JSON") << QByteArray("Anflug auf VOR 1, Radial 090") << "kein gültiges JSON";
    QTest::newRow("empty") << QByteArray("  \n") << "die Datei ist leer";
    // Cutting at half, or just before the "flugzeuge" key, leaves an object open. Both cases must
    // be reported as incomplete rather than as invalid JSON.
    QTest::newRow("truncated") << valid.left(valid.size() / 2) << "unvollständig";
    QTest::newRow("truncated after a comma") << valid.left(valid.indexOf("\"flugzeuge\"")) << "unvollständig";
    QTest::newRow("NaN") << QByteArray(valid).replace("\"x\": 10,", "\"x\": NaN,") << "kein gültiges JSON";
    QTest::newRow("array, not object") << QByteArray("[1, 2, 3]") << "kein JSON-Objekt";
    QTest::newRow("other format") << Edited([](QJsonObject& r) { r["format"] = "GPX"; })
                                  << "keine Peilomat-Szene, sondern vom Format „GPX“";
    QTest::newRow("no format") << Edited([](QJsonObject& r) { r.remove("format"); })
                               << "keine Peilomat-Szene (Feld „format“ fehlt)";
    QTest::newRow("newer major") << Edited([](QJsonObject& r) { r["version"] = "2.0"; })
                                 << "Formatversion 2.0 einer neueren Programmversion";
    QTest::newRow("no version") << Edited([](QJsonObject& r) { r.remove("version"); })
                                << "Feld „version“ fehlt";
    // Positions in messages count from 1 ("Station 1", "Flugzeug 2", "Instrument 3"), and 1e30 is
    // printed back as 1e+30.
    QTest::newRow("x 1e30") << QByteArray(valid).replace("\"x\": 100", "\"x\": 1e30")
                            << "Station 1, Feld „x“: 1e+30 liegt nicht zwischen";
    QTest::newRow("y missing") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 1);
        p.remove("y");
        SetPlane(r, 1, p);
    }) << "Flugzeug 2, Feld „y“ fehlt";
    QTest::newRow("negative speed") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["geschwindigkeit"] = -1;
        SetPlane(r, 0, p);
    }) << "Flugzeug 1, Feld „geschwindigkeit“: -1 liegt nicht zwischen 0 und";
    QTest::newRow("speed as text") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["geschwindigkeit"] = "schnell";
        SetPlane(r, 0, p);
    }) << "Feld „geschwindigkeit“ muss eine Zahl sein";
    QTest::newRow("heading 400") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["kurs"] = 400;
        SetPlane(r, 0, p);
    }) << "Feld „kurs“: 400 liegt nicht zwischen 0 und 360";
    QTest::newRow("visibility as number") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["sichtbar"] = 0;
        SetPlane(r, 0, p);
    }) << "Feld „sichtbar“ muss true oder false sein";
    QTest::newRow("type code 9") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 2, QJsonObject{{"slot", 2}, {"typ", 9}});
    }) << "Flugzeug 1, Instrument 3, Feld „typ“: 9 ist kein Instrumenttyp";
    QTest::newRow("type code 2.5") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 2, QJsonObject{{"slot", 2}, {"typ", 2.5}});
    }) << "Feld „typ“ muss eine ganze Zahl sein";
    QTest::newRow("slot 5") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 2, QJsonObject{{"slot", 5}, {"typ", 0}});
    }) << "Feld „slot“: 5 ist kein Platz";
    // Replacing the third entry with slot 1 leaves two entries claiming slot 1.
    QTest::newRow("slot twice") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 2, QJsonObject{{"slot", 1}, {"typ", 0}});
    }) << "Platz 1 ist zweimal belegt";
    // The reader checks which instrument types each slot accepts: type 3 is refused on slot 1 and
    // type 4 on slot 0.
    QTest::newRow("heading indicator in the middle") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 1, QJsonObject{{"slot", 1}, {"typ", 3}});
    }) << "Instrumenttyp 3 kann nicht auf Platz 1 stehen";
    QTest::newRow("VAG on the left") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 0, QJsonObject{{"slot", 0}, {"typ", 4}});
    }) << "Instrumenttyp 4 kann nicht auf Platz 0 stehen";
    // Station names are the type plus its per-type number. ValidRoot defines only VOR 1, NDB 1 and
    // VOR 2.
    QTest::newRow("tuned to a missing station") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 1, QJsonObject{{"slot", 1}, {"typ", 4}, {"station", "VOR 3"}});
    }) << "Flugzeug 1, Instrument 2, Feld „station“: die Station „VOR 3“ gibt es nicht";
    QTest::newRow("second needle to a missing station") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 2,
                      QJsonObject{{"slot", 2}, {"typ", 6}, {"station", "VOR 1"}, {"station2", "NDB 2"}});
    }) << "Feld „station2“: die Station „NDB 2“ gibt es nicht";
    QTest::newRow("VAG tuned to an NDB") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 1, QJsonObject{{"slot", 1}, {"typ", 4}, {"station", "NDB 1"}});
    }) << "kann nicht auf „NDB 1“ abgestimmt werden";
    QTest::newRow("OBS NaN as text") << Edited([](QJsonObject& r) {
        SetInstrument(r, 0, 1, QJsonObject{{"slot", 1}, {"typ", 4}, {"obs", "NaN"}});
    }) << "Feld „obs“ muss eine Zahl sein";
    // aktivesFlugzeug is set to 1, so the count above 99 is the only fault left.
    QTest::newRow("100 aircraft") << Edited([](QJsonObject& r) {
        QJsonArray planes;
        for (int i = 0; i < 100; ++i)
            planes.append(QJsonObject{{"x", i}, {"y", i}});
        r["flugzeuge"] = planes;
        r["aktivesFlugzeug"] = 1;
    }) << "100 Flugzeuge sind mehr als die erlaubten 99";
    QTest::newRow("no aircraft") << Edited([](QJsonObject& r) { r["flugzeuge"] = QJsonArray(); })
                                 << "die Szene enthält kein Flugzeug";
    QTest::newRow("active aircraft missing") << Edited([](QJsonObject& r) { r["aktivesFlugzeug"] = 3; })
                                             << "Feld „aktivesFlugzeug“: Flugzeug 3 gibt es nicht";
    // Numbers run from 1 per type in file order, so the second VOR must be 2. The values 3, 1 and
    // 0 are each refused with their own message.
    QTest::newRow("station numbers with a gap")
        << QByteArray(valid).replace("\"nummer\": 2", "\"nummer\": 3") << "Station 3, Nummer 3 statt 2";
    QTest::newRow("station number repeated") << QByteArray(valid).replace("\"nummer\": 2", "\"nummer\": 1")
                                             << "Station 3, VOR 1 kommt ein zweites Mal vor";
    QTest::newRow("station number 0")
        << QByteArray(valid).replace("\"nummer\": 2", "\"nummer\": 0") << "Station 3, Nummer 0 statt 2";
    QTest::newRow("station of unknown type")
        << QByteArray(valid).replace("\"NDB\"", "\"DME\"") << "Station 2, Feld „typ“: „DME“ ist weder";
    // "flugweg" is an array of pieces, each an array of [x, y] pairs. Here the second point, [3],
    // has a single element.
    QTest::newRow("track point not a pair") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["flugweg"] = QJsonArray{QJsonArray{QJsonArray{1, 2}, QJsonArray{3}}};
        SetPlane(r, 0, p);
    }) << "Flugzeug 1, Flugweg-Stück 1, Punkt 2 ist kein Paar";
    // physik sets "flugphysik" to any value. physikMit and windMit replace one key of
    // ExamplePhysics or of its wind object, so each row breaks exactly one field.
    const auto physik = [](const QJsonValue& v) {
        return Edited([v](QJsonObject& r) { r["flugphysik"] = v; });
    };
    const auto physikMit = [&physik](const char* key, const QJsonValue& v) {
        QJsonObject o = ExamplePhysics();
        o[QLatin1String(key)] = v;
        return physik(o);
    };
    const auto windMit = [&physikMit](const char* key, const QJsonValue& v) {
        QJsonObject w = ExamplePhysics()["wind"].toObject();
        w[QLatin1String(key)] = v;
        return physikMit("wind", w);
    };
    // Puts "tas" on the first aircraft, with or without a physics object, to show that the range
    // 20..600 is checked in both cases.
    const auto tas = [](const QJsonValue& v, bool withPhysics) {
        return Edited([v, withPhysics](QJsonObject& r) {
            if (withPhysics) r["flugphysik"] = ExamplePhysics();
            QJsonObject p = Plane(r, 0);
            p["tas"] = v;
            SetPlane(r, 0, p);
        });
    };
    QTest::newRow("physics not an object") << physik(30) << "Flugphysik, kein JSON-Objekt";
    QTest::newRow("scale 0") << physikMit("massstab", 0)
                             << "Flugphysik, Feld „massstab“: 0 liegt nicht zwischen 1 und 1000";
    QTest::newRow("scale 1001") << physikMit("massstab", 1001)
                                << "Feld „massstab“: 1001 liegt nicht zwischen";
    QTest::newRow("scale as text") << physikMit("massstab", "30") << "Feld „massstab“ muss eine Zahl sein";
    // "zeitraffer" is checked against the range 1..50 before the allowed steps. So 3 and 2.5 fail
    // the steps, while 100 and 0 fail the range.
    QTest::newRow("time factor 3") << physikMit("zeitraffer", 3)
                                   << "Feld „zeitraffer“: 3 ist keine der Stufen 1, 2, 5, 10, 20, 50";
    QTest::newRow("time factor 2.5") << physikMit("zeitraffer", 2.5) << "Feld „zeitraffer“: 2.5 ist keine";
    QTest::newRow("time factor 100") << physikMit("zeitraffer", 100)
                                     << "Feld „zeitraffer“: 100 liegt nicht zwischen 1 und 50";
    QTest::newRow("time factor 0") << physikMit("zeitraffer", 0) << "Feld „zeitraffer“: 0 liegt nicht";
    QTest::newRow("wind not an object") << physikMit("wind", 270) << "Flugphysik, Wind, kein JSON-Objekt";
    QTest::newRow("wind from 361") << windMit("aus", 361)
                                   << "Flugphysik, Wind, Feld „aus“: 361 liegt nicht zwischen 0 und 360";
    QTest::newRow("wind from -1") << windMit("aus", -1) << "Feld „aus“: -1 liegt nicht zwischen 0 und 360";
    QTest::newRow("wind 151 kt") << windMit("kt", 151)
                                 << "Flugphysik, Wind, Feld „kt“: 151 liegt nicht zwischen 0 und 150";
    QTest::newRow("negative wind") << windMit("kt", -5) << "Feld „kt“: -5 liegt nicht";
    QTest::newRow("turns as a number")
        << physikMit("standardkurven", 1) << "Feld „standardkurven“ muss true oder false sein";
    QTest::newRow("tas 19") << tas(19, true) << "Flugzeug 1, Feld „tas“: 19 liegt nicht zwischen 20 und 600";
    QTest::newRow("tas 601") << tas(601, true)
                             << "Flugzeug 1, Feld „tas“: 601 liegt nicht zwischen 20 und 600";
    QTest::newRow("tas as text") << tas("120", true) << "Feld „tas“ muss eine Zahl sein";
    QTest::newRow("tas out of range without physics") << tas(1000, false) << "Feld „tas“: 1000 liegt nicht";
    // A start position y of -5e6 is out of range and reported under "Startposition".
    QTest::newRow("start position far away") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 0);
        p["startposition"] = QJsonObject{{"x", 1}, {"y", -5e6}};
        SetPlane(r, 0, p);
    }) << "Flugzeug 1, Startposition, Feld „y“";
}

void TestSzene::rejectsBadFiles() {
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    // Starts from the Sentinel rather than an empty scene, so a partial write into s would show.
    TSzene s = Sentinel();
    QString error;
    QVERIFY(!Szene::FromJson(data, s, error));
    // reason need only be part of the message, which leaves the rest of the wording free.
    QVERIFY2(error.contains(reason), qPrintable(error));
    // Nothing of a bad file reaches the caller.
    QVERIFY(s == Sentinel());
}

void TestSzene::roundTripKeepsEverything() {
    TSzene s;
    s.Stationen = {{"VOR", 1, {100.25f, -3.0f}},
                   {"NDB", 1, {0.1f, 0.2f}},
                   {"NDB", 2, {799.9f, 600.0f}},
                   {"VOR", 2, {123.456f, 654.321f}}};
    // Each row gives the types for slots 0..2 of one aircraft, -1 included, and the round trip
    // must keep them all.
    const std::array<std::array<int, 3>, 4> kinds{{{3, 4, 6}, {5, 0, 1}, {3, 2, 5}, {5, -1, -1}}};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        TSzenenFlugzeug f;
        // 1/3 and 359.9 − i have no short decimal form, so the writer must still produce text that
        // reads back to the same float.
        f.Position = {10.5f * float(i), 1.0f / 3.0f};
        f.Kurs = 359.9f - float(i);
        f.Speed = 0.1f * float(i + 1);
        f.Sichtbar = i != 1;
        f.AusgangsPositionGespeichert = i == 2;
        if (i == 2) f.AusgangsPosition = {-20.0f, 1e5f};
        for (std::size_t k = 0; k < 3; ++k)
            f.Slots[k].Typ = kinds[i][k];
        s.Flugzeuge.push_back(f);
    }
    auto& a = s.Flugzeuge[0].Slots;
    a[1].Station = "VOR 2";
    a[1].Wert = 271.5f;
    a[1].DirToStation = true;
    a[2].Station = "NDB 2";
    a[2].Station2 = "VOR 1";
    auto& b = s.Flugzeuge[1].Slots;
    b[0].Station = "VOR 1";
    b[0].Wert = 0.3f;
    b[1].Station = "NDB 1";
    b[2].Wert = 12.0f;
    s.Flugzeuge[2].Slots[1].Station = "NDB 1";
    s.Flugzeuge[0].Flugweg = {{{1, 1}, {50.5f, 1}, {80, 40.25f}}, {{300, 300}, {301, 305}}};
    // Aktiv 2 selects the third aircraft by zero-based index.
    s.Aktiv = 2;

    const QByteArray json = Szene::ToJson(s);
    TSzene back;
    QString error;
    QVERIFY2(Szene::FromJson(json, back, error), qPrintable(error));
    // Equality covers the whole TSzene, so every field set above must survive.
    QVERIFY(back == s);
    // Hand-readable numbers: the shortest form that reads back exactly.
    QVERIFY2(json.contains("\"x\": 0.1,"), json.constData());
    QVERIFY(!json.contains("0.100000"));
    // And writing what was read gives the same text.
    QCOMPARE(Szene::ToJson(back), json);
}

void TestSzene::readsThePhysics_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("an");
    QTest::addColumn<float>("massstab");
    QTest::addColumn<int>("zeitraffer");
    QTest::addColumn<float>("windAus");
    QTest::addColumn<float>("windKt");
    QTest::addColumn<bool>("standardkurven");
    QTest::addColumn<float>("speed0"); // first aircraft, px per step
    QTest::addColumn<float>("speed1");

    // Without "flugphysik", An stays false and the defaults are scale 30, time factor 10, calm
    // wind and standard turns. Speeds come from "geschwindigkeit" (2.5) or fall back to 1.
    QTest::newRow("no physics") << Doc(ValidRoot()) << false << 30.0f << 10 << 0.0f << 0.0f << true << 2.5f
                                << 1.0f;
    // 120 kt at 30 px/NM, x10: 0.2 px per step; "tas" wins over "geschwindigkeit".
    QTest::newRow("as a lesson writes it") << Edited([](QJsonObject& r) {
        r["flugphysik"] = ExamplePhysics();
        QJsonObject p = Plane(r, 0);
        p["tas"] = 120;
        SetPlane(r, 0, p);
    }) << true << 30.0f << 10 << 270.0f << 20.0f
                                           << true << 0.2f << 1.0f;
    QTest::newRow("pilots write north as 360") << Edited([](QJsonObject& r) {
        QJsonObject o = ExamplePhysics();
        o["wind"] = QJsonObject{{"aus", 360}, {"kt", 20}};
        o["standardkurven"] = false;
        o["zeitraffer"] = 50;
        r["flugphysik"] = o;
    }) << true << 30.0f << 50 << 360.0f << 20.0f
                                               << false << 2.5f << 1.0f;
    QTest::newRow("empty object: the defaults, calm")
        << Edited([](QJsonObject& r) { r["flugphysik"] = QJsonObject(); }) << true << 30.0f << 10 << 0.0f
        << 0.0f << true << 2.5f << 1.0f;
    // 300 lies within 20..600, so it passes the check and leaves speed 2.5 as it was.
    QTest::newRow("tas without physics is only checked") << Edited([](QJsonObject& r) {
        QJsonObject p = Plane(r, 1);
        p["tas"] = 300;
        SetPlane(r, 1, p);
    }) << false << 30.0f << 10 << 0.0f << 0.0f << true << 2.5f
                                                         << 1.0f;
}

void TestSzene::readsThePhysics() {
    QFETCH(QByteArray, data);
    QFETCH(bool, an);
    QFETCH(float, massstab);
    QFETCH(int, zeitraffer);
    QFETCH(float, windAus);
    QFETCH(float, windKt);
    QFETCH(bool, standardkurven);
    QFETCH(float, speed0);
    QFETCH(float, speed1);
    TSzene s;
    QString error;
    QVERIFY2(Szene::FromJson(data, s, error), qPrintable(error));
    const TFlugphysik& p = s.Flugphysik;
    QCOMPARE(p.An, an);
    QCOMPARE(p.Massstab, massstab);
    QCOMPARE(p.Zeitraffer, zeitraffer);
    QCOMPARE(p.WindAus, windAus);
    QCOMPARE(p.WindKt, windKt);
    QCOMPARE(p.Standardkurven, standardkurven);
    // A tolerance is used instead of QCOMPARE because 0.2 results from a knots-to-pixels
    // calculation in float.
    QVERIFY2(std::fabs(s.Flugzeuge[0].Speed - speed0) < 1e-6f,
             qPrintable(QString::number(s.Flugzeuge[0].Speed)));
    QCOMPARE(s.Flugzeuge[1].Speed, speed1);
}

void TestSzene::physicsRoundTrip() {
    TSzene s = Sentinel();
    s.Flugphysik.An = true;
    s.Flugphysik.Massstab = 45.5f;
    s.Flugphysik.Zeitraffer = 20;
    s.Flugphysik.WindAus = 360.0f;
    s.Flugphysik.WindKt = 25.0f;
    s.Flugphysik.Standardkurven = false;
    // Speed is set from knots through the same physics object, so the writer can turn it back into
    // "tas": 137.5, as checked below.
    s.Flugzeuge[0].Speed = static_cast<float>(s.Flugphysik.SpeedAusKnoten(137.5));
    const QByteArray json = Szene::ToJson(s);
    // Wind from 360 is written as 360, not folded to 0, and scale 45.5 keeps its fraction.
    QVERIFY2(
        json.contains(R"("flugphysik": {"massstab": 45.5, "zeitraffer": 20, "wind": {"aus": 360, "kt": 25}, )"
                      R"("standardkurven": false},)"),
        json.constData());
    QVERIFY2(json.contains("\"tas\": 137.5,"), json.constData());
    TSzene back;
    QString error;
    QVERIFY2(Szene::FromJson(json, back, error), qPrintable(error));
    QVERIFY(back == s);
    QCOMPARE(Szene::ToJson(back), json);

    // Switched off, the physics leave no trace in the file.
    s.Flugphysik.An = false;
    // With An false, neither a "flugphysik" object nor any "tas" key is written.
    const QByteArray plain = Szene::ToJson(s);
    QVERIFY(!plain.contains("flugphysik"));
    QVERIFY(!plain.contains("tas"));
}

void TestSzene::trackIsKeptAndBounded() {
    QJsonObject root = ValidRoot();
    QJsonArray piece;
    // 500 more points than a track may hold.
    const int n = int(TFlugweg::MaxPoints) + 500;
    for (int i = 0; i < n; ++i)
        piece.append(QJsonArray{i % 2 ? 5 : 0, i}); // a zigzag: nothing thins
    QJsonObject p = Plane(root, 0);
    // An older two-point piece comes first. It is dropped together with the oldest points of the
    // long piece.
    p["flugweg"] = QJsonArray{QJsonArray{QJsonArray{-1, -1}, QJsonArray{-2, -2}}, piece};
    SetPlane(root, 0, p);
    TSzene s;
    QString error;
    QVERIFY2(Szene::FromJson(Doc(root), s, error), qPrintable(error));
    const auto& weg = s.Flugzeuge[0].Flugweg;
    // The newest points are kept; the first piece is older than all of them.
    QCOMPARE(weg.size(), std::size_t(1));
    QCOMPARE(weg[0].size(), TFlugweg::MaxPoints);
    // The newest point survives, with x = 5 when n − 1 is odd.
    QCOMPARE(weg[0].back(), (TSinglePoint{float((n - 1) % 2 ? 5 : 0), float(n - 1)}));
}

void TestSzene::whatIsWrittenAlwaysReadsBack() {
    // A live world can hold what no file may: an aircraft flown off for
    // hours, a speed pushed up without end, an angle a hair below zero.
    TSzene s = Sentinel();
    TSzenenFlugzeug& f = s.Flugzeuge[0];
    // Both values are clamped when written: 3e7 becomes MaxKoordinate and −∞ becomes
    // −MaxKoordinate.
    f.Position = {3.0e7f, -std::numeric_limits<float>::infinity()};
    // Clamped to MaxSpeed on writing.
    f.Speed = 1.0e9f;
    // A heading just below 0 must come back within [0, 360).
    f.Kurs = -0.0001f;
    // OBS 725 is reduced by two full turns to 5, as checked below.
    f.Slots[1] = {4, QString(), QString(), 725.0f, false};
    // The NaN point is not carried over, and the track still reads back as one piece.
    f.Flugweg = {{{1.0e8f, 0}, {std::nanf(""), 5}}};
    TSzene back;
    QString error;
    QVERIFY2(Szene::FromJson(Szene::ToJson(s), back, error), qPrintable(error));
    const TSzenenFlugzeug& g = back.Flugzeuge[0];
    QCOMPARE(g.Position, (TSinglePoint{float(Szene::MaxKoordinate), -float(Szene::MaxKoordinate)}));
    QCOMPARE(g.Speed, float(Szene::MaxSpeed));
    QVERIFY(g.Kurs >= 0.0f && g.Kurs < 360.0f);
    QCOMPARE(g.Slots[1].Wert, 5.0f);
    QCOMPARE(g.Flugweg.size(), std::size_t(1));
}

void TestSzene::readNamesTheFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "Fehlt.peilomat" << QByteArray() << "die Datei gibt es nicht";
    QTest::newRow("broken") << "Anflug.peilomat" << QByteArray("{\"format\":") << "unvollständig";
    QTest::newRow("folder") << "Ordner.peilomat" << QByteArray() << "keine Datei";
}

void TestSzene::readNamesTheFile() {
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // An empty data column means no file is written. The "missing" row then finds nothing, and the
    // "folder" row puts a directory at the path.
    if (!data.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    if (name.startsWith("Ordner")) QVERIFY(QDir().mkdir(path));
    TSzene s = Sentinel();
    QString message;
    QVERIFY(!Szene::Read(path, s, message));
    // The message must name the path, in native separators, inside „…“ quotes.
    QVERIFY2(message.contains("„" + QDir::toNativeSeparators(path) + "“"), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(s == Sentinel());

    // A good file next to it reads.
    const QString good = dir.filePath("Gut.peilomat");
    // Writes a Sentinel into the same directory to show that only the bad file failed.
    QVERIFY(Szene::Write(good, Sentinel(), message));
    QVERIFY2(Szene::Read(good, s, message), qPrintable(message));
    QVERIFY(s == Sentinel());
}

void TestSzene::failedWriteSaysSoAndKeepsTheOldFile_data() {
    QTest::addColumn<QString>("failure");
    QTest::newRow("missing folder") << "folder";
    QTest::newRow("name taken by a folder") << "directory";
    QTest::newRow("disk full") << "full";
}

void TestSzene::failedWriteSaysSoAndKeepsTheOldFile() {
    QFETCH(QString, failure);
    QTemporaryDir dir;
    QString path = dir.filePath("Anflug.peilomat");
    QString message;
    TSzene big = Sentinel();
    // 2000 points make the file far larger than the 1024-byte limit used in the "full" case.
    big.Flugzeuge[0].Flugweg = {std::vector<TSinglePoint>(2000, TSinglePoint{1, 2})};
    // The small Sentinel is written first and its bytes kept, for comparison after the failed
    // write.
    QVERIFY(Szene::Write(path, Sentinel(), message));
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();

    bool written = true;
    if (failure == "folder") {
        path = dir.filePath("fehlt/Anflug.peilomat");
        written = Szene::Write(path, big, message);
    } else if (failure == "directory") {
        path = dir.filePath("Ordner.peilomat");
        QVERIFY(QDir().mkdir(path));
        written = Szene::Write(path, big, message);
    } else {
        // In the "full" case the write targets the existing file itself under a 1024-byte size
        // limit, so the failure must not damage its old content.
        QVERIFY(WithFileSizeLimit(1024, [&] { written = Szene::Write(path, big, message); }));
    }
    QVERIFY(!written);
    QVERIFY2(
        message.startsWith("Die Szene konnte nicht in „" + QDir::toNativeSeparators(path) + "“ gespeichert"),
        qPrintable(message));
    // The original file is read back in every case, including the one whose write targeted it.
    QFile f(dir.filePath("Anflug.peilomat"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestSzene::straightFlightCollapses() {
    TFlugweg weg;
    // The first point starts a piece.
    QCOMPARE(weg.Add({100, 100}), TFlugweg::TAdd::Started);
    // 30 degrees, one pixel per step, computed as the animation does.
    TSinglePoint p{100, 100};
    // x grows with sin and y shrinks with cos, so heading 0 points up the image and 30° moves up
    // and to the right.
    const float s = std::sin(30.0f * float(M_PI) / 180.0f), c = std::cos(30.0f * float(M_PI) / 180.0f);
    // The second point is stored. Each later point on the same line only moves that last point
    // (Extended), so 5001 steps still leave 2 points.
    QCOMPARE((p = {p.X + s, p.Y - c}, weg.Add(p)), TFlugweg::TAdd::Appended);
    for (int i = 0; i < 5000; ++i) {
        p = {p.X + s, p.Y - c};
        QCOMPARE(weg.Add(p), TFlugweg::TAdd::Extended);
    }
    QCOMPARE(weg.Size(), std::size_t(2));
    QCOMPARE(weg.Punkte().back().P, p);
    // Tiny steps add nothing until they add up; turning back starts a new segment.
    QCOMPARE(weg.Add({p.X + 0.1f, p.Y}), TFlugweg::TAdd::Ignored);
    // Going back 10 steps along the reverse heading leaves the line, so a third point is stored.
    QCOMPARE(weg.Add({p.X - s * 10, p.Y + c * 10}), TFlugweg::TAdd::Appended);
    QCOMPARE(weg.Size(), std::size_t(3));
}

void TestSzene::thinnedTrackStaysOnThePath() {
    // A standard-rate turn and a drag with jitter: every point passed lies
    // within the tolerance of the stored path.
    TFlugweg weg;
    std::vector<TSinglePoint> flown;
    TSinglePoint p{400, 400};
    float heading = 0;
    // The first 1000 steps turn 0.3° each, 300° in all. From step 1501 on, x gets 0..2 extra
    // pixels and both coordinates are rounded.
    for (int i = 0; i < 2000; ++i) {
        heading += i < 1000 ? 0.3f : 0.0f;
        const float a = heading * float(M_PI) / 180.0f;
        p = {p.X + std::sin(a), p.Y - std::cos(a)};
        if (i > 1500) p = {std::round(p.X + float(i % 3)), std::round(p.Y)};
        weg.Add(p);
        flown.push_back(p);
    }
    // Thinning must keep fewer than 500 of the 2000 points.
    QVERIFY2(weg.Size() < flown.size() / 4, qPrintable(QString::number(weg.Size())));
    std::vector<TSinglePoint> line;
    for (const auto& punkt : weg.Punkte())
        line.push_back(punkt.P);
    float worst = 0;
    for (const TSinglePoint& q : flown)
        worst = std::max(worst, DistanceToPolyline(q, line));
    // The 1e-3 absorbs float rounding in the distance calculation.
    QVERIFY2(worst <= TFlugweg::StraightTolerance + 1e-3f, qPrintable(QString::number(worst)));
}

void TestSzene::trackIsBoundedToTheNewestPoints() {
    TFlugweg weg;
    // 1.5 times the limit, with x zigzagging between 0 and 4 so that no point is merged.
    const int n = int(TFlugweg::MaxPoints) * 3 / 2;
    for (int i = 0; i < n; ++i)
        weg.Add({float(i % 2) * 4, float(i)});
    QCOMPARE(weg.Size(), TFlugweg::MaxPoints);
    QCOMPARE(weg.Punkte().back().P, (TSinglePoint{float((n - 1) % 2) * 4, float(n - 1)}));
    // y equals the point index, so the oldest kept point has y = n − MaxPoints.
    QCOMPARE(weg.Punkte().front().P.Y, float(n - int(TFlugweg::MaxPoints)));
    // The oldest kept point begins the line: nothing is drawn to it from a dropped one.
    QVERIFY(weg.Punkte().front().NeuesStueck);
    QCOMPARE(weg.Stuecke().size(), std::size_t(1));
}

void TestSzene::breaksAndClearing() {
    TFlugweg weg;
    weg.Add({0, 0});
    weg.Add({10, 0});
    weg.Break();
    // After Break, the next point starts a new piece.
    QCOMPARE(weg.Add({500, 500}), TFlugweg::TAdd::Started);
    weg.Add({500, 510});
    QCOMPARE(weg.Stuecke().size(), std::size_t(2));
    // A jump right after a jump leaves no piece of a single point behind.
    weg.Break();
    weg.Add({20, 20});
    weg.Break();
    weg.Add({40, 40});
    // The pieces are (0,0)–(10,0), (500,500)–(500,510) and the open (40,40). The lone (20,20)
    // between two breaks is dropped.
    QCOMPARE(weg.Stuecke().size(), std::size_t(3));
    QCOMPARE(weg.Stuecke().back(), (std::vector<TSinglePoint>{{40, 40}}));

    // A path set from a file goes on where it stopped.
    weg.SetStuecke({{{0, 0}, {10, 0}}});
    // SetStuecke restores (10, 0) as the last point. A 0.2-pixel move from it is therefore
    // Ignored, and (20, 5) is Appended to the same piece.
    QCOMPARE(weg.Add({10, 0.2f}), TFlugweg::TAdd::Ignored);
    QCOMPARE(weg.Add({20, 5}), TFlugweg::TAdd::Appended);
    QCOMPARE(weg.Stuecke().size(), std::size_t(1));

    weg.Clear();
    QVERIFY(weg.Empty());
    QCOMPARE(weg.Add({1, 1}), TFlugweg::TAdd::Started);
    // A NaN coordinate is Ignored and leaves the single point in place.
    QCOMPARE(weg.Add({std::nanf(""), 1}), TFlugweg::TAdd::Ignored);
    QCOMPARE(weg.Size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestSzene)
#include "tst_szene.moc"
