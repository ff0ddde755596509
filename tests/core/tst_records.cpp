/*
 * Checks how a list of text lines is loaded from and saved to files, how bytes are cut into lines,
 * and how comma and blank separated records are looked up, replaced, inserted and collected. File
 * tests write known bytes to a temporary folder, go through TStringList, then compare either the
 * lines in memory or the bytes on disk with literal results. Tests of failures compare the error
 * text and then confirm that the list or the old file is unchanged. Some cases depend on the
 * platform and are skipped elsewhere. Field numbers count from 1, while list indexes count from 0.
 */
#include "testutil.h"
#include "text/errors.h"
#include "text/linecut.h"
#include "text/records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <random>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

TStringList Lines(std::initializer_list<const char *> lines)
{
    TStringList list;
    for (const char *line : lines)
        list.Add(line);
    return list;
}

// An unreadable file gives a marker instead of empty bytes, so a test that expects an empty file
// cannot pass because the file is absent.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// Opening with WriteOnly empties an existing file, so one path can serve row after row. The check
// macros return from this helper only: a failure here is recorded, but the calling test carries
// on.
void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

} // namespace

// Qt Test runs the private slots as test functions, and a slot named with _data fills the table
// for the slot of the same name without that ending. A new test must be declared among these slots
// to run.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void loadSplitsLines_data();
    void loadSplitsLines();
    void saveRoundTrip_data();
    void saveRoundTrip();
    void loadFailureKeepsLines();
    void cutLinesAgreeOnEverySearch();
    void joinedSharesTheFileWhileItStands();
    void saveRefusals_data();
    void saveRefusals();
    void saveKeepsPermissions();
    void writeFailingPartWayKeepsOldFile();
    void saveThroughSymbolicLink();
    void saveOverFileHeldOpen();
    void listOperations();
    void lookupCommaField();
    void storeCommaRecordReplaces();
    void storeCommaRecordInserts_data();
    void storeCommaRecordInserts();
    void storeCommaRecordErrors();
    void blankRecords();
    void storeBlankRecordWithoutMatch();
    void collectFields();
    void listSectionIds();
    void listSectionIdsWithoutSection();

private:
    // Shared by several tests and removed together with the test object. Tests that count the
    // files in a folder make their own QTemporaryDir, because files left here by others would
    // spoil the count.
    QTemporaryDir m_dir;
};

void TestRecords::loadSplitsLines_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
    QTest::newRow("LF") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    // Only CR followed by LF forms a pair. Here LF ends "a", CR then ends an empty line, and "b"
    // is the third.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // A break ends a line and does not open another one: CR LF ends the first empty line, LF the
    // second, and there is no third.
    QTest::newRow("only breaks") << QByteArray("\r\n\n") << QStringList{"", ""};
    // The length is given because a QByteArray built from a plain literal would stop at the zero
    // byte and hold only "a".
    QTest::newRow("zero byte kept") << QByteArray("a\0b\nc", 5) << QStringList{QString::fromLatin1("a\0b", 3), "c"};
    // Lines and a CR LF that straddle the pieces the file is read in (a multiple of 256 KiB), its CR read last.
    const QByteArray first(1024 * 1024 - 1, 'x');
    const QByteArray second(1024 * 1024, 'y');
    // The x run takes offsets 0 to 1048574, so CR sits at 1048575, the last byte of the first 1
    // MiB, and its LF opens the next piece. Cutting at the CR without waiting for the next byte
    // would add an empty line. The later CR, before "z", is a break by itself.
    QTest::newRow("CR LF across blocks") << first + "\r\n" + second + "\rz"
                                         << QStringList{QString(first), QString(second), "z"};
    // With no break in more than 3 MiB, the unfinished line has to be carried over from piece to
    // piece until the file ends.
    QTest::newRow("line across blocks") << QByteArray(3 * 1024 * 1024 + 5, 'w')
                                        << QStringList{QString(3 * 1024 * 1024 + 5, 'w')};
    // Bytes above 127 must come through one for one, which is why the expected text is built as
    // Latin-1.
    QTest::newRow("8-bit bytes") << QByteArray("\xC0\xFF\x98\n") << QStringList{QString::fromLatin1("\xC0\xFF\x98")};
}

void TestRecords::loadSplitsLines()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath("load.txt");
    WriteAll(path, bytes);
    // The list starts with a line of its own, so a load that appended instead of replacing would
    // show "old" in front.
    TStringList list = Lines({"old"});
    list.LoadFromFile(path);
    QTEST(Texts(list), "lines");
}

void TestRecords::saveRoundTrip_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("CR LF kept byte for byte") << QByteArray("a\r\n\r\nb\r\n") << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("LF becomes CR LF") << QByteArray("a\nb\n") << QByteArray("a\r\nb\r\n");
    QTest::newRow("last line gains a break") << QByteArray("a\r\nb") << QByteArray("a\r\nb\r\n");
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QByteArray all;
    // CR and LF are left out because they would split the line; the other 254 byte values form a
    // single line that must be saved unaltered.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n')
            all += char(b);
    }
    QTest::newRow("every byte") << all + "\r\n" << all + "\r\n";
}

void TestRecords::saveRoundTrip()
{
    QFETCH(QByteArray, bytes);
    const QString in = m_dir.filePath("in.txt");
    const QString out = m_dir.filePath("out.txt");
    WriteAll(in, bytes);
    // For the short rows the file already there is longer than the saved text, so a save that
    // failed to drop the old bytes would leave a tail behind.
    WriteAll(out, "previous content that is longer than the new one\r\n");
    TStringList list;
    list.LoadFromFile(in);
    list.SaveToFile(out);
    QTEST(ReadAll(out), "saved");
}

// The lines as Save writes them are the loaded file's own block, not a copy, only while they are still that file
// with CR LF breaks.
void TestRecords::joinedSharesTheFileWhileItStands()
{
    const QString path = m_dir.filePath("joined.txt");
    // Each call rewrites the same path and returns a freshly loaded list, so every case starts
    // from a list that has not been edited.
    const auto loaded = [&](const QByteArray &bytes) {
        WriteAll(path, bytes);
        TStringList list;
        list.LoadFromFile(path);
        return list;
    };
    TStringList list = loaded("a\r\n\r\nb\r\n");
    QCOMPARE(list.Joined(), QByteArray("a\r\n\r\nb\r\n"));
    // Both temporaries live until the comparison is done, so two separate copies would have
    // different addresses. Equal addresses mean that both calls handed out one block.
    QVERIFY(list.Joined().constData() == list.Joined().constData());
    list.Replace(1, "x");
    QCOMPARE(list.Joined(), QByteArray("a\r\nx\r\nb\r\n"));
    // Putting the empty line back makes the text equal to the file again; only the content is
    // checked here, not whether the block is shared.
    list.Replace(1, "");
    QCOMPARE(list.Joined(), QByteArray("a\r\n\r\nb\r\n"));

    // Files whose bytes differ from what Save writes, by LF breaks, a missing last break or a lone
    // CR, plus the empty file. Their joined text has to be built with CR LF after each line.
    const std::pair<QByteArray, QByteArray> copied[] = {
        {"a\nb\n", "a\r\nb\r\n"}, {"a\r\nb", "a\r\nb\r\n"}, {"a\rb\r\n", "a\r\nb\r\n"}, {"", ""}};
    for (const auto &[bytes, joined] : copied)
        QCOMPARE(loaded(bytes).Joined(), joined);
    TStringList deleted = loaded("a\r\nb\r\n");
    deleted.Delete(1);
    QCOMPARE(deleted.Joined(), QByteArray("a\r\n"));
    deleted.Clear();
    QCOMPARE(deleted.Joined(), QByteArray());
}

// Each search the processor has cuts the same lines as a byte-by-byte reading: breaks on either side of a 64-byte
// step, a CR LF across it, and a read that stops anywhere, a CR read last included.
void TestRecords::cutLinesAgreeOnEverySearch()
{
    // The fixed seed gives the same texts on each run, so the round number in a failure message is
    // enough to reproduce it.
    std::mt19937 random(20261214);
    // Six of the ten entries are "a", which leaves runs of plain text between breaks. The zero
    // byte and the comma must be treated as ordinary characters.
    const char alphabet[] = {'a', 'a', 'a', 'a', 'a', 'a', '\r', '\n', '\0', ','};
    for (int round = 0; round < 400; ++round) {
        // Lengths run from 0 to 199, from an empty text to one longer than three 64-byte steps.
        std::string text(random() % 200, 'a');
        for (char &c : text)
            c = alphabet[random() % std::size(alphabet)];
        // Whole lines of CR LF too, as files mostly are.
        if (round % 2 == 0) {
            // Writing "at + 1 < size" instead of "at < size - 1" matters for an empty text, where
            // the unsigned subtraction would wrap round. A step of 1 turns the LF just written
            // into a CR, which yields CR CR LF.
            for (size_t at = random() % 70; at + 1 < text.size(); at += 1 + random() % 70) {
                text[at] = '\r';
                text[at + 1] = '\n';
            }
        }
        // The reference result, worked out one byte at a time. The views point into text, which
        // must therefore stay unchanged until the comparisons are over.
        std::vector<std::string_view> expected;
        size_t begin = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '\r' && text[i] != '\n')
                continue;
            expected.emplace_back(text.data() + begin, i - begin);
            // Steps over the LF of a pair so that it does not count as a second break.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            begin = i + 1;
        }
        // Text after the last break is a line too; a text that ends in a break adds nothing here.
        if (begin < text.size())
            expected.emplace_back(text.data() + begin, text.size() - begin);

        const char *const first = text.data();
        const char *const last = first + text.size();
        for (TLineScan scan : {TLineScan::Bytes, TLineScan::Sse2, TLineScan::Avx2}) {
            // A search the processor lacks is passed over, so which searches get tested depends on
            // the machine.
            if (!LineScanAvailable(scan))
                continue;
            // Both ends are included, so either the first or the second read may be empty.
            for (size_t split = 0; split <= text.size(); ++split) {
                std::vector<std::string_view> lines;
                // The false says that more text follows, so the call returns where its uncut rest
                // begins, and the second call resumes there and adds to the same lines. For
                // "a\r\nb" split at 2, the first read ends in CR: if it were taken as a whole
                // break, the LF would later produce an extra empty line.
                const char *next = CutLines(first, first + split, false, lines, scan);
                QVERIFY(next >= first && next <= first + split);
                next = CutLines(next, last, true, lines, scan);
                QCOMPARE(next, last);
                // The views are compared by content. QFAIL is used so that the message can name
                // the search, the round and the split.
                if (lines != expected)
                    QFAIL(qPrintable(QStringLiteral("search %1, round %2, read stopped at %3")
                                         .arg(int(scan))
                                         .arg(round)
                                         .arg(split)));
            }
        }
    }
}

void TestRecords::loadFailureKeepsLines()
{
    TStringList list = Lines({"keep", "me"});
    // The folder "nope" is never created, so opening fails before a single line can be read.
    const QString missing = m_dir.filePath("nope/vehicles.ide");
    const QString message = ErrorOf([&] { list.LoadFromFile(missing); });
    QVERIFY2(message.startsWith("Невозможно открыть файл \"" + missing + "\". "), qPrintable(message));
    // The message must be longer than its fixed part, which means a reason follows it. The wording
    // is left open because it comes from the system.
    QVERIFY(message.size() > QString("Невозможно открыть файл \"" + missing + "\". ").size());
    QCOMPARE(Texts(list), (QStringList{"keep", "me"}));

    // Some systems let a folder be opened for reading and fail only at the read, so a folder is
    // tried separately from a missing path.
    const QString folder = m_dir.filePath("afolder");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(ErrorOf([&] { list.LoadFromFile(folder); }).startsWith("Невозможно открыть файл"));
    QCOMPARE(Texts(list), (QStringList{"keep", "me"}));
}

// The kind picks the branch that prepares the target in saveRefusals. An empty advice means that
// the message must stay on one line.
void TestRecords::saveRefusals_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("advice");
    QTest::newRow("missing folder") << "missing"
                                    << "";
#ifdef Q_OS_WIN
    QTest::newRow("read-only file") << "readonly"
                                    << "\nСнимите с файла атрибут «Только чтение»";
#else
    QTest::newRow("read-only file") << "readonly"
                                    << "\nРазрешите запись в файл (chmod u+w)";
    // A folder nobody may create files in, root included (Linux only).
    QTest::newRow("protected folder") << "protected"
                                      << "\nПапка игры защищена от записи. Запустите Tarrowby";
#endif
    QTest::newRow("target is a folder") << "folder"
                                        << "";
}

void TestRecords::saveRefusals()
{
    QFETCH(QString, kind);
    QFETCH(QString, advice);
    // A folder of its own for each row, because the last check counts the files left in it.
    QTemporaryDir dir;
    QString target = dir.filePath("target.ide");
    const QByteArray old = "old line\r\n";
    if (kind == "missing") {
        target = dir.filePath("no/such/folder/target.ide");
    } else if (kind == "protected") {
        if (!QFileInfo("/sys/kernel").isDir())
            QSKIP("no sysfs mounted here");
        // This target lies outside the temporary folder, so that folder is expected to stay empty.
        target = "/sys/tarrowby-test.ide";
    } else if (kind == "readonly") {
        WriteAll(target, old);
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    } else {
        // Creates a folder under the target's own name, so the save meets a folder where a file
        // should go.
        QVERIFY(QDir().mkpath(target));
    }
    const QString message = ErrorOf([&] { Lines({"new"}).SaveToFile(target); });
    QVERIFY2(message.startsWith("Невозможно создать файл \"" + target + "\". "), qPrintable(message));
    // Refused for want of rights, the message says what to do on a line after the system's reason.
    if (advice.isEmpty())
        QVERIFY2(!message.contains('\n'), qPrintable(message));
    else
        QVERIFY2(message.contains(advice), qPrintable(message));
    if (kind == "readonly")
        QCOMPARE(ReadAll(target), old);
    // Only the read-only row starts with a file, hence 1 there and 0 elsewhere. Hidden files are
    // listed too, so a leftover temporary file with a leading dot would be counted.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), kind == "readonly" ? 1 : 0);
}

void TestRecords::saveKeepsPermissions()
{
#ifndef Q_OS_UNIX
    QSKIP("POSIX permission bits");
#endif
    const QString target = m_dir.filePath("perm.ide");
    WriteAll(target, "x\r\n");
    // This is mode 0640. A new file under the common umask 022 would get 0644, so a save that
    // swaps in a new file must carry the old mode over to pass.
    const auto perms = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QVERIFY(QFile::setPermissions(target, perms));
    Lines({"y"}).SaveToFile(target);
    QCOMPARE(ReadAll(target), QByteArray("y\r\n"));
    // Qt also reports what the current user may do, as the User flags. They were not part of the
    // mode set above and are masked out before comparing.
    QCOMPARE(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), perms);
}

void TestRecords::writeFailingPartWayKeepsOldFile()
{
#ifdef Q_OS_UNIX
    QTemporaryDir dir;
    const QString target = dir.filePath("big.ide");
    const QByteArray old = "the old file\r\n";
    WriteAll(target, old);
    TStringList big;
    // 20000 lines of 100 characters plus CR LF make 2040000 bytes, far above the limit of 65536
    // set below, so the write is bound to be cut short.
    for (int i = 0; i < 20000; ++i)
        big.Add(std::string(100, 'x'));

    // A child with a small file-size limit: the write stops part way as on a full disk.
    const pid_t pid = fork();
    QVERIFY(pid >= 0);
    if (pid == 0) {
        // By default this signal kills a process that exceeds the limit. Ignored, it lets the
        // write fail with an error that SaveToFile can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{64 * 1024, 64 * 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The exit code carries the result to the parent: 1 if the save raised nothing, 2 if the
        // message was a different one, 0 for the expected message.
        int code = 1;
        try {
            big.SaveToFile(target);
        } catch (const TarrowbyError &e) {
            code = std::string(e.what()) == "Ошибка при записи потока" ? 0 : 2;
        }
        // Leaves without running destructors or exit handlers; otherwise the child would delete
        // the temporary folder the parent still needs, or go on with the remaining tests.
        _exit(code);
    }
    int status = 0;
    QCOMPARE(waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code, so a normal exit is confirmed before the code is
    // read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(ReadAll(target), old);
    // The half-written data must be gone as well: the old file is the only entry.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"big.ide"});
#else
    QSKIP("needs a file-size limit");
#endif
}

void TestRecords::saveThroughSymbolicLink()
{
#ifdef Q_OS_UNIX
    // A game folder may hold its data files as links: saving writes the file linked to and keeps the link.
    QTemporaryDir dir;
    const QString real = dir.filePath("real.ide");
    const QString link = dir.filePath("link.ide");
    WriteAll(real, "old\r\n");
    QVERIFY(QFile::link(real, link));
    Lines({"new"}).SaveToFile(link);
    // If the save had replaced the link itself, link.ide would now be a plain file and real.ide
    // would still hold the old line.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadAll(real), QByteArray("new\r\n"));
    // Two entries, the file and its link, so no temporary file remains.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
#else
    QSKIP("symbolic links need POSIX here");
#endif
}

void TestRecords::saveOverFileHeldOpen()
{
#ifdef Q_OS_WIN
    // Another program (the game, an editor) holds the file open and lets others only read it.
    QTemporaryDir dir;
    const QString target = dir.filePath("held.ide");
    const QByteArray old = "old line\r\n";
    WriteAll(target, old);
    const std::wstring native = QDir::toNativeSeparators(target).toStdWString();
    // FILE_SHARE_READ alone denies others both writing and deleting, so the file can be neither
    // overwritten nor replaced while the handle is open.
    HANDLE held = CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    QVERIFY(held != INVALID_HANDLE_VALUE);
    const QString message = ErrorOf([&] { Lines({"new"}).SaveToFile(target); });
    // Closed before the checks, since a failing check returns at once and would leave the file
    // held and its folder impossible to remove.
    CloseHandle(held);
    QVERIFY2(message.startsWith("Невозможно создать файл \"" + target + "\". "), qPrintable(message));
    QVERIFY2(message.size() > QString("Невозможно создать файл \"" + target + "\". ").size(), qPrintable(message));
    QCOMPARE(ReadAll(target), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"held.ide"});
#else
    QSKIP("only Windows keeps others from replacing a file that is open");
#endif
}

void TestRecords::listOperations()
{
    TStringList list = Lines({"Cars", "b"});
    // IndexOf ignores the case of A-Z but compares the whole line, so the trailing blank in the
    // next check is enough to miss.
    QCOMPARE(list.IndexOf("cARS"), 0);
    QCOMPARE(list.IndexOf("cars "), -1);
    QCOMPARE(list.IndexOf("\xE0"), -1); // case folding stops at A-Z
    // An index equal to the count is allowed and appends.
    list.Insert(2, "c");
    list.Insert(0, "z");
    QCOMPARE(Texts(list), (QStringList{"z", "Cars", "b", "c"}));
    list.Delete(1);
    QCOMPARE(Texts(list), (QStringList{"z", "b", "c"}));
    // The list holds three lines now. Insert accepts 0 to 3 and therefore refuses 4, while Delete
    // needs an existing line and refuses 3.
    QCOMPARE(ErrorOf([&] { list.Insert(4, "x"); }), "Индекс списка вне границ (4)");
    QCOMPARE(ErrorOf([&] { list.Delete(3); }), "Индекс списка вне границ (3)");
    QCOMPARE(ErrorOf([&] { (void)list[-1]; }), "Индекс списка вне границ (-1)");
    QCOMPARE(list.Count(), 3);
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

// The key must equal the first field exactly, blanks included: "400" passes over "  400,blanked"
// and does not match "4000". The value is trimmed, so " a " comes back as "a". Field 0 means the
// last one, and a missing field or record gives empty text.
void TestRecords::lookupCommaField()
{
    const TStringList list = Lines({"cars", "  400,blanked", "400, a ,b", "401,x", "4000,y"});
    QCOMPARE(LookupCommaField(list, "400", 2), "a");
    QCOMPARE(LookupCommaField(list, "400", 0), "b");
    QCOMPARE(LookupCommaField(list, "400", 9), "");
    QCOMPARE(LookupCommaField(list, "402", 2), "");
    QCOMPARE(LookupCommaField(list, "  400", 2), "blanked");
}

void TestRecords::storeCommaRecordReplaces()
{
    TStringList first = Lines({"400,a", "401,b"});
    StoreCommaRecord(first, ",", "400", "400,new");
    QCOMPARE(Texts(first), (QStringList{"400,new", "401,b"}));

    // A record whose line differs from an earlier one only in letter case is replaced itself, not the earlier one.
    TStringList twins = Lines({"cars", "X,a", "400,b", "x,A", "400,B"});
    // Keys are compared with case, so "x" skips "X,a" and matches "x,A" at index 3. Finding that
    // line again through IndexOf, which ignores case, would give index 1 and overwrite the wrong
    // record.
    StoreCommaRecord(twins, ",", "x", "x,new");
    QCOMPARE(Texts(twins), (QStringList{"cars", "X,a", "400,b", "x,new", "400,B"}));
    TStringList blankTwins = Lines({"base 1 2", "BASE 1 2"});
    StoreBlankRecord(blankTwins, " ", "BASE", "BASE 3 4");
    QCOMPARE(Texts(blankTwins), (QStringList{"base 1 2", "BASE 3 4"}));
}

// A key not in the list goes after the record with the nearest lower number. With no lower number
// it goes to index 1, just below the heading.
void TestRecords::storeCommaRecordInserts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("lines");
    const QString head = "cars";
    QTest::newRow("after nearest lower") << "405" << QStringList{head, "400,a", "401,b", "404,c", "405,n", "410,d"};
    QTest::newRow("no lower key") << "399" << QStringList{head, "399,n", "400,a", "401,b", "404,c", "410,d"};
    QTest::newRow("after the greatest") << "999" << QStringList{head, "400,a", "401,b", "404,c", "410,d", "999,n"};
    QTest::newRow("negative key") << "-3" << QStringList{head, "-3,n", "400,a", "401,b", "404,c", "410,d"};
    // $195 is 405, so it is placed between 404 and 410 like the first row, yet the line is stored
    // as it was written.
    QTest::newRow("hex key") << "$195" << QStringList{head, "400,a", "401,b", "404,c", "$195,n", "410,d"};
}

void TestRecords::storeCommaRecordInserts()
{
    QFETCH(QString, key);
    TStringList list = Lines({"cars", "400,a", "401,b", "404,c", "410,d"});
    const std::string k = key.toStdString();
    StoreCommaRecord(list, ",", k, k + ",n");
    QTEST(Texts(list), "lines");
}

// Finding a place for a new record needs the key as a number, so a key that is no integer raises
// an error and the list stays as it was.
void TestRecords::storeCommaRecordErrors()
{
    TStringList list = Lines({"cars", "400,a"});
    QCOMPARE(ErrorOf([&] { StoreCommaRecord(list, ",", "abc", "abc,x"); }), "'abc' неверное целочисленное значение");
    QCOMPARE(ErrorOf([&] { StoreCommaRecord(list, ",", "", ",x"); }), "'' неверное целочисленное значение");
    QCOMPARE(Texts(list), (QStringList{"cars", "400,a"}));
    TStringList empty;
    // With no lower number the place is index 1, and an empty list accepts only 0. The error
    // therefore names 1.
    QCOMPARE(ErrorOf([&] { StoreCommaRecord(empty, ",", "400", "400,x"); }), "Индекс списка вне границ (1)");
    QCOMPARE(empty.Count(), 0);
}

void TestRecords::blankRecords()
{
    TStringList list = Lines({"; comment", "X 1 a", "X\t\t2  b", " Y 3", "Z  4   "});
    // Two lines have the key "X" and the first one answers.
    QCOMPARE(LookupBlankField(list, "X", " ", 2), "1");
    // The key is trimmed before the search, but a line is not: " Y 3" has an empty first field, so
    // "Y" misses it and the empty key finds it, with "Y" as field 2.
    QCOMPARE(LookupBlankField(list, " X ", " ", 3), "a");
    QCOMPARE(LookupBlankField(list, "Z", " ", 2), "4");
    QCOMPARE(LookupBlankField(list, "Z", " ", 3), "");
    QCOMPARE(LookupBlankField(list, "Y", " ", 2), "");
    QCOMPARE(LookupBlankField(list, "", " ", 2), "Y");
    QCOMPARE(LookupBlankField(list, "x", " ", 2), "");
    // Only the first matching record is replaced; the second "X" line keeps its tab and double
    // blank.
    StoreBlankRecord(list, " ", "X", "X 9 z");
    QCOMPARE(Texts(list), (QStringList{"; comment", "X 9 z", "X\t\t2  b", " Y 3", "Z  4   "}));
}

// Unlike StoreCommaRecord, the blank version does not insert a missing record: it raises an error
// that names the key and leaves the list alone.
void TestRecords::storeBlankRecordWithoutMatch()
{
    TStringList list = Lines({"A 1", "B 2"});
    const QString message = ErrorOf([&] { StoreBlankRecord(list, " ", "C", "C 3"); });
    QVERIFY(message.contains("\"C\""));
    QCOMPARE(Texts(list), (QStringList{"A 1", "B 2"}));
}

void TestRecords::collectFields()
{
    const TStringList list = Lines(
        {"; header", "CAR1 1 2", "\tINDENT 1", "BOAT 1 ;x", "%BOAT 2", "CAR2\t3", "", "CAR1 dup", "END", "AFTER 1"});
    TStringList target = Lines({"kept"});
    // An empty stop word reads to the end of the list. Lines holding one of the given marks
    // anywhere are dropped, which removes "BOAT 1 ;x" as well as "%BOAT 2". Results are added
    // behind "kept", and the repeated "CAR1" is listed twice.
    CollectFields(list, " ", "", "^%$;!", target, true, 1);
    QCOMPARE(Texts(target), (QStringList{"kept", "CAR1", "CAR2", "CAR1", "END", "AFTER"}));
    TStringList upToStop;
    // The stop word matches "END" whatever its case, and neither that line nor those after it are
    // collected.
    CollectFields(list, " ", "end", "^%$;!", upToStop, true, 2);
    // A blank-prefixed line is not listed by field 1, but its field 2 is there.
    QCOMPARE(Texts(upToStop), (QStringList{"1", "INDENT", "3", "dup"}));
    TStringList noStop;
    // A stop word that does not occur gives nothing at all, rather than everything up to the end.
    CollectFields(list, " ", "missing", "", noStop, true, 1);
    QCOMPARE(noStop.Count(), 0);
    // The emptiness test comes before trimming: a field of control characters gives an empty entry.
    TStringList control;
    CollectFields(Lines({"\x01 x"}), " ", "", "", control, true, 1);
    QCOMPARE(Texts(control), QStringList{""});
}

// Gives one entry for each ID from 400 to 611, with the text of its record or the bare ID. "400,
// notcar" lies before the "CARS" line and is ignored, and "400,second" loses to the earlier
// record. "0404" is not 404, since IDs are compared as text. A line "END" does not finish the
// section, so 405 is filled, but "e n d" does, so 406 stays bare.
void TestRecords::listSectionIds()
{
    const TStringList list =
        Lines({"objs", "400, notcar", "end", "CARS", "400, landy, x", "  401 ,bl an ked,x", "# 402, comment", "403,",
               "0404,padded", "400,second", "611,last", "612,out", "END", "405,afterEND", "e n d", "406,after"});
    const TStringList ids = ListSectionIds(list, "cars", 400, 611);
    // 611 - 400 + 1 = 212 entries, so ID 611 is at index 211. The "403 " below keeps its blank
    // because that record exists with an empty second field.
    QCOMPARE(ids.Count(), 212);
    QCOMPARE(Texts(ids).mid(0, 7),
             (QStringList{"400 landy", "401 blanked", "402", "403 ", "404", "405 afterEND", "406"}));
    QCOMPARE(ids[211], "611 last");
    // A range whose end is below its start gives an empty list.
    QCOMPARE(ListSectionIds(list, "cars", 5, 4).Count(), 0);
}

void TestRecords::listSectionIdsWithoutSection()
{
    // No "end": nothing is read. No section line either: the first line alone is read.
    const TStringList noEnd = Lines({"cars", "400,a"});
    QCOMPARE(ListSectionIds(noEnd, "cars", 400, 401)[0], "400");
    const TStringList noSection = Lines({"400,a", "401,b"});
    // 401 stays bare although its record is in the list, because reading went no further than the
    // first line.
    QCOMPARE(Texts(ListSectionIds(noSection, "cars", 400, 401)), (QStringList{"400 a", "401"}));
    // An empty file lists bare IDs instead of failing on its missing first line.
    QCOMPARE(Texts(ListSectionIds(TStringList{}, "cars", 400, 401)), (QStringList{"400", "401"}));
    // "cars " is not the section line, so the scan starts at the top and the first record wins.
    const TStringList trailingBlank = Lines({"400,z", "cars ", "400,a", "end"});
    QCOMPARE(ListSectionIds(trailingBlank, "cars", 400, 400)[0], "400 z");
}

// Runs without a graphical application object, so no display is needed. The .moc include must
// follow the class, as Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
