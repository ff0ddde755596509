// The catalogue of the checker's findings: one row each. The order of the rows is the order of TCheck.

#include "game/checker.h"

#include <vector>

namespace {

using enum TCheck;
using enum TSeverity;

constexpr std::array<TCatalogueEntry, kCheckCount> kCatalogue = {{
    {DuplicateId, "duplicate-id", Error,
     "ID %1 уже занят записью в строке %2. Встретив один ID дважды, игра падает при загрузке. Дайте одной из "
     "машин свободный ID или удалите лишнюю запись"},
    {DuplicateModel, "duplicate-model", Error,
     "Модель «%1» уже есть у машины с ID %2 в строке %3: игра связывает модель с ID по её имени (заглавные и "
     "строчные буквы для неё одно и то же), и модель достаётся только одному из этих ID, а машина с другим "
     "остаётся без модели: игра не может её загрузить, и машина не появляется. Дайте этой машине свою модель или "
     "удалите лишнюю запись"},
    {IdOutOfRange, "id-out-of-range", Error,
     "ID %1 вне диапазона 400–611: у игры 212 слотов для машин, и данные машины с таким ID она записывает за "
     "пределы своей таблицы. Возьмите свободный ID из 400–611"},
    {UnknownType, "unknown-type", Error,
     "Тип «%1» игре неизвестен: машина остаётся без типа, и игра обращается с ней непредсказуемо. Укажите один из "
     "типов car, mtruck, quad, heli, plane, boat, train, f_heli, f_plane, bike, bmx, trailer (строчными буквами)"},
    {FieldTooLong, "field-too-long", Error,
     "Поле «%1» («%2») длиной %3 не помещается в буфер игры на %4: игра пишет его за конец буфера и портит "
     "соседнюю память. Сократите поле до %5"},
    {GameNameInPadding, "game-name-in-padding", Note,
     "Игровое имя «%1» длиной %2: под имя у игры 8 байт вместе с завершающим нулём, и это имя с нулём занимает ещё "
     "%3 выравнивания за ними. Данные модели оно не задевает, но название машины в игре может выводиться "
     "неправильно. Сократите имя до 7 символов"},
    {GameNameTooLong, "game-name-too-long", Error,
     "Игровое имя «%1» длиной %2 не помещается в 8 байт имени и 2 байта выравнивания за ними: игра копирует его "
     "целиком, и лишние байты ложатся на тип машины и следующие за ним данные модели. Сократите имя до 7 "
     "символов"},
    {MissingFields, "missing-fields", Error,
     "Игра читает у этой записи только %1 из %2: чтение останавливается %3, и остальные поля машина получает из "
     "того, что лежало в памяти. Допишите недостающие поля или исправьте то, на чём чтение остановилось"},
    {BikeSteeringAngle, "bike-steering-angle", Warning,
     "Угол поворота руля «%1» у мотоцикла и велосипеда игра читает как целое число: она берёт %2, а остаток «%3» "
     "читает как следующее поле, и все дальнейшие поля записи сдвигаются. Запишите угол целым числом"},
    {NumberMisread, "number-misread", Warning,
     "Поле «%1» («%2») игра читает как число %3, а остаток «%4» — как следующее поле, и все дальнейшие поля "
     "записи сдвигаются. Запишите в поле одно число без лишних знаков"},
    {WheelScaleComma, "wheel-scale-comma", Warning,
     "В поле «%1» («%2») стоит десятичная запятая: запятая для игры — разделитель, поэтому в это поле она берёт "
     "%3, а «%4» читает как следующее поле, и все дальнейшие поля записи сдвигаются. Пишите дробную часть через "
     "точку: «%5»"},
    {ShiftedFields, "shifted-fields", Warning,
     "В поле «%1» есть пробел или табуляция: игра делит запись по пробелам так же, как по запятым, читает здесь на "
     "одно поле больше, и все поля после него сдвигаются. Уберите пробел из поля (в именах вместо пробела пишут "
     "«_»)"},
    {MissingComma, "missing-comma", Note,
     "Между «%1» и «%2» вместо запятой стоит пробел или табуляция. Игра читает запись правильно (для неё это такой "
     "же разделитель), но программы, которые считают поля по запятым, видят её сдвинутой. Поставьте запятую"},
    {UnknownHandlingId, "unknown-handling-id", Error,
     "Handling ID «%1» не входит в 210 имён, которые знает игра: машина получает вместо своих данных "
     "управляемости данные мотоциклов. Укажите одно из имён игры"},
    {NoHandlingLine, "no-handling-line", Error,
     "Для handling ID «%1» в handling.cfg нет строки машины: машина получает пустые или чужие данные "
     "управляемости. Добавьте в handling.cfg строку «%1 …» или укажите handling ID, строка которого там есть"},
    {MissingSpecialData, "missing-special-data", Error,
     "Машине типа %1 нужна ещё строка «%2 %3» в handling.cfg (%4), а её нет: игра читает для неё несуществующие "
     "данные, и это частая причина вылетов. Добавьте строку «%2 %3 …»"},
    {SharedHandling, "shared-handling", Note,
     "Handling ID «%1» уже есть у машины %2 (строка %3): у них одна строка handling.cfg, и её правка меняет %4. "
     "Если этой машине нужно своё поведение, дайте ей свою строку и своё имя"},
    {LineTooLong, "line-too-long", Error,
     "Строка длиной %1: игра читает не больше 511 байт за раз, а остаток читает как отдельную строку, и из "
     "обрывка получается лишняя запись. Сократите строку (уберите лишние пробелы или комментарий)"},
    {EmptyLine, "empty-line", Error,
     "Пустая строка: в handling.cfg игра не пропускает пустые строки, а читает их как строку машины без имени и "
     "значений; такие строки — известная причина вылетов при загрузке. Удалите строку или начните её с «;»"},
    {LineOf511Bytes, "line-of-511-bytes", Error,
     "Строка длиной ровно %1: игра читает её целиком за один раз, а перевод строки после неё — как ещё одну, "
     "пустую строку. Пустую строку в handling.cfg игра читает как строку машины "
     "без имени и значений, и это известная причина вылетов при загрузке. Сократите строку хотя бы на один знак"},
    {HashComment, "hash-comment", Error,
     "Строка начинается с «#», но в handling.cfg комментарий начинает только «;»: игра читает эту строку как "
     "строку машины с именем «%1», а остальные слова — как её значения. Замените «#» на «;»"},
    {EndOfReading, "end-of-reading", Warning,
     "На этой строке игра заканчивает чтение handling.cfg и не читает %1 после неё: прочитанное совпадает с "
     "«;the end», потому что перевода строки за этими словами игра не видит (сравнение кончается на нулевом байте "
     "или на пределе чтения в 511 байт). Если эти строки нужны игре, уберите эту строку"},
    {EndMarkerIgnored, "end-marker-ignored", Note,
     "На этой строке «;the end» игра чтение не заканчивает: она останавливается, только если сразу за этими словами "
     "в строке нет ничего, даже перевода строки (так бывает в последней строке файла), а здесь за ними перевод "
     "строки. Строки ниже игра читает как обычно; те из них, что игре не нужны, удалите или начните с «;»"},
    {UnknownHandlingName, "unknown-handling-name", Error,
     "Имя «%1» игре неизвестно: строку с таким именем игра записывает поверх данных первого мотоцикла. Используйте "
     "одно из 210 имён игры"},
    {HandlingNamePrefix, "handling-name-prefix", Warning,
     "Имени «%1» у игры нет, но оно начинается с «%2»: игра сравнивает имена по началу и применяет эту строку к "
     "%2, заменяя его данные. Если строка для %2, назовите её ровно «%2»; новое имя без расширителя лимитов игра "
     "не примет"},
    {DuplicateHandlingName, "duplicate-handling-name", Warning,
     "Имя «%1» уже есть в строке %2: игра применяет последнюю из строк с одним именем, а редакторы обычно "
     "показывают первую. Оставьте одну строку"},
    {MissingValues, "missing-values", Error,
     "В строке %1 %2 вместо %3: недостающие игра не читает, и в них остаётся то, что было в памяти. Допишите "
     "недостающие значения"},
    {ExtraValues, "extra-values", Note,
     "В строке %1 %2 вместо %3: лишние значения в конце строки игра не читает, и вреда от них нет. Если же лишнее "
     "значение вставлено в середину строки, все значения после него сдвинуты: тогда найдите его и уберите"},
    {ValueMisread, "value-misread", Warning, "Значение %1 «%2» игра читает как %3: %4"},
    {GluedComment, "glued-comment", Note,
     "Значение %1 «%2» склеено с комментарием «%3»: игра читает значение как %4, а комментарий отбрасывает, так что "
     "вреда нет. Чтобы значение читалось одинаково во всех программах, перенесите комментарий на отдельную строку, "
     "начав её с «;»"},
    {DecimalComma, "decimal-comma", Error,
     "В «%1» стоит десятичная запятая: игра считает запятую разделителем, читает два значения вместо одного, и все "
     "следующие значения строки сдвигаются. Пишите дробную часть через точку: «%2»"},
    {DriveEngineLetter, "drive-engine-letter", Warning,
     "%1 «%2»: игра смотрит только на первый знак, различает заглавные и строчные буквы и знает только %3, "
     "поэтому читает здесь не то, что написано. %4"},
    {BadFlagWord, "bad-flag-word", Warning,
     "%1 «%2»: игра читает слово флагов как шестнадцатеричное число в 32 бита: %3. Запишите не больше 8 "
     "шестнадцатеричных цифр (0–9, A–F)"},
    {ZeroPercentSubmerged, "zero-percent-submerged", Error,
     "Процент погружения «%1» игра читает как целое число (дробную часть отбрасывает) и получает 0, а потом делит "
     "на него: плавучесть машины становится бесконечной или неопределённой. Укажите целое число больше 0 (обычно "
     "70–90)"},
    {ZeroGearCount, "zero-gear-count", Error,
     "Число передач «%1» игра читает как целое число (дробную часть отбрасывает) и получает 0, а при расчёте "
     "передач делит на него: передачи получаются бесконечными или неопределёнными, и машина ведёт себя "
     "непредсказуемо. Укажите целое число больше 0 (обычно 4 или 5)"},
    {LightTypeRange, "light-type-range", Warning,
     "%1 «%2»: игра знает только виды фар от 0 до 3 (Long, Small, Big, Tall), а %3 не означает ни одного из них, "
     "и фары машины выглядят не так, как задумано. Укажите число от 0 до 3"},
    {MarkerNotSeparated, "marker-not-separated", Error,
     "Маркер «%1» слит с «%2»: игра считает маркером всё слово, берёт именем следующее значение, и все значения "
     "строки сдвигаются. Поставьте пробел после «%1»"},
    {SpecialDataSlot, "special-data-slot", Error,
     "Имя «%1» в строке «%2» не входит в слоты игры для %3 (%4): %5. Возьмите имя из этих слотов"},
    {AnimGroupRange, "anim-group-range", Error,
     "Группа анимаций %1 вне диапазона 0–29: игра берёт данные за пределами своей таблицы групп, и это известная "
     "причина вылетов. Укажите группу от 0 до 29"},
}};

constexpr bool InEnumOrder()
{
    for (int i = 0; i < kCheckCount; ++i) {
        if (int(kCatalogue[size_t(i)].Check) != i)
            return false;
    }
    return true;
}
static_assert(InEnumOrder(), "the catalogue's rows follow TCheck");

} // namespace

const std::array<TCatalogueEntry, kCheckCount> &Catalogue() { return kCatalogue; }

const TCatalogueEntry &CatalogueEntry(TCheck check) { return kCatalogue[size_t(check)]; }

bool FromFixedTables(TCheck check)
{
    switch (check) {
    case TCheck::IdOutOfRange:
    case TCheck::UnknownHandlingId:
    case TCheck::UnknownHandlingName:
    case TCheck::HandlingNamePrefix:
    case TCheck::SpecialDataSlot:
        return true;
    default:
        return false;
    }
}

namespace {

// Each explanation cut once into its pieces of text and the words between them, so that a message is a few copies.
struct Templates
{
    std::array<std::vector<TMessagePiece>, kCheckCount> ByCheck;
    Templates()
    {
        for (const TCatalogueEntry &entry : kCatalogue) {
            const std::string_view text = entry.Explanation;
            std::vector<TMessagePiece> &pieces = ByCheck[size_t(entry.Check)];
            size_t from = 0;
            for (size_t i = 0; i + 1 < text.size(); ++i) {
                if (text[i] != '%' || text[i + 1] < '1' || text[i + 1] > '9')
                    continue;
                pieces.push_back({text.substr(from, i - from), text[i + 1] - '1'});
                from = i + 2;
                ++i;
            }
            pieces.push_back({text.substr(from), -1});
        }
    }
};

const Templates &MessageTemplates()
{
    static const Templates templates;
    return templates;
}

} // namespace

const std::vector<TMessagePiece> &MessagePieces(TCheck check) { return MessageTemplates().ByCheck[size_t(check)]; }

void AppendFindingMessage(std::string &out, const TFinding &finding)
{
    for (const TMessagePiece &piece : MessagePieces(finding.Check)) {
        out.append(piece.Text);
        if (piece.Word >= 0 && size_t(piece.Word) < finding.Words.size())
            out.append(finding.Words[size_t(piece.Word)]);
    }
}

std::string FindingMessage(const TFinding &finding)
{
    std::string message;
    message.reserve(CatalogueEntry(finding.Check).Explanation.size() + 64);
    AppendFindingMessage(message, finding);
    return message;
}
