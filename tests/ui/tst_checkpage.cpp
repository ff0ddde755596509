#include "tvehedform.h"
#include "uitest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <memory>

namespace {

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A finding as both the page and the console checker name it: file, line, severity word, code.
using TRow = std::tuple<QString, int, QString, QString>;

} // namespace

// The page «Проверка», the findings beside the entry on screen and the Save guard, through the real window.
class TestCheckPage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pageAgreesWithTheConsoleChecker_data();
    void pageAgreesWithTheConsoleChecker();
    void severityFilters();
    void rowShowsItsEntry_data();
    void rowShowsItsEntry();
    void jumpAsksAboutUnsavedChanges();
    void entryShowsItsOwnFindings();
    void findingReadsWholeUnderTheList();
    void statusBarCountsOpenThePage_data();
    void statusBarCountsOpenThePage();
    void entryFindingsShowTheirText();
    void saveGuard_data();
    void saveGuard();

private:
    // A scratch game folder holding the checker's fixture files, or the demo folder's.
    void UseFolder(const QString &source);
    void Open();
    void ToPage(const char *page);
    // Waits until the page shows a check of the lines in memory now.
    bool CheckShown();
    QList<TRow> PageRows() const;
    QString CurrentPage() const { return W<QTabWidget>("PageControl1")->currentWidget()->objectName(); }
    template <typename T> T *W(const char *name) const { return Child<T>(m_window, name); }
    QString DataPath(const char *file) const { return QDir::toNativeSeparators(m_game->Path() + "/data/" + file); }

    std::unique_ptr<TGameFolder> m_game;
    std::unique_ptr<TErrorBoxes> m_boxes;
    TVehEdForm *m_window = nullptr;
};

void TestCheckPage::init()
{
    m_game = std::make_unique<TGameFolder>();
    m_boxes = std::make_unique<TErrorBoxes>();
    UseFolder(TEST_DATA_DIR "/check");
}

void TestCheckPage::cleanup()
{
    m_boxes.reset();
    m_game.reset();
}

void TestCheckPage::UseFolder(const QString &source)
{
    for (const char *file : {"vehicles.ide", "handling.cfg"})
        m_game->Write(DataPath(file), ReadFile(source + "/data/" + file));
}

void TestCheckPage::Open()
{
    StartAndOpen(m_game->Path());
    m_window = VehEdForm();
    QVERIFY(m_window);
    QVERIFY(Activate(m_window));
}

void TestCheckPage::ToPage(const char *page)
{
    auto *pages = W<QTabWidget>("PageControl1");
    ClickTab(m_window, pages->indexOf(W<QWidget>(page)));
    QCOMPARE(CurrentPage(), QString(page));
}

bool TestCheckPage::CheckShown()
{
    return QTest::qWaitFor([this] {
        const QString summary = W<QLabel>("CheckSummary")->text();
        return summary.startsWith("Ошибок:") && !summary.contains("до последних правок");
    });
}

QList<TRow> TestCheckPage::PageRows() const
{
    const QAbstractItemModel *model = W<QTableView>("CheckList")->model();
    QList<TRow> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const auto cell = [&](int column, int role = Qt::DisplayRole) { return model->index(row, column).data(role); };
        // The severity is an icon, its word the icon's tooltip; the file and the code stand after the text.
        rows.append({cell(4).toString(), cell(2).toInt(), cell(0, Qt::ToolTipRole).toString(), cell(5).toString()});
    }
    return rows;
}

void TestCheckPage::pageAgreesWithTheConsoleChecker_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("adjusted");
    QTest::addColumn<int>("rows");
    // The fixture holds one instance of every finding; its ID 700 and its own handling names with car lines make
    // it a game with a limit adjuster.
    QTest::newRow("every finding") << TEST_DATA_DIR "/check" << true << 36;
    QTest::newRow("a sound folder") << TARROWBY_DEMO_DIR << false << 0;
}

void TestCheckPage::pageAgreesWithTheConsoleChecker()
{
    QFETCH(QString, folder);
    QFETCH(bool, adjusted);
    QFETCH(int, rows);
    UseFolder(folder);
    Open();
    ToPage("TabSheet9");
    QVERIFY(CheckShown());
    const QString summary = W<QLabel>("CheckSummary")->text();
    QCOMPARE(summary.contains("расширителем лимитов"), adjusted);

    QProcess console;
    QStringList arguments{"--output", m_game->Path() + "/report.txt", m_game->Path()};
    if (adjusted)
        arguments.prepend("--adjusted-limits");
    console.start(CHECK_PROGRAM, arguments);
    QVERIFY(console.waitForFinished(30000));
    const QStringList report = QString::fromUtf8(ReadFile(m_game->Path() + "/report.txt")).split('\n');
    QList<TRow> expected;
    static const QRegularExpression finding(R"(^.*[\\/](\w+\.\w+):(\d+): (\S+): .* \[([a-z0-9-]+)\]\r?$)");
    for (const QString &line : report) {
        const QRegularExpressionMatch match = finding.match(line);
        if (match.hasMatch())
            expected.append({match.captured(1), match.captured(2).toInt(), match.captured(3), match.captured(4)});
    }
    QCOMPARE(PageRows(), expected);
    QCOMPARE(PageRows().size(), rows);
    // The summary's counts are the console's.
    const QString counts = report.filter(QRegularExpression("^Ошибок: ")).value(0).trimmed();
    QVERIFY2(summary.startsWith(counts + "."), qPrintable(summary + " | " + counts));
}

void TestCheckPage::severityFilters()
{
    Open();
    ToPage("TabSheet9");
    QVERIFY(CheckShown());
    const QList<TRow> all = PageRows();
    const auto only = [&](const QString &word) {
        QList<TRow> rows;
        for (const TRow &row : all) {
            if (std::get<2>(row) == word)
                rows.append(row);
        }
        return rows;
    };
    // Each box hides its own rows, and showing them again restores the list as it was.
    QTest::mouseClick(W<QCheckBox>("ShowWarnings"), Qt::LeftButton);
    QTest::mouseClick(W<QCheckBox>("ShowNotes"), Qt::LeftButton);
    QCOMPARE(PageRows(), only("ошибка"));
    QTest::mouseClick(W<QCheckBox>("ShowErrors"), Qt::LeftButton);
    QTest::mouseClick(W<QCheckBox>("ShowNotes"), Qt::LeftButton);
    QCOMPARE(PageRows(), only("замечание"));
    QTest::mouseClick(W<QCheckBox>("ShowErrors"), Qt::LeftButton);
    QTest::mouseClick(W<QCheckBox>("ShowWarnings"), Qt::LeftButton);
    QCOMPARE(PageRows(), all);
    QVERIFY(!only("ошибка").isEmpty() && !only("предупреждение").isEmpty() && !only("замечание").isEmpty());
}

void TestCheckPage::rowShowsItsEntry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("doubleClick");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("status");
    QTest::newRow("vehicle") << "vehicles.ide" << 6 << false << "TabSheet1"
                             << "401"
                             << "";
    QTest::newRow("vehicle, double-click") << "vehicles.ide" << 7 << true << "TabSheet1"
                                           << "402"
                                           << "";
    // Listed after 400-611, as every ID of the cars section is.
    QTest::newRow("vehicle beyond 611") << "vehicles.ide" << 5 << false << "TabSheet1"
                                        << "700"
                                        << "";
    QTest::newRow("car line") << "handling.cfg" << 21 << false << "TabSheet2"
                              << "CHEETAH"
                              << "";
    QTest::newRow("car line, double-click") << "handling.cfg" << 23 << true << "TabSheet2"
                                            << "MOONBEAM"
                                            << "";
    QTest::newRow("special line") << "handling.cfg" << 14 << false << "TabSheet8"
                                  << "BIKE"
                                  << "";
    // The game reads «!BIKE» as a car line of that name, which no list entry has.
    QTest::newRow("car line of no entry") << "handling.cfg" << 26 << false << "TabSheet2"
                                          << ""
                                          << "handling.cfg, строка 26: у строки нет записи";
    QTest::newRow("line of no entry") << "handling.cfg" << 15 << false << "TabSheet9"
                                      << ""
                                      << "handling.cfg, строка 15: строка не относится";
}

void TestCheckPage::rowShowsItsEntry()
{
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(bool, doubleClick);
    QFETCH(QString, page);
    QFETCH(QString, entry);
    QFETCH(QString, status);
    // A finding on a record outside the list, and one on a special line, for a game with a limit adjuster.
    m_game->Write(
        DataPath("vehicles.ide"),
        m_game->Read(DataPath("vehicles.ide")).replace("700, buffalo, buffalo, car,", "700, buffalo, buffalo, lorry,"));
    m_game->Write(DataPath("handling.cfg"),
                  m_game->Read(DataPath("handling.cfg")).replace("! BIKE 0.26 ", "! BIKE 0,26 "));
    Open();
    ToPage("TabSheet9");
    QVERIFY(CheckShown());
    auto *list = W<QTableView>("CheckList");
    const QList<TRow> rows = PageRows();
    const auto found = std::find_if(rows.cbegin(), rows.cend(),
                                    [&](const TRow &r) { return std::get<0>(r) == file && std::get<1>(r) == line; });
    QVERIFY(found != rows.cend());
    const int row = int(found - rows.cbegin());
    const QModelIndex index = list->model()->index(row, 3);
    list->scrollTo(index);
    if (doubleClick) {
        const QPoint at = list->visualRect(index).center();
        // The first click selects the row, as a real double-click's does.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    } else {
        list->setFocus();
        list->setCurrentIndex(index);
        QTest::keyClick(list, Qt::Key_Return);
    }
    QTRY_VERIFY2(CurrentPage() == page,
                 qPrintable(CurrentPage() + " " + W<QLabel>("StatusText")->text() + m_boxes->Texts.join("|")));
    if (page == "TabSheet1")
        QCOMPARE(W<QComboBox>("VehicleBox")->currentText().section(' ', 0, 0), entry);
    else if (!entry.isEmpty())
        QCOMPARE(W<QComboBox>("HandlingBox")->currentText(), entry);
    const QString said = W<QLabel>("StatusText")->text();
    QVERIFY2(status.isEmpty() ? !said.contains("строка") : said.startsWith(status), qPrintable(said));
    QVERIFY(m_boxes->Texts.isEmpty());
}

void TestCheckPage::jumpAsksAboutUnsavedChanges()
{
    Open();
    TypeOver(W<QLineEdit>("Edit1"), "landstal2");
    ToPage("TabSheet9");
    QVERIFY(CheckShown());
    const QList<TRow> rows = PageRows();
    const int row =
        int(std::find_if(rows.cbegin(), rows.cend(),
                         [](const TRow &r) { return std::get<0>(r) == "handling.cfg" && std::get<1>(r) == 21; }) -
            rows.cbegin());
    QVERIFY(row < rows.size());
    auto *list = W<QTableView>("CheckList");
    list->setFocus();
    list->setCurrentIndex(list->model()->index(row, 0));
    // «Отмена»: the page and the edit stay.
    m_boxes->Answers = {"Отмена"};
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(m_boxes->Questions.size(), 1);
    QCOMPARE(m_boxes->Questions[0], "В файле «vehicles.ide» есть несохранённые изменения. Сохранить их?");
    QTRY_COMPARE(CurrentPage(), QString("TabSheet9"));
    QCOMPARE(W<QLineEdit>("Edit1")->text(), "landstal2");
    // «Не сохранять»: the handling entry is shown, the vehicle file stays as it was.
    const QByteArray vehicles = m_game->Read(DataPath("vehicles.ide"));
    m_boxes->Answers = {"Не сохранять"};
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(CurrentPage(), QString("TabSheet2"));
    QCOMPARE(m_boxes->Questions.size(), 2);
    QCOMPARE(m_game->Read(DataPath("vehicles.ide")), vehicles);
}

void TestCheckPage::entryShowsItsOwnFindings()
{
    Open();
    auto *vehicles = W<QComboBox>("VehicleBox");
    auto *icon = W<QToolButton>("VehicleFindings");
    // 401's type is unknown to the game.
    vehicles->setFocus();
    QTest::keyClick(vehicles, Qt::Key_Down);
    QCOMPARE(vehicles->currentText().section(' ', 0, 0), "401");
    QTRY_VERIFY(icon->toolTip().contains("vehicles.ide, строка 6: ошибка: Тип «lorry»"));
    QVERIFY(!icon->icon().isNull());
    // The count alone where the font leaves no room for the word (wider fonts on Windows).
    QVERIFY2(QStringList({"1 находка", "1"}).contains(icon->text()), qPrintable(icon->text()));
    // Mended and written back, the finding goes.
    TypeOver(W<QComboBox>("TypeBox")->lineEdit(), "car");
    vehicles->setFocus();
    QTest::keyClick(vehicles, Qt::Key_Down);
    QTest::keyClick(vehicles, Qt::Key_Up);
    QCOMPARE(vehicles->currentText().section(' ', 0, 0), "401");
    QTRY_VERIFY(!icon->toolTip().contains("lorry"));

    // A handling entry shows those of its car line.
    m_boxes->Answers = {"Не сохранять"};
    ToPage("TabSheet2");
    QCOMPARE(m_boxes->Questions.size(), 1);
    auto *handling = W<QComboBox>("HandlingBox");
    const int cheetah = handling->findText("CHEETAH");
    QVERIFY(cheetah > 0);
    handling->setFocus();
    while (handling->currentIndex() != cheetah)
        QTest::keyClick(handling, Qt::Key_Down);
    QTRY_VERIFY(W<QToolButton>("HandlingFindings")->toolTip().contains("handling.cfg, строка 21: предупреждение"));
    // One without findings shows none.
    QTest::keyClick(handling, Qt::Key_Home);
    QCOMPARE(handling->currentText(), "LANDSTAL");
    QTRY_VERIFY(W<QToolButton>("HandlingFindings")->toolTip().isEmpty());
}

void TestCheckPage::findingReadsWholeUnderTheList()
{
    Open();
    ToPage("TabSheet9");
    QVERIFY(CheckShown());
    auto *list = W<QTableView>("CheckList");
    auto *detail = W<QTextBrowser>("CheckDetail");
    QVERIFY(detail->toPlainText().startsWith("Выберите находку"));
    // The list's columns read without scrolling: the icon, the entry, the line and the text fill its width.
    const QHeaderView *header = list->horizontalHeader();
    QCOMPARE(header->sectionPosition(3) + header->sectionSize(3), list->viewport()->width());
    // The row with the longest text, picked by the keys: its text whole, with its file, line and code.
    const QAbstractItemModel *model = list->model();
    int longest = 0;
    for (int row = 1; row < model->rowCount(); ++row) {
        if (model->index(row, 3).data().toString().size() > model->index(longest, 3).data().toString().size())
            longest = row;
    }
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    while (list->currentIndex().row() < longest)
        QTest::keyClick(list, Qt::Key_Down);
    const QString text = detail->toPlainText();
    QVERIFY2(text.contains(model->index(longest, 3).data().toString()), qPrintable(text));
    QVERIFY(text.contains(model->index(longest, 4).data().toString() + ", строка " +
                          model->index(longest, 2).data().toString()));
    QVERIFY(text.contains("[" + model->index(longest, 5).data().toString() + "]"));
}

void TestCheckPage::statusBarCountsOpenThePage_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("edited");
    QTest::newRow("from the General page") << "TabSheet1" << false;
    QTest::newRow("with unsaved changes") << "TabSheet1" << true;
    QTest::newRow("from a handling page") << "TabSheet4" << true;
}

void TestCheckPage::statusBarCountsOpenThePage()
{
    QFETCH(QString, from);
    QFETCH(bool, edited);
    Open();
    // A handling page shows the handling file's entry once the Mass and size page has loaded it.
    if (from != "TabSheet1") {
        ToPage("TabSheet2");
        ToPage(qPrintable(from));
    }
    if (edited) {
        auto *edit = W<QLineEdit>(from == "TabSheet1" ? "Edit1" : "Edit32");
        QTest::mouseClick(edit, Qt::LeftButton);
        TypeOver(edit, "edited");
    }
    auto *counts = W<QToolButton>("CheckCounts");
    // In words, or beside a handling entry's vehicles in figures, the words in the tooltip.
    QTRY_VERIFY(counts->toolTip().startsWith("Ошибок: "));
    QVERIFY(counts->isVisible());
    QVERIFY(counts->text().startsWith(from == "TabSheet1" ? "Ошибок: " : ""));
    QVERIFY(counts->text().contains(
        QRegularExpression(from == "TabSheet1" ? "^Ошибок: \\d+, предупреждений: \\d+$" : "^\\d+ / \\d+$")));
    QTest::mouseClick(counts, Qt::LeftButton);
    QCOMPARE(CurrentPage(), QString("TabSheet9"));
    // The check page reads nothing: the edit stays, and nothing was asked.
    QCOMPARE(m_window->isWindowModified(), edited);
    QCOMPARE(m_boxes->Questions, QStringList());
}

void TestCheckPage::entryFindingsShowTheirText()
{
    Open();
    auto *vehicles = W<QComboBox>("VehicleBox");
    vehicles->setFocus();
    QTest::keyClick(vehicles, Qt::Key_Down);
    auto *findings = W<QToolButton>("VehicleFindings");
    QTRY_VERIFY(findings->isVisible());
    QVERIFY2(QStringList({"1 находка", "1"}).contains(findings->text()), qPrintable(findings->text()));
    // Beside the list, left of the next column's captions.
    QVERIFY(findings->geometry().right() < W<QLineEdit>("Edit4")->geometry().left());
    m_boxes->Answers = {"OK"};
    QTest::mouseClick(findings, Qt::LeftButton);
    QCOMPARE(m_boxes->Questions.size(), 1);
    const QString shown = m_boxes->Questions[0];
    QVERIFY2(shown.contains("vehicles.ide, строка 6: ошибка: Тип «lorry»"), qPrintable(shown));
    QVERIFY(shown.startsWith("Что проверка нашла у записи «401"));
}

void TestCheckPage::saveGuard_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("gameName");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("written");
    // The demo folder is sound; the fixture's vehicle 401 already has an unknown type.
    QTest::newRow("new error, Отмена") << TARROWBY_DEMO_DIR << "lorry"
                                       << ""
                                       << "Отмена" << true << false;
    QTest::newRow("new error, Сохранить") << TARROWBY_DEMO_DIR << "lorry"
                                          << ""
                                          << "Сохранить" << true << true;
    QTest::newRow("error already there") << TEST_DATA_DIR "/check"
                                         << ""
                                         << "BRAVUR"
                                         << "" << false << true;
    QTest::newRow("new warning") << TARROWBY_DEMO_DIR << ""
                                 << "ABCDEFGH"
                                 << "" << false << true;
}

void TestCheckPage::saveGuard()
{
    QFETCH(QString, folder);
    QFETCH(QString, type);
    QFETCH(QString, gameName);
    QFETCH(QString, answer);
    QFETCH(bool, asks);
    QFETCH(bool, written);
    UseFolder(folder);
    const QByteArray before = m_game->Read(DataPath("vehicles.ide"));
    Open();
    // The fixture's 401 has an unknown type already; the demo's first vehicle is sound.
    if (folder != TARROWBY_DEMO_DIR) {
        W<QComboBox>("VehicleBox")->setFocus();
        QTest::keyClick(W<QComboBox>("VehicleBox"), Qt::Key_Down);
    }
    if (!type.isEmpty())
        TypeOver(W<QComboBox>("TypeBox")->lineEdit(), type);
    if (!gameName.isEmpty())
        TypeOver(W<QLineEdit>("Edit4"), gameName);
    m_boxes->Answers = {answer};
    QTest::mouseClick(W<QPushButton>("SaveButton"), Qt::LeftButton);
    QCOMPARE(m_boxes->Questions.size(), asks ? 1 : 0);
    if (asks) {
        QVERIFY2(m_boxes->Questions[0].startsWith("После сохранения игра прочтёт в файле ошибку, которой в нём не "
                                                  "было: строка "),
                 qPrintable(m_boxes->Questions[0]));
        QVERIFY(m_boxes->Questions[0].contains("«" + type + "»"));
        QCOMPARE(m_boxes->QuestionButtons[0], QStringList({"Отмена", "Сохранить"}));
    }
    QCOMPARE(m_game->Read(DataPath("vehicles.ide")) != before, written);
    QCOMPARE(m_window->isWindowModified(), !written);
    QVERIFY(m_boxes->Texts.isEmpty());
}

QTEST_MAIN(TestCheckPage)
#include "tst_checkpage.moc"
