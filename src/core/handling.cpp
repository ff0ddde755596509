#include "handling.h"

// Placeholder so the windows can bind the handling events; the codec and the page logic land here next.
void TabSheet2Show(TEditorState &, TControls &) {}
void HandlingBoxChange(TEditorState &, TControls &) {}
void HandlingBoxDropDown(TEditorState &, TControls &) {}
