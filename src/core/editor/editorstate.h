#pragma once

// The state the editor's pages share: the loaded file's lines, the game directory and which file is loaded.

#include "editor/extradata.h"
#include "text/records.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

enum class TDataFile { None, Vehicles, Handling };

struct TEditorState
{
    // The lines of the data file loaded last; created at the editor window's first show.
    std::unique_ptr<TStringList> Document;
    // The game directory as the user gave it.
    QString GameDir;
    // The file Document holds or was last asked to load; the target of Save.
    QString CurrentFile;
    // Which file Document really holds, and from where: a failed load leaves the previous file's lines behind.
    TDataFile Loaded = TDataFile::None;
    QString LoadedPath;
    // Where the lists' entries came from, and the stamp of the Document they were made from: after a store into
    // that Document, a list follows the one line that changed instead of being made again.
    TSectionIds VehicleIds;
    uint64_t VehicleIdsStamp = 0;
    std::vector<int> HandlingSources;
    uint64_t HandlingSourcesStamp = 0;
    // Set while the controls mix two records after a showing cut short by a conversion error.
    bool VehicleMixed = false;
    bool HandlingMixed = false;
    // The special lines of the handling Document by name, and what the special data page shows.
    TSpecialIndex SpecialIndex;
    TSpecialData Special;
};

// GameDir followed directly by the data file's path inside the game folder ("\data\vehicles.ide" on Windows,
// "/data/vehicles.ide" elsewhere); nothing is added or removed.
QString DataFilePath(const QString &gameDir, TDataFile file);
// What follows the path's last separator (and, on Windows, its last colon).
QString FileNamePart(const QString &path);

// Whether a typed folder is one the editor can open: the game folder, which holds data/vehicles.ide (taken as
// typed), or the data folder itself, which holds vehicles.ide (its parent is the game folder). handling.cfg is not
// asked for: the General page works without it.
struct TGameFolderCheck
{
    bool Usable = false;
    QString Folder;
};
TGameFolderCheck CheckGameFolder(const QString &typed);
// The message for a folder the check refuses (UTF-8 text as a QString).
QString GameFolderMissing(const QString &typed);

// Saves Document to path. Refuses, with a message, while Document does not hold the file CurrentFile names, so
// that one file's lines never land under another file's name.
void SaveDocument(const TEditorState &state, const QString &path);
