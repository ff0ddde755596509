#pragma once

// The handling pages: the handling line codec and the three handlers of the Mass and size page.

class TControls;
struct TEditorState;

// Loads the handling file (unless it is the one loaded), lists its entries in HandlingBox and shows the first.
void TabSheet2Show(TEditorState &state, TControls &ui);
// Shows the selected entry on the five handling pages.
void HandlingBoxChange(TEditorState &state, TControls &ui);
// Writes the shown entry back into Document and rebuilds the list.
void HandlingBoxDropDown(TEditorState &state, TControls &ui);
