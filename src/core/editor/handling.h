#pragma once

// The handling pages: the handling line codec and the three handlers of the Mass and size page.
//
// A handling line is 36 fields separated by runs of blanks and tabs; field 1 is the entry's ID. Fields 2 to 36 are
// spread over the controls of five pages. Texts are raw 8-bit bytes, as in the rest of the core.

#include <span>
#include <string>
#include <string_view>
#include <vector>

class TControls;
struct TEditorState;
struct TLineEdit;
using TLineJournal = std::vector<TLineEdit>;

// The code tables of the drive (field 16), engine (field 17) and lights (fields 34, 35) combo boxes. Codes and
// texts compare exactly, letter case included. Each gives empty text when its input is in no row.
std::string DriveToText(std::string_view code);
std::string EngineToText(std::string_view code);
std::string TextToDrive(std::string_view text);
std::string TextToEngine(std::string_view text);
// The field is read by the shared integer conversion first ("02" is 2), so a field that is no integer raises the
// conversion error; an integer other than 0 to 3 gives empty text.
std::string LightsToText(std::string_view field);
// "0" to "3".
std::string TextToLights(std::string_view text);

// One group of a flag word: the hexadecimal digit of the four weights' states, upper case ("0" to "F").
std::string FlagsToHexDigit(bool weight1, bool weight2, bool weight4, bool weight8);
// Sets each given check box from its bit of a hexadecimal digit (either case); a character that is no hexadecimal
// digit clears them. An empty name stands for a weight that has no box.
void HexDigitToFlags(TControls &ui, std::string_view digit, std::string_view box1, std::string_view box2,
                     std::string_view box4 = {}, std::string_view box8 = {});

// Spreads fields 2 to 36 of a handling line over the controls, in the order the Mass and size page shows them.
// Every flag box (CheckBox2 to CheckBox61) is cleared first. A flag word is read as one hexadecimal number of 1 to 8
// digits whose last digit is group 1; any other word leaves its boxes cleared. An ABS or lights field that is no
// integer raises the conversion error and stops there: the controls after it keep what they held.
void DecodeHandlingLine(const std::string &line, TControls &ui);
// Builds the line of 36 single-space-separated fields that the controls describe, with HandlingBox's text as field 1.
// storedLine is the entry's line as Document holds it: it supplies the flag bits that have no box, a flag word that
// cannot be shown while none of its boxes is checked, and the code of a table combo box left empty because the code
// was outside its table. A value the line cannot carry (empty, holding a blank or tab, or a combo text outside its
// table) raises an error naming the field.
std::string EncodeHandlingLine(const TControls &ui, const std::string &storedLine);

// Loads the handling file (unless it is the one loaded), lists its entries in HandlingBox and shows the first.
// CurrentFile names the handling file only once it has loaded.
void TabSheet2Show(TEditorState &state, TControls &ui);
// Shows the selected entry on the five handling pages; a conversion error leaves the pages mixing two entries, and
// the write-back refuses them until an entry is shown whole.
void HandlingBoxChange(TEditorState &state, TControls &ui);
// Writes the shown entry back into Document in place of its line and rebuilds the list, keeping the selection; true
// when a line of Document changed. Does nothing while no entry is selected or Document does not hold the handling
// file.
bool HandlingBoxDropDown(TEditorState &state, TControls &ui);
// The place in HandlingBox of the entry with this name (the first, where several lines have it); -1 when none.
int HandlingListIndex(const TEditorState &state, std::string_view name);
// After lines of Document changed by other ways than the page (the edit history), in the order applied: the list
// and the special lines' index follow them. before is Document's stamp before the first of them.
void FollowHandlingChanges(TEditorState &state, TControls &ui, const TLineJournal &applied, uint64_t before);

// The controls of the five handling pages that hold a text (edit boxes and combo boxes), in the order the pages show
// them; the check boxes CheckBox1 (ABS) to CheckBox61 hold the rest.
std::span<const std::string_view> HandlingTextControls();
