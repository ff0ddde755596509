/*
 * Supplies the Russian wording for findings: tables that turn a field number into a caption, two
 * explanations of misread values, and two functions that choose by the kind of a handling line.
 * The position in a table is the only link between caption and field, so the order of entries must
 * follow the order of fields in the line. The vehicle table starts at field 1, which puts field n
 * at index n - 1; the handling tables leave out the name and put field n at index n - 2.
 * Everything is constant data with static storage, so the views handed out stay valid for the
 * whole run.
 */
#pragma once

// The words the findings name fields and lines with, as the editor's pages name them.

#include "game/gamereading.h"

#include <array>
#include <span>
#include <string_view>

namespace CheckDetail {

// The captions of a vehicle record's fields 1 to 15.
inline constexpr std::array<std::string_view, kVehicleFieldCount> kVehicleCaptions = {"ID",
                                                                                      "модель",
                                                                                      "TXD",
                                                                                      "тип",
                                                                                      "handling ID",
                                                                                      "игровое имя",
                                                                                      "анимация",
                                                                                      "класс",
                                                                                      "частота",
                                                                                      "флаги",
                                                                                      "comprules",
                                                                                      "колёса",
                                                                                      "масштаб передних колёс",
                                                                                      "масштаб задних колёс",
                                                                                      "класс тюнинга"};

// The captions of a car line's fields 2 to 36 (field 1 is the name).
inline constexpr std::array<std::string_view, 35> kCarCaptions = {"масса",
                                                                  "инерция поворота",
                                                                  "сопротивление воздуха",
                                                                  "центр масс X",
                                                                  "центр масс Y",
                                                                  "центр масс Z",
                                                                  "процент погружения",
                                                                  "множитель сцепления",
                                                                  "потеря сцепления",
                                                                  "баланс сцепления",
                                                                  "число передач",
                                                                  "максимальная скорость",
                                                                  "ускорение",
                                                                  "инерция двигателя",
                                                                  "тип привода",
                                                                  "тип двигателя",
                                                                  "торможение",
                                                                  "баланс тормозов",
                                                                  "ABS",
                                                                  "угол поворота колёс",
                                                                  "жёсткость подвески",
                                                                  "демпфирование",
                                                                  "демпфирование на скорости",
                                                                  "верхний предел подвески",
                                                                  "нижний предел подвески",
                                                                  "баланс подвески",
                                                                  "антиклевок",
                                                                  "смещение сиденья",
                                                                  "множитель повреждений",
                                                                  "цена",
                                                                  "флаги модели",
                                                                  "handling флаги",
                                                                  "передние фары",
                                                                  "задние фары",
                                                                  "группа анимаций"};

// The captions of the special lines' values, field 2 on (field 1 is the name), as the special data page names them.
inline constexpr std::array<std::string_view, 15> kBikeCaptions = {"центр масс при наклоне вперёд",
                                                                   "сила наклона вперёд",
                                                                   "центр масс при наклоне назад",
                                                                   "сила наклона назад",
                                                                   "наибольший крен",
                                                                   "крен полной анимации",
                                                                   "доля крена в повороте",
                                                                   "руль на скорости",
                                                                   "руль при заносе",
                                                                   "центр масс без водителя (Z)",
                                                                   "угол вилли",
                                                                   "угол стоппи",
                                                                   "руль на вилли",
                                                                   "устойчивость вилли",
                                                                   "устойчивость стоппи"};
// Index i names field i + 2: «тяга» at index 0 is field 2, «шасси: уборка» at index 11 is field
// 13, and the last entry, index 20, is field 22. An entry put in or taken out in the middle shifts
// the name of every field after it. The compiler refuses more than 21 entries, but with fewer it
// fills the tail with empty captions and says nothing, so the size and the list have to be changed
// together.
inline constexpr std::array<std::string_view, 21> kFlyingCaptions = {"тяга",
                                                                     "спад тяги со скоростью",
                                                                     "рыскание",
                                                                     "устойчивость по рысканию",
                                                                     "боковое скольжение",
                                                                     "крен",
                                                                     "устойчивость по крену",
                                                                     "тангаж",
                                                                     "устойчивость по тангажу",
                                                                     "подъёмная сила корпуса",
                                                                     "подъёмная сила от угла атаки",
                                                                     "шасси: уборка",
                                                                     "шасси: выпуск",
                                                                     "влияние ветра",
                                                                     "сопротивление движению",
                                                                     "сопротивление повороту по X",
                                                                     "сопротивление повороту по Y",
                                                                     "сопротивление повороту по Z",
                                                                     "сопротивление скорости по X",
                                                                     "сопротивление скорости по Y",
                                                                     "сопротивление скорости по Z"};
// Fields 2 to 15, again at index field - 2. Some captions are worded exactly as in the flying
// table but stand elsewhere: «сопротивление повороту по X» is field 12 here (index 10) and field
// 17 there (index 15). A field number therefore means nothing until the kind of the line has
// picked the table.
inline constexpr std::array<std::string_view, 14> kBoatCaptions = {"тяга по Y",
                                                                   "тяга по Z",
                                                                   "точка приложения тяги (Z)",
                                                                   "сила глиссирования",
                                                                   "предел глиссирования",
                                                                   "смещение глиссирования",
                                                                   "звук волн",
                                                                   "сопротивление движению по X",
                                                                   "сопротивление движению по Y",
                                                                   "сопротивление движению по Z",
                                                                   "сопротивление повороту по X",
                                                                   "сопротивление повороту по Y",
                                                                   "сопротивление повороту по Z",
                                                                   "высота камеры взгляда назад"};

// Why a value reads as another: the end of ValueMisread's explanation.
inline constexpr std::string_view kMisreadNumber =
    "она останавливается на первом знаке, который не подходит к числу, а "
    "остальное отбрасывает. Запишите число без лишних знаков";
inline constexpr std::string_view kMisreadInteger =
    "это поле она читает как целое число и останавливается на точке или "
    "другом знаке, который к целому числу не подходит, а остальное "
    "отбрасывает. Запишите здесь целое число";

// What a line of handling.cfg holds, after «В строке»: «В строке машины», «В строке данных лодки («%»)».
inline std::string_view KindCaption(THandlingKind kind)
{
    // The phrases are in the genitive, because they continue «В строке»; a new one has to fit the
    // same sentence. Each is a string literal, so the returned view never dangles.
    switch (kind) {
    // The special kinds also quote the sign of their line in the caption, so that the reader can
    // find the line by it in the file.
    case THandlingKind::Bike:
        return "данных мотоцикла («!»)";
    case THandlingKind::Flying:
        return "данных самолёта или вертолёта («$»)";
    case THandlingKind::Boat:
        return "данных лодки («%»)";
    // This kind has a phrase here but no field captions: SpecialCaptions gives an empty span for
    // it.
    case THandlingKind::AnimGroup:
        return "группы анимаций («^»)";
    // Takes every kind without a case above, Car and also Comment. Because of this branch the
    // compiler need not warn about a kind that is not listed: one newly added would be called a
    // car line until it gets its own case.
    default:
        return "машины";
    }
}

// Gives the captions of a special line's values, the one for field n at index n - 2. The tables
// differ in length, and a span lets one return type serve them all without copying. Its operator[]
// is not required to check the index, so the caller has to compare it with size() first: for a
// flying line field 22 is index 20, the last one, while field 23 would be index 21, past the end.
inline std::span<const std::string_view> SpecialCaptions(THandlingKind kind)
{
    // The span takes its length from the type of the array, so a table that grows needs no change
    // here.
    switch (kind) {
    case THandlingKind::Bike:
        return kBikeCaptions;
    case THandlingKind::Flying:
        return kFlyingCaptions;
    case THandlingKind::Boat:
        return kBoatCaptions;
    // Car lines come here too, although they have captions: theirs are in kCarCaptions and have to
    // be taken from there directly.
    default:
        // An empty span, with size 0 and no data behind it: a loop over it does nothing, but even
        // index 0 is out of range.
        return {};
    }
}

} // namespace CheckDetail
