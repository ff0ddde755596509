// Every user action through the real windows, headless, on the demo files and on generated files of about 1,000,
// 10,000 and 100,000 lines. Run with scripts/bench.sh.
#include "checklist.h"
#include "editor/comparison.h"
#include "editor/controls.h"
#include "editor/entries.h"
#include "editor/foldercheck.h"
#include "errorbox.h"
#include "folderchecker.h"
#include "game/checker.h"
#include "game/gamereading.h"
#include "generate.h"
#include "qttranslation.h"
#include "startup.h"
#include "text/records.h"
#include "tvehedform.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTranslator>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

QWidget *TopLevel(const char *name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String(name))
            return w;
    }
    qFatal("no window %s", name);
}

template <typename T> T *Child(QWidget *window, const char *name)
{
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("no control %s", name);
    return child;
}

// The editor opened on a game folder, as a user does: the folder typed into the dialog and OK pressed.
struct Editor
{
    QWidget *window;
    QTabWidget *pages;
    QComboBox *vehicles;
    QComboBox *handling;
    QPushButton *save;

    explicit Editor(const QString &gameDir)
    {
        StartUp();
        QWidget *dialog = TopLevel("TSADirForm");
        Child<QLineEdit>(dialog, "DirectoryEdit")->setText(gameDir);
        Child<QPushButton>(dialog, "OKButton")->click();
        Find();
    }
    // The editor's controls, once it is shown.
    void Find()
    {
        window = TopLevel("TVehEdForm");
        pages = Child<QTabWidget>(window, "PageControl1");
        vehicles = Child<QComboBox>(window, "VehicleBox");
        handling = Child<QComboBox>(window, "HandlingBox");
        save = Child<QPushButton>(window, "SaveButton");
        QApplication::processEvents();
    }
    // The checks the last action asked for, on their own thread, made and shown: the timed action that follows
    // then pays for itself alone, not for a check running beside it on the same cores.
    void ChecksDone()
    {
        if (auto *checker = window->findChild<TFolderChecker *>())
            checker->WaitForIdle();
        QApplication::processEvents();
    }
    void Page(int index)
    {
        pages->setCurrentIndex(index);
        QApplication::processEvents();
    }
    // The user opens a list and closes it again.
    static void OpenList(QComboBox *box)
    {
        box->showPopup();
        box->hidePopup();
        QApplication::processEvents();
    }
    // The user picks another entry in the list: two entries with records, in turn.
    static void Pick(QComboBox *box)
    {
        int first = -1;
        int second = -1;
        for (int i = 0; i < box->count() && second < 0; ++i) {
            // A vehicle entry with a record carries its name after the ID; every handling entry has its line.
            if (box->itemText(i).contains(' ') || box->objectName() == "HandlingBox")
                (first < 0 ? first : second) = i;
        }
        const int target = box->currentIndex() == first ? second : first;
        box->setCurrentIndex(target);
        emit box->activated(target);
    }
};

struct Dataset
{
    QString name;
    QString folder;
};

std::vector<Dataset> g_datasets;

void ShowGeneralPage(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    for (auto _ : state) {
        state.PauseTiming();
        editor.Page(editor.pages->count() - 1);
        editor.ChecksDone();
        state.ResumeTiming();
        editor.Page(0);
    }
}

void ShowAnotherVehicle(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    for (auto _ : state)
        Editor::Pick(editor.vehicles);
}

void OpenVehicleList(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    for (auto _ : state)
        Editor::OpenList(editor.vehicles);
}

// A user's edit of one field, made between two timed steps: a text the field did not hold.
void EditField(QWidget *window, const char *name, int round)
{
    Child<QLineEdit>(window, name)->setText(QStringLiteral("%1.5").arg(round % 1000));
    QApplication::processEvents();
}

void SaveVehicleFile(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditField(editor.window, "Edit1", ++round);
        editor.ChecksDone();
        state.ResumeTiming();
        editor.save->click();
    }
}

// The user leaves an edited entry with the Down key on the closed list (and comes back with Up): the entry is
// written back before the next one shows.
void LeaveByDownKey(benchmark::State &state, QComboBox *box, QWidget *window, const char *field)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditField(window, field, ++round);
        QKeyEvent key(QEvent::KeyPress, round % 2 ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
        state.ResumeTiming();
        QApplication::sendEvent(box, &key);
    }
}

void LeaveVehicleByDown(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    // Down and Up between two neighbouring vehicles that both have a record: an ID without one stops its showing
    // with an error box.
    QComboBox *box = editor.vehicles;
    int first = -1;
    for (int i = 0; i + 1 < box->count() && first < 0; ++i) {
        if (box->itemText(i).contains(' ') && box->itemText(i + 1).contains(' '))
            first = i;
    }
    if (first < 0) {
        state.SkipWithError("no two neighbouring vehicles with records");
        return;
    }
    box->setCurrentIndex(first);
    emit box->activated(first);
    QApplication::processEvents();
    LeaveByDownKey(state, editor.vehicles, editor.window, "Edit1");
}

void LeaveHandlingByDown(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    LeaveByDownKey(state, editor.handling, editor.window, "Edit12");
}

// One step of the history taken back or made again through the window's buttons, its entry shown: a step made
// untimed first, then Undo and Redo in turn.
void UndoRedo(benchmark::State &state, QString folder, bool handling)
{
    Editor editor(folder);
    if (handling)
        editor.Page(1);
    QComboBox *box = handling ? editor.handling : editor.vehicles;
    // Two entries with records in turn: the first picked, edited and left.
    Editor::Pick(box);
    EditField(editor.window, handling ? "Edit12" : "Edit1", 1);
    Editor::Pick(box);
    auto *undo = Child<QPushButton>(editor.window, "UndoButton");
    auto *redo = Child<QPushButton>(editor.window, "RedoButton");
    if (!undo->isEnabled())
        state.SkipWithError("no step made");
    for (auto _ : state) {
        state.PauseTiming();
        editor.ChecksDone();
        state.ResumeTiming();
        (undo->isEnabled() ? undo : redo)->click();
    }
}

void UndoRedoVehicle(benchmark::State &state, QString folder) { UndoRedo(state, folder, false); }
void UndoRedoHandling(benchmark::State &state, QString folder) { UndoRedo(state, folder, true); }

// What marking the values adds to showing an entry: its values as the file on disk has them and as the comparison
// folder does (the folder itself as compared), then the marks beside the controls. An edit waits on screen, so
// that there is a mark to make.
void MarkValues(benchmark::State &state, QString folder, bool handling)
{
    Editor editor(folder);
    if (handling)
        editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    form->Session().SetComparison(std::make_shared<const TComparison>(folder));
    EditField(editor.window, handling ? "Edit12" : "Edit1", 1);
    for (auto _ : state) {
        form->Session().ReadShownValues();
        form->ShowMarks();
    }
}

void MarkVehicleValues(benchmark::State &state, QString folder) { MarkValues(state, folder, false); }
void MarkHandlingValues(benchmark::State &state, QString folder) { MarkValues(state, folder, true); }

// 10,000 steps of the history, each an entry's field written back as the window does it: what they add to the heap,
// with the history's own count of the bytes it holds.
void HistoryMemory(benchmark::State &state, QString folder, bool handling)
{
    for (auto _ : state) {
        Editor editor(folder);
        if (handling)
            editor.Page(1);
        QComboBox *box = handling ? editor.handling : editor.vehicles;
        auto *form = static_cast<TVehEdForm *>(editor.window);
        // Between two entries with records: the edit of each written back as one step.
        Editor::Pick(box);
        const auto leave = [&](int round) {
            EditField(editor.window, handling ? "Edit12" : "Edit1", round);
            Editor::Pick(box);
        };
        for (int round = 1; round <= 20; ++round)
            leave(round);
        editor.ChecksDone();
#ifdef __GLIBC__
        malloc_trim(0);
        const size_t before = mallinfo2().uordblks;
#endif
        const size_t historyBefore = form->Session().History().Bytes();
        for (int round = 21; round < 10021; ++round)
            leave(round);
        editor.ChecksDone();
#ifdef __GLIBC__
        malloc_trim(0);
        state.counters["heap_MB"] = double(mallinfo2().uordblks - before) / 1e6;
#endif
        state.counters["history_MB"] = double(form->Session().History().Bytes() - historyBefore) / 1e6;
        state.counters["steps"] = double(form->Session().History().Steps());
    }
}

void HistoryMemoryVehicles(benchmark::State &state, QString folder) { HistoryMemory(state, folder, false); }
void HistoryMemoryHandling(benchmark::State &state, QString folder) { HistoryMemory(state, folder, true); }

// Ctrl+F, as its key runs it.
QAction *FindAction(QWidget *window)
{
    for (QAction *action : window->actions()) {
        if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_F))
            return action;
    }
    qFatal("no Ctrl+F");
}

// The user presses Ctrl+F once the file's check is made: the dialog shown, the index of both files' names made.
void FindOpen(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.ChecksDone();
    QAction *find = FindAction(editor.window);
    for (auto _ : state) {
        find->trigger();
        state.PauseTiming();
        auto *dialog = editor.window->findChild<QDialog *>("FindDialog");
        if (!dialog || !dialog->isVisible())
            qFatal("no find dialog");
        dialog->reject();
        QApplication::processEvents();
        state.ResumeTiming();
    }
#ifdef __GLIBC__
    // What the open dialog holds: the index, let go again when it closes.
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    find->trigger();
    state.counters["index_MB"] = double(mallinfo2().uordblks - before) / 1e6;
    editor.window->findChild<QDialog *>("FindDialog")->reject();
#endif
}

// One key typed into the find dialog's box, the results listed: the text before it set untimed.
void FindKey(benchmark::State &state, QString folder, QString before, QChar key)
{
    Editor editor(folder);
    editor.ChecksDone();
    FindAction(editor.window)->trigger();
    auto *dialog = editor.window->findChild<QDialog *>("FindDialog");
    auto *edit = Child<QLineEdit>(dialog, "FindEdit");
    auto *results = Child<QTreeWidget>(dialog, "FindResults");
    for (auto _ : state) {
        state.PauseTiming();
        edit->setText(before);
        QApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key(key.toUpper().unicode()), Qt::NoModifier, QString(key));
        state.ResumeTiming();
        QApplication::sendEvent(edit, &press);
    }
    state.counters["results"] = double(results->topLevelItemCount());
}

// The vehicles of the handling entry on screen, as each showing of an entry lists them in the status bar: two
// entries in turn, each put in the list untimed (the same one twice where only it has many vehicles).
void HandlingUsers(benchmark::State &state, QString folder, QString first, QString second)
{
    Editor editor(folder);
    editor.Page(1);
    editor.ChecksDone();
    auto *form = static_cast<TVehEdForm *>(editor.window);
    auto *users = Child<QLabel>(form, "HandlingUsers");
    const int entries[] = {editor.handling->findText(first), editor.handling->findText(second)};
    if (entries[0] < 0 || entries[1] < 0)
        qFatal("no entries %s and %s", qPrintable(first), qPrintable(second));
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editor.handling->setCurrentIndex(entries[turn++ % 2]);
        state.ResumeTiming();
        form->ShowFollowing();
    }
    if (!users->isVisible() || !users->text().contains("href"))
        state.SkipWithError(qPrintable("no vehicles shown: " + users->text()));
}

// The 100,000-line folder with every vehicle given the handling ID H50001: one entry with 100,000 users.
QString SharedHandlingFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to + "/data");
    QFile::copy(from + "/data/handling.cfg", to + "/data/handling.cfg");
    QByteArray vehicles = "cars\r\n";
    for (int id = 400; id < 100400; ++id) {
        const QByteArray name = "veh" + QByteArray::number(id);
        vehicles += QByteArray::number(id) + ", " + name + ", " + name + ", car, H50001, " + name +
                    ", null, normal, 10, 0, 0, -1, 0.7, 0.7, 0\r\n";
    }
    QFile file(to + "/data/vehicles.ide");
    if (!file.open(QIODevice::WriteOnly) || file.write(vehicles + "end\r\n") != vehicles.size() + 5)
        qFatal("cannot write %s", qPrintable(file.fileName()));
    return to;
}

void ShowMassPage(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    for (auto _ : state) {
        state.PauseTiming();
        editor.Page(0);
        editor.ChecksDone();
        state.ResumeTiming();
        editor.Page(1);
    }
}

void ShowAnotherHandlingEntry(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    for (auto _ : state)
        Editor::Pick(editor.handling);
}

// Two entries with a special line, as the handling file names them: the first two, or one half-way down the table
// and the last.
std::pair<QString, QString> SpecialEntries(const QString &folder, bool near)
{
    QFile file(folder + "/data/handling.cfg");
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QStringList names;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        if (line.startsWith('!') || line.startsWith('$') || line.startsWith('%'))
            names << QString::fromLatin1(line.mid(1).simplified().split(' ').value(0));
    }
    if (names.size() < 2)
        qFatal("no special lines in %s", qPrintable(file.fileName()));
    return near ? std::pair{names.at(0), names.at(1)} : std::pair{names.at(names.size() / 2), names.last()};
}

// The user picks another entry in the list: the two given, in turn.
void PickBetween(QComboBox *box, const std::pair<QString, QString> &entries)
{
    const int first = box->findText(entries.first);
    const int target = box->currentIndex() == first ? box->findText(entries.second) : first;
    box->setCurrentIndex(target);
    emit box->activated(target);
}

// Another entry shown while the special data page is the active one: entries with a special line, far down or
// near the top (where finding the car line costs next to nothing, so that the page's own part shows).
void ShowAnotherSpecial(benchmark::State &state, QString folder, bool near)
{
    Editor editor(folder);
    editor.Page(1);
    editor.Page(editor.pages->indexOf(Child<QWidget>(editor.window, "TabSheet8")));
    const auto entries = SpecialEntries(folder, near);
    for (auto _ : state)
        PickBetween(editor.handling, entries);
}

void ShowAnotherSpecialFar(benchmark::State &state, QString folder) { ShowAnotherSpecial(state, folder, false); }

void ShowAnotherSpecialNear(benchmark::State &state, QString folder) { ShowAnotherSpecial(state, folder, true); }

// The same far entries shown on the Mass and size page, for comparison.
void ShowAnotherHandlingFar(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    const auto entries = SpecialEntries(folder, false);
    for (auto _ : state)
        PickBetween(editor.handling, entries);
}

void OpenHandlingList(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    for (auto _ : state)
        Editor::OpenList(editor.handling);
}

// The same with the last entry selected: the entry's line is the file's last, so whatever scans up to it or
// relists after it pays for the whole table.
void OpenHandlingListLast(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    const int last = editor.handling->count() - 1;
    editor.handling->setCurrentIndex(last);
    emit editor.handling->activated(last);
    for (auto _ : state)
        Editor::OpenList(editor.handling);
}

// OK in the game-directory dialog: the editor window, made at start-up, is shown for the first time and loads the
// vehicle file.
void FirstShow(benchmark::State &state, QString folder)
{
    for (auto _ : state) {
        state.PauseTiming();
        StartUp();
        QWidget *dialog = TopLevel("TSADirForm");
        Child<QLineEdit>(dialog, "DirectoryEdit")->setText(folder);
        auto *ok = Child<QPushButton>(dialog, "OKButton");
        QApplication::processEvents();
        state.ResumeTiming();
        ok->click();
        QApplication::processEvents();
    }
}

void SaveHandlingFile(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditField(editor.window, "Edit12", ++round);
        editor.ChecksDone();
        state.ResumeTiming();
        editor.save->click();
    }
}

// Save pressed on the Transmission page after an edit there: the whole entry is written back from its five pages.
void SaveHandlingFromTransmission(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    editor.Page(2);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditField(editor.window, "Edit26", ++round);
        editor.ChecksDone();
        state.ResumeTiming();
        editor.save->click();
    }
}

// Reference: reading the same file with wc -l, as a process.
void WcL(benchmark::State &state, QString file)
{
    for (auto _ : state) {
        QProcess wc;
        wc.start("wc", {"-l", file});
        wc.waitForFinished(-1);
        benchmark::DoNotOptimize(wc.readAllStandardOutput());
    }
}

// Floor of a load: reading the file's bytes into a buffer that is already there.
void ReadFileFloor(benchmark::State &state, QString file)
{
    QByteArray buffer(QFileInfo(file).size(), Qt::Uninitialized);
    for (auto _ : state) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
            f.read(buffer.data(), buffer.size()) != buffer.size())
            state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(buffer.data());
    }
}

// The load alone: the file's lines into a list, as showing a page loads them (the list holds the previous load
// meanwhile, as Document does).
void LoadDocument(benchmark::State &state, QString file)
{
    TStringList lines;
    lines.LoadFromFile(file);
    for (auto _ : state) {
        lines.LoadFromFile(file);
        benchmark::DoNotOptimize(lines.Count());
    }
}

void PairedWithFloor(benchmark::State &state, const std::function<void()> &floor, const std::function<void()> &work,
                     const std::function<void()> &prepare = {});

// The load and its floor in turn, pair by pair: loads are short enough for the machine's drift between two rows to
// move their ratio. The floor reads into a buffer that is already there; with `fresh`, into a new block while the
// one read before is still held and freed only after, as a load must do to leave its lines as they were should the
// read fail.
void LoadAgainstFloor(benchmark::State &state, QString file, bool fresh)
{
    const qsizetype size = QFileInfo(file).size();
    QByteArray buffer(size, Qt::Uninitialized);
    TStringList lines;
    lines.LoadFromFile(file);
    PairedWithFloor(
        state,
        [&] {
            QByteArray block = fresh ? QByteArray(size, Qt::Uninitialized) : QByteArray();
            QByteArray &into = fresh ? block : buffer;
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || f.read(into.data(), into.size()) != size)
                state.SkipWithError("cannot read");
            benchmark::DoNotOptimize(into.data());
            if (fresh)
                buffer = std::move(block);
        },
        [&] {
            lines.LoadFromFile(file);
            benchmark::DoNotOptimize(lines.Count());
        });
}

// Reading a comparison folder (both files, and their entries by key) against reading both files' bytes.
void ComparisonAgainstFloor(benchmark::State &state, QString folder)
{
    const QStringList files = {folder + "/data/vehicles.ide", folder + "/data/handling.cfg"};
    std::vector<QByteArray> buffers;
    for (const QString &file : files)
        buffers.emplace_back(QFileInfo(file).size(), Qt::Uninitialized);
    std::shared_ptr<const TComparison> held;
    PairedWithFloor(
        state,
        [&] {
            for (size_t i = 0; i < files.size(); ++i) {
                QByteArray block(buffers[i].size(), Qt::Uninitialized);
                QFile f(files[int(i)]);
                if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered) ||
                    f.read(block.data(), block.size()) != block.size())
                    state.SkipWithError("cannot read");
                buffers[i] = std::move(block);
            }
        },
        [&] {
            held = std::make_shared<const TComparison>(folder);
            benchmark::DoNotOptimize(held.get());
        },
        [&] { held.reset(); });
}

// The first entry looked up in a comparison just read, which makes the index of that file's entries then.
void ComparisonFirstLookUp(benchmark::State &state, QString folder, TDataFile file, std::string key)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto comparison = std::make_unique<const TComparison>(folder);
        state.ResumeTiming();
        benchmark::DoNotOptimize(comparison->Values(file, key));
        state.PauseTiming();
        comparison.reset();
        state.ResumeTiming();
    }
}

// What this machine's system charges for a page of memory touched for the first time: 64 MiB of new memory, each
// of its 4 KiB pages written once, then given back. Loads, checks and their floors all map new memory, and on a
// machine where this is dear it weighs on their ratios; the figures are given with it.
void PageFaultCost(benchmark::State &state)
{
    constexpr size_t kBytes = size_t(64) << 20;
    constexpr size_t kPage = 4096;
    double touched = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<char[]> block(new char[kBytes]);
        for (size_t at = 0; at < kBytes; at += kPage)
            block[at] = char(at);
        benchmark::DoNotOptimize(block.get());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        touched += seconds;
        block.reset();
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }
    state.counters["us_per_page"] = touched * 1e6 / (double(kBytes / kPage) * double(state.iterations()));
}

// Floor of a save: writing the bytes the save writes (the file as loaded and saved once) with QSaveFile, flushed
// and committed, to another file in the same folder.
void SaveFileFloor(benchmark::State &state, QString file)
{
    TStringList lines;
    lines.LoadFromFile(file);
    const QString copy = file + ".floor";
    lines.SaveToFile(copy);
    QFile in(copy);
    if (!in.open(QIODevice::ReadOnly))
        state.SkipWithError("cannot read");
    const QByteArray bytes = in.readAll();
    for (auto _ : state) {
        QSaveFile out(copy);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
            state.SkipWithError("cannot write");
    }
    QFile::remove(copy);
}

// Save pressed after an edit (on the General page, or on the Mass and size page for handling.cfg) and the save
// floor in turn, pair by pair; the edit and the checks it asks for are made before each pair, untimed.
void SaveAgainstFloor(benchmark::State &state, QString folder, TDataFile file)
{
    const bool vehicles = file == TDataFile::Vehicles;
    const QString path = folder + (vehicles ? "/data/vehicles.ide" : "/data/handling.cfg");
    Editor editor(folder);
    if (!vehicles)
        editor.Page(1);
    const QString copy = path + ".floor";
    QByteArray bytes;
    {
        TStringList lines;
        lines.LoadFromFile(path);
        bytes = lines.Joined();
    }
    int round = 0;
    PairedWithFloor(
        state,
        [&] {
            QSaveFile out(copy);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                state.SkipWithError("cannot write");
        },
        [&] { editor.save->click(); },
        [&] {
            EditField(editor.window, vehicles ? "Edit1" : "Edit12", ++round);
            editor.ChecksDone();
        });
    QFile::remove(copy);
}

// The fixed part of listing: putting as many entries as the handling table has into HandlingBox.
QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

std::string_view View(const QByteArray &bytes) { return {bytes.constData(), size_t(bytes.size())}; }

// The check rows start every iteration from the memory a new process has: the allocator gives back what the
// iteration before freed, so that neither the check nor its floor finds its large blocks already mapped (which
// made the row measured second look faster than it is).
void FreshMemory(benchmark::State &state)
{
#ifdef __GLIBC__
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
#else
    (void)state;
#endif
}

// tarrowby-check's work on a game folder: reading both files and checking them as the game reads them, the
// findings counted as they come (the console prints each and keeps none).
void CheckFolderFiles(benchmark::State &state, QString folder, bool adjusted)
{
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    size_t findings = 0;
    for (auto _ : state) {
        FreshMemory(state);
        const QByteArray vehicles = ReadBytes(folder + "/data/vehicles.ide");
        const QByteArray handling = ReadBytes(folder + "/data/handling.cfg");
        findings = 0;
        CheckGameFiles(View(vehicles), View(handling), options, [&](const TFinding &) { ++findings; });
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = double(findings);
}

// The same with every finding's message made, as the console's report makes it.
void CheckGameFolderMessages(benchmark::State &state, QString folder)
{
    size_t bytes = 0;
    std::string message;
    for (auto _ : state) {
        FreshMemory(state);
        const QByteArray vehicles = ReadBytes(folder + "/data/vehicles.ide");
        const QByteArray handling = ReadBytes(folder + "/data/handling.cfg");
        bytes = 0;
        CheckGameFiles(View(vehicles), View(handling), {}, [&](const TFinding &finding) {
            message.clear();
            AppendFindingMessage(message, finding);
            bytes += message.size();
        });
        benchmark::DoNotOptimize(bytes);
    }
}

// Floor of the check: both files read and cut into the lines and words the game reads, with no check; the number
// of words.
size_t ReadFolderWords(const QString &folder, std::vector<std::string_view> &words)
{
    size_t count = 0;
    for (const char *name : {"/data/vehicles.ide", "/data/handling.cfg"}) {
        const QByteArray bytes = ReadBytes(folder + name);
        TGameLineReader reader(View(bytes));
        TGameLine line;
        while (reader.Next(line)) {
            GameWords(line.Text, words);
            count += words.size();
        }
    }
    return count;
}

void ReadGameFolderFloor(benchmark::State &state, QString folder)
{
    std::vector<std::string_view> words;
    for (auto _ : state) {
        FreshMemory(state);
        benchmark::DoNotOptimize(ReadFolderWords(folder, words));
    }
}

// Times `work` and its floor in turn, pair by pair: on a machine shared with other work a run of one and then a run
// of the other can see different loads; the ratio of each pair cannot. The iteration's time is the work's; the
// counters give the floor's median and the median of the work/floor ratios. `prepare`, if given, runs untimed
// before each pair.
void PairedWithFloor(benchmark::State &state, const std::function<void()> &floor, const std::function<void()> &work,
                     const std::function<void()> &prepare)
{
    std::vector<double> floors;
    std::vector<double> ratios;
    const auto seconds = [](auto from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };
    for (auto _ : state) {
        if (prepare)
            prepare();
        auto start = std::chrono::steady_clock::now();
        floor();
        const double floorTime = seconds(start);
        start = std::chrono::steady_clock::now();
        work();
        const double workTime = seconds(start);
        state.SetIterationTime(workTime);
        floors.push_back(floorTime);
        ratios.push_back(workTime / floorTime);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0.0 : values[values.size() / 2];
    };
    state.counters["floor_ms"] = median(floors) * 1000;
    state.counters["ratio"] = median(ratios);
}

// A check against the read floor of its folder, each from fresh memory.
void AgainstFloor(benchmark::State &state, const QString &folder, const std::function<void()> &check)
{
    std::vector<std::string_view> words;
    const auto fresh = [] {
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    };
    PairedWithFloor(
        state,
        [&] {
            fresh();
            benchmark::DoNotOptimize(ReadFolderWords(folder, words));
            fresh();
        },
        check);
}

void CheckAgainstFloor(benchmark::State &state, QString folder, bool adjusted)
{
    TCheckOptions options;
    options.AdjustedLimits = adjusted;
    AgainstFloor(state, folder, [&] {
        const QByteArray vehicles = ReadBytes(folder + "/data/vehicles.ide");
        const QByteArray handling = ReadBytes(folder + "/data/handling.cfg");
        size_t findings = 0;
        CheckGameFiles(View(vehicles), View(handling), options, [&](const TFinding &) { ++findings; });
        benchmark::DoNotOptimize(findings);
    });
}

// The check page's check, as the editor's worker thread makes it: the loaded file's lines (here handling.cfg, as
// Document holds it after a load) written out as Save would write them, the other file read from disk, both
// checked and every finding made into a row of the page.
TFolderCheckInput PageCheckInput(const QString &folder, const TStringList &document)
{
    TFolderCheckInput input;
    input.Loaded = TDataFile::Handling;
    input.Lines = document;
    input.VehiclesPath = folder + "/data/vehicles.ide";
    input.HandlingPath = folder + "/data/handling.cfg";
    return input;
}

void PageCheck(benchmark::State &state, QString folder)
{
    TStringList document;
    document.LoadFromFile(folder + "/data/handling.cfg");
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TFolderCheckInput input = PageCheckInput(folder, document);
#ifdef __GLIBC__
        malloc_trim(0);
#endif
        state.ResumeTiming();
        const TFolderCheck check(std::move(input));
        rows = check.Rows().size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void PageCheckAgainstFloor(benchmark::State &state, QString folder)
{
    TStringList document;
    document.LoadFromFile(folder + "/data/handling.cfg");
    AgainstFloor(state, folder, [&] {
        // The copy of Document is the window's part, but cheap (a line is a view into the file's block, which
        // copies share): it is timed with the check here.
        const TFolderCheck check(PageCheckInput(folder, document));
        benchmark::DoNotOptimize(check.Rows().size());
    });
}

// The Save guard as Save asks it, at the editor's side: the check of the file as loaded made beforehand (on the
// worker thread), one line of Document edited, and the errors the edit would bring asked for. Every line of the
// file is compared (a line that still points into the loaded file's block is known unchanged without reading it).
void SaveGuardOnDocument(benchmark::State &state, QString folder, TDataFile file)
{
    TFolderCheckInput input;
    input.Loaded = file;
    input.Lines.LoadFromFile(DataFilePath(folder, file));
    input.VehiclesPath = DataFilePath(folder, TDataFile::Vehicles);
    input.HandlingPath = DataFilePath(folder, TDataFile::Handling);
    input.Rows = false;
    TStringList document = input.Lines;
    const TFolderCheck saved(std::move(input));
    // Line 50,000 given the text of the line before it: for vehicles.ide a record repeating the ID before it, for
    // handling.cfg a car line repeating the name before it (a new error either way).
    const int at = std::min(50000, document.Count() - 1);
    document.Replace(at, std::string(document[at - 1]));
    size_t errors = 0;
    for (auto _ : state) {
        errors = saved.NewErrors(document).size();
        benchmark::DoNotOptimize(errors);
    }
    state.counters["new_errors"] = double(errors);
}

void SaveGuardVehicles(benchmark::State &state, QString folder)
{
    SaveGuardOnDocument(state, folder, TDataFile::Vehicles);
}

void SaveGuardHandling(benchmark::State &state, QString folder)
{
    SaveGuardOnDocument(state, folder, TDataFile::Handling);
}

// The window's thread's part of a check: «Проверить снова» clicked on the check page with the 100,000-line handling
// table loaded (Document copied into the request, the job handed to the worker thread, the page updated). The
// check itself, on its thread, and the showing of its result are left out of the timing.
void CheckRequest(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    QWidget *page = Child<QWidget>(editor.window, "TabSheet9");
    editor.Page(editor.pages->indexOf(page));
    auto *checker = editor.window->findChild<TFolderChecker *>();
    auto *recheck = Child<QPushButton>(editor.window, "RecheckButton");
    checker->WaitForIdle();
    for (auto _ : state) {
        recheck->click();
        state.PauseTiming();
        checker->WaitForIdle();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// The window's thread's part when a check arrives: the page's list given a check of as many rows as it lists
// (10,000 of each severity: the editor's 100,000-line folder has some 820,000 findings), its summary and its first
// rows painted. Two checks of the same folder are shown in turn.
void CheckShown(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    QWidget *page = Child<QWidget>(editor.window, "TabSheet9");
    editor.Page(editor.pages->indexOf(page));
    auto *list = Child<TCheckList>(editor.window, "CheckList");
    auto *summary = Child<QLabel>(editor.window, "CheckSummary");
    std::shared_ptr<const TFolderCheck> checks[2];
    for (auto &check : checks) {
        TFolderCheckInput input;
        input.VehiclesPath = folder + "/data/vehicles.ide";
        input.HandlingPath = folder + "/data/handling.cfg";
        check = std::make_shared<const TFolderCheck>(std::move(input));
    }
    int turn = 0;
    for (auto _ : state) {
        const std::shared_ptr<const TFolderCheck> &check = checks[turn++ % 2];
        list->SetCheck(check);
        summary->setText(QString::fromUtf8(CheckSummary(*check, true).c_str()));
        list->viewport()->repaint();
    }
    state.counters["rows"] = double(list->ListRowCount());
}

// What the editor asks once the check has run (the context built once, outside the timing): the findings of the
// entry on screen, and the Save guard's question about one changed line, in turn a vehicle record given another
// record's ID and a car line given another name (each with the look-ups it involves).
struct CheckedFolder
{
    QByteArray Vehicles;
    QByteArray Handling;
    std::optional<TCheckContext> Context;
    explicit CheckedFolder(const QString &folder)
        : Vehicles(ReadBytes(folder + "/data/vehicles.ide"))
        , Handling(ReadBytes(folder + "/data/handling.cfg"))
    {
        Context.emplace(View(Vehicles), View(Handling));
    }
    // The text of a line, without its break.
    std::string_view Line(TCheckedFile file, int number) const
    {
        std::string_view bytes = View(file == TCheckedFile::Vehicles ? Vehicles : Handling);
        size_t start = 0;
        for (int n = 1; n < number; ++n)
            start = bytes.find('\n', start) + 1;
        std::string_view line = bytes.substr(start, bytes.find('\n', start) - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        return line;
    }
};

void EntryFindings(benchmark::State &state, QString folder)
{
    const CheckedFolder checked(folder);
    const TCheckContext &context = *checked.Context;
    size_t found = 0;
    int turn = 0;
    for (auto _ : state) {
        // A vehicle and a handling entry half-way down the files.
        found += context.VehicleFindings(turn++ % 2 ? 400 + 50000 : 400 + 50001, {}).size();
        found += context.HandlingFindings(turn % 2 ? "H50400" : "H50401", {}).size();
        benchmark::DoNotOptimize(found);
    }
}

void SaveGuard(benchmark::State &state, QString folder)
{
    const CheckedFolder checked(folder);
    const TCheckContext &context = *checked.Context;
    // Line 50,000 of each file: a record given the ID of the record before it (a new duplicate), and a car line
    // given the name of the next one (the vehicle using it loses its car line).
    const int line = 50000;
    const std::string_view oldRecord = checked.Line(TCheckedFile::Vehicles, line);
    std::string newRecord = std::string(checked.Line(TCheckedFile::Vehicles, line - 1));
    newRecord = newRecord.substr(0, newRecord.find(',')) + std::string(oldRecord.substr(oldRecord.find(',')));
    const std::string_view oldCar = checked.Line(TCheckedFile::Handling, line);
    const std::string_view nextCar = checked.Line(TCheckedFile::Handling, line + 1);
    const std::string newCar = std::string(nextCar.substr(0, nextCar.find_first_of(" \t"))) +
                               std::string(oldCar.substr(oldCar.find_first_of(" \t")));
    const std::array<TLineChange, 2> changes = {TLineChange{TCheckedFile::Vehicles, line, oldRecord, newRecord},
                                                TLineChange{TCheckedFile::Handling, line, oldCar, newCar}};
    TCheckOptions options;
    options.AdjustedLimits = true;
    size_t errors = 0;
    int turn = 0;
    for (auto _ : state) {
        errors = context.NewErrors(std::span(&changes[size_t(turn++ % 2)], 1), options).size();
        benchmark::DoNotOptimize(errors);
    }
    state.counters["new_errors"] = double(errors);
}

void FillHandlingList(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    const int count = editor.handling->count();
    TStringList lists[2];
    for (int i = 0; i < count; ++i) {
        lists[0].Add("A" + std::to_string(i));
        lists[1].Add("B" + std::to_string(i));
    }
    auto *controls = dynamic_cast<TControls *>(editor.window);
    int turn = 0;
    for (auto _ : state)
        controls->SetItems("HandlingBox", lists[turn++ % 2]);
}

// Whole entries at the window's level, through the session as the commands call it, each step undone untimed:
// a new entry (its list made again included), a deletion, the look-up its question makes of what the game would
// miss, a line pasted onto the screen, and the list made again from the file alone.
void NewVehicleEntry(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    // Above the highest ID: undone, it leaves the list, and no ID without a record comes on screen with its error.
    const std::vector<int64_t> used = form->Session().UsedIds();
    const int64_t id = std::max<int64_t>(611, used.empty() ? 0 : *std::max_element(used.begin(), used.end())) + 1;
    for (auto _ : state) {
        form->RunCommand([&] { form->Session().AddVehicle(*form, id, "fresh", "fresh"); });
        state.PauseTiming();
        form->RunCommand([&] { form->Session().Undo(*form); });
        state.ResumeTiming();
    }
}

void NewHandlingEntry(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    for (auto _ : state) {
        form->RunCommand([&] { form->Session().AddHandlingCopy(*form, "FRESHNAME"); });
        state.PauseTiming();
        form->RunCommand([&] { form->Session().Undo(*form); });
        state.ResumeTiming();
    }
}

void DeleteEntry(benchmark::State &state, QString folder, bool handling)
{
    Editor editor(folder);
    if (handling)
        editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    Editor::Pick(handling ? editor.handling : editor.vehicles);
    for (auto _ : state) {
        state.PauseTiming();
        const TEditSession::TDeletion deletion = form->Session().PlanDeletion();
        state.ResumeTiming();
        form->RunCommand([&] { form->Session().Delete(*form, deletion); });
        state.PauseTiming();
        form->RunCommand([&] { form->Session().Undo(*form); });
        state.ResumeTiming();
    }
}

void DeleteVehicleEntry(benchmark::State &state, QString folder) { DeleteEntry(state, folder, false); }

// The handling list made again from the file, as after a new entry or a deletion.
void RebuildHandlingList(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    const TStringList &doc = *form->State().Document;
    for (auto _ : state) {
        TStringList names;
        std::vector<int> sources;
        CollectFields(doc, " ", "", "^%$;!", names, true, 1, &sources);
        form->SetItems("HandlingBox", std::move(names));
    }
}

// What the deletion's question says the game would miss: the errors a deletion brings, looked up in the check.
void DeletionQuestion(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    Editor::Pick(editor.handling);
    editor.ChecksDone();
    for (auto _ : state)
        benchmark::DoNotOptimize(form->Session().PlanDeletion().Errors.size());
}
void DeleteHandlingEntry(benchmark::State &state, QString folder) { DeleteEntry(state, folder, true); }

void PasteOntoScreen(benchmark::State &state, QString folder, bool handling)
{
    Editor editor(folder);
    if (handling)
        editor.Page(1);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    const TDataFile file = handling ? TDataFile::Handling : TDataFile::Vehicles;
    QString text;
    for (const std::string &line : form->Session().ShownEntryLines())
        text += QString::fromLatin1(line.c_str()) + "\r\n";
    for (auto _ : state) {
        const TPastedEntry pasted = ReadPastedEntry(file, text.toStdU16String());
        const std::string key = handling ? form->Text("HandlingBox") : pasted.Key;
        form->RunCommand([&] { form->Session().PutOnScreen(*form, RenderEntry(file, key, pasted.Lines)); });
    }
}

void PasteVehicle(benchmark::State &state, QString folder) { PasteOntoScreen(state, folder, false); }
void PasteHandling(benchmark::State &state, QString folder) { PasteOntoScreen(state, folder, true); }

// The vehicle list made again from the file, as after a new record or a deletion: the editor keeps the IDs to
// follow later changes by, and the window gets its copy.
void FillVehicleList(benchmark::State &state, QString folder)
{
    Editor editor(folder);
    auto *form = static_cast<TVehEdForm *>(editor.window);
    const TStringList &doc = *form->State().Document;
    for (auto _ : state) {
        const TSectionIds ids = TrackSectionIds(doc, "cars", 400, 611, true);
        form->SetItems("VehicleBox", ids.Entries);
        benchmark::DoNotOptimize(ids.Entries.Count());
    }
}

// Start-up to the shown dialog, as processes: the editor and a bare Qt Widgets program, each quitting at once; the
// bare program once more with Qt's Russian translation loaded, which is what the translation adds to a start.
void StartProcess(benchmark::State &state, QString program)
{
    for (auto _ : state) {
        QProcess p;
        p.start(program, {});
        p.waitForFinished(-1);
        if (p.exitCode() != 0)
            state.SkipWithError("probe failed");
    }
}

// What Qt's Russian translation costs a start, in the process: loading the file StartUp() loads, installing it
// and the first text looked up in it (installing makes Qt retranslate the windows there are: here, none).
void LoadQtTranslationInProcess(benchmark::State &state)
{
    const QString file = LoadQtTranslation();
    if (file.isEmpty()) {
        state.SkipWithError("no qtbase_ru.qm");
        return;
    }
    for (auto _ : state) {
        QTranslator translator;
        if (!translator.load(file))
            state.SkipWithError("qtbase_ru.qm did not load");
        QCoreApplication::installTranslator(&translator);
        benchmark::DoNotOptimize(QCoreApplication::translate("QPlatformTheme", "Cancel"));
        QCoreApplication::removeTranslator(&translator);
    }
}

// Peak resident memory (kB) reported by a probe process.
long PeakKb(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toLong();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform reports every window operation it cannot do; that is not news here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && !message.contains("This plugin does not support"))
            std::fprintf(stderr, "%s\n", qPrintable(message));
    });
    QApplication app(argc, argv);
    SetErrorBoxAnswerer([](QMessageBox &box) { qFatal("error box: %s", qPrintable(box.text())); });

    // The files go where TARROWBY_BENCH_DIR says (scripts/bench.sh makes it a tmpfs where there is one), or to the
    // temporary folder.
    const QString base = qEnvironmentVariableIsEmpty("TARROWBY_BENCH_DIR") ? QDir::tempPath()
                                                                           : qEnvironmentVariable("TARROWBY_BENCH_DIR");
    QTemporaryDir scratch(base + "/tarrowby-bench-XXXXXX");
    std::printf("files in %s\n", qPrintable(scratch.path()));
    g_datasets.push_back({"demo", scratch.filePath("demo")});
    QDir().mkpath(scratch.filePath("demo/data"));
    for (const char *file : {"vehicles.ide", "handling.cfg"})
        QFile::copy(QStringLiteral(TARROWBY_DEMO_DIR "/data/") + file, scratch.filePath("demo/data/") + file);
    for (int lines : {1000, 10000, 100000}) {
        const QString name = QString::number(lines);
        GenerateGameFolder(scratch.filePath(name), lines);
        g_datasets.push_back({name, scratch.filePath(name)});
    }

    const QString dir = QCoreApplication::applicationDirPath();
    benchmark::RegisterBenchmark("page_fault_cost", PageFaultCost)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/editor", StartProcess, dir + "/editor_probe")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/bare_qt", StartProcess, dir + "/bare_probe")->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/bare_qt_translated", StartProcess, dir + "/bare_translated_probe")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startup/load_qt_translation", LoadQtTranslationInProcess)
        ->Unit(benchmark::kMicrosecond);

    using Action = void (*)(benchmark::State &, QString);
    const std::pair<const char *, Action> actions[] = {
        {"show_general_page", ShowGeneralPage},
        {"show_another_vehicle", ShowAnotherVehicle},
        {"open_vehicle_list", OpenVehicleList},
        {"save_vehicle_file", SaveVehicleFile},
        {"show_mass_page", ShowMassPage},
        {"show_another_handling", ShowAnotherHandlingEntry},
        {"show_another_handling_far", ShowAnotherHandlingFar},
        {"show_another_special", ShowAnotherSpecialFar},
        {"show_another_special_near", ShowAnotherSpecialNear},
        {"open_handling_list", OpenHandlingList},
        {"open_handling_list_last", OpenHandlingListLast},
        {"save_handling_file", SaveHandlingFile},
        {"save_handling_from_transmission", SaveHandlingFromTransmission},
        {"leave_vehicle_by_down", LeaveVehicleByDown},
        {"leave_handling_by_down", LeaveHandlingByDown},
        {"fill_handling_list", FillHandlingList},
        {"first_show", FirstShow},
        {"undo_redo_vehicle", UndoRedoVehicle},
        {"undo_redo_handling", UndoRedoHandling},
        {"mark_vehicle_values", MarkVehicleValues},
        {"mark_handling_values", MarkHandlingValues},
        {"new_vehicle", NewVehicleEntry},
        {"new_handling_entry", NewHandlingEntry},
        {"paste_vehicle", PasteVehicle},
        {"paste_handling", PasteHandling},
        {"fill_vehicle_list", FillVehicleList},
        {"deletion_question", DeletionQuestion},
        {"rebuild_handling_list", RebuildHandlingList},
    };
    for (const Dataset &d : g_datasets) {
        for (const auto &[name, action] : actions) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + d.name.toStdString()).c_str(), action, d.folder)
                ->Unit(benchmark::kMillisecond);
        }
        // Each deletion's question checks the folder first, untimed: a fixed number keeps the rows short.
        const std::pair<const char *, Action> deletions[] = {{"delete_vehicle/", DeleteVehicleEntry},
                                                             {"delete_handling_entry/", DeleteHandlingEntry}};
        for (const auto &[name, action] : deletions)
            benchmark::RegisterBenchmark((std::string(name) + d.name.toStdString()).c_str(), action, d.folder)
                ->Iterations(40)
                ->Unit(benchmark::kMillisecond);
        for (const char *file : {"vehicles.ide", "handling.cfg"}) {
            const QString path = d.folder + "/data/" + file;
            benchmark::RegisterBenchmark(("wc_l/" + d.name.toStdString() + "/" + file).c_str(), WcL, path)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("read_floor/" + d.name.toStdString() + "/" + file).c_str(), ReadFileFloor,
                                         path)
                ->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("load_document/" + d.name.toStdString() + "/" + file).c_str(), LoadDocument,
                                         path)
                ->Unit(benchmark::kMillisecond);
            if (d.name == "100000") {
                for (const bool fresh : {false, true}) {
                    const std::string row = fresh ? "load_against_fresh_floor/" : "load_against_floor/";
                    benchmark::RegisterBenchmark((row + d.name.toStdString() + "/" + file).c_str(), LoadAgainstFloor,
                                                 path, fresh)
                        ->UseManualTime()
                        ->MinTime(3)
                        ->Unit(benchmark::kMillisecond);
                }
            }
            benchmark::RegisterBenchmark(("save_floor/" + d.name.toStdString() + "/" + file).c_str(), SaveFileFloor,
                                         path)
                ->Unit(benchmark::kMillisecond);
        }
    }

    // The checker on a sound game folder of 100,000 lines (a limit adjuster's), with its floor; on a folder where
    // nearly every line holds a finding (with its floor and wc -l); on the editor's 100,000-line folder, whose
    // made-up values give it about 820,000 findings to make; and the editor's questions to a checked folder.
    const QString checked = scratch.filePath("checked-100000");
    GenerateCheckedGameFolder(checked, 100000);
    const QString dense = scratch.filePath("dense-100000");
    GenerateFindingDenseGameFolder(dense, 100000);
    benchmark::RegisterBenchmark("check_read_floor/100000", ReadGameFolderFloor, checked)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check/100000", CheckFolderFiles, checked, true)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_against_floor/100000", CheckAgainstFloor, checked, true)
        ->UseManualTime()
        ->MinTime(5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_dense_read_floor/100000", ReadGameFolderFloor, dense)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_dense/100000", CheckFolderFiles, dense, false)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_dense_messages/100000", CheckGameFolderMessages, dense)
        ->Unit(benchmark::kMillisecond);
    for (const char *file : {"vehicles.ide", "handling.cfg"})
        benchmark::RegisterBenchmark((std::string("wc_l/dense-100000/") + file).c_str(), WcL, dense + "/data/" + file)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_many_findings/100000", CheckFolderFiles, g_datasets.back().folder, false)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_page/100000", PageCheck, checked)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_page_against_floor/100000", PageCheckAgainstFloor, checked)
        ->UseManualTime()
        ->MinTime(5)
        ->Unit(benchmark::kMillisecond);
    // Each iteration waits for a whole check on the other thread: a fixed number keeps the row short.
    benchmark::RegisterBenchmark("check_request/100000", CheckRequest, g_datasets.back().folder)
        ->Iterations(30)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check_shown/100000", CheckShown, g_datasets.back().folder)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("save_guard/100000/vehicles.ide", SaveGuardVehicles, g_datasets.back().folder)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("save_guard/100000/handling.cfg", SaveGuardHandling, g_datasets.back().folder)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("check_entry_findings/100000", EntryFindings, checked)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("check_save_guard/100000", SaveGuard, checked)->Unit(benchmark::kMicrosecond);
    for (const TDataFile file : {TDataFile::Vehicles, TDataFile::Handling}) {
        const std::string name = file == TDataFile::Vehicles ? "vehicles.ide" : "handling.cfg";
        benchmark::RegisterBenchmark(("save_against_floor/100000/" + name).c_str(), SaveAgainstFloor,
                                     g_datasets.back().folder, file)
            ->UseManualTime()
            ->MinTime(3)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::RegisterBenchmark("comparison_against_floor/100000", ComparisonAgainstFloor, g_datasets.back().folder)
        ->UseManualTime()
        ->MinTime(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("comparison_first_look_up/100000/vehicles.ide", ComparisonFirstLookUp,
                                 g_datasets.back().folder, TDataFile::Vehicles, std::string("400"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("comparison_first_look_up/100000/handling.cfg", ComparisonFirstLookUp,
                                 g_datasets.back().folder, TDataFile::Handling, std::string("H50001"))
        ->Unit(benchmark::kMillisecond);
    for (const bool handling : {false, true}) {
        benchmark::RegisterBenchmark(handling ? "history_10000_steps/100000/handling.cfg"
                                              : "history_10000_steps/100000/vehicles.ide",
                                     handling ? HistoryMemoryHandling : HistoryMemoryVehicles, g_datasets.back().folder)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }

    // Ctrl+F and the follow controls at 100,000 lines: the dialog opened, a key typed (the first letter, which
    // every name of one kind begins or holds; an ID; a model name; a text nothing holds), and a handling entry's
    // vehicles, one of them or all 100,000 of the file.
    benchmark::RegisterBenchmark("find_open/100000", FindOpen, g_datasets.back().folder)->Unit(benchmark::kMillisecond);
    const std::tuple<const char *, const char *, char> keys[] = {{"first_letter_v", "", 'v'},
                                                                 {"first_letter_h", "", 'h'},
                                                                 {"id", "5000", '1'},
                                                                 {"model_name", "veh5000", '1'},
                                                                 {"nothing", "zz", 'z'}};
    for (const auto &[row, before, key] : keys) {
        benchmark::RegisterBenchmark((std::string("find_key/100000/") + row).c_str(), FindKey, g_datasets.back().folder,
                                     QString::fromLatin1(before), QChar::fromLatin1(key))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("handling_users/100000", HandlingUsers, g_datasets.back().folder,
                                 QStringLiteral("H50001"), QStringLiteral("H50003"))
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("handling_users_shared/100000", HandlingUsers,
                                 SharedHandlingFolder(g_datasets.back().folder, scratch.filePath("shared-100000")),
                                 QStringLiteral("H50001"), QStringLiteral("H50001"))
        ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Peak memory: the editor with the largest handling table loaded, and a bare Qt Widgets program.
    const Dataset &largest = g_datasets.back();
    const long editorKb = PeakKb(dir + "/editor_probe", {largest.folder});
    const long bareKb = PeakKb(dir + "/bare_probe", {"--peak"});
    const double fileKb = double(QFileInfo(largest.folder + "/data/handling.cfg").size()) / 1024.0;
    std::printf("\npeak memory: editor with the %s-line handling table %ld kB, bare Qt Widgets %ld kB, "
                "difference %ld kB = %.2f x the file's %.0f kB\n",
                qPrintable(largest.name), editorKb, bareKb, editorKb - bareKb, double(editorKb - bareKb) / fileKb,
                fileKb);
    return 0;
}
