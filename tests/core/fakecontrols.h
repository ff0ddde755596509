#pragma once

// An in-memory stand-in for the editor window's controls, for running the page logic without widgets.

#include "editor/controls.h"
#include "editor/extradata.h"
#include "text/records.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeControls : public TControls
{
public:
    std::map<std::string, std::string, std::less<>> texts;
    std::map<std::string, bool, std::less<>> checks;
    std::map<std::string, std::vector<std::string>, std::less<>> items;
    std::map<std::string, int, std::less<>> indexes;
    std::map<std::string, int, std::less<>> positions;
    QString status;
    // Runs when a scroll bar's position changes, as the window runs the bar's change handler.
    std::function<void(std::string_view)> onPositionChanged;

    std::string Text(std::string_view name) const override
    {
        if (items.count(name)) {
            const int i = ItemIndex(name);
            const auto &list = items.find(name)->second;
            return i >= 0 && i < int(list.size()) ? list[size_t(i)] : std::string();
        }
        const auto it = texts.find(name);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetText(std::string_view name, const std::string &text) override { texts[std::string(name)] = text; }
    std::string ShownText(std::string_view name) const override { return Text(name); }
    bool Checked(std::string_view name) const override
    {
        const auto it = checks.find(name);
        return it != checks.end() && it->second;
    }
    void SetChecked(std::string_view name, bool checked) override { checks[std::string(name)] = checked; }
    int ItemIndex(std::string_view name) const override
    {
        const auto it = indexes.find(name);
        return it == indexes.end() ? -1 : it->second;
    }
    void SetItemIndex(std::string_view name, int index) override
    {
        const int count = int(items[std::string(name)].size());
        indexes[std::string(name)] = index >= 0 && index < count ? index : -1;
    }
    void SetItems(std::string_view name, TStringList list) override
    {
        items[std::string(name)] = list.Lines();
        indexes[std::string(name)] = -1;
    }
    void SpliceItems(std::string_view name, const TListSplice &splice) override
    {
        auto &lines = items[std::string(name)];
        lines.erase(lines.begin() + splice.Index, lines.begin() + splice.Index + splice.Removed);
        lines.insert(lines.begin() + splice.Index, splice.Inserted.begin(), splice.Inserted.end());
        indexes[std::string(name)] = -1;
    }
    int Position(std::string_view name) const override
    {
        const auto it = positions.find(name);
        return it == positions.end() ? 0 : it->second;
    }
    void SetPosition(std::string_view name, int position) override
    {
        const int clamped = std::clamp(position, 0, 100);
        if (clamped == Position(name))
            return;
        positions[std::string(name)] = clamped;
        if (onPositionChanged)
            onPositionChanged(name);
    }
    void SetStatusText(const QString &text) override { status = text; }
    // The tests change the fields directly, as members: no count to keep, so every call tells of a change.
    uint64_t ChangeCount() const override { return ++changes; }
    mutable uint64_t changes = 0;

    // The special data page as last shown, and the values the user typed over it by block and place.
    TSpecialData special;
    std::map<std::pair<int, int>, std::string> specialEdits;
    void SetSpecialData(const TSpecialData &data) override
    {
        special = data;
        specialEdits.clear();
    }
    std::string SpecialValue(int block, int value) const override
    {
        if (const auto it = specialEdits.find({block, value}); it != specialEdits.end())
            return it->second;
        const auto &values = special.Blocks.at(size_t(block)).Values;
        return size_t(value) < values.size() ? values[size_t(value)] : std::string();
    }

    std::string ShownSpecialValue(int block, int value) const override { return SpecialValue(block, value); }
    void SetSpecialValue(int block, int value, const std::string &text) override
    {
        specialEdits[{block, value}] = text;
    }

    // The user selects an entry of a list.
    void Select(std::string_view name, int index) { SetItemIndex(name, index); }
};
