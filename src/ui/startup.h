#pragma once

#include <QString>

// The program's start-up: sets the application title and icon, puts Qt's own texts into Russian, creates the
// game-directory dialog and then the editor window, hidden, and shows the dialog, with the game folder given to the
// program, if any, in its box. Needs a QApplication; does not run the event loop. A second call first destroys the
// windows of the one before.
void StartUp(const QString &gameFolder = QString());
