// Flies a lesson file headless and prints where the active aircraft ends up
// and what its instruments show, one `key=value` line per figure. The scene is
// read with the program's own reader, built with the real instruments and
// flown with the animation's own step, so an instructor can check a lesson
// (and a test a flight) without the window. A lesson's tasks are judged with
// the exercise window's own code: the questions, with the answers given here,
// where the aircraft starts; the flown tasks over the flight.
//
//   scene-fly FILE.peilomat --sekunden S [--sollkurs H] [--antwort i=WERT ...]

#include "instruments/ADF.h"
#include "instruments/InstrumentRegistry.h"
#include "platform/ImageSurface.h"
#include "world/Auswertung.h"
#include "world/Flugphysik.h"
#include "world/I_Flugzeug.h"
#include "world/Szene.h"
#include "world/Welt.h"

#include <QApplication>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const char Usage[] = "Aufruf: scene-fly DATEI.peilomat --sekunden S [--sollkurs H] [--antwort i=WERT ...]\n"
                     "  WERT: eine Position \"x,y\" in Kartenpixeln, Grad, oder direkt, parallel, tropfen";

void PrintLine(FILE* f, const QString& line) {
    std::fputs(line.toLocal8Bit().constData(), f);
    std::fputc('\n', f);
}

// Fixed decimals in the C locale, and no "-0.0" for what rounds to nothing.
QString Fixed(double v, int decimals) {
    const double unit = std::pow(10.0, -decimals) / 2.0;
    if (std::fabs(v) < unit) v = 0.0;
    return QString::number(v, 'f', decimals);
}

// The radial layer's place: instruments hand it their stations, nothing draws.
class TStillObserver : public IObserver {
public:
    void UpdateA(ISubject*, TNotificationType) override {}
    TNotificationTypes GetNotificationTypes() override { return {}; }
};

struct TArgs {
    QString file;
    double sekunden = -1;
    std::optional<double> sollkurs;
    std::vector<std::pair<int, QString>> antworten; // task number (from 1), answer
};

std::optional<TArgs> Parse(const QStringList& args, QString& error) {
    TArgs a;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const auto number = [&](double lo, double hi, double& out) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 braucht einen Wert").arg(arg);
                return false;
            }
            bool ok = false;
            out = args[++i].toDouble(&ok);
            if (!ok || !std::isfinite(out) || out < lo || out > hi) {
                error = QStringLiteral("%1: %2 ist keine Zahl zwischen %3 und %4")
                            .arg(arg, args[i], QString::number(lo), QString::number(hi));
                return false;
            }
            return true;
        };
        if (arg == QLatin1String("--sekunden")) {
            if (!number(0, 86400, a.sekunden)) return std::nullopt;
        } else if (arg == QLatin1String("--sollkurs")) {
            double h = 0;
            if (!number(0, 360, h)) return std::nullopt;
            a.sollkurs = h;
        } else if (arg == QLatin1String("--antwort")) {
            if (i + 1 >= args.size()) {
                error = QStringLiteral("%1 braucht einen Wert").arg(arg);
                return std::nullopt;
            }
            const QString value = args[++i];
            bool ok = false;
            const int nummer = value.section(QLatin1Char('='), 0, 0).trimmed().toInt(&ok);
            if (!ok || !value.contains(QLatin1Char('=')) || nummer < 1) {
                error = QStringLiteral("%1: %2 hat nicht die Form i=WERT").arg(arg, value);
                return std::nullopt;
            }
            a.antworten.emplace_back(nummer, value.section(QLatin1Char('='), 1));
        } else if (arg.startsWith(QLatin1String("--")) || !a.file.isEmpty()) {
            error = QStringLiteral("unbekanntes Argument %1").arg(arg);
            return std::nullopt;
        } else {
            a.file = arg;
        }
    }
    if (a.file.isEmpty() || a.sekunden < 0) {
        error = QStringLiteral("Datei und --sekunden fehlen");
        return std::nullopt;
    }
    return a;
}

void PrintFigures(const std::shared_ptr<TFlugzeug>& plane, const TFlugphysik& physik, double zeit) {
    const auto out = [](const QString& key, const QString& value) { PrintLine(stdout, key + '=' + value); };
    const TSinglePoint p = plane->GetPosition();
    const double kurs = plane->GetKurs();
    out(QStringLiteral("zeit"), Fixed(zeit, 2));
    out(QStringLiteral("x"), Fixed(p.X, 2));
    out(QStringLiteral("y"), Fixed(p.Y, 2));
    out(QStringLiteral("kurs"), Fixed(kurs, 1));
    if (physik.An) {
        const double tas = physik.KnotenAusSpeed(plane->GetSpeed());
        const TGrundvektor g = GrundvektorAus(kurs, tas, physik.WindAus, physik.WindKt);
        out(QStringLiteral("trk"), Fixed(g.Trk, 1));
        out(QStringLiteral("gs"), Fixed(g.Gs, 1));
        out(QStringLiteral("tas"), Fixed(tas, 1));
    } else {
        // Without wind the track is the heading; without a scale there are no knots.
        out(QStringLiteral("trk"), Fixed(kurs, 1));
    }
    for (int slot = 0; slot < TFlugzeug::SlotCount; ++slot) {
        const auto instrument = plane->GetInstrument(slot);
        if (!instrument) continue;
        const QString k = QStringLiteral("slot%1.").arg(slot);
        out(k + QStringLiteral("typ"), QString::number(instrument->GetTyp()));
        const auto bound = std::dynamic_pointer_cast<IInstrumentMitStation>(instrument);
        out(k + QStringLiteral("station"), bound ? bound->GetStation() : QString());
        if (const auto vor = std::dynamic_pointer_cast<IVOR>(instrument)) {
            out(k + QStringLiteral("ablage"), Fixed(vor->GetAblage(), 1));
            out(k + QStringLiteral("tofrom"), QString::number(vor->GetToFrom()));
        } else if (const auto hsi = std::dynamic_pointer_cast<IHSI>(instrument)) {
            out(k + QStringLiteral("ablage"), Fixed(hsi->GetAblage(), 1));
            out(k + QStringLiteral("tofrom"), QString::number(hsi->GetToFrom()));
        }
        if (const auto adf = std::dynamic_pointer_cast<TADF>(instrument))
            out(k + QStringLiteral("rb"), Fixed(adf->GetRB(), 1));
        if (const auto dme = std::dynamic_pointer_cast<IDME>(instrument); dme && dme->GetDME() >= 0.0f)
            out(k + QStringLiteral("dme"), Fixed(dme->GetDME(), 1));
    }
}

} // namespace

int main(int argc, char** argv) {
    QStringList rawArgs;
    for (int i = 1; i < argc; ++i)
        rawArgs << QString::fromLocal8Bit(argv[i]);
    if (rawArgs.contains(QLatin1String("--help")) || rawArgs.contains(QLatin1String("-h"))) {
        std::puts(Usage);
        return 0;
    }
    QString error;
    const auto args = Parse(rawArgs, error);
    if (!args) {
        PrintLine(stderr, QStringLiteral("scene-fly: %1\n%2").arg(error, QLatin1String(Usage)));
        return 2;
    }

    TSzene szene;
    QString message;
    if (!Szene::Read(args->file, szene, message)) {
        PrintLine(stderr, message);
        return 2;
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads its own options from the command line; ours are already parsed.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);

    ImageSurface nav;
    ImageSurface panel;
    nav.SetBitmapSize(1000, 800);
    panel.SetBitmapSize(TFlugzeug::SlotCount * TFlugzeug::SlotWidth, TFlugzeug::SlotWidth);
    // Built as the program builds an opened file.
    TWelt welt(&nav, &panel, InstrumentFactory(), std::make_shared<TStillObserver>());
    welt.Build(szene);
    const auto plane = std::dynamic_pointer_cast<TFlugzeug>(welt.ActivePlane());
    if (!plane) return 1;

    const TFlugphysik& physik = welt.Flugphysik();
    QHash<QString, TSinglePoint> stationen;
    for (const TSzenenStation& st : szene.Stationen)
        stationen.insert(st.Name(), st.Position);
    TLektionsBewertung lektion(szene.Aufgaben, stationen, physik.An ? physik.Massstab : 0.0);
    for (const auto& [nummer, antwort] : args->antworten) {
        if (!lektion.SetAntwort(nummer, antwort, error)) {
            PrintLine(stderr, QStringLiteral("scene-fly: --antwort: %1").arg(error));
            return 2;
        }
    }
    // The questions are asked where the aircraft starts, before it turns or moves.
    lektion.Beantworten(plane->GetPosition(), plane->GetKurs());

    // A selected heading given at the start is flown to as in the animation:
    // in a standard-rate turn when the scene flies them, at once otherwise.
    plane->SetKurvenflug(physik.An && physik.Standardkurven);
    if (args->sollkurs) plane->SetValue(static_cast<float>(*args->sollkurs));

    const double schritt = physik.An ? physik.SchrittZeit() : TFlugphysik::SchrittSekunden;
    const long long steps = std::llround(args->sekunden / schritt);
    for (long long i = 0; i < steps; ++i) {
        FlugSchritt(*plane, physik);
        lektion.Schritt(static_cast<double>(i + 1) * schritt, plane->GetPosition());
    }

    PrintFigures(plane, physik, static_cast<double>(steps) * schritt);
    for (const QString& zeile : lektion.Zeilen())
        PrintLine(stdout, zeile);
    return 0;
}
