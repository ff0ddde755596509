#include "editor/editorstate.h"
#include "editor/extradata.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "fakecontrols.h"
#include "testutil.h"
#include "text/records.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

std::string S(const QString &s) { return s.toStdString(); }

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entries of extra.cfg in list order.
const QStringList kEntries = {"LEANER", "SKIFF", "GLIDER", "DUCKLING", "PLAIN", "STUBBY", "STICKY", "TWICE"};

} // namespace

// The special data page over a fixture of every case: what it shows for each entry, what it writes back and what it
// refuses.
class TestExtraData : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void shownBlocks_data();
    void shownBlocks();
    void captionsColumnsAndUnits();
    void writeBackInPlace();
    void saveKeepsEveryOtherByte();
    void refusals_data();
    void refusals();
    void readOnlyEntriesNeverChangeOrGrow_data();
    void readOnlyEntriesNeverChangeOrGrow();
    void followsTheDocumentAfterStores();
    void indexFollowsLinesAddedAndTakenAway();
    void valueTypedBackIsWritten();

private:
    void Pick(const QString &entry);
    QStringList Document() const { return Texts(*m_state.Document); }

    std::unique_ptr<QTemporaryDir> m_dir;
    TEditorState m_state;
    FakeControls m_ui;
    QString m_handling;
};

void TestExtraData::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir().mkpath(m_dir->filePath("data")));
    m_handling = DataFilePath(m_dir->path(), TDataFile::Handling);
    QVERIFY(QFile::copy(TEST_DATA_DIR "/extra.cfg", m_handling));
    QVERIFY(QFile::copy(TEST_DATA_DIR "/vehicles.ide", DataFilePath(m_dir->path(), TDataFile::Vehicles)));
    m_state = TEditorState{};
    m_state.GameDir = m_dir->path();
    m_state.Document = std::make_unique<TStringList>();
    m_ui = FakeControls{};
    TabSheet2Show(m_state, m_ui);
    QCOMPARE(m_ui.items["HandlingBox"].size(), size_t(kEntries.size()));
}

void TestExtraData::Pick(const QString &entry)
{
    m_ui.Select("HandlingBox", int(kEntries.indexOf(entry)));
    HandlingBoxChange(m_state, m_ui);
    QCOMPARE(Q(m_ui.Text("HandlingBox")), entry);
}

void TestExtraData::shownBlocks_data()
{
    QTest::addColumn<QString>("entry");
    // Per block: marker, editable or not, the values shown joined by one blank.
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QString>("summary");
    QTest::newRow("bike") << "LEANER"
                          << QStringList{"! yes 0.20 0.10 0.05 1.2 45.0 38.0 0.5 0.2 0.6 -0.4 35.0 -20.0 0.3 0.9 0.8"}
                          << "LEANER: Мотоцикл «!».";
    QTest::newRow("boat, tab after the marker") << "SKIFF"
                                                << QStringList{"% yes 0.60 3.0 0.20 0.0 0.05 0.0 0.40 -0.95 0.50 0.70 "
                                                               "5.0 0.80 0.9 0.3"}
                                                << "SKIFF: Лодка «%».";
    // 0.1s stands as the file has it; the 22nd value is past the line's 21 and is not shown.
    QTest::newRow("aircraft") << "GLIDER"
                              << QStringList{"$ yes 0.50 1.0 -0.002 0.1 0.3 0.1 -2.0 0.0 0.5 2.5 -0.0002 0.1s -0.0005 "
                                             "0.0 0.003 0.0 0.9 0.98 0.99 0.998 0.999"}
                              << "GLIDER: Самолёт или вертолёт «$».";
    QTest::newRow("seaplane: two lines, file order")
        << "DUCKLING"
        << QStringList{"% yes 0.55 2.9 0.21 0.1 0.04 0.1 0.41 -0.90 0.55 0.75 4.0 0.85 0.8 0.4",
                       "$ yes 0.60 2.0 -0.003 0.2 0.2 0.2 -1.0 0.1 0.4 1.5 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 "
                       "0.98 0.997 0.998"}
        << "DUCKLING: Лодка «%», Самолёт или вертолёт «$».";
    QTest::newRow("none") << "PLAIN" << QStringList{} << "У PLAIN нет строки «!», «$» или «%»: особых данных нет.";
    QTest::newRow("too few values") << "STUBBY" << QStringList{"! no 0.20 0.10 0.05 1.2 45.0 38.0"}
                                    << "STUBBY: Мотоцикл «!» (не меняется).";
    QTest::newRow("marker glued to the name")
        << "STICKY" << QStringList{"! no "} << "STICKY: Мотоцикл «!» (не меняется).";
    QTest::newRow("two lines of one kind: the later") << "TWICE"
                                                      << QStringList{"$ yes 0.45 1.1 -0.003 0.2 0.4 0.2 -2.1 0.1 0.6 "
                                                                     "2.6 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 "
                                                                     "0.98 0.997 0.998"}
                                                      << "TWICE: Самолёт или вертолёт «$».";
}

void TestExtraData::shownBlocks()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, blocks);
    QFETCH(QString, summary);
    Pick(entry);
    QStringList shown;
    for (const TSpecialBlock &block : m_ui.special.Blocks) {
        QStringList values;
        for (const std::string &value : block.Values)
            values << Q(value);
        shown << QString(QChar(block.Marker)) + (block.Editable ? " yes " : " no ") + values.join(' ');
        QCOMPARE(block.Note.empty(), block.Editable);
        QCOMPARE(ReadSpecialLine(Document()[block.Line].toStdString()).Marker, block.Marker);
    }
    QCOMPARE(shown, blocks);
    QCOMPARE(QString::fromStdString(SpecialSummary(m_ui.special)), summary);
}

void TestExtraData::captionsColumnsAndUnits()
{
    // Every value has a caption and its header column; only the bike's four angles have a unit.
    QStringList withUnit;
    for (const TSpecialKindDef &kind : SpecialKinds()) {
        for (const TSpecialValueDef &value : kind.Values) {
            QVERIFY(!value.Caption.empty());
            QVERIFY(!value.Column.empty());
            if (!value.Unit.empty())
                withUnit << QString::fromUtf8(value.Column.data(), qsizetype(value.Column.size()));
        }
    }
    QCOMPARE(SpecialKinds().size(), size_t(3));
    QCOMPARE(SpecialKindOf('!')->Values.size(), size_t(15));
    QCOMPARE(SpecialKindOf('$')->Values.size(), size_t(21));
    QCOMPARE(SpecialKindOf('%')->Values.size(), size_t(14));
    QCOMPARE(withUnit, (QStringList{"fMaxLean", "fFullAnimLean", "fWheelieAng", "fStoppieAng"}));
    QCOMPARE(Q(std::string(SpecialKindOf('$')->Values[11].Column)), "fGearUpR");
    QCOMPARE(Q(std::string(SpecialKindOf('%')->Values[13].Column)), "fLookLRBehindCamHeight");
}

void TestExtraData::writeBackInPlace()
{
    Pick("DUCKLING");
    m_ui.specialEdits[{0, 3}] = "0.15";
    m_ui.specialEdits[{1, 20}] = "0.5";
    const QStringList before = Document();
    HandlingBoxDropDown(m_state, m_ui);
    QStringList expected = before;
    expected[12] = "% DUCKLING 0.55 2.9 0.21 0.15 0.04 0.1 0.41 -0.90 0.55 0.75 4.0 0.85 0.8 0.4";
    expected[20] = "$ DUCKLING 0.60 2.0 -0.003 0.2 0.2 0.2 -1.0 0.1 0.4 1.5 -0.0003 0.2 0.2 0.1 0.004 0.1 0.8 0.97 "
                   "0.98 0.997 0.5";
    QCOMPARE(Document(), expected);

    // The later of two lines is the one written; the earlier stays as it stood.
    Pick("TWICE");
    m_ui.specialEdits[{0, 0}] = "0.47";
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document()[19], before[19]);
    QVERIFY(Document()[21].startsWith("$ TWICE 0.47 1.1 "));
    // A line nobody edited stays byte for byte, a value past the line's count included. Once edited, it is rebuilt:
    // 0.1s is kept while untouched, and the value past the count goes, as it does from a car line.
    Pick("GLIDER");
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document()[18], before[18]);
    m_ui.specialEdits[{0, 0}] = "0.55";
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document()[18], "$ GLIDER 0.55 1.0 -0.002 0.1 0.3 0.1 -2.0 0.0 0.5 2.5 -0.0002 0.1s -0.0005 0.0 0.003 0.0 "
                             "0.9 0.98 0.99 0.998 0.999");
}

void TestExtraData::saveKeepsEveryOtherByte()
{
    Pick("LEANER");
    m_ui.specialEdits[{0, 4}] = "50.0";
    HandlingBoxDropDown(m_state, m_ui);
    SaveDocument(m_state, m_state.CurrentFile);

    QByteArray expected = ReadAll(TEST_DATA_DIR "/extra.cfg");
    // The car line is rebuilt with single blanks, the bike line in the same way, nothing else moves.
    expected.replace("LEANER\t1500.0", "LEANER 1500.0");
    expected.replace("!  LEANER 0.20 0.10 0.05 1.2 45.0", "! LEANER 0.20 0.10 0.05 1.2 50.0");
    QCOMPARE(ReadAll(m_handling), expected);
}

void TestExtraData::refusals_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("named");
    QTest::newRow("empty") << "LEANER" << 0 << 10 << ""
                           << "\"Угол вилли\" (fWheelieAng, Мотоцикл) пусто";
    QTest::newRow("blank inside") << "DUCKLING" << 1 << 0 << "0 .6"
                                  << "\"Тяга\" (fThrust, Самолёт или вертолёт) содержит пробел";
    QTest::newRow("tab after") << "SKIFF" << 0 << 13 << "0.3\t"
                               << "\"Высота камеры взгляда назад\" (fLookLRBehindCamHeight, Лодка) содержит пробел";
}

void TestExtraData::refusals()
{
    QFETCH(QString, entry);
    QFETCH(int, block);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, named);
    Pick(entry);
    // An edit of the car line on the same write-back does not go in either.
    m_ui.SetText("Edit12", "1234.0");
    m_ui.specialEdits[{block, value}] = S(text);
    const QStringList before = Document();
    const QString refusal = ErrorOf([&] { HandlingBoxDropDown(m_state, m_ui); });
    QVERIFY2(refusal.startsWith("Поле " + named), qPrintable(refusal));
    QVERIFY2(refusal.endsWith("Запись не изменена"), qPrintable(refusal));
    QCOMPARE(Document(), before);
}

void TestExtraData::readOnlyEntriesNeverChangeOrGrow_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("none") << "PLAIN";
    QTest::newRow("too few values") << "STUBBY";
    QTest::newRow("marker glued to the name") << "STICKY";
}

void TestExtraData::readOnlyEntriesNeverChangeOrGrow()
{
    QFETCH(QString, entry);
    Pick(entry);
    const QStringList before = Document();
    HandlingBoxDropDown(m_state, m_ui);
    // Only the car line is rebuilt, and it already stands in the rebuilt form; no special line is touched or added.
    QCOMPARE(Document(), before);
}

void TestExtraData::followsTheDocumentAfterStores()
{
    // Write-backs replace lines in place; the next showing reads what they stored, and a reloaded file from disk.
    Pick("SKIFF");
    m_ui.specialEdits[{0, 0}] = "0.61";
    HandlingBoxDropDown(m_state, m_ui);
    Pick("LEANER");
    Pick("SKIFF");
    QCOMPARE(Q(m_ui.special.Blocks.at(0).Values.at(0)), "0.61");

    // An edited line whose name changed is no longer the shown entry's: the write-back refuses it.
    m_state.Document->Replace(m_ui.special.Blocks.at(0).Line, "% SKIFFY 0.60 3.0 0.20 0.0 0.05 0.0 0.40 -0.95 0.50 "
                                                              "0.70 5.0 0.80 0.9 0.3");
    const QStringList before = Document();
    QVERIFY(!ErrorOf([&] { HandlingBoxDropDown(m_state, m_ui); }).isEmpty());
    QCOMPARE(Document(), before);
    Pick("SKIFF");
    QVERIFY(m_ui.special.Blocks.empty());

    TabSheet1Show(m_state, m_ui);
    TabSheet2Show(m_state, m_ui);
    Pick("SKIFF");
    QCOMPARE(Q(m_ui.special.Blocks.at(0).Values.at(0)), "0.60");
}

// After lines inserted and deleted one by one, the special lines' index brought along by each equals one made anew.
void TestExtraData::indexFollowsLinesAddedAndTakenAway()
{
    QRandomGenerator rng(20270103);
    static const char *const pieces[] = {"! A 1", "!B 1", "$ B 2", "% A 3",   "A 1",
                                         "B 2",   "; c",  "",      "  ! C 1", "$\tC 4"};
    for (int round = 0; round < 300; ++round) {
        TStringList doc;
        for (int i = int(rng.bounded(12)); i > 0; --i)
            doc.Add(pieces[rng.bounded(int(std::size(pieces)))]);
        TSpecialIndex index;
        FindSpecialData(doc, index, {});
        for (int step = 0; step < 6; ++step) {
            const bool insert = doc.Count() == 0 || rng.bounded(2) == 0;
            const int at = int(rng.bounded(doc.Count() + (insert ? 1 : 0)));
            const std::string text = insert ? pieces[rng.bounded(int(std::size(pieces)))] : std::string(doc[at]);
            if (insert)
                doc.Insert(at, text);
            else
                doc.Delete(at);
            FollowSpecialIndex(index, at, text, insert);
            TSpecialIndex anew;
            FindSpecialData(doc, anew, {});
            QVERIFY2(index.ByName == anew.ByName, qPrintable(QString("round %1 step %2").arg(round).arg(step)));
        }
    }
}

void TestExtraData::valueTypedBackIsWritten()
{
    // The entry stays on screen after its write-back (the list opened, Save): a value then typed back to what the
    // entry first showed changes the line as it stands now.
    Pick("SKIFF");
    const int line = m_ui.special.Blocks.at(0).Line;
    m_ui.specialEdits[{0, 0}] = "0.61";
    HandlingBoxDropDown(m_state, m_ui);
    m_ui.specialEdits[{0, 0}] = "0.60";
    HandlingBoxDropDown(m_state, m_ui);
    QCOMPARE(Document()[line], "% SKIFF 0.60 3.0 0.20 0.0 0.05 0.0 0.40 -0.95 0.50 0.70 5.0 0.80 0.9 0.3");
}

QTEST_GUILESS_MAIN(TestExtraData)
#include "tst_extradata.moc"
