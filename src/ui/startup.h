#pragma once

// The program's start-up: sets the application title, creates the game-directory dialog and then the editor
// window, hidden, and shows the dialog. Needs a QApplication; does not run the event loop. A second call first
// destroys the windows of the one before.
void StartUp();
