/*
 * Turns the instrument-render command line into a RenderArgs, checking each option's form as it
 * reads it. The checks on how options combine wait until every option is read, so order is free.
 * These cover the required --type and --out, options the chosen instrument cannot use, and a crop
 * rectangle that must fit the face. Radial and distance options become map points through
 * PointOnRadial at that stage. The first failure leaves its reason in error and returns nothing.
 */
#include "RenderArgs.h"

#include "world/InstrumentCodes.h"
#include "world/InstrumentUtilsClass.h"

#include <cmath>
#include <utility>

namespace {

// Map coordinates and angles far outside anything the map can hold only
// produce meaningless pictures, and non-finite ones poison every bearing.
constexpr double kMaxCoordinate = 1.0e6;
// Face width in pixels, from 20 to 4000 inclusive.
constexpr int kMinWidth = 20;
constexpr int kMaxWidth = 4000;

// The match is exact and case-sensitive; KK maps to icKursKreisel and any unknown name to -1.
int TypeCode(const QString& name) {
    static const struct {
        const char* name;
        int code;
    } kTypes[] = {{"RBI", icRBI}, {"MDI", icMDI}, {"RMI", icRMI},  {"KK", icKursKreisel},
                  {"VOR", icVOR}, {"HSI", icHSI}, {"RMI2", icRMI2}};
    for (const auto& t : kTypes)
        if (name == QLatin1String(t.name)) return t.code;
    return -1;
}

// Trims spaces and accepts only finite numbers no larger than kMaxCoordinate in size: " 45 " gives
// 45, while "1e7", "nan" and "x" give nothing.
std::optional<float> ParseNumber(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return std::nullopt;
    return static_cast<float>(v);
}

std::optional<TSinglePoint> ParsePoint(const QString& text) {
    // Exactly two comma-separated numbers: "3,4" passes, "3,4,5" fails.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) return std::nullopt;
    const auto x = ParseNumber(parts[0]);
    const auto y = ParseNumber(parts[1]);
    if (!x || !y) return std::nullopt;
    return TSinglePoint{*x, *y};
}

// "DEG,DIST": a radial and a distance from a station.
std::optional<std::pair<float, float>> ParseRadial(const QString& text) {
    const auto p = ParsePoint(text);
    // Reuses ParsePoint with X as the degrees and Y as the distance, which must not be negative:
    // "90,-5" fails. The degrees are not wrapped.
    if (!p || p->Y < 0.0f) return std::nullopt;
    return std::make_pair(p->X, p->Y);
}

} // namespace

QString RenderUsage() {
    return QStringLiteral(
        "usage: instrument-render --type KK|RBI|MDI|RMI|RMI2|VOR|HSI [--width 250] "
        "[--plane X,Y] [--heading H] [--station X,Y] [--station2 X,Y] [--value V] "
        "[--radial DEG,DIST] [--radial2 DEG,DIST] [--dir-to-station] [--crop X,Y,W,H] [--zoom 1-8] "
        "--out FILE.png");
}

std::optional<RenderArgs> ParseRenderArgs(const QStringList& args, QString& error) {
    RenderArgs r;
    bool valueGiven = false;
    bool planeGiven = false;
    std::optional<std::pair<float, float>> radial;
    std::optional<std::pair<float, float>> radial2;
    for (int i = 0; i < args.size(); ++i) {
        const QString& opt = args[i];
        // Help returns at once, before the required-option checks, so "--help" alone succeeds and
        // anything after it is not read.
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            r.help = true;
            return r;
        }
        // The only option without a value.
        if (opt == QLatin1String("--dir-to-station")) {
            r.dirToStation = true;
            continue;
        }
        static const QStringList kWithValue = {"--type",    "--width",    "--plane", "--heading",
                                               "--station", "--station2", "--value", "--out",
                                               "--radial",  "--radial2",  "--crop",  "--zoom"};
        // Recognised before its value is fetched, so an unknown word given last is reported as
        // unknown.
        if (!kWithValue.contains(opt)) {
            error = QStringLiteral("unknown argument '%1'").arg(opt);
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            error = QStringLiteral("%1 needs a value").arg(opt);
            return std::nullopt;
        }
        const QString arg = args[++i];
        const auto bad = [&]() {
            error = QStringLiteral("bad value '%1' for %2").arg(arg, opt);
            return std::nullopt;
        };
        if (opt == QLatin1String("--type")) {
            r.typ = TypeCode(arg);
            // The name is kept even when the code is -1; main uses it in its messages.
            r.typName = arg;
            if (r.typ < 0) return bad();
        } else if (opt == QLatin1String("--width")) {
            bool ok = false;
            r.width = arg.toInt(&ok);
            if (!ok || r.width < kMinWidth || r.width > kMaxWidth) return bad();
        } else if (opt == QLatin1String("--plane")) {
            const auto p = ParsePoint(arg);
            if (!p) return bad();
            r.plane = *p;
            planeGiven = true;
        } else if (opt == QLatin1String("--heading")) {
            const auto h = ParseNumber(arg);
            if (!h) return bad();
            r.heading = *h;
        } else if (opt == QLatin1String("--station")) {
            r.station = ParsePoint(arg);
            if (!r.station) return bad();
        } else if (opt == QLatin1String("--station2")) {
            r.station2 = ParsePoint(arg);
            if (!r.station2) return bad();
        } else if (opt == QLatin1String("--value")) {
            r.value = ParseNumber(arg);
            if (!r.value) return bad();
            valueGiven = true;
        } else if (opt == QLatin1String("--radial")) {
            // Kept aside, because the station it refers to may come later; it becomes the plane
            // point after the loop.
            radial = ParseRadial(arg);
            if (!radial) return bad();
        } else if (opt == QLatin1String("--radial2")) {
            radial2 = ParseRadial(arg);
            if (!radial2) return bad();
        } else if (opt == QLatin1String("--crop")) {
            const QStringList parts = arg.split(QLatin1Char(','));
            bool ok = parts.size() == 4;
            int v[4] = {};
            for (int k = 0; ok && k < 4; ++k)
                v[k] = parts[k].trimmed().toInt(&ok);
            // Width and height must be positive; the position is checked against the face at the
            // end.
            if (!ok || v[2] <= 0 || v[3] <= 0) return bad();
            r.crop = QRect(v[0], v[1], v[2], v[3]);
        } else if (opt == QLatin1String("--zoom")) {
            bool ok = false;
            r.zoom = arg.toInt(&ok);
            if (!ok || r.zoom < 1 || r.zoom > 8) return bad();
        } else if (opt == QLatin1String("--out")) {
            // An empty --out is refused here, and a missing one after the loop.
            if (arg.isEmpty()) return bad();
            r.out = arg;
        }
    }
    // Checked after the loop, since options may appear in any order.
    if (r.typ < 0) {
        error = QStringLiteral("--type is required");
        return std::nullopt;
    }
    if (r.out.isEmpty()) {
        error = QStringLiteral("--out is required");
        return std::nullopt;
    }
    // Options that the chosen instrument has no use for are mistakes, not
    // something to ignore silently.
    if (r.station2 && r.typ != icRMI2) {
        error = QStringLiteral("--station2 applies only to RMI2");
        return std::nullopt;
    }
    // Only these three types take a setting.
    if (valueGiven && r.typ != icMDI && r.typ != icVOR && r.typ != icHSI) {
        error = QStringLiteral("--value applies only to MDI, VOR and HSI");
        return std::nullopt;
    }
    if (r.dirToStation && r.typ != icVOR) {
        error = QStringLiteral("--dir-to-station applies only to VOR");
        return std::nullopt;
    }
    if (r.station && r.typ == icKursKreisel) {
        error = QStringLiteral("--station does not apply to KK");
        return std::nullopt;
    }
    // The worked examples of the help state where the aircraft stands as a
    // radial and a distance; the point follows from them.
    if (radial) {
        // --radial needs --station and excludes --plane. --station 200,200 --radial 90,50 places
        // the plane on the 090 radial, 50 from the station.
        if (!r.station || planeGiven) {
            error = QStringLiteral("--radial needs --station and replaces --plane");
            return std::nullopt;
        }
        r.plane = PointOnRadial(*r.station, radial->first, radial->second);
    }
    if (radial2) {
        if (r.typ != icRMI2 || r.station2) {
            error = QStringLiteral("--radial2 applies only to RMI2 and replaces --station2");
            return std::nullopt;
        }
        // The plane stands on radial radial2 of the second station, so that station lies on the
        // reciprocal bearing from the plane. For 90,40 it sits 40 away at 270°. r.plane already
        // includes any --radial placement.
        r.station2 = PointOnRadial(r.plane, radial2->first + 180.0f, radial2->second);
    }
    // The default QRect is null and means the whole face; any crop given must fit inside the width
    // by width square.
    if (!r.crop.isNull() && !QRect(0, 0, r.width, r.width).contains(r.crop)) {
        error = QStringLiteral("--crop must lie within the %1 pixel face").arg(r.width);
        return std::nullopt;
    }
    return r;
}
