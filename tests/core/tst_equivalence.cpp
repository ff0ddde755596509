#include "straightrecords.h"
#include "text/errors.h"
#include "text/records.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Lines in the shapes the data files hold, and the odd ones around them, so that keys collide often.
std::string RandomLine(QRandomGenerator &rng)
{
    static const char *const pieces[] = {"400", "401", "0400", " 402", "403 ", "-1",    "0",   "$191",
                                         "X",   "x",   "cars", "CARS", "end",  "e n d", "#",   ";",
                                         "%",   "a",   "",     " ",    "\t",   "611",   "612", "15066"};
    static const char *const joins[] = {",", ", ", " ", "\t", ",,", "  "};
    std::string line;
    const int parts = int(rng.bounded(5));
    for (int i = 0; i < parts; ++i) {
        if (i > 0)
            line += joins[rng.bounded(int(std::size(joins)))];
        line += pieces[rng.bounded(int(std::size(pieces)))];
    }
    return line;
}

TStringList RandomDocument(QRandomGenerator &rng)
{
    TStringList doc;
    const int count = int(rng.bounded(40));
    for (int i = 0; i < count; ++i)
        doc.Add(RandomLine(rng));
    return doc;
}

std::string RandomKey(QRandomGenerator &rng)
{
    static const char *const keys[] = {"400", "401", "402", "403", "404",  "0400", " 402", "X",
                                       "x",   "",    "-1",  "0",   "$191", "611",  "abc",  "end"};
    return keys[rng.bounded(int(std::size(keys)))];
}

// The outcome of an operation: the error's message, or empty.
template <typename F> std::string Outcome(F &&f)
{
    try {
        f();
    } catch (const TarrowbyError &e) {
        return e.what();
    }
    return {};
}

} // namespace

// The record operations against their plain step-by-step forms, on many generated documents.
class TestEquivalence : public QObject
{
    Q_OBJECT

private slots:
    void sameResultsAsPlainForms();
    void listsFollowingChangedLinesMatchAFullRelist();
};

void TestEquivalence::sameResultsAsPlainForms()
{
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 3000; ++round) {
        const TStringList doc = RandomDocument(rng);
        const std::string key = RandomKey(rng);
        const std::string delimiter = rng.bounded(4) == 0 ? ", " : (rng.bounded(2) ? "," : " ");
        const int n = int(rng.bounded(6));
        const std::string line = key + ",new line";
        const QByteArray where = "round " + QByteArray::number(round) + " key '" + QByteArray(key.c_str()) + "'";

        QVERIFY2(LookupCommaField(doc, key, n) == Straight::LookupCommaField(doc, key, n), where);
        QVERIFY2(LookupBlankField(doc, key, delimiter, n) == Straight::LookupBlankField(doc, key, delimiter, n), where);

        TStringList fast = doc;
        TStringList plain = doc;
        const std::string fastError = Outcome([&] { StoreCommaRecord(fast, delimiter, key, line); });
        const std::string plainError = Outcome([&] { Straight::StoreCommaRecord(plain, delimiter, key, line); });
        QVERIFY2(fastError == plainError, where);
        QVERIFY2(fast.Lines() == plain.Lines(), where);

        fast = doc;
        plain = doc;
        const bool stored = Straight::StoreBlankRecord(plain, delimiter, key, line);
        const std::string blankError = Outcome([&] { StoreBlankRecord(fast, delimiter, key, line); });
        QVERIFY2(blankError.empty() == stored, where);
        QVERIFY2(fast.Lines() == plain.Lines(), where);

        const std::string stop = rng.bounded(3) == 0 ? "END" : "";
        TStringList fastTarget;
        fastTarget.Add("kept");
        TStringList plainTarget = fastTarget;
        const bool collapse = rng.bounded(2);
        CollectFields(doc, delimiter, stop, "^%$;!", fastTarget, collapse, n);
        Straight::CollectFields(doc, delimiter, stop, "^%$;!", plainTarget, collapse, n);
        QVERIFY2(fastTarget.Lines() == plainTarget.Lines(), where);

        const int first = 398 + int(rng.bounded(4));
        const int last = first + int(rng.bounded(8)) - 2;
        const std::string section = rng.bounded(2) ? "cars" : "objs";
        QVERIFY2(ListSectionIds(doc, section, first, last).Lines() ==
                     Straight::ListSectionIds(doc, section, first, last).Lines(),
                 where);
    }
}

// After each of a few one-line changes, the lists brought up to date by that line alone equal the lists made anew.
void TestEquivalence::listsFollowingChangedLinesMatchAFullRelist()
{
    QRandomGenerator rng(20261214);
    const std::string comments = "^%$;!";
    for (int round = 0; round < 3000; ++round) {
        TStringList doc = RandomDocument(rng);
        if (doc.Count() == 0)
            doc.Add(RandomLine(rng));
        const std::string delimiter = rng.bounded(3) == 0 ? "," : " ";
        const bool collapse = rng.bounded(4) != 0;
        const int n = int(rng.bounded(4));
        const int first = 398 + int(rng.bounded(4));
        const int last = first + int(rng.bounded(8)) - 2;
        const std::string section = rng.bounded(4) ? "cars" : "objs";

        TStringList collected;
        std::vector<int> sources;
        CollectFields(doc, delimiter, "", comments, collected, collapse, n, &sources);
        std::vector<std::string> entries = collected.Lines();
        TSectionIds ids = TrackSectionIds(doc, section, first, last);
        TSectionIds withExtras = TrackSectionIds(doc, section, first, last, true);

        for (int step = 0; step < 4; ++step) {
            const int index = int(rng.bounded(doc.Count()));
            const std::string oldLine(doc[index]);
            // Now and then the line stays as it was, or only its name changes.
            const std::string newLine = rng.bounded(5) == 0 ? oldLine : RandomLine(rng);
            doc.Replace(index, newLine);
            const QByteArray where = "round " + QByteArray::number(round) + " step " + QByteArray::number(step) +
                                     " line " + QByteArray::number(index) + " '" + QByteArray(oldLine.c_str()) +
                                     "' -> '" + QByteArray(newLine.c_str()) + "'";

            if (const auto splice = RecollectLine(doc, index, oldLine, delimiter, comments, collapse, n, sources)) {
                entries.erase(entries.begin() + splice->Index, entries.begin() + splice->Index + splice->Removed);
                entries.insert(entries.begin() + splice->Index, splice->Inserted.begin(), splice->Inserted.end());
            }
            TStringList relisted;
            Straight::CollectFields(doc, delimiter, "", comments, relisted, collapse, n);
            QVERIFY2(entries == relisted.Lines(), where);
            QCOMPARE(int(sources.size()), relisted.Count());

            FollowReplacedLine(ids, doc, index, oldLine);
            QVERIFY2(ids.Entries.Lines() == Straight::ListSectionIds(doc, section, first, last).Lines(), where);
            // With the IDs outside the range listed after it, followed alike; what it says changed is all that did.
            const std::vector<std::string> was = withExtras.Entries.Lines();
            const TFollowedLine followed = FollowReplacedLine(withExtras, doc, index, oldLine);
            if (followed.What != TFollowedLine::Kind::ReadAgain) {
                std::vector<std::string> expected = was;
                if (followed.What == TFollowedLine::Kind::OneEntry)
                    expected[size_t(followed.Entry)] = std::string(withExtras.Entries[followed.Entry]);
                QVERIFY2(withExtras.Entries.Lines() == expected, where);
                QVERIFY2(followed.What == TFollowedLine::Kind::Unchanged || expected != was, where);
            }
            const TSectionIds anew = TrackSectionIds(doc, section, first, last, true);
            QVERIFY2(withExtras.Entries.Lines() == anew.Entries.Lines(), where);
            QVERIFY2(withExtras.ExtraIds == anew.ExtraIds && withExtras.NamedBy == anew.NamedBy, where);
        }
    }
}

QTEST_GUILESS_MAIN(TestEquivalence)
#include "tst_equivalence.moc"
