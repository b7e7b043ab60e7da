/*
 * Reads and writes the task list of a scene's JSON. Lesen walks the "aufgaben" array and hands
 * each object to LeseAufgabe. LeseAufgabe checks the kind, rejects keys the kind does not allow,
 * then reads the text and the kind's fields through TLeser. The first fault stops the read and
 * comes back prefixed with the task's number. The Arten table ties each kind to its file word,
 * display name and allowed fields, and reading, naming and the error message listing the kinds all
 * share it. Schreiben writes those same fields back, one task per line.
 */
#include "world/Aufgabe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <initializer_list>

namespace {

// Wraps a name in German low and high quotes, the form every error message here uses for field
// names and values.
QString Quoted(const QString& s) {
    return QStringLiteral("„") + s + QStringLiteral("“");
}

// Ten significant digits in 'g' form, so bounds print short, e.g. 0.5 as "0.5" and 7200 as "7200".
QString Zahl(double v) {
    return QString::number(v, 'g', 10);
}

// The same number format as Zahl, but as bytes for the written file text.
QByteArray Num(double v) {
    return QByteArray::number(v, 'g', 10);
}

// A JSON string literal, quoted and escaped.
QByteArray Text(const QString& s) {
    // Serialises a one-element array compactly and strips the brackets: for the text ab the array
    // gives ["ab"], and mid(1, size - 2) leaves "ab" with its quotes and any escapes.
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

// One row per task kind: the enum value, the word used in the file, the name shown to the student,
// and the keys allowed besides "art" and "text".
struct TArtInfo {
    TAufgabenArt Art;
    const char* Wort;
    const char* Name;
    std::initializer_list<const char*> Felder; // besides "art" and "text"
};

// The row order is the order in which the allowed words are listed when "art" is unknown. Fliegen
// lists both "radial" and "qdm", but LeseAufgabe accepts exactly one of them.
const TArtInfo Arten[] = {
    {TAufgabenArt::Standort, "standort", "Standort bestimmen", {"toleranz_nm"}},
    {TAufgabenArt::Radial, "radial", "Radial bestimmen", {"station", "toleranz"}},
    {TAufgabenArt::QDM, "qdm", "QDM bestimmen", {"station", "toleranz"}},
    {TAufgabenArt::Halteeinflug,
     "halteeinflug",
     "Einflug in die Warteschleife",
     {"station", "inbound", "kurven"}},
    {TAufgabenArt::Fliegen,
     "fliegen",
     "Radial oder QDM fliegen",
     {"station", "radial", "qdm", "toleranz", "dauer", "zeitlimit"}},
};

// Linear search of the table; a value found in no row falls back to the first row, Standort.
const TArtInfo& Info(TAufgabenArt art) {
    for (const TArtInfo& info : Arten)
        if (info.Art == art) return info;
    return Arten[0];
}

// Reads one task object, remembering the first fault.
class TLeser {
public:
    // Fehler holds the message of the latest Fail; Wo is the prefix the caller sets per task, e.g.
    // "Aufgabe 2".
    QString Fehler;
    QString Wo;

    // Always returns false, so a check can end with return r.Fail(...). Since every reader stops
    // at the first false, the message left in Fehler is that of the first fault.
    bool Fail(const QString& what) {
        Fehler = Wo + QStringLiteral(", ") + what;
        return false;
    }

    // An absent optional key returns true without touching out, so the TAufgabe default stays,
    // e.g. Toleranz 5.0. Bounds are inclusive: with lo 0.5, a value of 0.4 fails and 0.5 passes.
    bool Number(const QJsonObject& o, const char* key, double lo, double hi, bool required, double& out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required) return Fail(QStringLiteral("Feld %1 fehlt").arg(Quoted(QLatin1String(key))));
            return true;
        }
        // Only a JSON number passes; a number written in quotes is a string and fails here.
        if (!v.isDouble())
            return Fail(QStringLiteral("Feld %1 muss eine Zahl sein").arg(Quoted(QLatin1String(key))));
        const double d = v.toDouble();
        if (!std::isfinite(d) || d < lo || d > hi)
            return Fail(QStringLiteral("Feld %1: %2 liegt nicht zwischen %3 und %4")
                            .arg(Quoted(QLatin1String(key)), Zahl(d), Zahl(lo), Zahl(hi)));
        out = d;
        return true;
    }

    // Same pattern as Number: an absent optional key leaves out as it is, so a default preset by
    // the caller, such as "rechts", survives.
    bool String(const QJsonObject& o, const char* key, bool required, QString& out) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required) return Fail(QStringLiteral("Feld %1 fehlt").arg(Quoted(QLatin1String(key))));
            return true;
        }
        if (!v.isString())
            return Fail(QStringLiteral("Feld %1 muss ein Text sein").arg(Quoted(QLatin1String(key))));
        out = v.toString();
        return true;
    }
};

// Fills a in the order art, unknown keys, text, map scale, then the kind's own fields. On false, a
// may be partly filled; Lesen then drops it.
bool LeseAufgabe(TLeser& r, const QJsonObject& o, const QHash<QString, QString>& stationen, bool hatMassstab,
                 TAufgabe& a) {
    QString wort;
    if (!r.String(o, "art", true, wort)) return false;
    const TArtInfo* info = nullptr;
    QStringList worte;
    // Collects every allowed word for the error message while it looks for the match.
    for (const TArtInfo& candidate : Arten) {
        worte << QStringLiteral("\"%1\"").arg(QLatin1String(candidate.Wort));
        if (wort == QLatin1String(candidate.Wort)) info = &candidate;
    }
    if (!info)
        return r.Fail(
            QStringLiteral("Feld %1: %2 ist keine Aufgabenart (erlaubt sind %3)")
                .arg(Quoted(QStringLiteral("art")), Quoted(wort), worte.join(QStringLiteral(", "))));
    a.Art = info->Art;
    // A misspelt parameter would silently fall back to its default, and the
    // instructor would never learn why the lesson judges differently.
    for (auto it = o.begin(); it != o.end(); ++it) {
        const QString key = it.key();
        bool known = key == QLatin1String("art") || key == QLatin1String("text");
        // A key is known only if it is "art", "text" or in the row's Felder; e.g. "toleranz" on a
        // standort task fails, because only "toleranz_nm" is listed there.
        for (const char* feld : info->Felder)
            known = known || key == QLatin1String(feld);
        if (!known)
            return r.Fail(QStringLiteral("Feld %1 gibt es bei der Aufgabenart %2 nicht")
                              .arg(Quoted(key), Quoted(wort)));
    }
    if (!r.String(o, "text", true, a.Text)) return false;
    // Text made only of whitespace counts as empty; accepted text is stored untrimmed.
    if (a.Text.trimmed().isEmpty()) return r.Fail(QStringLiteral("Feld %1 ist leer").arg(Quoted("text")));
    if (a.Text.size() > Aufgaben::MaxTextLaenge)
        return r.Fail(QStringLiteral("Feld %1 ist länger als %2 Zeichen")
                          .arg(Quoted(QStringLiteral("text")))
                          .arg(Aufgaben::MaxTextLaenge));
    // Checked before any kind-specific field, so a scene without a scale rejects every standort
    // and fliegen task, whatever fields it has.
    if (Aufgaben::BrauchtMassstab(a.Art) && !hatMassstab)
        return r.Fail(QStringLiteral("die Aufgabenart %1 braucht einen Maßstab in Seemeilen: die Szene hat "
                                     "keine Flugphysik (Feld %2)")
                          .arg(Quoted(wort), Quoted(QStringLiteral("flugphysik"))));

    // The station, and whether its type suits the task.
    const auto station = [&](bool nurVOR) {
        // The name must be a key of stationen; with nurVOR, its type must also be exactly "VOR".
        if (!r.String(o, "station", true, a.Station)) return false;
        const auto it = stationen.constFind(a.Station);
        if (it == stationen.constEnd())
            return r.Fail(QStringLiteral("Feld %1: die Station %2 gibt es nicht")
                              .arg(Quoted(QStringLiteral("station")), Quoted(a.Station)));
        if (nurVOR && *it != QLatin1String("VOR"))
            return r.Fail(QStringLiteral("Feld %1: ein Radial gibt es nur von einem VOR, %2 ist keines")
                              .arg(Quoted(QStringLiteral("station")), Quoted(a.Station)));
        return true;
    };
    // Optional; when given it must lie between 0.5 and 90 degrees inclusive.
    const auto toleranz = [&] { return r.Number(o, "toleranz", 0.5, 90.0, false, a.Toleranz); };

    switch (a.Art) {
    case TAufgabenArt::Standort:
        // A standort task has only the optional toleranz_nm, from 0.05 to 100 nautical miles.
        return r.Number(o, "toleranz_nm", 0.05, 100.0, false, a.ToleranzNM);
    case TAufgabenArt::Radial:
        // A radial exists only from a VOR; a QDM may refer to any station type.
        return station(true) && toleranz();
    case TAufgabenArt::QDM:
        return station(false) && toleranz();
    case TAufgabenArt::Halteeinflug: {
        if (!station(false) || !r.Number(o, "inbound", 0.0, 360.0, true, a.Inbound)) return false;
        // Without the key the turns are right-hand. The comparison is case-sensitive, so "Rechts"
        // fails.
        QString kurven = QStringLiteral("rechts");
        if (!r.String(o, "kurven", false, kurven)) return false;
        if (kurven != QLatin1String("rechts") && kurven != QLatin1String("links"))
            return r.Fail(QStringLiteral("Feld %1: %2 ist weder \"rechts\" noch \"links\"")
                              .arg(Quoted(QStringLiteral("kurven")), Quoted(kurven)));
        a.Rechtskurven = kurven == QLatin1String("rechts");
        return true;
    }
    case TAufgabenArt::Fliegen: {
        // Only presence counts here; radial == qdm catches both the case where both keys are given
        // and the case where neither is.
        const bool radial = o.contains(QLatin1String("radial"));
        const bool qdm = o.contains(QLatin1String("qdm"));
        if (radial == qdm)
            return r.Fail(QStringLiteral("genau eines der Felder %1 und %2 muss angegeben sein")
                              .arg(Quoted(QStringLiteral("radial")), Quoted(QStringLiteral("qdm"))));
        a.ZurStation = qdm;
        // station(radial) demands a VOR only for radial tasks, and Sollkurs is read from whichever
        // key is present. The && chain stops at the first failing read, which keeps its message.
        return station(radial) && r.Number(o, radial ? "radial" : "qdm", 0.0, 360.0, true, a.Sollkurs) &&
               toleranz() && r.Number(o, "dauer", 1.0, 7200.0, false, a.Dauer) &&
               r.Number(o, "zeitlimit", 1.0, 36000.0, false, a.Zeitlimit);
    }
    }
    return true;
}

} // namespace

namespace Aufgaben {

QString ArtWort(TAufgabenArt art) {
    return QLatin1String(Info(art).Wort);
}

QString ArtName(TAufgabenArt art) {
    return QString::fromUtf8(Info(art).Name);
}

bool BrauchtMassstab(TAufgabenArt art) {
    return art == TAufgabenArt::Standort || art == TAufgabenArt::Fliegen;
}

// Derived by lowercasing the display name, so the word and the name cannot differ, e.g. "Tropfen"
// gives "tropfen".
QString EinflugWort(THalteeinflug e) {
    return EinflugName(e).toLower();
}

QString EinflugName(THalteeinflug e) {
    switch (e) {
    case THalteeinflug::Direkt:
        return QStringLiteral("Direkt");
    case THalteeinflug::Parallel:
        return QStringLiteral("Parallel");
    case THalteeinflug::Tropfen:
        return QStringLiteral("Tropfen");
    }
    return QString();
}

// Trims and compares case-insensitively, so " Parallel " matches. On no match, out is left
// unchanged.
bool EinflugAusWort(const QString& word, THalteeinflug& out) {
    for (THalteeinflug e : {THalteeinflug::Direkt, THalteeinflug::Parallel, THalteeinflug::Tropfen}) {
        if (word.trimmed().compare(EinflugWort(e), Qt::CaseInsensitive) == 0) {
            out = e;
            return true;
        }
    }
    return false;
}

// A missing "aufgaben" key is valid and sets out to empty. On any fault, out keeps its earlier
// content, because it is assigned only after every task is read.
bool Lesen(const QJsonObject& root, const QHash<QString, QString>& stationen, bool hatMassstab,
           std::vector<TAufgabe>& out, QString& fehler) {
    const QJsonValue v = root.value(QLatin1String("aufgaben"));
    std::vector<TAufgabe> result;
    if (v.isUndefined()) {
        out = std::move(result);
        return true;
    }
    if (!v.isArray()) {
        fehler = QStringLiteral("Feld %1 muss eine Liste sein").arg(Quoted(QStringLiteral("aufgaben")));
        return false;
    }
    const QJsonArray list = v.toArray();
    // The count limit is checked before any task is read: 101 elements fail at once.
    if (list.size() > MaxAufgaben) {
        fehler =
            QStringLiteral("%1 Aufgaben sind mehr als die erlaubten %2").arg(list.size()).arg(MaxAufgaben);
        return false;
    }
    TLeser r;
    for (int i = 0; i < list.size(); ++i) {
        // Set before each task, so every message starts with the task's number counted from 1,
        // e.g. "Aufgabe 3, ...".
        r.Wo = QStringLiteral("Aufgabe %1").arg(i + 1);
        if (!list[i].isObject()) {
            // The return value is not needed; only the prefixed message in Fehler is wanted.
            r.Fail(QStringLiteral("kein JSON-Objekt"));
            fehler = r.Fehler;
            return false;
        }
        TAufgabe a;
        if (!LeseAufgabe(r, list[i].toObject(), stationen, hatMassstab, a)) {
            fehler = r.Fehler;
            return false;
        }
        result.push_back(std::move(a));
    }
    out = std::move(result);
    return true;
}

// An empty list gives empty bytes, so the caller writes no "aufgaben" key at all. Each kind writes
// every field its Arten row allows, including values still at their defaults.
QByteArray Schreiben(const std::vector<TAufgabe>& aufgaben, bool kommaDanach) {
    if (aufgaben.empty()) return QByteArray();
    QByteArray out = "  \"aufgaben\": [\n";
    for (std::size_t i = 0; i < aufgaben.size(); ++i) {
        const TAufgabe& a = aufgaben[i];
        QByteArray line = "{\"art\": " + Text(ArtWort(a.Art)) + ", \"text\": " + Text(a.Text);
        switch (a.Art) {
        case TAufgabenArt::Standort:
            line += ", \"toleranz_nm\": " + Num(a.ToleranzNM);
            break;
        case TAufgabenArt::Radial:
        case TAufgabenArt::QDM:
            line += ", \"station\": " + Text(a.Station) + ", \"toleranz\": " + Num(a.Toleranz);
            break;
        case TAufgabenArt::Halteeinflug:
            line += ", \"station\": " + Text(a.Station) + ", \"inbound\": " + Num(a.Inbound) +
                    ", \"kurven\": " + (a.Rechtskurven ? "\"rechts\"" : "\"links\"");
            break;
        case TAufgabenArt::Fliegen:
            // Which key is written follows ZurStation, the same flag the reader derives from the
            // presence of "qdm".
            line += ", \"station\": " + Text(a.Station) + (a.ZurStation ? ", \"qdm\": " : ", \"radial\": ") +
                    Num(a.Sollkurs) + ", \"toleranz\": " + Num(a.Toleranz) + ", \"dauer\": " + Num(a.Dauer) +
                    ", \"zeitlimit\": " + Num(a.Zeitlimit);
            break;
        }
        // Four spaces of indent per task, with a comma after all but the last; with three tasks,
        // only the first two lines end in a comma.
        out += "    " + line + "}" + (i + 1 < aufgaben.size() ? "," : "") + "\n";
    }
    // The closing bracket takes a comma only when the caller writes further keys after it.
    out += QByteArray("  ]") + (kommaDanach ? "," : "") + "\n";
    return out;
}

} // namespace Aufgaben
