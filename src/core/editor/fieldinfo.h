#pragma once

// What each control of the entry pages stands for, in one table: its caption on the page, the game's name of the
// value, what the game does with it and its unit or allowed values (Russian, UTF-8). The window's tooltips come
// from it, error messages name a field by its caption, and the guides' field tables are checked against it.

#include <span>
#include <string>
#include <string_view>

struct TFieldInfo
{
    // The control that holds the value ("Edit12", "CheckBox34").
    std::string_view Control;
    // The label that names it on its page; empty where a group box's caption or the control's own text does.
    std::string_view Label;
    std::string_view Caption;
    // Where the value stands, as the guide's field tables name it: the field of a vehicles.ide record ("поле 2, имя
    // модели"), the field, its letter in the file's header and the game's column name in handling.cfg ("поле 2 (B),
    // fMass"), or the flag word and bit ("modelFlags, бит 00000001").
    std::string_view Column;
    // One sentence: what the game does with the value.
    std::string_view Meaning;
    // The unit or the values allowed; empty where neither applies.
    std::string_view Values;
};

// Every field control of the General, Mass and size, Transmission, Suspension and both flag pages, page by page.
std::span<const TFieldInfo> FieldInfos();
// The row of a control; nullptr for a control that holds no field.
const TFieldInfo *FieldInfoOf(std::string_view control);
// The tooltip of a field's control and its caption: the column, the sentence and the unit, a line each.
std::string FieldTip(const TFieldInfo &info);

// The caption that names a control's field on its page ("Edit1" -> "Имя модели:"), in UTF-8; the control's own name
// when it holds no field. Error messages name fields by it.
std::string FieldCaption(std::string_view controlName);

// Field 12 of a vehicle record is the handlebar angle of a bike or BMX and the wheel model of any other type: its
// caption for the type shown.
std::string_view Field12Caption(std::string_view type);
