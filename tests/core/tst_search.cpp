#include "editor/search.h"
#include "game/checker.h"

#include <QStringList>
#include <QTest>

#include <string>

namespace {

// A vehicle record: fields 2 to 6 as given, the rest as any car has them.
std::string Record(const std::string &id, const std::string &model, const std::string &handling,
                   const std::string &gameName)
{
    return id + ", " + model + ", " + model + ", car, " + handling + ", " + gameName +
           ", null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n";
}

std::string CarLine(const std::string &name)
{
    std::string line = name;
    for (int field = 2; field <= 36; ++field)
        line += field == 16 ? " R" : field == 17 ? " P" : field == 32 ? " 4000c001" : " 1.0";
    return line + "\r\n";
}

// Made-up files: a vehicle written with a zero before its ID, an ID given twice, a Cyrillic game name (windows-1251
// bytes), a handling ID two vehicles share, and a car line after the line where the game stops reading (its NUL
// ends the read, and there ";the end" ends the reading).
const std::string kVehicles =
    "cars\r\n" + Record("400", "landor", "LANDSTAL", "LANDOR") + Record("411", "infernus", "INFERNUS", "INFERNUS") +
    Record("541", "bullet", "BULLET", "BULLET") + Record("0412", "voodoo", "VOODOO", "VOODOO") +
    Record("412", "dupe", "DUPE", "DUPE") + Record("4110", "infernus2", "INFERNUS", "INF2") +
    Record("600", "sokol", "LANDSTAL", "\xD1\xEE\xEA\xEE\xEB") + "end\r\n";
const std::string kHandling = "; made up\r\n" + CarLine("LANDSTAL") +
                              "!\tBULLET 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\r\n" + CarLine("INFERNUS") +
                              CarLine("BULLET") + std::string(";the end\0\r\n", 11) + CarLine("AFTEREND");

QString Row(const TFoundEntry &found)
{
    static const char *const kBy[] = {"Id", "Model", "GameName", "HandlingName", "HandlingId"};
    static const char *const kMatch[] = {"Exact", "Prefix", "Inside"};
    QString row =
        QString::fromLatin1(found.File == TDataFile::Vehicles ? "v " : "h ") + QString::fromLatin1(found.Key.c_str());
    if (!found.Model.empty())
        row += " " + QString::fromLatin1(found.Model.c_str());
    return row + " " + kBy[int(found.By)] + " " + kMatch[int(found.Match)];
}

} // namespace

// Finding an entry by a name over both files as the game reads them, and the look-ups of the checker it and the
// follow controls rest on.
class TestSearch : public QObject
{
    Q_OBJECT

private slots:
    void findsByEveryName_data();
    void findsByEveryName();
    void resultsTellWhatMatched();
    void handlingUsersInLineOrder();
    void firstCarLine();

private:
    TCheckContext Context() const { return TCheckContext(kVehicles, kHandling); }
};

void TestSearch::findsByEveryName_data()
{
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("max");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("more");

    // An ID whole, then the IDs it begins; the blanks around a typed text do not count.
    QTest::newRow("id") << QByteArray("411") << 10
                        << QStringList{"v 411 infernus Id Exact", "v 4110 infernus2 Id Prefix"} << false;
    QTest::newRow("blanks") << QByteArray("  411 \t") << 10
                            << QStringList{"v 411 infernus Id Exact", "v 4110 infernus2 Id Prefix"} << false;
    // One result an entry, by the best of its names: vehicle 411's game name and handling ID are whole matches too.
    QTest::newRow("whole names") << QByteArray("infernus") << 10
                                 << QStringList{"v 411 infernus Model Exact", "h INFERNUS HandlingName Exact",
                                                "v 4110 infernus2 HandlingId Exact"}
                                 << false;
    // Letter case aside; beginnings, shorter names first.
    QTest::newRow("beginning") << QByteArray("INFER") << 10
                               << QStringList{"v 411 infernus Model Prefix", "v 4110 infernus2 Model Prefix",
                                              "h INFERNUS HandlingName Prefix"}
                               << false;
    QTest::newRow("inside") << QByteArray("ull") << 10
                            << QStringList{"v 541 bullet Model Inside", "h BULLET HandlingName Inside"} << false;
    QTest::newRow("cyrillic, either case")
        << QByteArray("\xF1\xCE\xCA") << 10 << QStringList{"v 600 sokol GameName Prefix"} << false;
    // The list's key is the ID as a number; an ID's later record is no entry of its own.
    QTest::newRow("ID written with a zero") << QByteArray("412") << 10 << QStringList{"v 412 voodoo Id Exact"} << false;
    QTest::newRow("later record of an ID") << QByteArray("dupe") << 10 << QStringList{} << false;
    // A handling ID two vehicles share finds both, in file order, after the entry of that name.
    QTest::newRow("shared handling ID") << QByteArray("landstal") << 10
                                        << QStringList{"h LANDSTAL HandlingName Exact", "v 400 landor HandlingId Exact",
                                                       "v 600 sokol HandlingId Exact"}
                                        << false;
    QTest::newRow("after the end of the reading") << QByteArray("afterend") << 10 << QStringList{} << false;
    QTest::newRow("nothing typed") << QByteArray("  ") << 10 << QStringList{} << false;
    QTest::newRow("no such name") << QByteArray("zzz") << 10 << QStringList{} << false;
    // A screenful at most, and whether there are more.
    QTest::newRow("more than asked for") << QByteArray("4") << 2
                                         << QStringList{"v 400 landor Id Prefix", "v 411 infernus Id Prefix"} << true;
    QTest::newRow("exactly as many") << QByteArray("infernus") << 3
                                     << QStringList{"v 411 infernus Model Exact", "h INFERNUS HandlingName Exact",
                                                    "v 4110 infernus2 HandlingId Exact"}
                                     << false;
}

void TestSearch::findsByEveryName()
{
    QFETCH(QByteArray, typed);
    QFETCH(int, max);
    QFETCH(QStringList, expected);
    QFETCH(bool, more);
    const TCheckContext context = Context();
    const TEntrySearch search(context);
    bool more_ = !more;
    QStringList rows;
    for (const TFoundEntry &found : search.Find(typed.toStdString(), size_t(max), more_))
        rows << Row(found);
    QCOMPARE(rows, expected);
    QCOMPARE(more_, more);
}

void TestSearch::resultsTellWhatMatched()
{
    const TCheckContext context = Context();
    const TEntrySearch search(context);
    bool more = false;
    // The name as the file writes it, and where the entry stands.
    const std::vector<TFoundEntry> found = search.Find("\xF1\xEE\xEA", 10, more);
    QCOMPARE(found.size(), size_t(1));
    QCOMPARE(found[0].Matched, std::string("\xD1\xEE\xEA\xEE\xEB"));
    QCOMPARE(found[0].Line, 8);
    const std::vector<TFoundEntry> handling = search.Find("bullet", 10, more);
    QCOMPARE(handling.size(), size_t(2));
    QCOMPARE(handling[1].File, TDataFile::Handling);
    QCOMPARE(handling[1].Line, 5);
    QCOMPARE(handling[1].Model, std::string());
    // Vehicles with a readable ID, once each, and the car lines' names the game reads.
    QCOMPARE(search.EntryCount(), size_t(6 + 3));
}

void TestSearch::handlingUsersInLineOrder()
{
    // Five records share a name, out of ID order; the tables link them in no order of their own.
    std::string vehicles = "cars\r\n";
    for (const char *id : {"420", "401", "415", "402"})
        vehicles += Record(id, "m" + std::string(id), "TAXI", "G");
    vehicles += Record("403", "other", "BUS", "G") + Record("499", "m499", "TAXI", "G") + "end\r\n";
    const std::string handling = CarLine("TAXI");
    const TCheckContext context(vehicles, handling);
    size_t count = 0;
    QStringList users;
    for (const TCheckContext::TRecordNames &user : context.HandlingUsers("TAXI", 3, count))
        users << QString::number(user.Id) + " " + QString::fromLatin1(user.Model.data(), qsizetype(user.Model.size())) +
                     " " + QString::number(user.Line);
    QCOMPARE(users, (QStringList{"420 m420 2", "401 m401 3", "415 m415 4"}));
    QCOMPARE(count, size_t(5));
    QCOMPARE(context.HandlingUsers("TAXI", 10, count).size(), size_t(5));
    QVERIFY(context.HandlingUsers("NOBODY", 10, count).empty());
    QCOMPARE(count, size_t(0));
    // Exact names only, as the game matches a vehicle's handling ID.
    QVERIFY(context.HandlingUsers("taxi", 10, count).empty());
}

void TestSearch::firstCarLine()
{
    const TCheckContext context = Context();
    // A bike line before the car line of its name is not the entry's car line.
    QCOMPARE(context.FirstCarLine("BULLET"), 5);
    QCOMPARE(context.FirstCarLine("LANDSTAL"), 2);
    // A name only vehicles give, and a car line the game never reads.
    QCOMPARE(context.FirstCarLine("VOODOO"), 0);
    QCOMPARE(context.FirstCarLine("AFTEREND"), 0);
    QStringList names;
    context.ForEachCarLineName([&](int line, std::string_view name) {
        names << QString::number(line) + " " + QString::fromLatin1(name.data(), qsizetype(name.size()));
    });
    QCOMPARE(names, (QStringList{"2 LANDSTAL", "4 INFERNUS", "5 BULLET"}));
}

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
