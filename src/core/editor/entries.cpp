/*
 * Helps add and rename entries of the loaded vehicle or handling file: it proposes free IDs, tests
 * typed IDs and names, finds the index to insert a line at and turns clipboard text into lines
 * ready to insert. Functions that return optional text give the reason for a refusal, or nothing
 * when the input is accepted. The ID functions share one sorted list, built by UsedVehicleIds and
 * searched by the others. Pasted text goes from characters to windows-1251 bytes, then to lines,
 * through the game checker, and is rebuilt in one uniform form. The document is only read here;
 * inserting is left to the caller.
 */
#include "entries.h"

#include "editor/extradata.h"
#include "game/checker.h"
#include "text/codepage.h"
#include "text/strtools.h"

#include <QString>
#include <algorithm>

namespace {

std::string Quoted(std::string_view bytes) { return "«" + Cp1251ToUtf8(bytes) + "»"; }

// The ID the game reads from a record: the number its first word begins with.
std::optional<int64_t> RecordId(std::string_view line)
{
    const std::string_view text = SkipGameBlanks(line);
    if (text.empty() || text.front() == '#')
        return std::nullopt;
    const std::vector<std::string_view> words = GameWords(text);
    int64_t id = 0;
    // A leading number is enough here, whereas WholeNumber wants the number to fill the word. A
    // line without one, such as a stray text line, yields no ID and so reserves nothing.
    if (words.empty() || IntPrefix(words.front()) == 0 || !IntValue(words.front(), id))
        return std::nullopt;
    return id;
}

// A word that is a whole number and nothing else: what a record's ID looks like.
bool WholeNumber(std::string_view word, int64_t &value)
{
    return !word.empty() && IntPrefix(word) == word.size() && IntValue(word, value);
}

bool IsEndLine(std::string_view line) { return LooksLikeHandlingEnd(line); }

// The checks whose findings mean the game would misread the line itself, whatever the rest of the file holds.
bool Misread(TCheck check)
{
    // A check not listed falls to the default and does not stop a paste, so a new check that means
    // a misread line has to be added here.
    switch (check) {
    case TCheck::MissingFields:
    case TCheck::NumberMisread:
    case TCheck::ShiftedFields:
    case TCheck::FieldTooLong:
    case TCheck::GameNameTooLong:
    case TCheck::LineTooLong:
    case TCheck::MissingValues:
    case TCheck::ValueMisread:
    case TCheck::DecimalComma:
    case TCheck::DriveEngineLetter:
    case TCheck::BadFlagWord:
    case TCheck::MarkerNotSeparated:
    // A "#" comment from a read-me is a car line of that name to the game, its words the values.
    case TCheck::HashComment:
        return true;
    default:
        return false;
    }
}

// The first finding of the checker on the lines, as the file alone holds them, that says the game misreads one.
std::optional<std::string> MisreadFinding(TDataFile file, const std::vector<std::string> &lines)
{
    // A vehicle record means something only inside its section, so the lines get a "cars" header
    // and an "end" around them; handling lines stand on their own.
    std::string bytes = file == TDataFile::Vehicles ? "cars\n" : "";
    for (const std::string &line : lines)
        bytes += line + "\n";
    if (file == TDataFile::Vehicles)
        bytes += "end\n";
    TCheckOptions options;
    // The line alone: what it means to the rest of the game (a taken ID, a name outside the game's table) is the
    // check's and the Save guard's to say once it is in the file.
    options.AdjustedLimits = true;
    std::optional<std::string> refusal;
    // Only a view of bytes, which therefore has to stay unchanged until the checker has returned.
    const std::optional<std::string_view> text(bytes);
    CheckGameFiles(file == TDataFile::Vehicles ? text : std::nullopt, file == TDataFile::Handling ? text : std::nullopt,
                   options, [&](const TFinding &finding) {
                       // Later findings are passed over once a refusal is set, so the user is
                       // shown one reason, the first reported.
                       if (!refusal && Misread(finding.Check))
                           refusal = FindingMessage(finding);
                   });
    return refusal;
}

std::string Joined(const std::vector<std::string_view> &words, size_t from, size_t count, char separator)
{
    // Always writes count - 1 separators, and a word past the end becomes an empty field: two
    // words "a" and "b" with count 4 and a comma give "a,b,,". This keeps the number of fields
    // fixed however short the input is.
    std::string out;
    for (size_t i = from; i < from + count; ++i) {
        if (i > from)
            out += separator;
        if (i < words.size())
            out += words[i];
    }
    return out;
}

} // namespace

std::vector<int64_t> UsedVehicleIds(const TStringList &doc, const TSectionIds &ids)
{
    // The range includes ids.End, and the check against doc.Count() keeps the loop inside the
    // document.
    std::vector<int64_t> used;
    for (int i = ids.Start; i <= ids.End && i < doc.Count(); ++i) {
        if (const std::optional<int64_t> id = RecordId(doc[i]))
            used.push_back(*id);
    }
    // Sorting is part of the contract: ProposedVehicleId and VehicleIdRefusal use binary searches,
    // and the former takes back() as the highest ID.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

int64_t ProposedVehicleId(const std::vector<int64_t> &used)
{
    // The first gap wins: with 400, 401 and 403 used, the answer is 402, and an empty list gives
    // 400.
    for (int64_t id = 400; id <= 611; ++id) {
        if (!std::binary_search(used.begin(), used.end(), id))
            return id;
    }
    // Reached only when 400-611 are all taken. A highest used ID of 611 gives 612, and one of 700
    // gives 701, even if 612 is free.
    return std::max<int64_t>(611, used.empty() ? 611 : used.back()) + 1;
}

bool IdNeedsLimitAdjuster(int64_t id) { return id < 400 || id > 611; }

std::optional<std::string> VehicleIdRefusal(std::string_view typed, const std::vector<int64_t> &used, int64_t &id)
{
    const std::string text = Trim(typed);
    // Ten digits at most keep std::stoll from throwing on overflow, since 9999999999 fits in 64
    // bits. Signs are refused too, as only the digits 0-9 pass.
    bool digits = !text.empty() && text.size() <= 10;
    for (char c : text)
        digits = digits && c >= '0' && c <= '9';
    if (!digits)
        return "ID «" + Cp1251ToUtf8(text) + "» — не целое число от 0 до 2147483647: такой ID игра не прочтёт.";
    id = std::stoll(text);
    // Catches ten-digit numbers that pass the digit test but exceed the range, such as 2147483648.
    // The id output is already written by now, so callers should use it only when nothing is
    // returned.
    if (id > 2147483647)
        return "ID " + text + " больше 2147483647: такой ID игра не прочтёт.";
    if (std::binary_search(used.begin(), used.end(), id))
        return "ID " + std::to_string(id) +
               " уже занят другой записью раздела cars: два раза один ID игра не "
               "загрузит.";
    return std::nullopt;
}

std::optional<std::string> VehicleNameRefusal(std::string_view caption, std::string_view name, size_t limit)
{
    const std::string what = "«" + std::string(caption) + "» ";
    if (name.empty())
        return what + "пусто: у машины должно быть имя.";
    if (name.find(',') != std::string_view::npos)
        return what + "содержит запятую, а запятая разделяет поля записи.";
    // The cast matters: where char is signed, Cyrillic bytes such as 0xC0 are negative and would
    // count as blanks without it. Tabs and other control bytes are refused along with the space.
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return what + "содержит пробел или другой невидимый знак: игра прочтёт имя как два поля.";
    // The limit leaves out the closing zero, so a name of exactly limit bytes passes; with a limit
    // of 23, the message names a buffer of 24.
    if (name.size() > limit)
        return what + "длиннее " + std::to_string(limit) + " символов: игра читает имя в буфер на " +
               std::to_string(limit + 1) + " байта и пишет лишнее мимо него.";
    return std::nullopt;
}

std::optional<std::string> HandlingNameRefusal(const TStringList &doc, std::string_view name)
{
    if (name.empty())
        return std::string("Имя записи handling пусто.");
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; }))
        return "Имя " + Quoted(name) + " содержит пробел или другой невидимый знак: игра прочтёт его как два поля.";
    // Reads the first byte, so it must stay after the test for an empty name.
    if (SpecialKindOf(name.front()) || name.front() == ';' || name.front() == '^' || name.front() == '#')
        return "Имя " + Quoted(name) + " начинается с «" + std::string(1, name.front()) +
               "»: такую строку игра прочтёт не как строку машины.";
    if (name.size() > kMaxHandlingName)
        return "Имя " + Quoted(name) + " длиннее " + std::to_string(kMaxHandlingName) +
               " символов: в записи машины поле «Handling ID» вмещает не больше.";
    // Only car lines count as taking a name, so one that appears just on special lines is still
    // accepted. The comparison is byte for byte, and the line number in the message counts from
    // one.
    for (int i = 0; i < doc.Count(); ++i) {
        const std::string_view line = doc[i];
        if (HandlingLineKind(line) != THandlingKind::Car)
            continue;
        const std::vector<std::string_view> words = GameWords(line);
        if (!words.empty() && words.front() == name)
            return "Имя " + Quoted(name) + " уже есть в файле (строка " + std::to_string(i + 1) + ").";
    }
    return std::nullopt;
}

bool HandlingNameNeedsLimitAdjuster(std::string_view name) { return HandlingIndexExact(name) >= kHandlingNameCount; }

int NewRecordHome(const TSectionIds &ids, const TStringList &doc)
{
    const int section = doc.IndexOf(ids.Section);
    if (section < 0)
        return -1;
    // The section's end line, found as the list finds it (the line after the section's last, also when the section
    // has none yet); none: after the section's last line, the file's.
    const int end = ids.End + 1;
    // The result is the index the new record takes, pushing the end line down: with "cars" at 0,
    // records at 1-3 and "end" at 4, it is 4. Blanks around "end" do not matter, and the test
    // against section rejects an ids.End lying before the header.
    return end > section && end < doc.Count() && CollapseBlanks(doc[end], "") == "end" ? end : doc.Count();
}

int NewHandlingLineHome(const TStringList &doc, THandlingKind kind)
{
    int last = -1;
    int end = doc.Count();
    const auto texts = doc.Texts();
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string_view line = texts[i];
        // The kind is told by the first byte after the blanks: the full look is for the few lines it may concern.
        size_t at = 0;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
        if (at == line.size())
            continue;
        // The search stops at the end line, so lines of the same kind after it never draw a new
        // line to where the game no longer reads.
        if (line[at] == ';' && IsEndLine(line)) {
            end = int(i);
            break;
        }
        if (HandlingLineKind(line) == kind)
            last = int(i);
    }
    // If the last line of the kind is at 9, the new one goes to 10; without such a line, end is
    // either the end line's index or the document's line count.
    return last >= 0 ? last + 1 : end;
}

std::string RenamedHandlingLine(std::string_view line, std::string_view name)
{
    size_t at = 0;
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    // The marker may be followed by blanks or directly by the name. For "! OLD 1 2" the name spans
    // 2 to 5, giving "! NEW 1 2"; blanks before and after it survive, so the columns keep their
    // spacing.
    if (at < line.size() && SpecialKindOf(line[at])) {
        ++at;
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
            ++at;
    }
    size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    std::string out(line.substr(0, at));
    out += name;
    out += line.substr(end);
    return out;
}

TPastedEntry ReadPastedEntry(TDataFile file, std::u16string_view text)
{
    TPastedEntry pasted;
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const int byte = UnicodeToCp1251(text[i]);
        if (byte < 0) {
            // A character outside the basic plane takes two UTF-16 units; both are taken so that
            // the message shows the whole character and not half of it.
            const size_t length = (text[i] >= 0xd800 && text[i] < 0xdc00 && i + 1 < text.size()) ? 2 : 1;
            QString shown = QString::fromUtf16(text.data() + i, qsizetype(length));
            pasted.Refusal =
                "В тексте есть символ «" + shown.toStdString() +
                "», которого нет в кодировке windows-1251: файлы игры его не сохранят. Ничего не вставлено.";
            return pasted;
        }
        bytes += char(byte);
    }
    // Its lines, breaks of any kind; empty lines and comment lines left aside.
    std::vector<std::string> lines;
    size_t start = 0;
    // Runs one step past the last byte so that a final line without a break is still collected. A
    // "\r\n" pair yields an empty line in between, which is dropped below.
    for (size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n')
            continue;
        const std::string line = bytes.substr(start, i - start);
        start = i + 1;
        const std::string_view read = SkipGameBlanks(line);
        // The comment sign depends on the file: a "#" line among handling lines is kept here and
        // left for the checker to judge.
        if (read.empty() || read.front() == (file == TDataFile::Vehicles ? '#' : ';'))
            continue;
        lines.push_back(line);
    }
    if (lines.empty()) {
        pasted.Refusal =
            file == TDataFile::Vehicles ? "В буфере обмена нет записи машины." : "В буфере обмена нет строки handling.";
        return pasted;
    }
    // A line of the other file is told as such before the checker reads it as a line of this one.
    {
        const std::vector<std::string_view> words = GameWords(lines.front());
        int64_t id = 0;
        const bool record = !words.empty() && WholeNumber(words.front(), id);
        if (file == TDataFile::Vehicles && !record) {
            pasted.Refusal = "Строка начинается не с ID машины: это не запись vehicles.ide. Строки handling вставляют "
                             "на вкладках handling. Ничего не вставлено.";
            return pasted;
        }
        if (file == TDataFile::Handling && record && HandlingLineKind(lines.front()) == THandlingKind::Car) {
            pasted.Refusal = "Строка начинается с числа: похоже, это запись машины из vehicles.ide. Её вставляют на "
                             "вкладке «Общие». Ничего не вставлено.";
            return pasted;
        }
    }
    if (std::optional<std::string> misread = MisreadFinding(file, lines)) {
        if (!misread->ends_with('.'))
            *misread += '.';
        pasted.Refusal = *misread + " Ничего не вставлено.";
        return pasted;
    }

    if (file == TDataFile::Vehicles) {
        if (lines.size() > 1) {
            pasted.Refusal = "В буфере обмена " + std::to_string(lines.size()) +
                             " строк, а вставляется одна запись машины. Ничего не вставлено.";
            return pasted;
        }
        const std::vector<std::string_view> words = GameWords(lines.front());
        int64_t id = 0;
        if (words.empty() || !WholeNumber(words.front(), id)) {
            pasted.Refusal = "Строка не начинается с ID машины. Ничего не вставлено.";
            return pasted;
        }
        // Writing the parsed number back normalizes the ID, so a pasted "0612" becomes "612" in
        // both the key and the line.
        pasted.Key = std::to_string(id);
        std::vector<std::string_view> fields(
            words.begin(), words.begin() + std::ptrdiff_t(std::min<size_t>(words.size(), kVehicleFieldCount)));
        // The field is a view of pasted.Key, which must not change until Joined has copied it.
        fields.front() = pasted.Key;
        pasted.Lines.push_back(Joined(fields, 0, kVehicleFieldCount, ','));
        return pasted;
    }

    // One handling entry: a car line and special lines, all of one name; a later line of a kind replaces an earlier.
    std::string name;
    std::vector<std::pair<THandlingKind, std::string>> read;
    for (const std::string &line : lines) {
        const THandlingKind kind = HandlingLineKind(line);
        std::vector<std::string_view> words = GameWords(SkipGameBlanks(line));
        if (kind == THandlingKind::AnimGroup || kind == THandlingKind::Comment) {
            // Cutting at 40 bytes cannot split a character, because the text is still in a
            // one-byte code page and is converted afterwards.
            pasted.Refusal = "Строка «" + Cp1251ToUtf8(line.substr(0, 40)) +
                             "» — не строка машины и не строка «!», «$» или «%». Ничего не вставлено.";
            return pasted;
        }
        const bool special = kind != THandlingKind::Car;
        // The marker is a word of its own on a special line read this far.
        if (special && !words.empty())
            words.erase(words.begin());
        // With the marker removed, the name is the first word for car lines and special lines
        // alike.
        const std::string lineName = words.empty() ? std::string() : std::string(words.front());
        if (!name.empty() && lineName != name) {
            pasted.Refusal = "В буфере обмена строки разных записей («" + Cp1251ToUtf8(name) + "» и «" +
                             Cp1251ToUtf8(lineName) + "»), а вставляется одна запись. Ничего не вставлено.";
            return pasted;
        }
        name = lineName;
        const size_t count = size_t(HandlingValueCount(kind));
        std::string built = special ? std::string(1, HandlingMarker(kind)) + " " : std::string();
        // One more than the value count, since the name comes first; words beyond that are
        // dropped.
        built += Joined(words, 0, count + 1, ' ');
        const auto same = std::find_if(read.begin(), read.end(), [&](const auto &r) { return r.first == kind; });
        if (same != read.end())
            same->second = std::move(built);
        else
            read.emplace_back(kind, std::move(built));
    }
    pasted.Key = name;
    // A stable sort moves the car line to the front and leaves the special lines in the order they
    // were pasted.
    std::stable_sort(read.begin(), read.end(), [](const auto &a, const auto &b) {
        return (a.first == THandlingKind::Car) > (b.first == THandlingKind::Car);
    });
    // There is at least one element: lines was not empty, and each line either returned a refusal
    // or left an entry in read.
    pasted.HasCarLine = read.front().first == THandlingKind::Car;
    for (auto &[kind, line] : read)
        pasted.Lines.push_back(std::move(line));
    return pasted;
}
