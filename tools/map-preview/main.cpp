// Shows the map with two aircraft and two stations, or writes it to a PNG:
//   map-preview [--out FILE.png]
#include "instruments/InstrumentRegistry.h"
#include "platform/ImageSurface.h"
#include "world/I_Flugzeug.h"
#include "world/I_Stations.h"
#include "world/RadialLayer.h"
#include "world/Welt.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include <memory>

int main(int argc, char* argv[]) {
    // The application exists before the parser reads the command line and before the map surface
    // is shown as a window.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Map preview: aircraft and stations on a white map"));
    parser.addHelpOption();
    const QCommandLineOption outOption(
        QStringLiteral("out"), QStringLiteral("Write the map to this PNG file."), QStringLiteral("file"));
    parser.addOption(outOption);
    // Handles --help and rejects unknown options by exiting here, before anything is built or
    // drawn.
    parser.process(app);

    ImageSurface map;
    map.SetBitmapSize(800, 500);
    map.Bitmap().Fill(0xFFFFFFFF);
    ImageSurface panel;
    panel.SetBitmapSize(750, 250);

    // The layer gets an empty callback; the same shared object is handed to the world and then
    // attached to the VOR below.
    auto radial = std::make_shared<TRadialLayer>([] {});

    TWelt welt(&map, &panel, InstrumentFactory(), radial);
    auto vor = welt.AddStation(QStringLiteral("VOR"), {250, 180});
    welt.AddStation(QStringLiteral("NDB"), {560, 330});
    // An instrument tuned to the VOR: it is in use, so it is drawn red.
    vor->Attach(radial);

    auto selected = welt.AddFlugzeug({420, 240});
    selected->SetKurs(30);
    selected->SetSelected(true);
    auto other = welt.AddFlugzeug({150, 380});
    other->SetKurs(200);
    other->Paint();

    // With --out nothing is shown: the map is rendered into an image and saved, and the exit code
    // is 1 only when the file cannot be written.
    if (parser.isSet(outOption)) {
        const QString file = parser.value(outOption);
        if (!map.Render().save(file, "PNG")) {
            QTextStream(stderr) << "Cannot write " << file << '\n';
            return 1;
        }
        return 0;
    }
    // Without --out the map stays open as a window until the event loop ends.
    map.setWindowTitle(QStringLiteral("Peilomat map preview"));
    map.show();
    return app.exec();
}
