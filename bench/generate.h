#pragma once

#include <QString>

// Writes a made-up game folder with data/vehicles.ide and data/handling.cfg of about `lines` lines each: a cars
// section holding the IDs 400-611 among many records outside that range, and a handling table of unique IDs with
// comment lines and the special lines of some entries (bike, aircraft, boat by turns) between them.
void GenerateGameFolder(const QString &folder, int lines);

// Writes a made-up folder for a game with a limit adjuster that the checker finds sound: `lines` vehicle records
// with IDs from 400 on, each with its own car line in a handling table of as many lines.
void GenerateCheckedGameFolder(const QString &folder, int lines);

// Writes a made-up folder where most lines hold something the checker reports: `lines` vehicle records with IDs
// past 611, handling IDs of random letters and game names of 10 to 14 characters, and a handling table of as many
// car lines with random names, some with a decimal in an integer field.
void GenerateFindingDenseGameFolder(const QString &folder, int lines);
