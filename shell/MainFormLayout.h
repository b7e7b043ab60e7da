#pragma once

#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

// Sets the application font to the small sans-serif face at 8 points the
// layout was made for. Called again after every change of the look: a new Qt
// style may bring the desktop's font back.
void ApplyDesignFont();

// A push button of the control column at its design place; it never becomes
// the default button of the window.
QPushButton* MakePushButton(QWidget* parent, const char* name, const QString& caption, const QRect& geometry);
