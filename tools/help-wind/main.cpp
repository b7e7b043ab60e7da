// Draws the wind picture of the help: on the left the wind triangle of the
// worked example (TAS 120 kt, wind 360/20, track 090), on the right two
// aircraft flown ten minutes out along the 090 radial of a VOR with the
// program's own flight step, one on heading 090 drifting off, one on the
// corrected heading staying on the radial.
//   help-wind [--tas KT] [--wind AUS,KT] [--trk GRAD] --out FILE.png
#include "instruments/InstrumentRegistry.h"
#include "platform/Colors.h"
#include "platform/ImageSurface.h"
#include "world/Flugphysik.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/InstrumentUtilsClass.h"
#include "world/Welt.h"

#include <QApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr TColor32 Luft = 0xFF1F4FBF; // air vector
constexpr TColor32 Wind = 0xFF2E8B2E; // wind vector
constexpr TColor32 Grund = clRed;     // ground vector
constexpr TColor32 Schrift = 0xFF202020;

// An arrow from a to b with a filled head.
void Arrow(Bitmap32& bmp, TSinglePoint a, TSinglePoint b, TColor32 color) {
    // The shaft stops where the head begins, 12 pixels back from b along the arrow, and the head
    // is a triangle 10 pixels wide. From (0,0) to (100,0), the base is (88,0) and the corners are
    // (88,5) and (88,-5). A zero-length arrow draws nothing.
    const float dx = b.X - a.X, dy = b.Y - a.Y;
    const float len = std::hypot(dx, dy);
    if (len <= 0.0f) return;
    const float ux = dx / len, uy = dy / len;
    const float head = 12.0f, half = 5.0f;
    const TSinglePoint base{b.X - head * ux, b.Y - head * uy};
    DrawThickLine(bmp, color, a.X, a.Y, base.X, base.Y, 2.5f);
    // b is repeated at the end to close the outline.
    bmp.PolygonAA({b, {base.X - half * uy, base.Y + half * ux}, {base.X + half * uy, base.Y - half * ux}, b},
                  color);
}

void Label(Bitmap32& bmp, float x, float y, const QString& text, TColor32 color = Schrift) {
    // Coordinates are rounded to the nearest pixel, because TextOut takes integers.
    bmp.TextOut(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), text, color);
}

// The track an aircraft flies in `minutes` from start, one point a step.
std::vector<TSinglePoint> Fly(TFlugzeug& plane, const TFlugphysik& physik, double minutes) {
    // The first point is the start, so the track holds steps + 1 points. The step count is
    // minutes·60 divided by SchrittZeit and rounded, so SchrittZeit counts in seconds here.
    // FlugSchritt moves the aircraft in place, so it ends at the last point.
    std::vector<TSinglePoint> track{plane.GetPosition()};
    const long steps = std::lround(minutes * 60.0 / physik.SchrittZeit());
    for (long i = 0; i < steps; ++i) {
        FlugSchritt(plane, physik);
        track.push_back(plane.GetPosition());
    }
    return track;
}

void Polyline(Bitmap32& bmp, const std::vector<TSinglePoint>& track, TColor32 color) {
    // One segment joins every tenth point, and the last segment runs to the final point. With 25
    // points the segments are 0→10, 10→20 and 20→24.
    for (std::size_t i = 0; i + 1 < track.size(); i += 10) {
        const TSinglePoint& b = track[std::min(i + 10, track.size() - 1)];
        DrawThickLine(bmp, color, track[i].X, track[i].Y, b.X, b.Y, 2.0f);
    }
}

} // namespace

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // The example's numbers, as the help page states them.
    double Tas = 120, WindAus = 360, WindKt = 20, Trk = 90;
    // Stays empty unless --out is given, and the run is refused without it.
    QString out;
    bool ok = true;
    // Options come in key-value pairs. The loop stops at the first unknown key or bad number, and
    // the odd-count check below catches a key given without a value.
    for (int i = 0; ok && i + 1 < args.size(); i += 2) {
        const QString& key = args[i];
        const QString& value = args[i + 1];
        // n2 is set only by --wind. A wind of "270" with no comma leaves an empty second section,
        // which does not parse, so it is refused.
        bool n1 = true, n2 = true;
        if (key == QLatin1String("--out")) {
            out = value;
        } else if (key == QLatin1String("--tas")) {
            Tas = value.toDouble(&n1);
        } else if (key == QLatin1String("--trk")) {
            Trk = value.toDouble(&n1);
        } else if (key == QLatin1String("--wind")) {
            WindAus = value.section(QLatin1Char(','), 0, 0).toDouble(&n1);
            WindKt = value.section(QLatin1Char(','), 1, 1).toDouble(&n2);
        } else {
            ok = false;
        }
        ok = ok && n1 && n2;
    }
    // Only the airspeed is bounded, to 20 through 600 kt; track and wind are taken as given.
    if (!ok || args.size() % 2 != 0 || out.isEmpty() || Tas < 20 || Tas > 600) {
        std::fputs("usage: help-wind [--tas KT] [--wind AUS,KT] [--trk GRAD] --out FILE.png\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    constexpr int W = 660;
    constexpr int H = 300;
    ImageSurface map;
    map.SetBitmapSize(W, H);
    ImageSurface panel;
    panel.SetBitmapSize(TFlugzeug::SlotCount * TFlugzeug::SlotWidth, TFlugzeug::SlotWidth);
    Bitmap32& bmp = map.Bitmap();
    bmp.Fill(clWhite);
    bmp.SetFontSize(9);

    // The example, worked by the program's own wind triangle.
    const TVorhalt vorhalt = VorhaltFuer(Trk, Tas, WindAus, WindKt);
    // The track and groundspeed of flying heading Trk with no correction; the label for the
    // drifting aircraft uses them.
    const TGrundvektor drift = GrundvektorAus(Trk, Tas, WindAus, WindKt);

    // Left: the triangle, 1.5 px per knot.
    constexpr float PxProKt = 1.5f;
    const double rad = std::numbers::pi / 180.0;
    const TSinglePoint o{30, 190};
    // a is the tip of the air vector: heading Hdg, north up, 1.5 pixels per knot, so 120 kt draws
    // 180 pixels long.
    const TSinglePoint a{o.X + static_cast<float>(Tas * PxProKt * std::sin(vorhalt.Hdg * rad)),
                         o.Y - static_cast<float>(Tas * PxProKt * std::cos(vorhalt.Hdg * rad))};
    // The wind blows toward WindAus + 180, hence -sin and +cos. A wind of 360/20 adds (0, +30)
    // pixels, straight down the picture. The ground vector then runs from o to b.
    const TSinglePoint b{a.X + static_cast<float>(WindKt * PxProKt * -std::sin(WindAus * rad)),
                         a.Y + static_cast<float>(WindKt * PxProKt * std::cos(WindAus * rad))};
    Label(bmp, 10, 12,
          QStringLiteral("Winddreieck: Kurs über Grund %1, TAS %2 kt, Wind %3/%4")
              .arg(std::lround(Trk), 3, 10, QLatin1Char('0'))
              .arg(std::lround(Tas))
              .arg(std::lround(WindAus), 3, 10, QLatin1Char('0'))
              .arg(std::lround(WindKt)));
    Arrow(bmp, o, a, Luft);
    Arrow(bmp, a, b, Wind);
    Arrow(bmp, o, b, Grund);
    Label(bmp, o.X + 20, a.Y - 42,
          QStringLiteral("Steuerkurs %1°, TAS 120 kt").arg(vorhalt.Hdg, 0, 'f', 1).replace('.', ','), Luft);
    Label(bmp, a.X - 40, a.Y - 24,
          QStringLiteral("Wind %1/%2")
              .arg(std::lround(WindAus), 3, 10, QLatin1Char('0'))
              .arg(std::lround(WindKt)),
          Wind);
    Label(bmp, o.X + 30, b.Y + 10,
          QStringLiteral("Kurs über Grund %1°, GS %2 kt")
              .arg(std::lround(Trk), 3, 10, QLatin1Char('0'))
              .arg(vorhalt.Gs, 0, 'f', 0),
          Grund);
    Label(bmp, o.X + 40, o.Y - 22,
          QStringLiteral("Luvwinkel %1°").arg(std::fabs(vorhalt.Wca), 0, 'f', 1).replace('.', ','), Schrift);

    // Right: the 090 radial of a VOR, and ten minutes flown out along it.
    TFlugphysik physik;
    physik.An = true;
    // Massstab is pixels per nautical mile, as the 5 NM bar below shows.
    physik.Massstab = 15;
    physik.Zeitraffer = 10;
    physik.WindAus = static_cast<float>(WindAus);
    physik.WindKt = static_cast<float>(WindKt);
    const TSinglePoint vor{320, 110};
    TWelt welt(&map, &panel, InstrumentFactory(), nullptr);
    welt.AddStation(QStringLiteral("VOR"), vor);
    // Drawn east from the VOR to 10 pixels short of the right edge.
    bmp.DashedLineAA(vor.X, vor.Y, W - 10.0f, vor.Y);
    Label(bmp, vor.X + 40, vor.Y + 6,
          QStringLiteral("Radial %1").arg(std::lround(Trk), 3, 10, QLatin1Char('0')));

    // Both aircraft start on the VOR at the same speed. Their headings differ: Trk for one, the
    // corrected heading for the other.
    const auto versetzt = welt.AddFlugzeug(vor);
    versetzt->SetKurs(static_cast<float>(Trk));
    versetzt->SetSpeed(static_cast<float>(physik.SpeedAusKnoten(Tas)));
    const auto korrigiert = welt.AddFlugzeug(vor);
    korrigiert->SetKurs(static_cast<float>(vorhalt.Hdg));
    korrigiert->SetSpeed(static_cast<float>(physik.SpeedAusKnoten(Tas)));
    korrigiert->SetSelected(true);
    const auto wegVersetzt = Fly(*versetzt, physik, 9);
    const auto wegKorrigiert = Fly(*korrigiert, physik, 9);
    Polyline(bmp, wegVersetzt, clGrey);
    Polyline(bmp, wegKorrigiert, clRed);
    // Painted after flying, so each aircraft appears at its end point, above its track.
    versetzt->Paint();
    korrigiert->Paint();
    const TSinglePoint endeV = versetzt->GetPosition();
    // Placed relative to where the drifting aircraft ended, which lies south of the radial when
    // the wind comes from the north.
    Label(bmp, vor.X + 40, endeV.Y + 26,
          QStringLiteral("Steuerkurs %1: Kurs über Grund %2°, GS %3 kt")
              .arg(std::lround(Trk), 3, 10, QLatin1Char('0'))
              .arg(drift.Trk, 0, 'f', 0)
              .arg(drift.Gs, 0, 'f', 0),
          clGrey);
    Label(bmp, vor.X + 20, vor.Y - 40,
          QStringLiteral("Steuerkurs %1: bleibt auf dem Radial")
              .arg(std::lround(vorhalt.Hdg), 3, 10, QLatin1Char('0')),
          clRed);
    // Scale: 5 NM.
    const float bar = 5.0f * physik.Massstab;
    // 5 NM at 15 pixels per mile gives a bar 75 pixels long, drawn 20 pixels above the bottom
    // edge.
    const float by = H - 20.0f;
    DrawThickLine(bmp, Schrift, vor.X, by, vor.X + bar, by, 2.0f);
    DrawThickLine(bmp, Schrift, vor.X, by - 5, vor.X, by + 5, 1.5f);
    DrawThickLine(bmp, Schrift, vor.X + bar, by - 5, vor.X + bar, by + 5, 1.5f);
    Label(bmp, vor.X + bar + 8, by - 8, QStringLiteral("5 NM"));

    const bool saved = map.Render().save(out, "PNG");
    // The world is cleared after rendering, and before the save result is checked, so it is
    // cleared in either case.
    welt.Clear();
    if (!saved) {
        std::fprintf(stderr, "help-wind: cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
