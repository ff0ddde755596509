#pragma once

// The page logic reads and writes the editor window's controls only through this interface, by the controls'
// names ("Edit12", "VehicleBox", "CheckBox34"). The window implements it; tests use an in-memory stand-in.

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

class TStringList;
struct TListSplice;
struct TSpecialData;

class TControls
{
public:
    virtual ~TControls() = default;

    // Text of an edit box, combo box, drop-down list or label, as 8-bit bytes. A character that the data files'
    // code page cannot hold raises an error naming the field.
    virtual std::string Text(std::string_view name) const = 0;
    virtual void SetText(std::string_view name, const std::string &text) = 0;
    // The text as the control shows it, in UTF-8, never refused: for telling whether the user changed it.
    virtual std::string ShownText(std::string_view name) const = 0;

    virtual bool Checked(std::string_view name) const = 0;
    virtual void SetChecked(std::string_view name, bool checked) = 0;

    // Drop-down lists. Setting the index runs no handler; an index outside the list selects nothing and empties
    // the text. SetItems replaces the items by the list's lines and leaves nothing selected and the text empty;
    // SpliceItems does the same with the items the splice makes of the ones the list holds.
    virtual int ItemIndex(std::string_view name) const = 0;
    virtual void SetItemIndex(std::string_view name, int index) = 0;
    virtual void SetItems(std::string_view name, TStringList items) = 0;
    virtual void SpliceItems(std::string_view name, const TListSplice &splice) = 0;

    // Scroll bars (range 0..100). Setting clamps to the range, and a changed position runs the bar's change handler.
    virtual int Position(std::string_view name) const = 0;
    virtual void SetPosition(std::string_view name, int position) = 0;

    virtual void SetStatusText(const QString &text) = 0;

    // Grows with every change of a field's value (a text, a check box, a scroll bar, a special value), whoever made
    // it: while it stays the same, no field changed.
    virtual uint64_t ChangeCount() const = 0;

    // The special data page: shows the entry's special lines, each value editable where its block is; a value is
    // read back as the user left it, by its block and its place in the line (both from 0).
    virtual void SetSpecialData(const TSpecialData &data) = 0;
    virtual std::string SpecialValue(int block, int value) const = 0;
    // The value as shown, like ShownText.
    virtual std::string ShownSpecialValue(int block, int value) const = 0;
    // One value set as if the user typed it, the others left as the user left them (an edit still open kept).
    virtual void SetSpecialValue(int block, int value, const std::string &text) = 0;
};
