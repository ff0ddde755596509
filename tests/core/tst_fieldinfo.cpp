#include "editor/extradata.h"
#include "editor/fieldinfo.h"
#include "game/checker.h"
#include "game/checkreport.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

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

QTEST_GUILESS_MAIN(TestFieldInfo)
#include "tst_fieldinfo.moc"
