#pragma once

// The General page: lists the vehicle IDs 400-611 of the cars section, shows one vehicle's record over the page's
// controls and writes it back into Document as one rebuilt line.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TControls;
class TStringList;
struct TEditorState;
struct TLineEdit;
using TLineJournal = std::vector<TLineEdit>;

// Loads the vehicle file into Document, fills VehicleBox and shows vehicle 400. Before Document exists it only
// sets CurrentFile.
void TabSheet1Show(TEditorState &state, TControls &ui);
// Shows the selected vehicle's fields 2 to 15, read at commas, or, when one of them holds a blank or a control
// character inside it, as the game reads the line: cut at every run of commas and bytes up to 32. A frequency that
// is not an integer raises the conversion error and leaves fields 10 to 15 as they were.
void VehicleBoxChange(TEditorState &state, TControls &ui);
// Writes the shown vehicle back into Document and rebuilds the list, keeping the selection; true when a line of
// Document changed. Does nothing while no vehicle is listed or Document holds another file.
bool StoreVehicle(TEditorState &state, TControls &ui);
// The written line of the vehicle the controls show, under the ID given: the ID and fields 2 to 15 joined by single
// commas. A field the line cannot carry (a comma, or a blank or tab inside it) raises an error naming it.
std::string VehicleLine(const TControls &ui, const std::string &id);
// StoreVehicle, then shows the vehicle again as Document now holds it.
bool VehicleBoxDropDown(TEditorState &state, TControls &ui);
// The General page's controls that hold a vehicle's fields 2 to 15, in field order (FreqBar for field 9).
std::span<const std::string_view> VehicleValueControls();
// Where the record of a vehicle ID stands in Document, as the page reads and writes it; -1 when it has none.
int VehicleRecordLine(const TStringList &doc, const std::string &id);
// The place in VehicleBox of the entry of an ID; -1 when the list has none.
int VehicleListIndex(const TEditorState &state, std::string_view id);
// After lines of Document changed by other ways than the page (the edit history), in the order applied: the list
// follows them. before is Document's stamp before the first of them.
void FollowVehicleChanges(TEditorState &state, TControls &ui, const TLineJournal &applied, uint64_t before);
// Shows FreqBar's position in Label8.
void FreqBarChange(TEditorState &state, TControls &ui);
