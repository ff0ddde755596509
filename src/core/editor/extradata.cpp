#include "extradata.h"

#include "editor/controls.h"
#include "editor/editorstate.h"
#include "text/codepage.h"
#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array kBikeValues = {
    TSpecialValueDef{"fLeanFwdCOM", "Центр масс при наклоне вперёд", "",
                     "Насколько центр масс сдвигается вперёд, когда водитель наклоняется вперёд."},
    TSpecialValueDef{"fLeanFwdForce", "Сила наклона вперёд", "",
                     "Сила, прижимающая нос, когда водитель наклоняется вперёд."},
    TSpecialValueDef{"fLeanBakCOM", "Центр масс при наклоне назад", "",
                     "Насколько центр масс сдвигается назад, когда водитель отклоняется назад."},
    TSpecialValueDef{"fLeanBakForce", "Сила наклона назад", "",
                     "Сила, поднимающая нос, когда водитель отклоняется назад (вилли)."},
    TSpecialValueDef{"fMaxLean", "Наибольший крен", "°", "Наибольший наклон вбок в повороте."},
    TSpecialValueDef{"fFullAnimLean", "Крен полной анимации", "°",
                     "Крен, при котором анимация наклона водителя доходит до конца."},
    TSpecialValueDef{"fDesLean", "Доля крена в повороте", "", "Какая часть поворота руля переходит в крен."},
    TSpecialValueDef{"fSpeedSteer", "Руль на скорости", "", "Насколько сужается поворот руля с ростом скорости."},
    TSpecialValueDef{"fSlipSteer", "Руль при заносе", "", "Насколько мотоцикл рулится, когда заднее колесо скользит."},
    TSpecialValueDef{"fNoPlayerCOMz", "Центр масс без водителя (Z)", "",
                     "Высота центра масс, когда на мотоцикле никого нет."},
    TSpecialValueDef{"fWheelieAng", "Угол вилли", "°", "Угол, на котором держится вилли."},
    TSpecialValueDef{"fStoppieAng", "Угол стоппи", "°", "Угол, на котором держится стоппи."},
    TSpecialValueDef{"fWheelieSteer", "Руль на вилли", "", "Насколько мотоцикл рулится на заднем колесе."},
    TSpecialValueDef{"fWheelieStabMult", "Устойчивость вилли", "",
                     "Насколько крепко вилли удерживается на своём угле."},
    TSpecialValueDef{"fStoppieStabMult", "Устойчивость стоппи", "",
                     "Насколько крепко стоппи удерживается на своём угле."},
};

constexpr std::array kFlyingValues = {
    TSpecialValueDef{"fThrust", "Тяга", "", "Тяга двигателя вперёд."},
    TSpecialValueDef{"fThrustFallOff", "Спад тяги со скоростью", "", "Насколько падает тяга с ростом скорости."},
    TSpecialValueDef{"fYaw", "Рыскание", "", "Сила поворота вокруг вертикальной оси (руль направления)."},
    TSpecialValueDef{"fYawStab", "Устойчивость по рысканию", "", "Насколько сильно машина сама выравнивает курс."},
    TSpecialValueDef{"fSideSlip", "Боковое скольжение", "", "Насколько машину сносит вбок в повороте."},
    TSpecialValueDef{"fRoll", "Крен", "", "Сила крена."},
    TSpecialValueDef{"fRollStab", "Устойчивость по крену", "", "Насколько сильно машина сама выравнивает крылья."},
    TSpecialValueDef{"fPitch", "Тангаж", "", "Сила тангажа: нос вверх и вниз."},
    TSpecialValueDef{"fPitchStab", "Устойчивость по тангажу", "", "Насколько сильно машина сама выравнивает нос."},
    TSpecialValueDef{"fFormLift", "Подъёмная сила корпуса", "",
                     "Подъёмная сила, которую даёт форма корпуса на скорости."},
    TSpecialValueDef{"fAttackLift", "Подъёмная сила от угла атаки", "",
                     "Подъёмная сила, растущая с углом носа к потоку."},
    TSpecialValueDef{"fGearUpR", "Шасси: уборка", "", "Используется при уборке шасси; описано мало."},
    TSpecialValueDef{"fGearDownL", "Шасси: выпуск", "", "Используется при выпуске шасси; описано мало."},
    TSpecialValueDef{"fWindMult", "Влияние ветра", "", "Насколько сильно машину сдувает ветром."},
    TSpecialValueDef{"fMoveRes", "Сопротивление движению", "", "Сопротивление воздуха движению."},
    TSpecialValueDef{"vecTurnRes.x", "Сопротивление повороту по X", "", "Как быстро гаснет вращение вокруг оси X."},
    TSpecialValueDef{"vecTurnRes.y", "Сопротивление повороту по Y", "", "Как быстро гаснет вращение вокруг оси Y."},
    TSpecialValueDef{"vecTurnRes.z", "Сопротивление повороту по Z", "", "Как быстро гаснет вращение вокруг оси Z."},
    TSpecialValueDef{"vecSpeedRes.x", "Сопротивление скорости по X", "", "Как быстро гаснет скорость вдоль оси X."},
    TSpecialValueDef{"vecSpeedRes.y", "Сопротивление скорости по Y", "", "Как быстро гаснет скорость вдоль оси Y."},
    TSpecialValueDef{"vecSpeedRes.z", "Сопротивление скорости по Z", "", "Как быстро гаснет скорость вдоль оси Z."},
};

constexpr std::array kBoatValues = {
    TSpecialValueDef{"fThrustY", "Тяга по Y", "", "Тяга винта вдоль лодки."},
    TSpecialValueDef{"fThrustZ", "Тяга по Z", "", "Направленная вверх часть тяги."},
    TSpecialValueDef{"fThrustAppZ", "Точка приложения тяги (Z)", "",
                     "Высота, на которой приложена тяга: чем ниже, тем сильнее нос задирается под газом."},
    TSpecialValueDef{"fAqPlaneForce", "Сила глиссирования", "",
                     "Подъёмная сила, которая выводит быструю лодку на глиссирование."},
    TSpecialValueDef{"fAqPlaneLimit", "Предел глиссирования", "", "Наибольшая подъёмная сила глиссирования."},
    TSpecialValueDef{"fAqPlaneOffset", "Смещение глиссирования", "",
                     "В каком месте вдоль лодки действует сила глиссирования."},
    TSpecialValueDef{"fWaveAudioMult", "Звук волн", "", "Громкость плеска волн о корпус."},
    TSpecialValueDef{"vecMoveRes.x", "Сопротивление движению по X", "", "Сопротивление воды движению вдоль оси X."},
    TSpecialValueDef{"vecMoveRes.y", "Сопротивление движению по Y", "", "Сопротивление воды движению вдоль оси Y."},
    TSpecialValueDef{"vecMoveRes.z", "Сопротивление движению по Z", "", "Сопротивление воды движению вдоль оси Z."},
    TSpecialValueDef{"vecTurnRes.x", "Сопротивление повороту по X", "", "Сопротивление воды повороту вокруг оси X."},
    TSpecialValueDef{"vecTurnRes.y", "Сопротивление повороту по Y", "", "Сопротивление воды повороту вокруг оси Y."},
    TSpecialValueDef{"vecTurnRes.z", "Сопротивление повороту по Z", "", "Сопротивление воды повороту вокруг оси Z."},
    TSpecialValueDef{"fLookLRBehindCamHeight", "Высота камеры взгляда назад", "",
                     "Высота камеры, когда игрок смотрит влево, вправо или назад."},
};

const std::array kKinds = {
    TSpecialKindDef{'!', "Мотоцикл", kBikeValues},
    TSpecialKindDef{'$', "Самолёт или вертолёт", kFlyingValues},
    TSpecialKindDef{'%', "Лодка", kBoatValues},
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The blank-separated words of a text.
std::vector<std::string> Words(std::string_view text)
{
    std::vector<std::string> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

// The name a special line stands under, read without splitting the rest: the index holds every such line.
std::string_view NameOf(std::string_view line)
{
    size_t i = 1;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    size_t end = i;
    while (end < line.size() && !IsBlank(line[end]))
        ++end;
    return line.substr(i, end - i);
}

bool MayBeSpecial(std::string_view line) { return !line.empty() && SpecialKindOf(line[0]); }

void MakeIndex(const TStringList &doc, TSpecialIndex &index)
{
    index.ByName.clear();
    for (int i = 0; i < doc.Count(); ++i) {
        const std::string_view line = doc[i];
        if (MayBeSpecial(line))
            index.ByName[std::string(NameOf(line))].push_back(i);
    }
    index.Stamp = doc.Stamp();
    index.Made = true;
}

std::string Utf8(std::string_view bytes) { return Cp1251ToUtf8(std::string(bytes)); }

TSpecialBlock BlockOf(const TSpecialLine &read, int line)
{
    const TSpecialKindDef &kind = *SpecialKindOf(read.Marker);
    const size_t count = kind.Values.size();
    TSpecialBlock block;
    block.Marker = read.Marker;
    block.Line = line;
    if (read.Shape == TSpecialLine::Form::Glued) {
        block.Note = "Знак «" + std::string(1, read.Marker) +
                     "» слит с именем, а игра ждёт между ними пробел: строка не меняется. Разделите их пробелом "
                     "в текстовом редакторе.";
        return block;
    }
    block.Values.assign(read.Values.begin(), read.Values.begin() + std::ptrdiff_t(std::min(count, read.Values.size())));
    if (read.Values.size() < count) {
        block.Note = "В строке " + std::to_string(read.Values.size()) + " знач. из " + std::to_string(count) +
                     ": строка не меняется. Допишите недостающие в текстовом редакторе.";
        return block;
    }
    block.Editable = true;
    return block;
}

[[noreturn]] void RefuseValue(const TSpecialKindDef &kind, const TSpecialValueDef &value, const std::string &reason)
{
    throw TarrowbyError("Поле \"" + std::string(value.Caption) + "\" (" + std::string(value.Column) + ", " +
                        std::string(kind.Heading) + ") " + reason + ". Запись не изменена");
}

} // namespace

std::span<const TSpecialKindDef> SpecialKinds() { return kKinds; }

std::string SpecialValueTip(const TSpecialKindDef &kind, size_t value)
{
    const TSpecialValueDef &def = kind.Values[value];
    // Fields are counted as on a car line and in the checker's messages: the name is field 1.
    std::string tip = std::string(def.Column) + ": строка «" + std::string(1, kind.Marker) + "», поле " +
                      std::to_string(value + 2) + " (" + std::to_string(value + 1) + "-е значение после имени)\n" +
                      std::string(def.Meaning);
    if (def.Unit == "°")
        tip += "\nградусы";
    return tip;
}

const TSpecialKindDef *SpecialKindOf(char marker)
{
    for (const TSpecialKindDef &kind : kKinds) {
        if (kind.Marker == marker)
            return &kind;
    }
    return nullptr;
}

TSpecialLine ReadSpecialLine(std::string_view line)
{
    TSpecialLine read;
    if (!MayBeSpecial(line))
        return read;
    read.Marker = line[0];
    read.Shape = line.size() > 1 && !IsBlank(line[1]) ? TSpecialLine::Form::Glued : TSpecialLine::Form::Separate;
    std::vector<std::string> words = Words(line.substr(1));
    if (!words.empty()) {
        read.Name = std::move(words.front());
        read.Values.assign(std::make_move_iterator(words.begin() + 1), std::make_move_iterator(words.end()));
    }
    return read;
}

std::string BuildSpecialLine(char marker, std::string_view name, const std::vector<std::string> &values)
{
    std::string line(1, marker);
    line += ' ';
    line += name;
    for (const std::string &value : values) {
        line += ' ';
        line += value;
    }
    return line;
}

void FollowSpecialIndex(TSpecialIndex &index, int line, std::string_view text, bool inserted)
{
    // Every line after it moves by one.
    for (auto &[name, lines] : index.ByName) {
        if (!inserted)
            std::erase(lines, line);
        for (int &at : lines) {
            if (at >= line + (inserted ? 0 : 1))
                at += inserted ? 1 : -1;
        }
    }
    if (inserted && MayBeSpecial(text)) {
        std::vector<int> &lines = index.ByName[std::string(NameOf(text))];
        lines.insert(std::upper_bound(lines.begin(), lines.end(), line), line);
    }
    std::erase_if(index.ByName, [](const auto &entry) { return entry.second.empty(); });
}

TSpecialData FindSpecialData(const TStringList &doc, TSpecialIndex &index, std::string_view key)
{
    TSpecialData data;
    data.Key = Trim(key);
    if (!index.Made || index.Stamp != doc.Stamp())
        MakeIndex(doc, index);
    const auto found = index.ByName.find(data.Key);
    if (found == index.ByName.end() || data.Key.empty())
        return data;
    // Of several lines with one marker the last counts: the game reads them in order and keeps the later.
    std::vector<std::pair<int, TSpecialLine>> chosen;
    for (int line : found->second) {
        TSpecialLine read = ReadSpecialLine(doc[line]);
        bool replaced = false;
        for (auto &[at, earlier] : chosen) {
            if (earlier.Marker == read.Marker) {
                at = line;
                earlier = std::move(read);
                replaced = true;
                break;
            }
        }
        if (!replaced)
            chosen.emplace_back(line, std::move(read));
    }
    std::sort(chosen.begin(), chosen.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[line, read] : chosen)
        data.Blocks.push_back(BlockOf(read, line));
    return data;
}

std::string SpecialSummary(const TSpecialData &data)
{
    if (!data.HasEntry)
        return "Запись не выбрана.";
    const std::string key = Utf8(data.Key);
    if (data.Blocks.empty())
        return "У " + key + " нет строки «!», «$» или «%»: особых данных нет.";
    std::string summary = key + ":";
    for (size_t b = 0; b < data.Blocks.size(); ++b) {
        const TSpecialBlock &block = data.Blocks[b];
        summary += (b ? ", " : " ") + std::string(SpecialKindOf(block.Marker)->Heading) + " «" +
                   std::string(1, block.Marker) + "»";
        if (!block.Editable)
            summary += " (не меняется)";
    }
    return summary + ".";
}

void ShowSpecialData(TEditorState &state, TControls &ui, bool hasEntry)
{
    TSpecialData data;
    if (hasEntry && state.Document)
        data = FindSpecialData(*state.Document, state.SpecialIndex, ui.Text("HandlingBox"));
    data.HasEntry = hasEntry;
    ui.SetSpecialData(data);
    state.Special = std::move(data);
}

std::vector<TSpecialWrite> EncodeSpecialData(const TEditorState &state, const TControls &ui)
{
    std::vector<TSpecialWrite> writes;
    const TSpecialData &shown = state.Special;
    for (size_t b = 0; b < shown.Blocks.size(); ++b) {
        const TSpecialBlock &block = shown.Blocks[b];
        if (!block.Editable)
            continue;
        const TSpecialKindDef &kind = *SpecialKindOf(block.Marker);
        // The line must still be the one shown: the marker and the name where the showing found them.
        const TStringList &doc = *state.Document;
        const TSpecialLine now = block.Line < doc.Count() ? ReadSpecialLine(doc[block.Line]) : TSpecialLine{};
        if (now.Shape != TSpecialLine::Form::Separate || now.Marker != block.Marker || now.Name != shown.Key)
            throw TarrowbyError("Строка «" + std::string(1, block.Marker) + " " + Utf8(shown.Key) +
                                "» больше не стоит там, где была показана. Запись не изменена");
        std::vector<std::string> values;
        for (size_t v = 0; v < kind.Values.size(); ++v) {
            std::string value = ui.SpecialValue(int(b), int(v));
            if (value.empty())
                RefuseValue(kind, kind.Values[v], "пусто, а в строке handling каждое поле должно быть заполнено");
            if (value.find_first_of(" \t") != std::string::npos)
                RefuseValue(kind, kind.Values[v], "содержит пробел или табуляцию, а они разделяют поля строки");
            values.push_back(std::move(value));
        }
        // A line whose values stand as typed stays byte for byte, its own blanks and tabs included. The line as it
        // stands now, not as shown: after a write-back that kept the entry on screen, a value typed back to what the
        // entry first showed is a change.
        const size_t standing = std::min(now.Values.size(), kind.Values.size());
        if (std::equal(values.begin(), values.end(), now.Values.begin(), now.Values.begin() + std::ptrdiff_t(standing)))
            continue;
        std::string line = BuildSpecialLine(block.Marker, shown.Key, values);
        if (line != doc[block.Line])
            writes.push_back({block.Line, std::move(line)});
    }
    return writes;
}

void StoreSpecialData(TEditorState &state, const std::vector<TSpecialWrite> &writes)
{
    if (writes.empty())
        return;
    TStringList &doc = *state.Document;
    // A rebuilt line keeps its marker and its name, so the index stays right for the Document it now makes.
    const bool indexCurrent = state.SpecialIndex.Made && state.SpecialIndex.Stamp == doc.Stamp();
    for (const TSpecialWrite &write : writes)
        doc.Replace(write.Line, write.Text);
    if (indexCurrent)
        state.SpecialIndex.Stamp = doc.Stamp();
}
