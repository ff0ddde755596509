#include "text/codepage.h"
#include "tsadirform.h"
#include "tvehedform.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

// Peak memory is read from /proc/self/status, and a sanitizer's shadow memory and quarantine would swamp the
// editor's own use.
#if defined(__SANITIZE_ADDRESS__)
#define HOSTILE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOSTILE_SANITIZED 1
#endif
#endif
#if defined(Q_OS_LINUX) && !defined(HOSTILE_SANITIZED)
#define HOSTILE_MEMORY 1
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qint64 kBigFile = 50 << 20;
constexpr qint64 kLongLine = 1 << 20;
// Peak memory of the whole run over one big file, as a multiple of that file's size.
constexpr double kMemoryBound = 8.0;

// A vehicle record and a handling entry as the pages write them back: saving after a write-back gives them back
// byte for byte.
const QByteArray k400 = "400,arrow,arrow,car,ARROW,ARROW,null,normal,10,0,0,-1,0.7,0.7,0";
const QByteArray k401 = "401, bream, bream, car, BREAM, BREAM, null, richfamily, 15, 0, 0, -1, 0.7, 0.7, 0";
const QByteArray kArrowFields = " 1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5 5 200.0 28.0 20.0 R P 8.0 0.5 0 35.0 "
                                "1.0 0.1 0.0 0.3 -0.15 0.5 0.0 0.2 0.5 25000 40002004 10400000 1 1 0";
const QByteArray kArrow = "ARROW" + kArrowFields;
const QByteArray kBreamFields = "  1700.0\t4500.0 2.2 0.0 0.1 -0.1 70 0.8 0.8 0.5 4 170.0 22.0 10.0 4 D 6.0 0.5 1 30.0 "
                                "1.2 0.1 0.0 0.3 -0.2 0.5 0.3 0.2 0.6 30000 00000020 00000001 0 3 1";

QByteArray Vehicles(const QByteArray &cars)
{
    return "# made-up vehicles\r\nobjs\r\n200, crate, crates, 100, 0\r\nend\r\ncars\r\n" + cars + "end\r\n";
}
const QByteArray kVehicles = Vehicles(k400 + "\r\n" + k401 + "\r\n");
const QByteArray kHandling = "; made-up handling entries\r\n" + kArrow + "\r\nBREAM" + kBreamFields + "\r\n";

// What a row expects of the run. Everything under the scratch folder that Becomes does not name stays as it was.
struct TExpected
{
    QString GameDir{};
    // The error boxes, in order, as patterns.
    QStringList Boxes{};
    // VehicleBox's text after start; not checked when null.
    QString VehicleEntry{};
    int HandlingEntries = 0;
    // The new content of the files that change, by path under the scratch folder.
    QMap<QString, QByteArray> Becomes{};
    // The game-folder dialog refuses the folder: the editor never opens.
    bool Refused = false;
};

using TBuild = TExpected (*)(const QString &scratch);

// A literal's bytes, zero bytes included.
template <size_t N> QByteArray Raw(const char (&bytes)[N]) { return QByteArray(bytes, qsizetype(N - 1)); }

QString Exactly(const QString &text) { return QRegularExpression::anchoredPattern(QRegularExpression::escape(text)); }

// The open error with the system's reason, which is whatever the platform says unless given.
QString OpenFailed(const QString &path, const QString &reason = {})
{
    const QString head = QRegularExpression::escape("Невозможно открыть файл \"" + path + "\". ");
    return QRegularExpression::anchoredPattern(head +
                                               (reason.isEmpty() ? ".+" : QRegularExpression::escape(reason + ".")));
}

QString NothingToSave(const QString &path)
{
    return Exactly("Файл \"" + path + "\" не загружен, поэтому сохранять нечего. Сохранение отменено.");
}

const QString kNoInteger = Exactly("'' неверное целочисленное значение.");

QString Native(const QString &path) { return QDir::toNativeSeparators(path); }

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// scratch/game with data/vehicles.ide and data/handling.cfg.
QString Game(const QString &scratch, const QByteArray &vehicles, const QByteArray &handling)
{
    QDir(scratch).mkpath("game/data");
    WriteFile(scratch + "/game/data/vehicles.ide", vehicles);
    WriteFile(scratch + "/game/data/handling.cfg", handling);
    return Native(scratch + "/game");
}

QByteArray Describe(qint64 size, const QByteArray &sha256)
{
    return QByteArray::number(size) + " bytes, SHA-256 " + sha256.toHex();
}

QByteArray Describe(const QByteArray &bytes)
{
    return Describe(bytes.size(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
}

// Every file and folder under root by relative path: "folder", or the file's size and hash, read in pieces.
QMap<QString, QByteArray> Tree(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(root).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree.insert(name, "folder");
            continue;
        }
        QFile file(path);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        tree.insert(name, file.open(QIODevice::ReadOnly) && hash.addData(&file) ? Describe(file.size(), hash.result())
                                                                                : "unreadable");
    }
    return tree;
}

// Writes a file in pieces, so that a big fixture never sits in memory whole.
class TPieceWriter
{
public:
    explicit TPieceWriter(const QString &path)
        : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
    }
    ~TPieceWriter() { Flush(); }
    void Add(const QByteArray &bytes)
    {
        m_pending += bytes;
        m_size += bytes.size();
        if (m_pending.size() >= (1 << 20))
            Flush();
    }
    qint64 Size() const { return m_size; }

private:
    void Flush()
    {
        if (m_file.write(m_pending) != m_pending.size())
            qFatal("cannot write %s", qPrintable(m_file.fileName()));
        m_pending.clear();
    }
    QFile m_file;
    QByteArray m_pending;
    qint64 m_size = 0;
};

// Both files padded to kBigFile: the vehicle file with object lines before the cars section and records outside
// the listed IDs inside it, the handling table with as many entries as fit, every one of them listed. The records
// the pages write back are in the written form, so both files come back byte for byte.
TExpected BigFiles(const QString &scratch)
{
    const QString game = Game(scratch, {}, {});
    int entries = 0;
    {
        TPieceWriter out(game + "/data/vehicles.ide");
        out.Add("# made-up vehicles, padded out\r\nobjs\r\n");
        for (int n = 0; out.Size() < kBigFile / 2; ++n)
            out.Add(QByteArray::number(1000000 + n) + ", crate, crates, 100, 0\r\n");
        out.Add("end\r\ncars\r\n" + k400 + "\r\n" + k401 + "\r\n");
        for (int n = 0; out.Size() < kBigFile; ++n)
            out.Add(QByteArray::number(700000 + n) + ", bulk, bulk, car, BULK, BULK, null, normal, 10, 0, 0, -1, 0.7, "
                                                     "0.7, 0\r\n");
        out.Add("end\r\n");
    }
    {
        TPieceWriter out(game + "/data/handling.cfg");
        out.Add("; made-up handling entries, padded out\r\n" + kArrow + "\r\n");
        for (; out.Size() < kBigFile; ++entries)
            out.Add("E" + QByteArray::number(entries) + kBreamFields + "\r\n");
    }
    return {.GameDir = game, .VehicleEntry = "400 arrow", .HandlingEntries = entries + 1};
}

// The records the pages show first carry 1 MB of fields past those they write back; a 1 MB comment line follows
// them. Opening a list on an entry the user left alone keeps its line as it is, tail and all.
TExpected LongLine(const QString &scratch)
{
    const QByteArray vehicleTail = QByteArray(", x").repeated(kLongLine / 3);
    const QByteArray handlingTail = QByteArray(" 9").repeated(kLongLine / 2);
    const QByteArray comment = QByteArray(kLongLine, 'y');
    const QByteArray otherVehicles = "#" + comment + "\r\n" + k401 + "\r\n";
    const QByteArray otherHandling = ";" + comment + "\r\nBREAM" + kBreamFields + "\r\n";
    const QString game = Game(scratch, Vehicles(k400 + vehicleTail + "\r\n" + otherVehicles),
                              "; made-up\r\n" + kArrow + handlingTail + "\r\n" + otherHandling);
    return {.GameDir = game, .VehicleEntry = "400 arrow", .HandlingEntries = 2};
}

// A 1 MB model name, which the vehicle list and an edit box show, and a 1 MB handling ID, which the handling list
// shows and every look-up compares.
TExpected LongField(const QString &scratch)
{
    const QByteArray model(kLongLine, 'm');
    const QByteArray id(kLongLine, 'H');
    QByteArray record = k400;
    record.replace("400,arrow,", "400," + model + ",");
    const QString game = Game(scratch, Vehicles(record + "\r\n" + k401 + "\r\n"),
                              "; made-up\r\n" + id + kArrowFields + "\r\nBREAM" + kBreamFields + "\r\n");
    return {.GameDir = game, .VehicleEntry = "400 " + QString::fromLatin1(model), .HandlingEntries = 2};
}

// A million empty lines in each file. No vehicle 400 to show, and opening the list on it, left alone, makes no
// record of it. The handling list is empty, and the empty key finds an empty line with no fields.
TExpected OnlyCr(const QString &scratch)
{
    const QByteArray crs(kLongLine, '\r');
    const QString game = Game(scratch, crs, crs);
    const QByteArray crlfs = QByteArray("\r\n").repeated(kLongLine);
    return {.GameDir = game,
            .Boxes = {kNoInteger, kNoInteger},
            .VehicleEntry = "400",
            .Becomes = {{"game/data/vehicles.ide", Describe(crlfs)}, {"game/data/handling.cfg", Describe(crlfs)}}};
}

QByteArray Bytes(int first, int last, const QByteArray &except = {})
{
    QByteArray bytes;
    for (int b = first; b <= last; ++b) {
        if (!except.contains(char(b)))
            bytes += char(b);
    }
    return bytes;
}

// Every byte value inside the fields of the vehicle and the handling entry shown first (all but the separators
// and line breaks), in comment lines, in other records, and as one raw line of all 256 bytes whose lone LF and CR
// break it into three lines; saving ends each of those with CR LF. Zero bytes are kept.
TExpected EveryByte(const QString &scratch)
{
    const QByteArray all = Bytes(0, 255);
    const QByteArray allAsSaved = Bytes(0, 9) + "\r\n" + Bytes(11, 12) + "\r\n" + Bytes(14, 255);
    const QByteArray noBreaks = Bytes(0, 255, "\r\n");

    // Each shown field starts and ends with a printable byte, as the page shows fields trimmed; "#" would keep the
    // record out of the list. Bytes up to 32 inside a field break it where the game does, so the shown record holds
    // the bytes above; the other record, the comments and the raw line hold the rest.
    const QByteArray vehicleBytes = Bytes(33, 255, ",#");
    const int vehicleFields = 13;
    const qsizetype vehicleChunk = vehicleBytes.size() / vehicleFields + 1;
    QList<QByteArray> fields;
    for (int f = 0; f < vehicleFields; ++f)
        fields << "<" + vehicleBytes.mid(f * vehicleChunk, vehicleChunk) + ">";
    const QByteArray record = "400," + fields.mid(0, 7).join(',') + ",10," + fields.mid(7).join(',');
    const QByteArray other = Raw("401, br\0e\xe0m, \x01\x7f\x98, car, \xff, B, null, x, 15, 0, 0, -1, 0, 0, 0");
    const auto vehicles = [&](const QByteArray &raw) {
        return "# " + noBreaks + "\r\nobjs\r\n" + Raw("200, cr\0ate, \xc0\xff, 100, 0\r\n") + "end\r\ncars\r\n" + raw +
               "\r\n" + record + "\r\n" + other + "\r\nend\r\n";
    };

    // The handling text fields hold every byte but blanks, tabs, line breaks and the comment characters.
    const QByteArray handlingBytes = Bytes(0, 255, "\t\n\r ^%$;!");
    const int handlingFields = 10;
    const qsizetype handlingChunk = handlingBytes.size() / handlingFields + 1;
    QByteArray entry = "\xc0\xff\x80ID\x7f";
    for (int f = 0; f < handlingFields; ++f)
        entry += " " + handlingBytes.mid(f * handlingChunk, handlingChunk);
    entry += kArrowFields.mid(QByteArray(" 1500.0 4000.0 2.0 0.0 0.0 -0.2 75 0.85 0.8 0.5").size());
    const auto handling = [&](const QByteArray &raw) {
        return entry + "\r\n; " + noBreaks + "\r\n" + raw + Raw("\r\nBR\0EAM") + kBreamFields + "\r\n";
    };

    const QString game = Game(scratch, vehicles(all), handling(all));
    // The list names the record by its model name with blanks and tabs taken out.
    QString model;
    for (char c : fields[0])
        model += QChar(Cp1251ToUnicode(static_cast<unsigned char>(c)));
    model.remove(u' ').remove(u'\t');
    // Listed too: the two lines of the raw one before its LF and CR, as empty entries (their IDs are all control
    // characters, trimmed away), and BR\0EAM.
    return {.GameDir = game,
            .VehicleEntry = "400 " + model,
            .HandlingEntries = 4,
            .Becomes = {{"game/data/vehicles.ide", Describe(vehicles(allAsSaved))},
                        {"game/data/handling.cfg", Describe(handling(allAsSaved))}}};
}

// The cars section runs to the end of the file: every ID is listed bare, but the records are still found, shown and
// written back.
TExpected NoEnd(const QString &scratch)
{
    const QString game = Game(scratch, "# made-up vehicles\r\ncars\r\n" + k400 + "\r\n" + k401 + "\r\n", kHandling);
    return {.GameDir = game, .VehicleEntry = "400", .HandlingEntries = 2};
}

// Nothing to list; the empty key finds the indented comment, whose fields are no handling entry.
TExpected AllComments(const QString &scratch)
{
    const QByteArray handling =
        "; made-up\r\n" + kArrow + " ; trailing\r\n!BREAM" + kBreamFields + "\r\n%\r\n^^\r\n$x\r\n  ; indented\r\n";
    return {.GameDir = Game(scratch, kVehicles, handling), .Boxes = {kNoInteger}, .VehicleEntry = "400 arrow"};
}

// The dialog's message for a folder without data/vehicles.ide.
QString NoVehicleFile(const QString &folder)
{
    const QString sep = QDir::separator();
    return Exactly("В папке «" + folder + "» нет файла data" + sep +
                   "vehicles.ide. Укажите папку игры: ту, в которой лежит папка data.");
}

TExpected GameDirIsFile(const QString &scratch)
{
    WriteFile(scratch + "/game", "not a folder\r\n");
    return {.GameDir = Native(scratch + "/game"), .Boxes = {NoVehicleFile(Native(scratch + "/game"))}, .Refused = true};
}

TExpected DataFilesAreFolders(const QString &scratch)
{
    QDir(scratch).mkpath("game/data/vehicles.ide");
    QDir(scratch).mkpath("game/data/handling.cfg");
    WriteFile(scratch + "/game/data/vehicles.ide/inside", "made-up\r\n");
    return {.GameDir = Native(scratch + "/game"), .Boxes = {NoVehicleFile(Native(scratch + "/game"))}, .Refused = true};
}

// The vehicle file opens; the handling file is a folder, which the Mass and size page reports. Save still writes
// the vehicle file, the one loaded.
TExpected HandlingFileIsFolder(const QString &scratch)
{
    QDir(scratch).mkpath("game/data/handling.cfg");
    WriteFile(scratch + "/game/data/handling.cfg/inside", "made-up\r\n");
    WriteFile(scratch + "/game/data/vehicles.ide",
              "cars\r\n400,arrow,arrow,car,ARROW,ARROW,null,normal,10,0,0,-1,0.7,0.7,0\r\nend\r\n");
    const QString handling = Native(scratch + "/game/data/handling.cfg");
    return {.GameDir = Native(scratch + "/game"),
            .Boxes = {OpenFailed(handling, "Это папка, а не файл")},
            .VehicleEntry = "400 arrow"};
}

#ifdef HOSTILE_MEMORY
// A field of /proc/self/status in kB; -1 when it cannot be read.
qint64 StatusKb(const QByteArray &key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).simplified().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts VmHWM again from the current RSS. Where that is refused the peak still bounds the run's peak from above.
void ResetPeak()
{
    const int fd = ::open("/proc/self/clear_refs", O_WRONLY);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = ::write(fd, "5", 1);
    ::close(fd);
}
#endif

} // namespace

Q_DECLARE_METATYPE(TBuild)

// Odd and hostile game folders driven through the windows as a user does: start, OK, open the vehicle list, Save,
// the Mass and size page, open the handling list, Save. Every run must end with the documented error boxes and
// with the files on disk either as they were or as the editor's rules make them.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void hostileGameFolder_data();
    void hostileGameFolder();
};

void TestHostile::hostileGameFolder_data()
{
    QTest::addColumn<TBuild>("build");
    QTest::addColumn<bool>("measureMemory");
    // First, so that no earlier row has grown the heap it would reuse.
    QTest::newRow("big files") << &BigFiles << true;
    QTest::newRow("1 MB line") << &LongLine << false;
    QTest::newRow("1 MB field") << &LongField << false;
    QTest::newRow("only CR") << &OnlyCr << false;
    QTest::newRow("bytes 0x00-0xFF") << &EveryByte << false;
    QTest::newRow("cars without end") << &NoEnd << false;
    QTest::newRow("every handling line a comment") << &AllComments << false;
    QTest::newRow("game folder is a file") << &GameDirIsFile << false;
    QTest::newRow("data files are folders") << &DataFilesAreFolders << false;
    QTest::newRow("handling file is a folder") << &HandlingFileIsFolder << false;
}

void TestHostile::hostileGameFolder()
{
    QFETCH(TBuild, build);
    QFETCH(bool, measureMemory);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const TExpected expected = build(scratch.path());
    const QMap<QString, QByteArray> before = Tree(scratch.path());

    // Back-dated, so that a later time shows that Save wrote the file even where its bytes are the same.
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(0, 0));
    QStringList dataFiles;
    for (const char *name : {"/data/vehicles.ide", "/data/handling.cfg"}) {
        const QString path = Native(expected.GameDir + name);
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadWrite) &&
            file.setFileTime(longAgo, QFileDevice::FileModificationTime))
            dataFiles << path;
    }

#ifdef HOSTILE_MEMORY
    const qint64 rssBefore = StatusKb("VmRSS");
    ResetPeak();
#endif
    QElapsedTimer clock;
    clock.start();

    TErrorBoxes boxes;
    StartAndOpen(expected.GameDir);
    if (expected.Refused) {
        // The dialog says what is missing and stays, with the folder as typed; nothing is read or written.
        QCOMPARE(boxes.Texts.size(), expected.Boxes.size());
        for (qsizetype i = 0; i < expected.Boxes.size(); ++i)
            QVERIFY2(QRegularExpression(expected.Boxes[i]).match(boxes.Texts[i]).hasMatch(),
                     qPrintable(boxes.Texts[i]));
        QVERIFY(DirForm()->isVisible());
        QVERIFY(!VehEdForm()->isVisible());
        QCOMPARE(Child<QLineEdit>(DirForm(), "DirectoryEdit")->text(), expected.GameDir);
        QCOMPARE(Tree(scratch.path()), before);
        return;
    }
    TVehEdForm *window = VehEdForm();
    QVERIFY(window);
    QVERIFY(Activate(window));
    auto *pages = Child<QTabWidget>(window, "PageControl1");
    QCOMPARE(pages->currentWidget()->objectName(), "TabSheet1");
    if (!expected.VehicleEntry.isNull())
        QCOMPARE(Child<QComboBox>(window, "VehicleBox")->currentText(), expected.VehicleEntry);

    // Opens a list as F4 does, which writes the entry back first, and closes it again. An empty list stays shut.
    const auto openList = [&](const char *name) {
        auto *list = Child<QComboBox>(window, name);
        QTest::keyClick(list, Qt::Key_F4);
        QWidget *popup = QApplication::activePopupWidget();
        QCOMPARE(popup != nullptr, list->count() > 0);
        if (popup)
            QTest::keyClick(popup, Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    };
    auto *save = Child<QPushButton>(window, "SaveButton");
    openList("VehicleBox");
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(save, Qt::LeftButton);
    ClickTab(window, 1);
    QCOMPARE(pages->currentWidget()->objectName(), "TabSheet2");
    QCOMPARE(Child<QComboBox>(window, "HandlingBox")->count(), expected.HandlingEntries);
    openList("HandlingBox");
    if (QTest::currentTestFailed())
        return;
    QTest::mouseClick(save, Qt::LeftButton);

    const qint64 elapsed = clock.elapsed();
#ifdef HOSTILE_MEMORY
    const qint64 peak = StatusKb("VmHWM");
#endif
    qInfo("run took %lld ms", elapsed);

    QVERIFY2(boxes.Texts.size() == expected.Boxes.size(), qPrintable("boxes: " + boxes.Texts.join(" | ")));
    for (qsizetype i = 0; i < expected.Boxes.size(); ++i) {
        QVERIFY2(QRegularExpression(expected.Boxes[i]).match(boxes.Texts[i]).hasMatch(),
                 qPrintable(QString("box %1 says \"%2\"").arg(i + 1).arg(boxes.Texts[i])));
    }
    QVERIFY(boxes.AllCritical);

    QMap<QString, QByteArray> want = before;
    want.insert(expected.Becomes);
    const QMap<QString, QByteArray> after = Tree(scratch.path());
    QCOMPARE(after.keys(), want.keys());
    for (const QString &name : want.keys())
        QVERIFY2(after[name] == want[name], qPrintable(name + ": " + after[name] + ", expected " + want[name]));
    for (const QString &path : dataFiles)
        QVERIFY2(QFileInfo(path).lastModified() > longAgo.addDays(1), qPrintable(path + " was not saved"));

    if (measureMemory) {
#ifdef HOSTILE_MEMORY
        QVERIFY(rssBefore > 0 && peak > 0);
        const double multiple = double(peak - rssBefore) * 1024 / double(kBigFile);
        qInfo("peak memory grew by %lld MB, %.2f times one file's size", (peak - rssBefore) / 1024, multiple);
        QVERIFY2(multiple < kMemoryBound,
                 qPrintable(QString("peak memory grew by %1 times the file's size").arg(multiple)));
#else
        QSKIP("peak memory is measured only on Linux, without sanitizers; the rest of the row passed");
#endif
    }
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
