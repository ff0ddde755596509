#pragma once

#include <QString>

// Qt's own texts in Russian: the message boxes' standard buttons, the file dialog Qt draws itself, the edit boxes'
// context menu. Loads qtbase_ru.qm from translations/ beside the program (where the Windows packages put it: Qt
// for Windows keeps no copy of its own) or else from Qt's translations folder (Debian's qt6-translations-l10n),
// and installs it once for the application. Without the file Qt's texts stay English. Returns the file in use,
// empty when there is none.
QString LoadQtTranslation();
