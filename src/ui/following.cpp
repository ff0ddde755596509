// The editor window's ways between entries: Ctrl+F, a vehicle's «Handling ID:» to its handling entry, and a
// handling entry's vehicles to each of them. All of them look into the files as the current check read them.

#include "tvehedform.h"
#include "ui_tvehedform.h"

#include "editor/search.h"
#include "finddialog.h"
#include "folderchecker.h"
#include "text/codepage.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

#include <optional>

namespace {

// The vehicles of a handling entry that its menu lists at most; the status bar shows those that fit.
constexpr size_t kListedUsers = 30;

QString TextOf(std::string_view bytes) { return QString::fromStdString(Cp1251ToUtf8(bytes)); }

QString UserName(const TCheckContext::TRecordNames &user)
{
    return user.Model.empty() ? QString::number(user.Id) : QString::number(user.Id) + " " + TextOf(user.Model);
}

} // namespace

void TVehEdForm::BindFollowing()
{
    m_findAction = new QAction(QString::fromUtf8("Найти запись…"), this);
    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    m_findAction->setShortcutContext(Qt::WindowShortcut);
    m_findAction->setToolTip(QString::fromUtf8("Машина или запись handling по ID, имени модели, игровому имени или "
                                               "Handling ID, в обоих файлах"));
    connect(m_findAction, &QAction::triggered, this, [this] { Run([this] { FindEntry(); }); });
    addAction(m_findAction);

    // The link stands at the right end of the caption's row, over the right edge of the box it is about.
    QLabel *link = m_ui->HandlingLink;
    link->adjustSize();
    link->move(m_ui->Edit3->geometry().right() + 1 - link->width(), m_ui->Label4->y());
    connect(link, &QLabel::linkActivated, this, [this] { Run([this] { FollowHandlingId(); }); });
    // The handling ID as typed is the one followed.
    connect(m_ui->Edit3, &QLineEdit::textChanged, this, [this] {
        if (m_running == 0)
            ShowFollowing();
    });

    m_handlingUsers = new QLabel(m_ui->StatusBar);
    m_handlingUsers->setObjectName("HandlingUsers");
    m_handlingUsers->setTextFormat(Qt::RichText);
    m_handlingUsers->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Its last letters clear of the window's edge.
    m_handlingUsers->setContentsMargins(0, 0, 4, 0);
    m_handlingUsers->hide();
    m_ui->StatusBar->addPermanentWidget(m_handlingUsers);
    connect(m_handlingUsers, &QLabel::linkActivated, this, [this](const QString &target) {
        if (target == "more")
            Run([this] { ShowUsersMenu(); });
        else
            Run([this, id = target.toLongLong()] { FollowUser(id); });
    });
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, [this] { ShowFollowing(); });
}

void TVehEdForm::FindEntry()
{
    if (!m_findDialog) {
        m_findDialog = new TFindDialog(this);
        connect(m_findDialog, &TFindDialog::entryChosen, this, [this](const TFoundEntry &entry) {
            Run([this, file = entry.File, key = entry.Key] { ReachNamed(file, key); });
        });
    }
    // The lines in memory are looked into as the check reads them: lines changed since the last check are checked
    // at once (the results follow when it is made), and the first check of a file just loaded is waited for.
    if (m_session.NeedsCheck() && m_checkAsked != m_session.DocumentStamp())
        RequestCheck();
    if (!m_session.CurrentCheck() && m_checker->Busy())
        m_checker->WaitForIdle();
    std::shared_ptr<const TFolderCheck> check = m_session.CurrentCheck();
    bool upToDate = m_session.CurrentCheckUpToDate();
    if (!check) {
        // No file loaded (the vehicle file failed to load): both files as they are on disk.
        TFolderCheckInput input = m_session.CheckInput();
        input.Loaded = TDataFile::None;
        input.Rows = false;
        check = std::make_shared<const TFolderCheck>(std::move(input));
        upToDate = true;
    }
    m_findDialog->SetCheck(check, upToDate);
    m_findDialog->Start();
}

void TVehEdForm::ReachNamed(TDataFile file, const std::string &key)
{
    if (ReachEntry(file, key) != TReach::NotInList)
        return;
    SetStatusText(file == TDataFile::Vehicles
                      ? QString::fromUtf8("Машины с ID %1 нет в списке машин").arg(TextOf(key))
                      : QString::fromUtf8("Записи «%1» нет в списке Handling ID").arg(TextOf(key)));
}

void TVehEdForm::FollowHandlingId()
{
    const std::optional<std::string> name = Utf8ToCp1251(m_ui->Edit3->text().trimmed().toStdString());
    if (name && !name->empty())
        ReachNamed(TDataFile::Handling, *name);
}

void TVehEdForm::FollowUser(int64_t id) { ReachNamed(TDataFile::Vehicles, std::to_string(id)); }

void TVehEdForm::ShowFollowing()
{
    if (!m_ui || !m_handlingUsers)
        return;
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    if (m_findDialog && m_findDialog->isVisible() && check)
        m_findDialog->SetCheck(check, m_session.CurrentCheckUpToDate());

    // «Handling ID:» leads to the car line the game reads for that name.
    const std::optional<std::string> handling = Utf8ToCp1251(m_ui->Edit3->text().trimmed().toStdString());
    const bool vehicle = m_session.Loaded() == TDataFile::Vehicles && m_ui->VehicleBox->currentIndex() >= 0 &&
                         handling && !handling->empty();
    const bool readable = check && check->Has(TDataFile::Handling);
    const int line = vehicle && readable ? check->Context().FirstCarLine(*handling) : 0;
    QString tip;
    if (vehicle && !check)
        tip = QString::fromUtf8("Проверяется…");
    else if (vehicle && !readable)
        tip = QString::fromStdString(check->Problem());
    else if (vehicle && line == 0)
        tip = QString::fromUtf8("В handling.cfg нет записи «%1»").arg(TextOf(*handling));
    else if (vehicle)
        tip = QString::fromUtf8("Показать запись «%1» (handling.cfg, строка %2)").arg(TextOf(*handling)).arg(line);
    m_ui->HandlingLink->setEnabled(line > 0);
    m_ui->HandlingLink->setToolTip(tip);

    // A handling entry's vehicles, on each of its pages.
    QWidget *page = m_ui->PageControl1->currentWidget();
    const bool handlingPage = page == m_ui->TabSheet2 || page == m_ui->TabSheet3 || page == m_ui->TabSheet4 ||
                              page == m_ui->TabSheet5 || page == m_ui->TabSheet6 || page == m_ui->TabSheet8;
    const std::optional<std::string> name = Utf8ToCp1251(m_ui->HandlingBox->currentText().toStdString());
    const bool entry =
        handlingPage && m_session.Loaded() == TDataFile::Handling && m_ui->HandlingBox->currentIndex() >= 0 && name;
    m_handlingUsers->setVisible(entry);
    if (!entry)
        return;
    QString text;
    tip.clear();
    if (!check) {
        text = QString::fromUtf8("Используют: …");
        tip = QString::fromUtf8("Проверяется…");
    } else if (!check->Has(TDataFile::Vehicles)) {
        text = QString::fromUtf8("Используют: ?");
        tip = QString::fromStdString(check->Problem());
    } else {
        size_t count = 0;
        const std::vector<TCheckContext::TRecordNames> users =
            check->Context().HandlingUsers(*name, kListedUsers, count);
        if (count == 0) {
            text = QString::fromUtf8("Не используется");
            tip = QString::fromUtf8("Ни у одной машины в vehicles.ide нет Handling ID «%1»").arg(TextOf(*name));
        } else {
            // As many as the bar can spare room for beside its message; the menu of «и ещё» lists them all.
            // What the bar's other permanent parts (the folder's counts, the comparison) leave, and a little room
            // for its message.
            int room = m_ui->StatusBar->width() - 60;
            for (QWidget *other : {static_cast<QWidget *>(m_checkCounts), static_cast<QWidget *>(m_compareStatus)}) {
                if (other && other->isVisible())
                    room -= other->sizeHint().width() + 8;
            }
            const QFontMetrics metrics(m_handlingUsers->font());
            QString plain = QString::fromUtf8("Используют: ");
            text = plain;
            size_t shown = 0;
            for (const TCheckContext::TRecordNames &user : users) {
                if (!user.HasId)
                    continue;
                const QString piece = (shown > 0 ? ", " : "") + UserName(user);
                const QString rest = shown + 1 < count ? QString::fromUtf8(" и ещё %1").arg(count) : QString();
                if (shown > 0 && metrics.horizontalAdvance(plain + piece + rest) > room)
                    break;
                plain += piece;
                text += QString(shown > 0 ? ", " : "") +
                        QString("<a href=\"%1\">%2</a>").arg(user.Id).arg(UserName(user).toHtmlEscaped());
                ++shown;
            }
            if (shown < count)
                text += QString::fromUtf8(" <a href=\"more\">и ещё %1</a>").arg(count - shown);
            tip = QString::fromUtf8("Машины vehicles.ide с Handling ID «%1»: %2").arg(TextOf(*name)).arg(count);
        }
    }
    if (m_handlingUsers->text() != text)
        m_handlingUsers->setText(text);
    m_handlingUsers->setToolTip(tip);
}

void TVehEdForm::ShowUsersMenu()
{
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    const std::optional<std::string> name = Utf8ToCp1251(m_ui->HandlingBox->currentText().toStdString());
    if (!check || !name)
        return;
    size_t count = 0;
    const std::vector<TCheckContext::TRecordNames> users = check->Context().HandlingUsers(*name, kListedUsers, count);
    QMenu menu(this);
    for (const TCheckContext::TRecordNames &user : users) {
        QAction *action =
            menu.addAction(user.HasId ? UserName(user) : QString::fromUtf8("строка %1: ID не читается").arg(user.Line));
        action->setData(QVariant::fromValue(qlonglong(user.Id)));
        action->setEnabled(user.HasId);
    }
    if (count > users.size())
        menu.addAction(QString::fromUtf8("… и ещё %1").arg(count - users.size()))->setEnabled(false);
    // Opened upwards from the status bar, over the page.
    const QPoint at = m_handlingUsers->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height());
    if (QAction *chosen = menu.exec(at))
        FollowUser(chosen->data().toLongLong());
}
