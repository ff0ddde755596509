#include "editor/extradata.h"
#include "editor/fieldinfo.h"
#include "game/checker.h"
#include "game/checkreport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <set>

namespace {

QString U(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The cells of every table row of a guide.
QList<QStringList> TableRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (!line.startsWith("| ") || line.startsWith("| ---"))
            continue;
        QStringList cells = line.mid(2).split(" | ");
        for (QString &cell : cells)
            cell = cell.trimmed();
        rows << cells;
    }
    return rows;
}

// The game's names of values that a field cell carries: fMass, CentreOfMass.x, bABS, nNumberOfGears.
QString Identifier(const QString &column)
{
    static const QRegularExpression name(R"(\b(CentreOfMass\.[xyz]|[fnb][A-Z][A-Za-z]+)\b)");
    return name.match(column).captured(1);
}

// A message as the sources make it: the literal pieces of the expression that builds it, in order; the parts the
// program fills in (names, numbers, paths) stand between them.
struct TSourceMessage
{
    QString Where;
    QStringList Pieces;
};

// The source without its comments; string literals kept as they are.
QString WithoutComments(const QString &source)
{
    QString out;
    out.reserve(source.size());
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == '"' || c == '\'') {
            const qsizetype start = i;
            for (++i; i < source.size() && source[i] != c; ++i) {
                if (source[i] == '\\')
                    ++i;
            }
            out += source.mid(start, i - start + 1);
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '/') {
            while (i < source.size() && source[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < source.size() && source[i + 1] == '*') {
            i = source.indexOf("*/", i + 2);
            if (i < 0)
                break;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// The text from an opening bracket to the end of its expression: its matching closing bracket, or for an
// assignment, the statement's semicolon.
QString ExpressionFrom(const QString &source, qsizetype at, QChar open)
{
    int depth = open == '(' ? 1 : 0;
    qsizetype i = at;
    for (; i < source.size(); ++i) {
        const QChar c = source[i];
        if (c == '"') {
            for (++i; i < source.size() && source[i] != '"'; ++i) {
                if (source[i] == '\\')
                    ++i;
            }
            continue;
        }
        if (c == '(')
            ++depth;
        else if (c == ')' && --depth <= 0 && open == '(')
            break;
        else if (c == ';' && depth <= 0 && open != '(')
            break;
    }
    return source.mid(at, i - at);
}

// The pieces of text between the places a message is filled in: its literals, cut again at %1 and the like.
QStringList PiecesOf(const QString &expression)
{
    static const QRegularExpression literal(R"re("((?:[^"\\]|\\.)*)")re");
    static const QRegularExpression placeholder(R"(%\d)");
    QStringList pieces;
    for (auto match = literal.globalMatch(expression); match.hasNext();) {
        QString text = match.next().captured(1);
        text.replace("\\\"", "\"").replace("\\n", " ");
        for (const QString &piece : text.split(placeholder))
            pieces << piece;
    }
    return pieces;
}

// Every message the programs show the user, from the calls that show one and the texts that become one.
QList<TSourceMessage> SourceMessages()
{
    // A call whose text reaches the user, or an assignment of a message's text.
    static const QRegularExpression call(
        R"re(\b(TarrowbyError|SetStatusText|ShowErrorBox|AskToGoOn|AskWhichWay|usageError|cannotWrite|Refuse|fail|CommandLineError|OpenError|CreateError)\s*\(|(\.Refusal|m_problem|\bProblem|\bsummary)\s*\+?=|WriteText\(stderr,)re");
    // The refusals of a new entry's names and IDs are given back as texts, for the dialog to show.
    static const QRegularExpression refusal(R"re(\breturn\s+(?=[^;]*"))re");
    static const QRegularExpression cyrillic(R"(\p{Cyrillic})");
    QList<TSourceMessage> messages;
    QDirIterator files(TARROWBY_SOURCE_DIR, {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The checker's findings have their own table, every code with its meaning.
        if (path.contains("/game/"))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(path));
        const QString source = WithoutComments(QString::fromUtf8(file.readAll()));
        QList<const QRegularExpression *> ways{&call};
        if (path.endsWith("/editor/entries.cpp"))
            ways << &refusal;
        for (const QRegularExpression *shows : ways) {
            for (auto match = shows->globalMatch(source); match.hasNext();) {
                const QRegularExpressionMatch found = match.next();
                const QChar open = found.captured(0).endsWith('(') ? QChar('(') : QChar('=');
                const QStringList pieces = PiecesOf(ExpressionFrom(source, found.capturedEnd(0), open));
                if (std::none_of(pieces.begin(), pieces.end(), [](const QString &p) { return p.contains(cyrillic); }))
                    continue;
                const int line = int(source.left(found.capturedStart(0)).count('\n')) + 1;
                messages.append(
                    {QDir(TARROWBY_SOURCE_DIR).relativeFilePath(path) + ":" + QString::number(line), pieces});
            }
        }
    }
    return messages;
}

// A text as the tables are compared with it: one kind of quotation mark, one blank between words, no ellipses.
QString Comparable(QString text)
{
    for (QChar quote : {QChar(u'«'), QChar(u'»'), QChar(u'„'), QChar(u'“'), QChar(u'”')})
        text.replace(quote, '"');
    text.replace(QChar(u'…'), ' ').replace("...", " ");
    return text.simplified();
}
} // namespace

// The one table of what each field is: complete, tooltips that say it, and the guides' field tables in step with
// it in both languages.
class TestFieldInfo : public QObject
{
    Q_OBJECT

private slots:
    void everyRowExplainsItself();
    void specialTipsCountFieldsAsTheChecker();
    void field12FollowsTheType_data();
    void field12FollowsTheType();
    void guidesAgreeWithTheTable_data();
    void guidesAgreeWithTheTable();
    void everyMessageIsInTheTroubleshootingTable_data();
    void everyMessageIsInTheTroubleshootingTable();
};

void TestFieldInfo::everyRowExplainsItself()
{
    std::set<std::string_view> controls;
    for (const TFieldInfo &info : FieldInfos()) {
        QVERIFY2(controls.insert(info.Control).second, info.Control.data());
        QVERIFY(!info.Caption.empty() && !info.Column.empty() && !info.Meaning.empty());
        const QString tip = U(FieldTip(info));
        QVERIFY(tip.startsWith(U(info.Column) + "\n" + U(info.Meaning)));
        QCOMPARE(U(FieldCaption(info.Control)), U(info.Caption));
    }
    // The list and the 14 vehicle fields; the list and the 33 handling fields in boxes; the 60 flag boxes.
    QCOMPARE(controls.size(), size_t(15 + 34 + 60));
    QCOMPARE(U(FieldCaption("NoSuchControl")), "NoSuchControl");
    for (const TSpecialKindDef &kind : SpecialKinds()) {
        for (size_t v = 0; v < kind.Values.size(); ++v)
            QVERIFY(U(SpecialValueTip(kind, v)).contains(U(kind.Values[v].Meaning)));
    }
}

void TestFieldInfo::specialTipsCountFieldsAsTheChecker()
{
    // A value the game misreads, at each place of each kind of special line: the checker's message names the field
    // the tooltip names.
    static const QRegularExpression tipField("поле (\\d+) ");
    for (const TSpecialKindDef &kind : SpecialKinds()) {
        for (size_t v = 0; v < kind.Values.size(); ++v) {
            std::string handling = std::string(1, kind.Marker) + " LANDSTAL";
            for (size_t i = 0; i < kind.Values.size(); ++i)
                handling += i == v ? " 0.5x" : " 0.5";
            handling += "\r\n";
            std::vector<std::string> messages;
            TCheckContext(std::nullopt, handling).Check({}, [&](const TFinding &f) {
                if (f.Check == TCheck::ValueMisread)
                    messages.push_back(FindingMessage(f));
            });
            QCOMPARE(messages.size(), size_t(1));
            const QString field = tipField.match(U(SpecialValueTip(kind, v))).captured(1);
            QVERIFY(!field.isEmpty());
            QVERIFY2(U(messages[0]).startsWith("Значение поля " + field + " "), messages[0].c_str());
        }
    }
}

void TestFieldInfo::field12FollowsTheType_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("caption");
    QTest::newRow("bike") << "bike"
                          << "Угол руля:";
    QTest::newRow("bmx") << "bmx"
                         << "Угол руля:";
    QTest::newRow("car") << "car"
                         << "Модель колёс:";
    QTest::newRow("quad") << "quad"
                          << "Модель колёс:";
    QTest::newRow("empty") << ""
                           << "Модель колёс:";
}

void TestFieldInfo::field12FollowsTheType()
{
    QFETCH(QString, type);
    QFETCH(QString, caption);
    QCOMPARE(U(Field12Caption(type.toStdString())), caption);
}

void TestFieldInfo::guidesAgreeWithTheTable_data()
{
    QTest::addColumn<QString>("guide");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::newRow("English") << TARROWBY_DOCS_DIR "/GUIDE.md"
                             << "\""
                             << "\"";
    QTest::newRow("Russian") << TARROWBY_DOCS_DIR "/GUIDE.ru.md"
                             << "«"
                             << "»";
}

void TestFieldInfo::guidesAgreeWithTheTable()
{
    QFETCH(QString, guide);
    QFETCH(QString, open);
    QFETCH(QString, close);
    const QList<QStringList> rows = TableRows(guide);
    const bool russian = open == "«";
    // Every field: a row that quotes its caption and gives its field number, its column name where it has one,
    // and, in the Russian guide, the field cell exactly as the table has it.
    for (const TFieldInfo &info : FieldInfos()) {
        const QString caption = open + U(info.Caption);
        const QString column = U(info.Column);
        const bool flag = column.contains(", бит ");
        bool found = false;
        for (const QStringList &row : rows) {
            if (row.size() < 3 || !row[0].contains(caption))
                continue;
            if (flag) {
                found = row[2] == "`" + column.section(' ', -1) + "`";
            } else {
                const QString field = column.mid(5); // after "поле "
                const QString number = field.section(',', 0, 0);
                found =
                    russian ? row[1] == field : row[1].startsWith(number + ",") && row[1].contains(Identifier(column));
            }
            if (found)
                break;
        }
        QVERIFY2(found, qPrintable(guide + ": no row for " + caption + close + " with " + column));
    }
    // Every special value: a row with its caption as the page shows it and its column.
    for (const TSpecialKindDef &kind : SpecialKinds()) {
        for (const TSpecialValueDef &def : kind.Values) {
            QString caption = U(def.Caption);
            if (!def.Unit.empty())
                caption += ", " + U(def.Unit);
            const QString column = U(def.Column);
            const bool axis = column.startsWith("vec") && !column.endsWith(".x");
            bool found = false;
            for (const QStringList &row : rows) {
                if (row.size() < 2)
                    continue;
                // The three axes share a row: "… по X", "… по Y", "… по Z" and `vec.x`, `.y`, `.z`.
                if (axis ? row[1].contains("`." + column.right(1) + "`") && row[0].contains(caption.right(4))
                         : row[0].contains(open + caption + close) && row[1].contains("`" + column + "`"))
                    found = true;
            }
            QVERIFY2(found, qPrintable(guide + ": no row for " + caption + " (" + column + ")"));
        }
    }
}

void TestFieldInfo::everyMessageIsInTheTroubleshootingTable_data()
{
    QTest::addColumn<QString>("guide");
    QTest::newRow("English") << TARROWBY_DOCS_DIR "/GUIDE.md";
    QTest::newRow("Russian") << TARROWBY_DOCS_DIR "/GUIDE.ru.md";
}

// Each message either program can show stands in the guide's troubleshooting table: its longest fixed piece (the
// beginning of it, where the table shortens it) in the first cell of a row.
void TestFieldInfo::everyMessageIsInTheTroubleshootingTable()
{
    QFETCH(QString, guide);
    QStringList cells;
    for (const QStringList &row : TableRows(guide)) {
        if (!row.isEmpty())
            cells << Comparable(row.first());
    }
    const QString table = cells.join('\n');
    const QList<TSourceMessage> messages = SourceMessages();
    QVERIFY(messages.size() > 50);
    QStringList missing;
    for (const TSourceMessage &message : messages) {
        QString longest;
        for (const QString &piece : message.Pieces) {
            const QString text = Comparable(piece);
            if (text.size() > longest.size())
                longest = text;
        }
        const QString key = longest.left(24).trimmed();
        if (key.size() >= 6 && !table.contains(key))
            missing << message.Where + ": " + message.Pieces.join("…");
    }
    for (const QString &line : missing)
        qWarning("%s", qPrintable(line));
    QVERIFY2(missing.isEmpty(),
             qPrintable(QString("%1 messages not in %2:\n").arg(missing.size()).arg(guide) + missing.join('\n')));
}

QTEST_GUILESS_MAIN(TestFieldInfo)
#include "tst_fieldinfo.moc"
