#include "fieldinfo.h"

#include <array>

namespace {

constexpr std::string_view kWheelModelCaption = "Модель колёс:";
constexpr std::string_view kSteeringAngleCaption = "Угол руля:";

// clang-format off
constexpr std::array kFields = {
    // The General page: a record of the cars section of vehicles.ide.
    TFieldInfo{"VehicleBox", "", "Общие", "поле 1, ID машины",
               "Номер модели, по которому машину находят скрипты и другие файлы игры.", "список: ID от 400 до 611, за ними ID вне этого ряда, которые есть в разделе cars"},
    TFieldInfo{"Edit1", "Label1", "Имя модели:", "поле 2, имя модели",
               "Имя файла модели <имя>.dff в архиве игры.", "текст без пробелов и запятых"},
    TFieldInfo{"Edit2", "Label2", "Имя в TXD:", "поле 3, словарь текстур",
               "Имя файла текстур <имя>.txd в архиве игры.", "текст без пробелов и запятых"},
    TFieldInfo{"TypeBox", "Label3", "Тип:", "поле 4, тип машины",
               "Какой транспорт строит игра; тип привязан к модели, и неверный тип может обрушить игру.",
               "car, mtruck, heli, boat, trailer, bike, train, plane, quad, bmx, f_heli, f_plane"},
    TFieldInfo{"Edit3", "Label4", "Handling ID:", "поле 5, handling ID",
               "Имя записи handling.cfg, по которой ездит машина; игра без расширителя лимитов знает только свои "
               "имена.", "имя записи handling.cfg"},
    TFieldInfo{"Edit4", "Label5", "Игровое имя:", "поле 6, игровое имя",
               "Ключ названия машины на экране в текстовом файле игры.", "до 7 символов"},
    TFieldInfo{"Edit5", "Label6", "Анимация:", "поле 7, группа анимаций",
               "Как люди садятся в машину, сидят и ведут её: null — обычный набор легковой.",
               "null, van, truck, coach, bikes, bikev, bikeh, bikew, bmx и другие наборы"},
    TFieldInfo{"ClassBox", "Label7", "Класс:", "поле 8, класс машины",
               "Кто ездит на машине и где она появляется; ignore не пускает её в трафик.",
               "normal, poorfamily, richfamily, executive, worker, big, taxi, moped, motorbike, leisureboat, "
               "workerboat, bicycle, ignore"},
    TFieldInfo{"FreqBar", "Label8", "Frequency", "поле 9, частота",
               "Как часто машина появляется в трафике; 0 — никогда.", "целое число от 0 до 100"},
    TFieldInfo{"Edit6", "Label9", "Флаги:", "поле 10, флаги",
               "Флаги загрузки модели; почти всегда 0.", "целое десятичное число"},
    TFieldInfo{"Edit7", "Label10", "Comp Rules:", "поле 11, правила компонентов",
               "Какие дополнительные детали кузова игра может показывать; 0 — выбирает сама.",
               "шестнадцатеричное число"},
    TFieldInfo{"Edit8", "Label13", kWheelModelCaption, "поле 12, модель колёс или угол руля мотоцикла",
               "У bike и bmx — угол поворота руля в целых градусах (−1 ломает руление); у остальных типов — ID "
               "модели колёс, −1 — колёса своей модели.", "ID модели или −1; градусы у bike и bmx"},
    TFieldInfo{"Edit9", "Label14", "Размер перед. колёс:", "поле 13, масштаб передних колёс",
               "Масштаб модели передних колёс и их коллизии.", "м, диаметр колеса"},
    TFieldInfo{"Edit10", "Label12", "Размер задних колёс:", "поле 14, масштаб задних колёс",
               "Масштаб модели задних колёс и их коллизии.", "м, диаметр колеса"},
    TFieldInfo{"Edit11", "Label11", "Класс тюнинга колёс:", "поле 15, класс тюнинга колёс",
               "Колёса какого тюнинг-салона подходят машине.",
               "−1 никакого, 0 Transfender, 1 Wheel Arch Angels, 2 Loco Low Co."},

    // The Mass and size page: a car line of handling.cfg.
    TFieldInfo{"HandlingBox", "", "Handling ID:", "поле 1 (A), идентификатор",
               "Имя записи, по которому её находит поле 5 vehicles.ide.", "список записей файла"},
    TFieldInfo{"Edit12", "Label16", "Масса:", "поле 2 (B), fMass", "Масса машины.", "кг, от 1.0 до 50000.0"},
    TFieldInfo{"Edit13", "Label17", "Масса вращения:", "поле 3 (C), fTurnMass",
               "Сопротивление вращению: вместе с массой задаёт, как кузов кренится, клюёт и крутится.",
               "число, обычно больше массы"},
    TFieldInfo{"Edit14", "Label18", "Сопротивл. воздуха:", "поле 4 (D), fDragMult",
               "Сопротивление воздуха: чем больше, тем медленнее машина разгоняется и ниже её скорость.",
               "множитель"},
    TFieldInfo{"Edit15", "Label19", "Центр тяжести по X:", "поле 5 (F), CentreOfMass.x",
               "Сдвиг центра масс вправо от центра модели.", "м, от −10.0 до 10.0"},
    TFieldInfo{"Edit16", "Label20", "Центр тяжести по Y:", "поле 6 (G), CentreOfMass.y",
               "Сдвиг центра масс вперёд: дальше назад — машина избыточно поворачивает, дальше вперёд — "
               "недостаточно.", "м, от −10.0 до 10.0"},
    TFieldInfo{"Edit17", "Label21", "Центр тяжести по Z:", "поле 7 (H), CentreOfMass.z",
               "Сдвиг центра масс вверх: чем выше, тем сильнее крен кузова.", "м, от −10.0 до 10.0"},
    TFieldInfo{"Edit18", "Label26", "Погружение в воду:", "поле 8 (I), nPercentSubmerged",
               "Какая часть высоты уходит под воду, прежде чем машина всплывёт; больше 100 — тонет.",
               "%, целое число от 10 до 120"},
    TFieldInfo{"Edit19", "Label23", "Множитель сцепления:", "поле 9 (J), fTractionMultiplier",
               "Сцепление в поворотах, кратное трению дороги.", "множитель, от 0.5 до 2.0"},
    TFieldInfo{"Edit20", "Label24", "Потеря сцепления:", "поле 10 (K), fTractionLoss",
               "Сцепление при разгоне и торможении: чем больше, тем лучше машина слушается в заносе.",
               "от 0.0 до 1.0"},
    TFieldInfo{"Edit21", "Label25", "Баланс сцепления:", "поле 11 (L), fTractionBias",
               "Доля сцепления на передней оси: чем больше, тем больше сцепления спереди.", "от 0.0 до 1.0"},
    TFieldInfo{"Edit22", "Label22", "Угол поворота колёс:", "поле 21 (V), fSteeringLock",
               "Наибольший угол поворота передних колёс.", "градусы, от 10.0 до 40.0"},
    TFieldInfo{"Edit23", "Label27", "Смещение сиденья:", "поле 29 (aa), fSeatOffsetDistance",
               "Насколько водитель сидит ближе к центру машины от её борта.", "м"},
    TFieldInfo{"Edit24", "Label28", "Уровень повреждений:", "поле 30 (ab), fCollisionDamageMultiplier",
               "Насколько сильно машину повреждает столкновение.", "множитель, от 0.2 до 5.0"},
    TFieldInfo{"Edit25", "Label29", "Стоимость машины:", "поле 31 (ac), nMonetaryValue", "Стоимость машины.",
               "доллары, целое число от 1 до 100000"},

    // The Transmission page.
    TFieldInfo{"ComboBox1", "", "Число передач:", "поле 12 (M), nNumberOfGears",
               "Сколько переключений передач проходят звук и анимация двигателя.", "целое число от 1 до 5"},
    TFieldInfo{"Edit26", "Label30", "Макс. скорость:", "поле 13 (N), fMaxVelocity",
               "Предел скорости; при слабом ускорении машина его не достигает.", "км/ч"},
    TFieldInfo{"Edit27", "Label32", "Тяговое ускорение:", "поле 14 (O), fEngineAcceleration",
               "Основное ускорение двигателя, то есть его мощность.", "м/с², от 0.1 до 10.0"},
    TFieldInfo{"Edit28", "Label33", "Инерция:", "поле 15 (P), fEngineInertia",
               "Сглаживает (больше) или обостряет (меньше) набор оборотов.", "число"},
    TFieldInfo{"ComboBox2", "Label34", "Ведущие колёса:", "поле 16 (Q), тип привода",
               "Какие колёса ведущие.", "Front (F), Rear (R), 4 Wheel Drive (4)"},
    TFieldInfo{"ComboBox3", "Label35", "Тип двигателя:", "поле 17 (R), тип двигателя",
               "Характер и звук двигателя.", "Petrol (P), Diesel (D), Electric (E)"},
    TFieldInfo{"Edit29", "Label36", "Сила торможения:", "поле 18 (S), fBrakeDeceleration",
               "Насколько сильно тормоза замедляют машину; зависит и от сцепления.", "м/с², от 0.1 до 10.0"},
    TFieldInfo{"Edit30", "Label37", "Смещение при торможении:", "поле 19 (T), fBrakeBias",
               "Доля торможения на передних колёсах: чем больше, тем больше спереди.", "от 0.0 до 1.0"},
    TFieldInfo{"CheckBox1", "Label38", "ABS:", "поле 20 (U), bABS",
               "Антиблокировочная система тормозов: флажок пишет 1, без флажка — 0.", "0 или 1"},
    TFieldInfo{"ComboBox4", "Label46", "Передний свет:", "поле 34 (ah), передние фары",
               "Вид передних фар.", "Long (0), Small (1), Big (2), Tall (3)"},
    TFieldInfo{"ComboBox5", "Label45", "Задний свет:", "поле 35 (ai), задние фонари",
               "Вид задних фонарей.", "Long (0), Small (1), Big (2), Tall (3)"},
    TFieldInfo{"Edit31", "Label31", "Группа анимации:", "поле 36 (aj), группа анимаций",
               "Набор анимаций водителя и пассажиров в этой машине.", "целое число от 0 до 29"},

    // The Suspension page.
    TFieldInfo{"Edit32", "", "Жёсткость подвески:", "поле 22 (a), fSuspensionForceLevel",
               "Жёсткость пружин: чем больше, тем жёстче ход.", "число"},
    TFieldInfo{"Edit33", "Label39", "Демпфирование:", "поле 23 (b), fSuspensionDampingLevel",
               "Гашение колебаний пружин: при малых значениях кузов долго раскачивается.", "число"},
    TFieldInfo{"Edit34", "Label40", "Демпфирование на скорости:", "поле 24 (c), fSuspensionHighSpdComDamp",
               "Дополнительное гашение колебаний, растущее со скоростью; часто 0.", "число"},
    TFieldInfo{"Edit35", "Label41", "Макс. высота подвески:", "поле 25 (d), верхний предел подвески",
               "Насколько колёса могут уйти вверх в кузов.", "м"},
    TFieldInfo{"Edit36", "Label42", "Мин. высота подвески:", "поле 26 (e), нижний предел подвески",
               "Насколько колёса свисают под кузовом: высота посадки.", "м, отрицательное число"},
    TFieldInfo{"Edit37", "Label43", "Баланс подвески перед/зад:", "поле 27 (f), распределение подвески",
               "Доля силы пружин на передней оси.", "от 0.0 до 1.0"},
    TFieldInfo{"Edit38", "Label44", "Множитель антиклевка:", "поле 28 (g), fSuspensionAntiDiveMultiplier",
               "Насколько нос приседает при торможении, а корма — при разгоне; 0 — совсем нет.", "множитель"},

    // The Model flags page: one bit of modelFlags each.
    TFieldInfo{"CheckBox2", "", "Is van", "modelFlags, бит 00000001", "Фургон: задние двери открываются как у фургона.", ""},
    TFieldInfo{"CheckBox3", "", "Is bus", "modelFlags, бит 00000002", "Автобус: пассажиры садятся как в автобус.", ""},
    TFieldInfo{"CheckBox4", "", "Is low", "modelFlags, бит 00000004", "Низкая машина: люди внутри сидят ниже и откинувшись.", ""},
    TFieldInfo{"CheckBox5", "", "Is big", "modelFlags, бит 00000008", "Большая машина: водители трафика поворачивают шире.", ""},
    TFieldInfo{"CheckBox6", "", "Reverse bonnet", "modelFlags, бит 00000010", "Капот открывается в другую сторону, с петлями спереди.", ""},
    TFieldInfo{"CheckBox7", "", "Hanging boot", "modelFlags, бит 00000020", "Багажник открывается от верхнего края.", ""},
    TFieldInfo{"CheckBox8", "", "Tailgate boot", "modelFlags, бит 00000040", "Багажник открывается от нижнего края, как задний борт.", ""},
    TFieldInfo{"CheckBox9", "", "Noswing boot", "modelFlags, бит 00000080", "Багажник не распахивается.", ""},
    TFieldInfo{"CheckBox10", "", "No doors", "modelFlags, бит 00000100", "Дверей, которые открываются, нет: садятся без анимации двери.", ""},
    TFieldInfo{"CheckBox11", "", "Tandem seats", "modelFlags, бит 00000200", "Сиденья стоят одно за другим.", ""},
    TFieldInfo{"CheckBox12", "", "Sit in boat", "modelFlags, бит 00000400", "В лодке сидят, а не стоят.", ""},
    TFieldInfo{"CheckBox13", "", "Convertible", "modelFlags, бит 00000800", "Открытый верх: меняет некоторые анимации пассажиров.", ""},
    TFieldInfo{"CheckBox14", "", "No exhaust", "modelFlags, бит 00001000", "Нет дыма из выхлопной трубы.", ""},
    TFieldInfo{"CheckBox15", "", "Double exhaust", "modelFlags, бит 00002000", "Дым идёт и из второй трубы, с другой стороны.", ""},
    TFieldInfo{"CheckBox16", "", "No 1FPS look behind", "modelFlags, бит 00004000", "Камера от первого лица не может смотреть назад.", ""},
    TFieldInfo{"CheckBox17", "", "Force door check", "modelFlags, бит 00008000", "Игра проверяет дверь, прежде чем в машину сядут; изучен мало.", ""},
    TFieldInfo{"CheckBox18", "", "Axle front notilt", "modelFlags, бит 00010000", "Передние колёса не наклоняются вместе с подвеской.", ""},
    TFieldInfo{"CheckBox19", "", "Axle front solid", "modelFlags, бит 00020000", "Передние колёса ходят вместе, как на неразрезном мосту.", ""},
    TFieldInfo{"CheckBox20", "", "Axle f mcpherson", "modelFlags, бит 00040000", "Передние колёса наклоняются как на стойках Макферсон.", ""},
    TFieldInfo{"CheckBox21", "", "Axle front reverse", "modelFlags, бит 00080000", "Передние колёса наклоняются в обратную сторону.", ""},
    TFieldInfo{"CheckBox22", "", "Axle rear notilt", "modelFlags, бит 00100000", "Задние колёса не наклоняются вместе с подвеской.", ""},
    TFieldInfo{"CheckBox23", "", "Axle rear solid", "modelFlags, бит 00200000", "Задние колёса ходят вместе, как на неразрезном мосту.", ""},
    TFieldInfo{"CheckBox24", "", "Axle r mcpherson", "modelFlags, бит 00400000", "Задние колёса наклоняются как на стойках Макферсон.", ""},
    TFieldInfo{"CheckBox25", "", "Axle rear reverse", "modelFlags, бит 00800000", "Задние колёса наклоняются в обратную сторону.", ""},
    TFieldInfo{"CheckBox26", "", "Is bike", "modelFlags, бит 01000000", "Запись берёт дополнительные данные мотоциклов: свою строку «!».", ""},
    TFieldInfo{"CheckBox27", "", "Is heli", "modelFlags, бит 02000000", "Запись берёт дополнительные данные вертолётов: свою строку «$».", ""},
    TFieldInfo{"CheckBox28", "", "Is plane", "modelFlags, бит 04000000", "Запись берёт дополнительные данные самолётов: свою строку «$».", ""},
    TFieldInfo{"CheckBox29", "", "Is boat", "modelFlags, бит 08000000", "Запись берёт дополнительные данные лодок: свою строку «%».", ""},
    TFieldInfo{"CheckBox30", "", "Bounce Panels", "modelFlags, бит 10000000", "Болтающиеся панели кузова подпрыгивают.", ""},
    TFieldInfo{"CheckBox31", "", "Double r wheels", "modelFlags, бит 20000000", "По два задних колеса с каждой стороны, как у грузовиков.", ""},
    TFieldInfo{"CheckBox32", "", "Force ground clear", "modelFlags, бит 40000000", "Включает проверку дорожного просвета; изучен мало.", ""},
    TFieldInfo{"CheckBox33", "", "Is hatchback", "modelFlags, бит 80000000", "Багажник открывается как у хэтчбека; изучен мало.", ""},

    // The Handling flags page: one bit of handlingFlags each.
    TFieldInfo{"CheckBox34", "", "1G boost", "handlingFlags, бит 00000001", "Больше мощности при трогании с места; лучше берёт подъёмы.", ""},
    TFieldInfo{"CheckBox35", "", "2G boost", "handlingFlags, бит 00000002", "Больше мощности на скорости повыше.", ""},
    TFieldInfo{"CheckBox36", "", "NPC anti roll", "handlingFlags, бит 00000004", "Нет крена кузова, пока машину ведёт компьютер.", ""},
    TFieldInfo{"CheckBox37", "", "NPC neutral", "handlingFlags, бит 00000008", "Компьютерного водителя труднее развернуть.", ""},
    TFieldInfo{"CheckBox41", "", "No handbrake", "handlingFlags, бит 00000010", "Ручной тормоз не действует.", ""},
    TFieldInfo{"CheckBox38", "", "Steer rear wheel", "handlingFlags, бит 00000020", "Поворачивают задние колёса вместо передних, как у погрузчика.", ""},
    TFieldInfo{"CheckBox39", "", "HB rear wheel steer", "handlingFlags, бит 00000040", "С ручным тормозом поворачивают и задние колёса, как у монстр-трака.", ""},
    TFieldInfo{"CheckBox40", "", "Alt steer opt", "handlingFlags, бит 00000080", "Другое поведение руления; изучен мало.", ""},
    TFieldInfo{"CheckBox42", "", "Wheel f narrow2", "handlingFlags, бит 00000100", "Очень узкие передние колёса.", ""},
    TFieldInfo{"CheckBox43", "", "Wheel f narrow", "handlingFlags, бит 00000200", "Узкие передние колёса.", ""},
    TFieldInfo{"CheckBox44", "", "Wheel f wide", "handlingFlags, бит 00000400", "Широкие передние колёса.", ""},
    TFieldInfo{"CheckBox45", "", "Wheel f wide2", "handlingFlags, бит 00000800", "Очень широкие передние колёса.", ""},
    TFieldInfo{"CheckBox46", "", "Wheel r narrow2", "handlingFlags, бит 00001000", "Очень узкие задние колёса.", ""},
    TFieldInfo{"CheckBox47", "", "Wheel r narrow", "handlingFlags, бит 00002000", "Узкие задние колёса.", ""},
    TFieldInfo{"CheckBox48", "", "Wheel r wide", "handlingFlags, бит 00004000", "Широкие задние колёса.", ""},
    TFieldInfo{"CheckBox49", "", "Wheel r wide2", "handlingFlags, бит 00008000", "Очень широкие задние колёса.", ""},
    TFieldInfo{"CheckBox50", "", "Hydraulic geom", "handlingFlags, бит 00010000", "Геометрия подвески под гидравлику; изучен мало.", ""},
    TFieldInfo{"CheckBox51", "", "Hydraulic inst", "handlingFlags, бит 00020000", "Гидравлика стоит с завода.", ""},
    TFieldInfo{"CheckBox52", "", "Hydraulic none", "handlingFlags, бит 00040000", "Гидравлику поставить нельзя.", ""},
    TFieldInfo{"CheckBox53", "", "Nos inst", "handlingFlags, бит 00080000", "Закись азота стоит с завода.", ""},
    TFieldInfo{"CheckBox54", "", "Offroad ability", "handlingFlags, бит 00100000", "Лучше сцепление на рыхлом грунте, например на земле.", ""},
    TFieldInfo{"CheckBox55", "", "Offroad ability2", "handlingFlags, бит 00200000", "Лучше сцепление на мягком грунте, например на песке.", ""},
    TFieldInfo{"CheckBox56", "", "Halogen lights", "handlingFlags, бит 00400000", "Фары ярче и голубоватые.", ""},
    TFieldInfo{"CheckBox57", "", "Proc rear wheel 1st", "handlingFlags, бит 00800000", "Игра рассчитывает задние колёса раньше передних; изучен мало.", ""},
    TFieldInfo{"CheckBox58", "", "Use maxsp limit", "handlingFlags, бит 01000000", "«Макс. скорость:» становится жёстким пределом.", ""},
    TFieldInfo{"CheckBox59", "", "Low raider", "handlingFlags, бит 02000000", "Машину берёт тюнинг-салон лоурайдеров (Loco Low Co.).", ""},
    TFieldInfo{"CheckBox60", "", "Street racer", "handlingFlags, бит 04000000", "Машину берёт тюнинг-салон для уличных гонок (Wheel Arch Angels).", ""},
    TFieldInfo{"CheckBox61", "", "Swinging chas", "handlingFlags, бит 10000000", "Кузов раскачивается на подвеске.", ""},
};
// clang-format on

} // namespace

std::span<const TFieldInfo> FieldInfos() { return kFields; }

const TFieldInfo *FieldInfoOf(std::string_view control)
{
    for (const TFieldInfo &info : kFields) {
        if (info.Control == control)
            return &info;
    }
    return nullptr;
}

std::string FieldTip(const TFieldInfo &info)
{
    std::string tip = std::string(info.Column) + "\n" + std::string(info.Meaning);
    if (!info.Values.empty())
        tip += "\n" + std::string(info.Values);
    return tip;
}

std::string_view Field12Caption(std::string_view type)
{
    return type == "bike" || type == "bmx" ? kSteeringAngleCaption : kWheelModelCaption;
}

std::string FieldCaption(std::string_view controlName)
{
    const TFieldInfo *info = FieldInfoOf(controlName);
    return std::string(info ? info->Caption : controlName);
}
