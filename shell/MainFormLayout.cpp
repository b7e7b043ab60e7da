#include "shell/MainFormLayout.h"

#include "platform/ImageSurface.h"
#include "shell/Animation.h"
#include "shell/I_MainForm.h"
#include "shell/InstrumentPanel.h"
#include "shell/MapEditor.h"
#include "shell/Options.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPushButton>

// The main window's menus and panels, at the positions and sizes the window
// was designed with. Each part of the window makes its own controls in the
// place given to it here.

namespace {

// The first installed face of those the layout was made for. Asked by name,
// fontconfig would answer any unknown family with its wide default face.
QString DesignFontFamily() {
    QStringList installed = QFontDatabase::families();
    for (QString& name : installed)
        name = name.section(QLatin1String(" ["), 0, 0); // without the foundry
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arial",
                               "Nimbus Sans", "Helvetica", "DejaVu Sans"}) {
        if (installed.contains(QLatin1String(family), Qt::CaseInsensitive)) return QLatin1String(family);
    }
    return QApplication::font().family();
}

} // namespace

// Set again after every change of the look: a new Qt style may bring the
// desktop's font back.
void ApplyDesignFont() {
    QApplication::setFont(QFont(DesignFontFamily(), 8));
}

QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& caption,
                            const QRect& geometry) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

void TfrmMainTalvex::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    // The scene files add their commands above "beenden" (FormCreate).
    QMenu* datei = bar->addMenu(QStringLiteral("Datei"));
    datei->setObjectName(QStringLiteral("mm2Datei"));
    datei->addSeparator();
    beenden1 = datei->addAction(QStringLiteral("beenden"));
    beenden1->setObjectName(QStringLiteral("beenden1"));
    connect(beenden1, &QAction::triggered, this, &TfrmMainTalvex::beenden1Click);

    QMenu* optionen = bar->addMenu(QStringLiteral("Optionen"));
    optionen->setObjectName(QStringLiteral("mm2Optionen"));
    optionen->setProperty("helpContext", 3017);
    QMenu* ansicht = bar->addMenu(QStringLiteral("Ansicht"));
    ansicht->setObjectName(QStringLiteral("mm2Ansicht"));
    FOptions->BuildMenus(optionen, ansicht);

    QMenu* hilfe = bar->addMenu(QStringLiteral("Hilfe"));
    hilfe->setObjectName(QStringLiteral("mm2Hilfe"));
    mm2HilfeAnzeigen = hilfe->addAction(QStringLiteral("Hilfe anzeigen"));
    mm2HilfeAnzeigen->setObjectName(QStringLiteral("mm2HilfeAnzeigen"));
    mm2HilfeAnzeigen->setData(3001);
    hilfe->addSeparator();
    mm2Info = hilfe->addAction(QStringLiteral("Info"));
    mm2Info->setObjectName(QStringLiteral("mm2Info"));
    connect(mm2Info, &QAction::triggered, this, [this] { ShowInfo(mm2Info); });
}

void TfrmMainTalvex::BuildControlPanel() {
    pnlControl = new QWidget;
    pnlControl->setObjectName(QStringLiteral("pnlControl"));
    pnlControl->setAttribute(Qt::WA_StyledBackground);
    pnlControl->setFixedHeight(ControlPanelHeight);
    pnlControl->setMinimumWidth(DesignWidth);
    // The control column keeps to the right edge (see eventFilter).
    pnlControl->installEventFilter(this);

    // The control column lies under the instrument panel where the two meet,
    // so it is made first; top to bottom: adding and random places (map
    // editor), the animation, visibility, the end of the program.
    Panel1 = new QWidget(pnlControl);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setProperty("helpContext", 3013);
    Panel1->setFixedSize(167, ControlPanelHeight);
    FMapEditor->Build(Panel1);
    FAnimation->Build(Panel1);
    FMapEditor->BuildVisibleButton(Panel1);
    btnProgEnde =
        MakePushButton(Panel1, "btnProgEnde", QStringLiteral("Programm beenden"), QRect(12, 296, 145, 25));
    connect(btnProgEnde, &QPushButton::clicked, this, &TfrmMainTalvex::btnProgEndeClick);

    ImgInstr->setParent(pnlControl);
    ImgInstr->setObjectName(QStringLiteral("ImgInstr"));
    ImgInstr->setProperty("helpContext", 3011);
    ImgInstr->setGeometry(7, 31, 750, 247);

    FInstrumentPanel->Build(pnlControl);
}
