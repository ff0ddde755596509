#pragma once

// The General page: lists the vehicle IDs 400-611 of the cars section, shows one vehicle's record over the page's
// controls and writes it back into Document as one rebuilt line.

class TControls;
struct TEditorState;

// Loads the vehicle file into Document, fills VehicleBox and shows vehicle 400. Before Document exists it only
// sets CurrentFile.
void TabSheet1Show(TEditorState &state, TControls &ui);
// Shows the selected vehicle's fields 2 to 15, read at commas, or, when one of them holds a blank or a control
// character inside it, as the game reads the line: cut at every run of commas and bytes up to 32. A frequency that
// is not an integer raises the conversion error and leaves fields 10 to 15 as they were.
void VehicleBoxChange(TEditorState &state, TControls &ui);
// Writes the shown vehicle back into Document, rebuilds the list and shows the vehicle again.
void VehicleBoxDropDown(TEditorState &state, TControls &ui);
// Shows FreqBar's position in Label8.
void FreqBarChange(TEditorState &state, TControls &ui);
