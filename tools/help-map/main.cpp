// Draws a map picture of the help: stations, one aircraft with its instruments
// tuned to them, and the radial and bearing lines the program draws for them.
//   help-map [--size W,H] --station VOR|NDB,X,Y ... [--plane X,Y | --radial N,DEG,DIST]
//            [--heading H] [--instrument SLOT,TYPE,N[+M][,VALUE]] ...
//            [--wind FROM,SPEED] [--home N,SPEED,STEPS] --out FILE.png
// N and M count the --station options from 1; --radial puts the aircraft on a
// radial of station N; VALUE is the OBS, course or card of the instrument.
// --home flies the aircraft nose-on to station N (homing) in the wind and
// draws its track; the lines stay where the flight began. Speeds are map
// pixels per step; the wind blows from FROM degrees.
#include "instruments/InstrumentRegistry.h"
#include "platform/ImageSurface.h"
#include "world/FlugwegLayer.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/InstrumentUtilsClass.h"
#include "world/RadialLayer.h"
#include "world/Welt.h"

#include <QApplication>
#include <QStringList>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

// One --station option: vor is true for a VOR and false for an NDB, and pos is the station's map
// point. The order of these options gives the station numbers that --instrument, --radial and
// --home use.
struct TStationArg {
    bool vor = true;
    TSinglePoint pos;
};

// One --instrument option. slot runs from 1 up to TFlugzeug::SlotCount - 1. typ stays -1 until
// TypeCode supplies a code, and Parse rejects -1.
struct TInstrumentArg {
    int slot = 1;
    int typ = -1;
    int station = 0;  // from 1; 0 none
    int station2 = 0; // the second needle of a two-needle RMI
    std::optional<float> value;
};

// Everything one run draws. The default plane position 320,190 is the middle of the default 640 by
// 380 map.
struct TMapArgs {
    int width = 640;
    int height = 380;
    std::vector<TStationArg> stations;
    TSinglePoint plane{320, 190};
    // first is the station number counted from 1; second holds the radial in degrees and the
    // distance in map pixels, as PointOnRadial takes them.
    std::optional<std::pair<int, std::pair<float, float>>> radial;
    float heading = 0;
    std::vector<TInstrumentArg> instruments;
    float windFrom = 0;
    float windSpeed = 0;
    int homeTo = 0; // station from 1; 0 no homing flight
    float homeSpeed = 0;
    int homeSteps = 0;
    QString out;
};

// Splits text on commas and wants exactly count parts, each a finite number no larger than 1e6 in
// size, with spaces trimmed. With count 2, "10, 20" gives {10, 20}, while "10,20,30" or "10,x"
// gives nothing.
std::optional<std::vector<float>> Numbers(const QString& text, int count) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != count) return std::nullopt;
    std::vector<float> v;
    for (const QString& part : parts) {
        bool ok = false;
        const double d = part.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(d) || std::fabs(d) > 1.0e6) return std::nullopt;
        v.push_back(static_cast<float>(d));
    }
    return v;
}

// The match is exact and case-sensitive, so "rmi" gives -1.
int TypeCode(const QString& name) {
    static const struct {
        const char* name;
        int code;
    } kTypes[] = {{"RBI", icRBI}, {"MDI", icMDI}, {"RMI", icRMI},
                  {"VOR", icVOR}, {"HSI", icHSI}, {"RMI2", icRMI2}};
    for (const auto& t : kTypes)
        if (name == QLatin1String(t.name)) return t.code;
    return -1;
}

// Every option takes a value. A repeated scalar option overwrites the earlier one, while --station
// and --instrument append in order. Station numbers are checked against the count only after the
// loop, so options may come in any order.
std::optional<TMapArgs> Parse(const QStringList& args, QString& error) {
    TMapArgs m;
    for (int i = 0; i < args.size(); ++i) {
        const QString& opt = args[i];
        // This test runs before the option is recognised, so an unknown word given last is
        // reported as needing a value.
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(opt);
            return std::nullopt;
        }
        const QString arg = args[++i];
        const auto bad = [&] {
            error = QStringLiteral("bad value '%1' for %2").arg(arg, opt);
            return std::nullopt;
        };
        if (opt == QLatin1String("--size")) {
            const auto v = Numbers(arg, 2);
            // Bounds are checked on the float before truncation, so "50.7,60" gives a 50 by 60
            // map.
            if (!v || (*v)[0] < 50 || (*v)[1] < 50 || (*v)[0] > 4000 || (*v)[1] > 4000) return bad();
            m.width = static_cast<int>((*v)[0]);
            m.height = static_cast<int>((*v)[1]);
        } else if (opt == QLatin1String("--station")) {
            // section(0, 0) is the text before the first comma and section(1) everything after it.
            // For "VOR,100,200" the kind is "VOR" and Numbers gets "100,200". The kind is
            // case-sensitive.
            const QString kind = arg.section(QLatin1Char(','), 0, 0);
            const auto v = Numbers(arg.section(QLatin1Char(','), 1), 2);
            if (!v || (kind != QLatin1String("VOR") && kind != QLatin1String("NDB"))) return bad();
            m.stations.push_back({kind == QLatin1String("VOR"), {(*v)[0], (*v)[1]}});
        } else if (opt == QLatin1String("--plane")) {
            const auto v = Numbers(arg, 2);
            if (!v) return bad();
            m.plane = {(*v)[0], (*v)[1]};
        } else if (opt == QLatin1String("--radial")) {
            const auto v = Numbers(arg, 3);
            // The station number must be at least 1 and the distance not negative; the upper bound
            // on the number waits for the station count. The number is truncated, so 1.9 names
            // station 1.
            if (!v || (*v)[0] < 1 || (*v)[2] < 0) return bad();
            // Nothing stops --plane and --radial from both being given; main then places the
            // aircraft on the radial.
            m.radial = std::make_pair(static_cast<int>((*v)[0]), std::make_pair((*v)[1], (*v)[2]));
        } else if (opt == QLatin1String("--heading")) {
            const auto v = Numbers(arg, 1);
            if (!v) return bad();
            m.heading = (*v)[0];
        } else if (opt == QLatin1String("--instrument")) {
            const QStringList parts = arg.split(QLatin1Char(','));
            if (parts.size() < 3 || parts.size() > 4) return bad();
            TInstrumentArg a;
            bool ok = false;
            a.slot = parts[0].toInt(&ok);
            // Slot numbers start at 1, and SlotCount itself is already out of range.
            if (!ok || a.slot < 1 || a.slot >= TFlugzeug::SlotCount) return bad();
            a.typ = TypeCode(parts[1]);
            if (a.typ < 0) return bad();
            // For "2+3" the first needle gets station 2 and station2 gets 3. A trailing "2+"
            // leaves an empty second part, toInt fails, and the value is rejected.
            a.station = parts[2].section(QLatin1Char('+'), 0, 0).toInt(&ok);
            if (!ok || a.station < 1) return bad();
            if (parts[2].contains(QLatin1Char('+'))) {
                a.station2 = parts[2].section(QLatin1Char('+'), 1).toInt(&ok);
                // Only an RMI2 may name a second station.
                if (!ok || a.station2 < 1 || a.typ != icRMI2) return bad();
            }
            if (parts.size() == 4) {
                const auto v = Numbers(parts[3], 1);
                if (!v) return bad();
                a.value = (*v)[0];
            }
            m.instruments.push_back(a);
        } else if (opt == QLatin1String("--wind")) {
            const auto v = Numbers(arg, 2);
            // Any wind direction is taken as it stands; only a negative speed is refused.
            if (!v || (*v)[1] < 0) return bad();
            m.windFrom = (*v)[0];
            m.windSpeed = (*v)[1];
        } else if (opt == QLatin1String("--home")) {
            const auto v = Numbers(arg, 3);
            // Station at least 1, speed above 0, and 1 to 100000 steps. The station and step count
            // are truncated to whole numbers.
            if (!v || (*v)[0] < 1 || (*v)[1] <= 0 || (*v)[2] < 1 || (*v)[2] > 100000) return bad();
            m.homeTo = static_cast<int>((*v)[0]);
            m.homeSpeed = (*v)[1];
            m.homeSteps = static_cast<int>((*v)[2]);
        } else if (opt == QLatin1String("--out")) {
            m.out = arg;
        } else {
            error = QStringLiteral("unknown argument '%1'").arg(opt);
            return std::nullopt;
        }
    }
    const int count = static_cast<int>(m.stations.size());
    for (const TInstrumentArg& a : m.instruments)
        if (a.station > count || a.station2 > count) {
            error = QStringLiteral("an instrument names a station that is not given");
            return std::nullopt;
        }
    if (m.homeTo > count) {
        error = QStringLiteral("--home names a station that is not given");
        return std::nullopt;
    }
    if (m.radial && m.radial->first > count) {
        error = QStringLiteral("--radial names a station that is not given");
        return std::nullopt;
    }
    // Without an output file there is nothing to write, so the run stops here, before any drawing.
    if (m.out.isEmpty()) {
        error = QStringLiteral("--out is required");
        return std::nullopt;
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto parsed = Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr,
                     "help-map: %s; usage: help-map [--size W,H] --station VOR|NDB,X,Y ... "
                     "[--plane X,Y | --radial N,DEG,DIST] [--heading H] "
                     "[--instrument SLOT,TYPE,N[+M][,VALUE]] ... [--wind FROM,SPEED] [--home N,SPEED,STEPS] "
                     "--out FILE.png\n",
                     qPrintable(error));
        // Exit code 2 marks bad arguments, and 1 marks a failure while drawing or writing.
        return 2;
    }
    const TMapArgs& m = *parsed;
    // Defaults to the offscreen platform so the tool runs without a display. A value already set
    // is kept, and this must happen before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sees only the program name, because our options are already parsed. qtArgc must outlive
    // app, since QApplication keeps a reference to it.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    ImageSurface map;
    map.SetBitmapSize(m.width, m.height);
    map.Bitmap().Fill(0xFFFFFFFF);
    ImageSurface panel;
    // One row of SlotCount square slots, each SlotWidth wide.
    panel.SetBitmapSize(TFlugzeug::SlotCount * TFlugzeug::SlotWidth, TFlugzeug::SlotWidth);

    // A full-size layer cleared to fully transparent pixels and drawn in blend mode, so the radial
    // and bearing lines lie over the map without hiding it. Mouse events are off.
    BitmapLayer lines(&map);
    lines.SetTag(0);
    lines.Bitmap().SetSize(m.width, m.height);
    lines.Bitmap().Clear(0x00FFFFFF);
    lines.SetDrawMode(BitmapLayer::DrawMode::Blend);
    lines.SetMasterAlpha(255);
    lines.SetVisible(true);
    lines.SetLocation(QRectF(0, 0, m.width, m.height));
    lines.SetMouseEvents(false);

    // Each kind counts its stations from 1, as the program names them.
    TWelt welt(&map, &panel, InstrumentFactory(), std::make_shared<TRadialLayer>([] {}));
    // The loops below index this list with a station number minus one, taking the n-th entry as
    // the n-th --station.
    const auto& stations = welt.Stationen();
    for (const TStationArg& s : m.stations)
        welt.AddStation(s.vor ? QStringLiteral("VOR") : QStringLiteral("NDB"), s.pos);
    // The aircraft stands at --plane, or at the default, unless --radial places it on a station's
    // radial.
    TSinglePoint at = m.plane;
    if (m.radial)
        at = PointOnRadial(m.stations[static_cast<std::size_t>(m.radial->first - 1)].pos,
                           m.radial->second.first, m.radial->second.second);

    auto plane = welt.AddFlugzeug(at);
    plane->SetKurs(m.heading);
    plane->SetSelected(true);
    for (const TInstrumentArg& a : m.instruments) {
        const auto bound =
            std::dynamic_pointer_cast<IInstrumentMitStation>(welt.PutInstrument(plane, a.slot, a.typ));
        if (!bound) {
            std::fputs("help-map: instrument missing\n", stderr);
            return 1;
        }
        // Parse has already checked that a.station lies between 1 and the station count, so this
        // index stays in range.
        bound->SetStationSubject(stations[static_cast<std::size_t>(a.station - 1)]);
        if (a.station2 > 0) {
            if (auto rmi2 = std::dynamic_pointer_cast<IRMI2>(bound))
                rmi2->SetStation2Subject(stations[static_cast<std::size_t>(a.station2 - 1)]);
        }
        if (a.value) {
            // A value given to an instrument without IValueSetting is dropped without a message.
            if (auto setting = std::dynamic_pointer_cast<IValueSetting>(bound)) setting->SetValue(*a.value);
        }
    }

    // Drawn before the homing flight, so the lines show the aircraft where it started.
    DrawRadialLines(lines, plane.get(), stations, true, true);

    std::shared_ptr<TFlugwegLayer> track;
    if (m.homeTo > 0) {
        track = std::make_shared<TFlugwegLayer>(&map);
        track->SetPlane(plane);
        track->SetShown(true);
        const TSinglePoint target = m.stations[static_cast<std::size_t>(m.homeTo - 1)].pos;
        // The wind blows from windFrom, so the drift goes toward windFrom + 180, in radians. From
        // 270 this is 450°, which points east.
        const double windTo = (m.windFrom + 180.0) * std::numbers::pi / 180.0;
        for (int step = 0; step < m.homeSteps; ++step) {
            const TSinglePoint at = plane->GetPosition();
            // The flight ends once the aircraft is within two steps of the station, for example
            // within 6 pixels at speed 3. It may also end earlier when the step count runs out.
            if (std::hypot(target.X - at.X, target.Y - at.Y) < 2.0 * m.homeSpeed) break;
            long double dx = 0, dy = 0, bearing = 0;
            // The bearing comes out in degrees, because the next lines convert it with pi/180.
            BearingBetween(at, target, dx, dy, bearing);
            plane->SetKurs(static_cast<float>(bearing));
            const double h = static_cast<double>(bearing) * std::numbers::pi / 180.0;
            // North is up and Y grows downward, so a direction d moves x by +sin d and y by -cos
            // d. At heading 90, speed 2 and no wind, each step moves the aircraft 2 pixels east. A
            // wind from 270 at speed 1 adds 1 more pixel east.
            plane->SetPosition(
                {static_cast<float>(at.X + m.homeSpeed * std::sin(h) + m.windSpeed * std::sin(windTo)),
                 static_cast<float>(at.Y - m.homeSpeed * std::cos(h) - m.windSpeed * std::cos(windTo))});
        }
    }
    const bool saved = map.Render().save(m.out, "PNG");
    // The track is detached from the plane after rendering, and before the save result is checked,
    // so it is detached on failure too.
    if (track) track->SetPlane(nullptr);

    if (!saved) {
        std::fprintf(stderr, "help-map: cannot write %s\n", qPrintable(m.out));
        return 1;
    }
    return 0;
}
