#pragma once

#include <QString>

// Writes a made-up game folder with data/vehicles.ide and data/handling.cfg of about `lines` lines each: a cars
// section holding the IDs 400-611 among many records outside that range, and a handling table of unique IDs with
// comment lines and the special lines of some entries (bike, aircraft, boat by turns) between them.
void GenerateGameFolder(const QString &folder, int lines);
