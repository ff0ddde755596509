#include "controls.h"

#include <array>
#include <utility>

namespace {

using Caption = std::pair<std::string_view, std::string_view>;

// Where a group box's caption stands over a control instead of a label, the group box's caption names it.
constexpr std::array kCaptions = {
    Caption{"VehicleBox", "Общие"},
    Caption{"Edit1", "Имя модели:"},
    Caption{"Edit2", "Имя в TXD:"},
    Caption{"TypeBox", "Тип:"},
    Caption{"Edit3", "Handling ID:"},
    Caption{"Edit4", "Игровое имя:"},
    Caption{"Edit5", "Анимация:"},
    Caption{"ClassBox", "Класс:"},
    Caption{"FreqBar", "Frequency"},
    Caption{"Edit6", "Флаги:"},
    Caption{"Edit7", "Comp Rules:"},
    Caption{"Edit8", "Коэфф. передних колёс:"},
    Caption{"Edit9", "Размер передних колёс:"},
    Caption{"Edit10", "Размер задних колёс:"},
    Caption{"Edit11", "Коэфф. задних колёс:"},
    Caption{"HandlingBox", "Handling ID:"},
    Caption{"Edit12", "Масса:"},
    Caption{"Edit13", "Ширина машины:"},
    Caption{"Edit14", "Длина манины:"},
    Caption{"Edit15", "Центр тяжести по X:"},
    Caption{"Edit16", "Центр тяжести по Y:"},
    Caption{"Edit17", "Центр тяжести по Z:"},
    Caption{"Edit18", "Погружение в воду:"},
    Caption{"Edit19", "Множитель сцепления:"},
    Caption{"Edit20", "Показатель сцепления:"},
    Caption{"Edit21", "Геометрия сцепления:"},
    Caption{"ComboBox1", "Число передач:"},
    Caption{"Edit26", "Макс. скорость:"},
    Caption{"Edit27", "Тяговое ускорение:"},
    Caption{"Edit28", "Инерция:"},
    Caption{"ComboBox2", "Ведущие колёса:"},
    Caption{"ComboBox3", "Тип двигателя:"},
    Caption{"Edit29", "Эффек-сть торможения:"},
    Caption{"Edit30", "Смещение при торможении:"},
    Caption{"CheckBox1", "ABS:"},
    Caption{"Edit22", "Угол поворота колёс:"},
    Caption{"Edit32", "Прыгучесть машины:"},
    Caption{"Edit33", "Жёсткость подвески:"},
    Caption{"Edit34", "Скорость возращения подвески:"},
    Caption{"Edit35", "Макс. высота подвески:"},
    Caption{"Edit36", "Мин. высота подвески:"},
    Caption{"Edit37", "Разница высоты переднего и заднего мостов:"},
    Caption{"Edit38", "Множитель анти погружаемости:"},
    Caption{"Edit23", "Смещение при старте"},
    Caption{"Edit24", "Уровень повреждений:"},
    Caption{"Edit25", "Стоимость машины:"},
    Caption{"ComboBox4", "Передний свет:"},
    Caption{"ComboBox5", "Задний свет:"},
    Caption{"Edit31", "Группа анимации:"},
};

} // namespace

std::string FieldCaption(std::string_view controlName)
{
    for (const auto &[name, caption] : kCaptions) {
        if (name == controlName)
            return std::string(caption);
    }
    return std::string(controlName);
}
