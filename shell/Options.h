#pragma once

#include "shell/Skins.h"

#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class TActivePlaneView;
class TIniFile;
class TWelt;

// The menu options ("Optionen") with their settings in the section
// "Optionen" of the settings file, and the looks of the menu "Ansicht". What
// an option changes is announced: the lines (LinesChanged) and the
// instrument panel (PanelChanged) follow where the main window wired them.
class TOptionen : public QObject {
    Q_OBJECT
public:
    TOptionen(TWelt& welt, TActivePlaneView& view, QObject* parent);

    // Fills the menus "Optionen" and "Ansicht". Further options (a dialog of
    // their own included) go into the menu "Optionen" here, in its last
    // group, after "Info-Bildschirm beim Start anzeigen".
    void BuildMenus(QMenu* optionen, QMenu* ansicht);

    // The options from and to the section "Optionen" of the settings file;
    // the window reads and writes the file.
    void ReadOptions(const TIniFile& ini);
    void WriteOptions(TIniFile& ini) const;

    bool ShowRadials() const;
    bool ShowRB() const;
    bool RMImitzweiZeigern() const;
    bool RtSm() const;
    bool InfoAtStart() const;
    bool FlugwegShown() const;

signals:
    // The radial and bearing lines must be drawn anew.
    void LinesChanged();
    // The instrument panel must be brought in line with the chosen aircraft.
    void PanelChanged();
    // A look was chosen in "Ansicht".
    void ThemeChosen(const TTheme& theme);

private:
    void mm2OptShowRadialsClick();
    void mm2OptShowRBClick();
    void mm2OptRMImitzweiZeigernClick();
    void mm2OptRtSmClick();
    void mm2OptFlugwegClick();
    void mm2FlugwegLoeschenClick();
    void SkinClick(QAction* item);

    TWelt& FWelt;
    TActivePlaneView& FView;
    QAction* mm2OptShowRadials = nullptr;
    QAction* mm2OptShowRB = nullptr;
    QAction* mm2OptRMImitzweiZeigern = nullptr;
    QAction* mm2OptRtSm = nullptr;
    QAction* mm2OptInfo = nullptr;
    QAction* mm2OptFlugweg = nullptr;
    QAction* mm2FlugwegLoeschen = nullptr;
    QActionGroup* SkinItems = nullptr;
};
