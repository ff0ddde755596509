/*
 * Presents one loaded data file, vehicles.ide or handling.cfg, as pages of controls, and passes
 * the user's commands to m_session, which reads and fills those controls through the accessors at
 * the end. Commands go through Run, whose outermost call refreshes the title, check, findings,
 * history, marks and comparison afterwards. Folder checks are asked of m_checker and come back
 * through CheckMade; document stamps tell which lines a check was asked for. Showing a page of the
 * other file asks about unsaved work first, and the switch is undone when the user refuses.
 */
#include "tvehedform.h"
#include "ui_tvehedform.h"

#include "artwork.h"
#include "checklist.h"
#include "editor/entries.h"
#include "editor/entryvalues.h"
#include "editor/extradata.h"
#include "editor/fieldinfo.h"
#include "editor/handling.h"
#include "editor/vehicles.h"
#include "errorbox.h"
#include "extratable.h"
#include "folderchecker.h"
#include "game/checkreport.h"
#include "game/plural.h"
#include "standinfont.h"
#include "statustext.h"
#include "text/codepage.h"
#include "text/errors.h"
#include "text/records.h"
#include "text/strtools.h"
#include "tnewentryform.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTabBar>
#include <QTextBrowser>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <limits>
#include <tuple>

namespace {

// Each byte becomes one UTF-16 unit, so the text is as long as the field in the file. The loop
// variable is unsigned because plain char may be signed: byte 0xC0 must arrive as 192, the
// Cyrillic capital А, and not as -64.
QString ToText(const std::string &bytes)
{
    QString text;
    text.reserve(qsizetype(bytes.size()));
    for (unsigned char byte : bytes)
        text.append(QChar(Cp1251ToUnicode(byte)));
    return text;
}

// A character the data files' code page cannot hold would be lost on the way to the file: refuse it, naming the
// field.
std::string ToBytes(std::string_view name, const QString &text)
{
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The text is taken one UTF-16 unit at a time, and a negative answer means that the code
        // page has no byte for the unit. Nothing is replaced by a question mark: the first such
        // unit ends the conversion with an error.
        const int byte = UnicodeToCp1251(text.at(i).unicode());
        if (byte < 0) {
            // A character outside the basic plane takes two units, and both go into the message,
            // since half a pair is no character. An emoji at i = 3 in a text of 5 units gives
            // length 2; a lone high surrogate at the very end gives 1.
            const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            throw TarrowbyError("Поле \"" + FieldCaption(name) + "\" содержит символ \"" +
                                text.mid(i, length).toStdString() +
                                "\", которого нет в кодировке windows-1251, и не может быть записано в файл");
        }
        bytes += char(byte);
    }
    return bytes;
}

// A value as a mark's tooltip line tells it: a check box's state in words, an empty text as such.
QString MarkValue(std::string_view control, const std::string &value)
{
    // The control's name decides how the value is read, and this comes before the test for
    // emptiness: a check box whose value is an empty string is told as not ticked, not as an empty
    // text.
    if (control.starts_with("CheckBox"))
        return QString::fromUtf8(value == "1" ? "отмечено" : "не отмечено");
    if (value.empty())
        return QString::fromUtf8("пусто");
    return QString::fromUtf8(value.c_str());
}

enum class THistoryKey { None, Undo, Redo };

THistoryKey HistoryKeyOf(const QKeyEvent *key)
{
    // Key and modifiers are compared as one combination, so Ctrl+Shift+Z is not taken for Ctrl+Z
    // with something extra, and Ctrl+Alt+Z is neither step. Redo has two combinations, the same
    // two that m_redoAction has as shortcuts.
    const QKeyCombination combination = key->keyCombination();
    if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Z))
        return THistoryKey::Undo;
    if (combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
        combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z))
        return THistoryKey::Redo;
    return THistoryKey::None;
}

// A text typed into a question as the file's bytes, refused when the file's code page cannot hold a character of it.
std::string BytesOf(const QString &caption, const QString &text)
{
    // Converts the whole text at once, so the message names the question's field by the caption
    // given but not the character at fault, unlike ToBytes, which looks the caption up by the
    // control's name and quotes the character.
    const std::optional<std::string> bytes = Utf8ToCp1251(text.toStdString());
    if (!bytes)
        throw TarrowbyError("«" + caption.toStdString() +
                            "» содержит символ, которого нет в кодировке windows-1251: в файл его не записать");
    return *bytes;
}

// Inline completion for an editable combo box, made when the box is first focused or typed into: the completers
// are a good part of the cost of building the window.
class TCompleterOnFirstUse : public QObject
{
public:
    explicit TCompleterOnFirstUse(QComboBox *box)
        : QObject(box)
        , m_box(box)
    {
        // Focus or a key may reach either the box or the line edit inside it, so both are watched.
        // The object is a child of the box and goes with it if the box is never used.
        box->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::KeyPress && type != QEvent::InputMethod)
            return false;
        // While the window is being destroyed the box may already be a mere widget.
        auto *box = qobject_cast<QComboBox *>(m_box);
        if (!box)
            return false;
        // Both filters come off before the completer is made, so this part runs once for each box.
        // Focus and key events reach the box and its line edit one after the other, and a second
        // pass would build a second completer.
        box->removeEventFilter(this);
        box->lineEdit()->removeEventFilter(this);
        auto *completer = new QCompleter(box->model(), box);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        box->setCompleter(completer);
        // deleteLater and not delete: the object is still inside its own eventFilter, called by
        // Qt, and must outlive the call.
        deleteLater();
        // The event that led here goes on to its target, so the first key typed is not lost.
        return false;
    }

private:
    // Kept as a plain widget and cast back at use, since the box's own part may be gone while the
    // widget part still gets events.
    QWidget *m_box;
};

} // namespace

TVehEdForm::TVehEdForm(QWidget *parent)
    : QWidget(parent)
    , m_sd(nullptr)
    , m_statusText(nullptr)
{
    // Only the window itself is made here, as the form gives it; its pages and controls are built when it is
    // first shown or first asked for a control, so that starting the program pays for the dialog alone.
    setObjectName("TVehEdForm");
    setFixedSize(406, 280);
    setWindowTitle(QString::fromUtf8("Tarrowby :: Русская версия"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    move(207, 169);
}

// The accessors are const but may be the first to need a control, hence the cast. m_ui serves as
// the flag for "built", and Build sets it in its first statement, so the calls to Control made
// while building do not start a second build.
void TVehEdForm::EnsureBuilt() const
{
    if (!m_ui)
        const_cast<TVehEdForm *>(this)->Build();
}

// show() passes through here before any Show event is sent. Building first means that the pages
// exist and have their event filters when those events come, so the first page's handler runs.
// Hiding a window that was not built yet builds nothing.
void TVehEdForm::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QWidget::setVisible(visible);
}

// The order matters: setupUi makes the controls, then the map of names is filled, because the loop
// over the field infos finds its controls through Control. BindEvents comes last, so that what is
// set up here is not counted as the user's edits and runs no handler.
void TVehEdForm::Build()
{
    m_ui = std::make_unique<Ui::TVehEdForm>();
    m_ui->setupUi(this);
    UseStandInFontOnly(this);
    setWindowIcon(AppIcon());

    const auto widgets = findChildren<QWidget *>();
    // Names beginning with "qt_" belong to parts Qt makes inside its own widgets. The status bar's
    // message, comparison label and counts button are made after this loop, so they are reached
    // through their member pointers and cannot be found with Control.
    for (QWidget *widget : widgets) {
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_"))
            m_controls.emplace(widget->objectName().toStdString(), widget);
    }

    // The data files' fields have no length limit; QLineEdit's default would cut them at 32767 characters.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->setMaxLength(std::numeric_limits<int>::max());
    for (QComboBox *box : findChildren<QComboBox *>()) {
        if (box->isEditable())
            new TCompleterOnFirstUse(box);
    }
    // Every field explains itself where the user looks: its control and its caption tell the game's name of the
    // value, what the game does with it and its unit.
    for (const TFieldInfo &info : FieldInfos()) {
        const QString tip = QString::fromUtf8(FieldTip(info).c_str());
        Control(info.Control)->setToolTip(tip);
        // The plain tip is kept apart from the control because ShowMarks hands it to the marks
        // each time, together with the lines about differing values. Reading it back from the
        // control could pick up such lines from the time before.
        m_tips[Control(info.Control)] = tip;
        if (!info.Label.empty())
            Control(info.Label)->setToolTip(tip);
    }
    // The project's own address and the version, from the build.
    m_ui->Label15->setText(QString::fromUtf8("Версия %1 · %2").arg(TARROWBY_VERSION, TARROWBY_HOMEPAGE));

    for (QLabel *label : findChildren<QLabel *>()) {
        // The check's summary gets its text later, and shrunk to an empty text now it would show none of it.
        if (label == m_ui->AboutImage || label == m_ui->CheckSummary)
            continue;
        // A label placed partly above its group box would lose the top of its letters there: its text starts at
        // the group box's edge instead.
        if (label->y() < 0)
            label->setContentsMargins(0, -label->y(), 0, 0);
        // The size is taken after the margin is set, so it includes it. A label at y = -3 gets a
        // top margin of 3 and grows by as much, and its text begins at the group box's edge.
        label->adjustSize();
    }

    m_statusText = new TStatusText(m_ui->StatusBar);
    m_statusText->setObjectName("StatusText");
    m_ui->StatusBar->setFont(QApplication::font(m_ui->StatusBar));
    // The stretch of 1 gives the message what width the permanent widgets at the right leave over.
    // When they appear or grow, the message gets narrower and is shortened as it is drawn.
    m_ui->StatusBar->addWidget(m_statusText, 1);
    m_compareStatus = new QLabel(m_ui->StatusBar);
    m_compareStatus->setObjectName("CompareStatus");
    m_compareStatus->hide();
    m_ui->StatusBar->addPermanentWidget(m_compareStatus);
    // The folder's counts, one click from the check page wherever the user is.
    m_checkCounts = new QToolButton(m_ui->StatusBar);
    m_checkCounts->setObjectName("CheckCounts");
    m_checkCounts->setAutoRaise(true);
    // A click on the counts must not take the keyboard focus from the field being edited, and Tab
    // passes the button by.
    m_checkCounts->setFocusPolicy(Qt::NoFocus);
    m_checkCounts->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_checkCounts->hide();
    m_ui->StatusBar->addPermanentWidget(m_checkCounts);
    // The finding's whole text under the list reads like the page around it.
    QPalette detail = m_ui->CheckDetail->palette();
    // A text browser paints its background in the palette's Base colour; giving Base the Window
    // colour makes it look like the page.
    detail.setColor(QPalette::Base, detail.color(QPalette::Window));
    m_ui->CheckDetail->setPalette(detail);

    // Drawn for the screen's scale, so that it is as sharp there as the text beside it.
    const qreal ratio = devicePixelRatioF();
    const QImage bitmap = AboutBitmap(ratio);
    const QSize area = m_ui->AboutImage->size();
    QImage shown = bitmap;
    if (bitmap.deviceIndependentSize().width() > area.width() ||
        bitmap.deviceIndependentSize().height() > area.height()) {
        // Scaling counts real pixels, layout counts device-independent ones. An area 100 wide at a
        // ratio of 1.5 asks for 150 pixels, and the ratio set on the next line makes them 100 on
        // screen again. A picture that already fits both ways keeps its size.
        shown = bitmap.scaled(area * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
    }
    m_ui->AboutImage->setPixmap(QPixmap::fromImage(shown));

    // The tab row's scroll arrows are for the mouse; Tab goes from the tab row straight to the page.
    for (QToolButton *arrow : m_ui->PageControl1->tabBar()->findChildren<QToolButton *>())
        arrow->setFocusPolicy(Qt::NoFocus);
    m_ui->PageControl1->setFocus();
    BindEvents();
}

// Child controls are deleted by the base class, after this class's own members are gone, so both
// steps have to be done here. Waiting blocks until the folder is read. The disconnecting cuts what
// leads from a child to this window; connections between the children themselves stay.
TVehEdForm::~TVehEdForm()
{
    // A comparison folder still being read holds nothing of the window's; it is waited for.
    if (m_compareThread)
        m_compareThread->wait();
    // The controls outlive the session by a moment: their last signals (an open edit kept as the window goes) must
    // not reach it.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
}

void TVehEdForm::BindEvents()
{
    // activated comes from a pick by the user and not from setCurrentIndex, so an index set by the
    // program does not come back as a choice. Code that wants the effect of a pick, as ReachEntry
    // does, has to call EntryChosen itself.
    connect(m_ui->VehicleBox, &QComboBox::activated, this, [this] { Run([this] { VehicleBoxChange(); }); });
    // The request arrives as the list is about to open, which gives the session the chance to
    // bring its lines up to date.
    connect(m_ui->VehicleBox, &TDropDownList::dropDownRequested, this,
            [this] { Run([this] { VehicleBoxDropDown(); }); });
    connect(m_ui->HandlingBox, &QComboBox::activated, this, [this] { Run([this] { HandlingBoxChange(); }); });
    connect(m_ui->HandlingBox, &TDropDownList::dropDownRequested, this,
            [this] { Run([this] { HandlingBoxDropDown(); }); });
    // valueChanged also reports positions set by the program, so this handler can run inside
    // another one; Run counts such nesting.
    connect(m_ui->FreqBar, &QScrollBar::valueChanged, this, [this] { Run([this] { FreqBarChange(); }); });
    connect(m_ui->SaveButton, &QPushButton::clicked, this, [this] { Run([this] { SaveButtonClick(); }); });
    connect(m_ui->SaveAsButton, &QPushButton::clicked, this, [this] { Run([this] { SaveAsButtonClick(); }); });
    connect(m_ui->ExitButton, &QPushButton::clicked, this, [this] { Run([this] { ExitButtonClick(); }); });
    // The filter sees each page's Show event: eventFilter fits the captions then, and runs the
    // handlers of the pages that have one.
    for (int i = 0; i < m_ui->PageControl1->count(); ++i)
        m_ui->PageControl1->widget(i)->installEventFilter(this);
    // The page control reports a switch once the new page is shown: what was active before is known until then.
    // The report may come late: a switch back (after a refused save, whose error box runs the events) can have
    // settled inside it, and then the page the control shows is the one that counts.
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this,
            [this] { m_settledPage = m_ui->PageControl1->currentIndex(); });

    // Every edit of a field marks unsaved work from its first keystroke; the handlers' own changes are marked once
    // they have run.
    const auto edited = [this] {
        // m_changes is raised by each reported edit, whoever made it, and is part of the state
        // that ShowMarks and ShowHistory compare, so a raised count makes both work again. Inside
        // a handler only the count changes here, since the end of Run does the refreshing.
        ++m_changes;
        if (m_running == 0) {
            ShowUnsavedMark();
            m_refreshTimer->start();
        }
    };
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textChanged, this, edited);
    for (QAbstractButton *box : findChildren<QCheckBox *>()) {
        // A check box without a field info holds no value of an entry, so toggling it is not an
        // edit and leaves the title alone.
        if (FieldInfoOf(box->objectName().toStdString()))
            connect(box, &QAbstractButton::toggled, this, edited);
    }
    // The bar's own handler has run by now, before the change was counted: the title is marked here.
    connect(m_ui->FreqBar, &QScrollBar::valueChanged, this, edited);
    connect(m_ui->SpecialTable, &TSpecialTable::valueEdited, this, edited);
    // The check page and the findings of the entry on screen.
    m_checker = new TFolderChecker(this);
    connect(m_checker, &TFolderChecker::checkMade, this,
            [this](std::shared_ptr<const TFolderCheck> check) { CheckMade(std::move(check)); });
    m_checkTimer = new QTimer(this);
    m_checkTimer->setSingleShot(true);
    // Each start counts the 300 ms anew, so handlers that follow each other quickly lead to one
    // check of the last state instead of one each.
    m_checkTimer->setInterval(300);
    connect(m_checkTimer, &QTimer::timeout, this, [this] {
        // Asked again when the time is up: during the wait the check may have been requested
        // another way, or may no longer be needed.
        if (m_session.NeedsCheck() && m_checkAsked != m_session.DocumentStamp())
            RequestCheck();
    });
    connect(m_ui->RecheckButton, &QPushButton::clicked, this, [this] { Run([this] { RecheckButtonClick(); }); });
    connect(m_ui->CheckList, &TCheckList::rowActivated, this,
            [this](int row) { Run([this, row] { CheckListActivated(row); }); });
    connect(m_ui->CheckList, &TCheckList::currentCheckRowChanged, this, [this](int row) { ShowCheckDetail(row); });
    connect(m_checkCounts, &QToolButton::clicked, this,
            [this] { Run([this] { m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet9); }); });
    // The three buttons share one handler. The texts are read from the button's "findings"
    // property at the click, where ShowEntryFindings left them, so the box shows what the button
    // counted. The special values belong to the handling entry, hence its list for both of the
    // last two buttons.
    for (QToolButton *findings : {m_ui->VehicleFindings, m_ui->HandlingFindings, m_ui->SpecialFindings}) {
        connect(findings, &QToolButton::clicked, this, [this, findings] {
            QComboBox *list = findings == m_ui->VehicleFindings ? static_cast<QComboBox *>(m_ui->VehicleBox)
                                                                : static_cast<QComboBox *>(m_ui->HandlingBox);
            ShowFindingsBox(this, list->currentText(), findings->property("findings").toStringList());
        });
    }
    for (QCheckBox *box : {m_ui->ShowErrors, m_ui->ShowWarnings, m_ui->ShowNotes}) {
        // Each toggle passes the state of all three boxes, so the list needs no memory of the
        // other two.
        connect(box, &QCheckBox::toggled, this, [this] {
            m_ui->CheckList->SetShown(m_ui->ShowErrors->isChecked(), m_ui->ShowWarnings->isChecked(),
                                      m_ui->ShowNotes->isChecked());
        });
    }

    // The history of the loaded file: the buttons, the keys anywhere in the window (a line edit with its own typing to
    // take back keeps Ctrl+Z for that), and the commands of the entry pages' menu.
    connect(m_ui->UndoButton, &QPushButton::clicked, this, [this] { Run([this] { UndoButtonClick(); }); });
    connect(m_ui->RedoButton, &QPushButton::clicked, this, [this] { Run([this] { RedoButtonClick(); }); });
    // Makes one command of the window. The handler is copied into the connection, because the
    // function passed in is gone once this call returns. The action is added to the window itself,
    // so its shortcut works without the menu ever having been opened.
    const auto command = [this](const char *text, QList<QKeySequence> keys, const std::function<void()> &handler) {
        auto *action = new QAction(QString::fromUtf8(text), this);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, handler] { Run(handler); });
        addAction(action);
        return action;
    };
    m_undoAction = command("Отменить", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] { UndoButtonClick(); });
    m_redoAction =
        command("Повторить", {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                [this] { RedoButtonClick(); });
    m_revertAction = command("Вернуть как в файле", {QKeySequence(Qt::CTRL | Qt::Key_R)}, [this] { RevertEntry(); });
    m_revertAction->setToolTip(QString::fromUtf8("Все значения записи на экране — как в файле на диске (последняя "
                                                 "загрузка или сохранение); это тоже шаг, его можно отменить"));
    // The text here is a starting value: ShowHistory rewrites the text and the tooltip according
    // to which file is loaded.
    m_newAction = command("Новая машина…", {QKeySequence(Qt::CTRL | Qt::Key_N)}, [this] { NewEntry(); });
    m_deleteAction =
        command("Удалить…", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete)}, [this] { DeleteEntry(); });
    m_deleteAction->setToolTip(QString::fromUtf8("Убрать запись на экране из файла (у записи handling — вместе с её "
                                                 "строками «!», «$» и «%»); сначала спросит"));
    m_copyAction =
        command("Копировать строку", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}, [this] { CopyLine(); });
    m_copyAction->setToolTip(QString::fromUtf8("Строки записи на экране — в буфер обмена, как они стоят в файле: "
                                               "чтобы выложить настройку или перенести её в другую игру"));
    m_pasteAction =
        command("Вставить строку", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)}, [this] { PasteLine(); });
    m_pasteAction->setToolTip(QString::fromUtf8("Строка из буфера обмена (из readme мода, с форума) — на запись на "
                                                "экране или новой записью; игра прочтёт её так, как показано"));
    m_compareAction =
        command("Сравнить с папкой…", {QKeySequence(Qt::CTRL | Qt::Key_D)}, [this] { CompareWithFolder(); });
    m_compareAction->setToolTip(QString::fromUtf8("Отметить значения, которые отличаются от другой папки игры: "
                                                  "резервной копии, оригинальной игры, другого мода"));
    m_takeAction = command("Взять из папки сравнения", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D)},
                           [this] { TakeFromComparison(); });
    m_takeAction->setToolTip(QString::fromUtf8("Все значения записи на экране — как в папке сравнения; это шаг, "
                                               "его можно отменить"));
    // No shortcut: this command is reached through the menu.
    m_endCompareAction = command("Закончить сравнение", {}, [this] { EndComparison(); });
    // The search also finds the line edits inside editable combo boxes, so Ctrl+Z and Ctrl+Y are
    // shared out in the same way there.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    // The table reports its line edits as they open, so each gets the filter then; the search
    // above covers those that exist now.
    connect(m_ui->SpecialTable, &TSpecialTable::editorOpened, this,
            [this](QLineEdit *editor) { editor->installEventFilter(this); });
    // These are the pages that show an entry, and the menu's commands act on that entry. Other
    // pages, such as the check page, do not get this menu.
    for (QWidget *page : {m_ui->TabSheet1, m_ui->TabSheet2, m_ui->TabSheet3, m_ui->TabSheet4, m_ui->TabSheet5,
                          m_ui->TabSheet6, m_ui->TabSheet8}) {
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QWidget::customContextMenuRequested, this,
                [this, page](const QPoint &at) { ShowEntryMenu(page, at); });
    }
    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setSingleShot(true);
    // An interval of 0 fires when control is back in the event loop. Several signals from one
    // action, for instance a scroll bar and the field it fills, thus lead to a single refresh
    // after all of them.
    m_refreshTimer->setInterval(0);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] {
        ShowHistory();
        ShowMarks();
    });

    // Field 12 is a bike's handlebar angle and any other vehicle's wheel model: its caption follows the type.
    connect(m_ui->TypeBox, &QComboBox::editTextChanged, this, [this](const QString &type) {
        m_ui->Label13->setText(QString::fromUtf8(Field12Caption(type.toStdString()).data()));
        m_ui->Label13->adjustSize();
    });
    BindFollowing();
}

// Handlers nest: one may move the scroll bar, whose signal comes back here, or open a box that
// lets other events in. The refreshing waits for the outermost one, so it does not show a
// half-finished state. RunHandler has to return normally: if an exception got past it, the count
// would stay raised and the refreshing would stop for good.
void TVehEdForm::Run(const std::function<void()> &handler)
{
    ++m_running;
    RunHandler(this, handler);
    --m_running;
    if (m_running == 0) {
        ShowUnsavedMark();
        ScheduleCheck();
        // ShowCheck has to come before ShowComparison, which measures the counts button to decide
        // between its long and short text.
        ShowCheck();
        ShowEntryFindings();
        ShowHistory();
        ShowMarks();
        ShowComparison();
        ShowFollowing();
    }
}

void TVehEdForm::ShowUnsavedMark()
{
    const QString loaded = m_session.LoadedName();
    const QString title = QString::fromUtf8("Tarrowby :: Русская версия");
    // Qt shows an asterisk in place of "[*]" while the window is marked as modified and leaves the
    // place out otherwise. The title is therefore set first, and the mark after it. With no file
    // loaded the title has no such place.
    const QString wanted = loaded.isEmpty() ? title : loaded + QString::fromUtf8("[*] — ") + title;
    if (windowTitle() != wanted)
        setWindowTitle(wanted);
    setWindowModified(m_session.HasUnsavedChanges(*this));
}

// Tells whether the line edit has a step of its own to take back or repeat. The event has to be a
// key event, because it is cast without a test; a ShortcutOverride is one. A watched object that
// is no line edit gives false.
bool TVehEdForm::EditTakesHistoryKey(QObject *watched, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const THistoryKey key = HistoryKeyOf(static_cast<QKeyEvent *>(event));
    return edit && !edit->isReadOnly() &&
           ((key == THistoryKey::Undo && edit->isUndoAvailable()) ||
            (key == THistoryKey::Redo && edit->isRedoAvailable()));
}

bool TVehEdForm::eventFilter(QObject *watched, QEvent *event)
{
    // A line edit claims Ctrl+Z and Ctrl+Y for itself even with nothing of its own to take back; then they are the
    // window's, and the file's history takes its step.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QLineEdit *>(watched) &&
        HistoryKeyOf(static_cast<QKeyEvent *>(event)) != THistoryKey::None) {
        // Letting the event through means that the edit claims the key for itself: the window's
        // shortcut does not fire, and the edit takes back its own typing.
        if (EditTakesHistoryKey(watched, event))
            return false;
        // Ignoring the event and also stopping it here keeps the edit from claiming the key. Qt
        // then goes on to look for a shortcut and finds m_undoAction or m_redoAction.
        event->ignore();
        return true;
    }
    // Restoring a minimised window sends spontaneous Show events; only a real showing of a page runs its handler,
    // so that restoring the window reloads nothing.
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        // A page's check box captions are fitted to the stand-in font when the page is first shown.
        auto *page = static_cast<QWidget *>(watched);
        // The property remembers the fitting for each page, so the measuring is done once. Line
        // edits come through here as well, since they share the filter; they have no check boxes
        // inside, so nothing is fitted for them.
        if (!page->property("captionsFitted").toBool()) {
            page->setProperty("captionsFitted", true);
            FitCaptions(page);
        }
        // Showing one of the other pages loads nothing. Its fields may then belong to a file that
        // is not the loaded one, which is why NewEntry and ReachEntry compare the page with
        // m_session.Loaded().
        if (watched == m_ui->TabSheet1)
            Run([this] { TabSheet1Show(); });
        else if (watched == m_ui->TabSheet2)
            Run([this] { TabSheet2Show(); });
        else if (watched == m_ui->TabSheet9 && m_session.NeedsCheck() && m_checkAsked != m_session.DocumentStamp())
            RequestCheck();
    }
    return QWidget::eventFilter(watched, event);
}

void TVehEdForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The current page's Show has run by now: children are shown before their window.
    if (!event->spontaneous())
        Run([this] { FormShow(); });
}

void TVehEdForm::closeEvent(QCloseEvent *event)
{
    // The game-directory dialog is hidden for good by now: closing the editor ends the program, as Exit does, and
    // asks the same question first. Exit ends the program itself; until then the window stays.
    event->ignore();
    // Goes through Run like a click on the button, so an error from saving is reported in the same
    // way and the refreshing follows if the window stays.
    Run([this] { ExitButtonClick(); });
}

void TVehEdForm::FormShow()
{
    // The session starts first. The first page's own Show event may have called TabSheet1Show
    // before that, and the call below shows the page for the session as started.
    m_session.Start();
    TabSheet1Show();
}

void TVehEdForm::VehicleBoxChange() { m_session.EntryChosen(TDataFile::Vehicles, *this); }

void TVehEdForm::SaveButtonClick() { SaveLoadedFile(); }

// Returns false when the user declines, so that callers do not go on to drop the work. A changed
// file on disk is asked about before anything is touched. Then the screen's values go into the
// lines, because the question about new errors is about the lines as they would be saved, and only
// after it is the file written.
bool TVehEdForm::SaveLoadedFile()
{
    if (m_session.ChangedOnDisk() && !AskToOverwriteChanged(this, State().CurrentFile))
        return false;
    m_session.WriteBackForSave(*this);
    if (!MaySaveNewErrors())
        return false;
    m_session.SaveWrittenBack(State().CurrentFile, *this);
    return true;
}

bool TVehEdForm::MaySaveNewErrors()
{
    // The check of the file as loaded or saved is made off this thread; a Save right after a load waits for it.
    if (m_session.SavedCheckMissing() && m_checker)
        m_checker->WaitForIdle();
    // Errors that the file had already when it was loaded or saved do not count, so a file with
    // old mistakes can be saved without a question.
    const std::vector<TFinding> errors = m_session.NewErrorsOnSave();
    if (errors.empty())
        return true;
    QStringList texts;
    // The box gets at most five texts and the full number beside them: of 8 errors it lists 5 and
    // is told 8. Each text loses its closing full stop, since it becomes an item in a list.
    for (size_t i = 0; i < errors.size() && i < 5; ++i) {
        QString text = QString::fromUtf8(FindingMessage(errors[i]).c_str());
        if (text.endsWith(u'.'))
            text.chop(1);
        texts << QString::fromUtf8("строка %1: %2").arg(errors[i].Line).arg(text);
    }
    return AskToSaveNewErrors(this, texts, int(errors.size()));
}

// Decides when the folder is checked. Lines just loaded or saved are checked at once, edited ones
// after a pause. m_checkAsked holds the stamp of the last request, so the refresh after each
// handler does not ask again for lines that are being checked already.
void TVehEdForm::ScheduleCheck()
{
    if (!m_checker || m_session.Loaded() == TDataFile::None)
        return;
    const uint64_t stamp = m_session.DocumentStamp();
    // The file as loaded or saved is checked at once and kept: the next Save compares with it.
    if (m_session.SavedCheckMissing() && stamp == m_session.SavedStamp() && m_checkAsked != stamp) {
        RequestCheck();
        return;
    }
    if (m_session.NeedsCheck() && m_checkAsked != stamp)
        m_checkTimer->start();
}

void TVehEdForm::RequestCheck()
{
    // This request covers the lines as they are now, so a check still waiting on the timer is not
    // needed any more.
    m_checkTimer->stop();
    TFolderCheckInput input = m_session.CheckInput();
    // The stamp is read from the input itself, so it belongs to exactly the lines sent, and it has
    // to be read before the input is moved away below.
    m_checkAsked = input.Lines.Stamp();
    // The check of the file as loaded or saved is the Save guard's, kept until made; a newer one of the same kind
    // replaces it, since the file it was of is gone.
    const bool keep = m_session.SavedCheckMissing() && m_checkAsked == m_session.SavedStamp();
    m_checker->Request(std::move(input), keep);
}

// Comes from the checker's signal and not through Run, so it refreshes by itself what depends on a
// check. The title, the history and the marks do not depend on one and are left alone.
void TVehEdForm::CheckMade(std::shared_ptr<const TFolderCheck> check)
{
    m_session.CheckMade(std::move(check));
    ShowCheck();
    ShowEntryFindings();
    ShowComparison();
    ShowFollowing();
}

// Shows the session's current check in the list, the summary and the status bar's button. With no
// file loaded the summary is empty and the button hidden; with a file but no check yet, both say
// that the check is under way.
void TVehEdForm::ShowCheck()
{
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    // The list lets go of a check the session dropped: a big file's check is not held twice.
    if (m_ui->CheckList->Check() != check.get())
        m_ui->CheckList->SetCheck(check);
    QString summary;
    QString tip;
    if (!check) {
        summary = m_session.Loaded() == TDataFile::None ? QString() : QString::fromUtf8("Проверяется…");
    } else {
        // A check of earlier lines can still be the current one. The flag tells the summary
        // whether the check matches the lines as they are now.
        summary = QString::fromUtf8(CheckSummary(*check, m_session.CurrentCheckUpToDate()).c_str());
        tip = QString::fromUtf8(CheckSummaryTip(*check).c_str());
    }
    m_ui->CheckSummary->setText(summary);
    m_ui->CheckSummary->setToolTip(tip);
    if (m_session.Loaded() == TDataFile::None) {
        m_checkCounts->hide();
        return;
    }
    QString counts = QString::fromUtf8("Проверяется…");
    QStyle::StandardPixmap pixmap = QStyle::SP_MessageBoxInformation;
    if (check) {
        counts = QString::fromUtf8("Ошибок: %1, предупреждений: %2").arg(check->Errors()).arg(check->Warnings());
        // The bar is the window's width: beside the comparison's count or a handling entry's vehicles the counts
        // take their short form, the words in the tooltip.
        QWidget *page = m_ui->PageControl1->currentWidget();
        const bool handlingPage = page == m_ui->TabSheet2 || page == m_ui->TabSheet3 || page == m_ui->TabSheet4 ||
                                  page == m_ui->TabSheet5 || page == m_ui->TabSheet6 || page == m_ui->TabSheet8;
        // In the short form 3 errors and 12 warnings read "3 / 12". Pages other than the handling
        // ones keep the long form as long as there is no comparison.
        if (m_session.Comparison() || (handlingPage && m_session.Loaded() == TDataFile::Handling))
            counts = QString::fromUtf8("%1 / %2").arg(check->Errors()).arg(check->Warnings());
        // The worst kind present decides the icon. Notes alone still give the tick, since they are
        // counted neither as errors nor as warnings.
        pixmap = check->Errors() > 0     ? QStyle::SP_MessageBoxCritical
                 : check->Warnings() > 0 ? QStyle::SP_MessageBoxWarning
                                         : QStyle::SP_DialogApplyButton;
    }
    // The text alone can tell whether the icon needs changing: it holds both numbers the icon
    // depends on, and the text without a check has an icon of its own. Leaving an unchanged button
    // alone saves work at the end of each handler.
    if (m_checkCounts->text() != counts) {
        m_checkCounts->setText(counts);
        m_checkCounts->setIcon(style()->standardIcon(pixmap));
        m_checkCounts->setIconSize(QSize(12, 12));
    }
    const QString countsTip = (check ? QString::fromUtf8("Ошибок: %1, предупреждений: %2, замечаний: %3\n")
                                           .arg(check->Errors())
                                           .arg(check->Warnings())
                                           .arg(check->Notes())
                                     : QString()) +
                              QString::fromUtf8("Щёлчок — открыть вкладку «Проверка»");
    if (m_checkCounts->toolTip() != countsTip)
        m_checkCounts->setToolTip(countsTip);
    m_checkCounts->show();
    // The detail is refreshed here as well, because a new check may have replaced the finding that
    // the current row stood for.
    ShowCheckDetail(m_ui->CheckList->CurrentCheckRow());
}

void TVehEdForm::ShowEntryFindings()
{
    // Beside the entry's list: the worst of its findings as an icon and how many there are; their texts in the
    // tooltip, and whole in a box at a click.
    const auto show = [this](QToolButton *button, const std::vector<TFinding> &findings) {
        if (findings.empty()) {
            // isVisible() is also false while the button's page is hidden, so a tooltip left
            // behind is taken as a second sign that the button still has findings to clear.
            if (button->isVisible() || !button->toolTip().isEmpty()) {
                button->hide();
                button->setToolTip({});
                button->setProperty("findings", QStringList());
            }
            return;
        }
        TSeverity worst = TSeverity::Note;
        QStringList lines;
        for (const TFinding &finding : findings) {
            const TSeverity severity = CatalogueEntry(finding.Check).Severity;
            // std::min finds the worst because errors have the lowest value of TSeverity and notes
            // the highest; another order of the enumeration would turn the icons round. The start
            // value is therefore the mildest, a note.
            worst = std::min(worst, severity);
            lines << QString::fromUtf8("%1, строка %2: %3: %4")
                         .arg(finding.File == TCheckedFile::Vehicles ? "vehicles.ide" : "handling.cfg")
                         .arg(finding.Line)
                         .arg(SeverityWord(severity), QString::fromUtf8(FindingMessage(finding).c_str()));
        }
        const QStyle::StandardPixmap pixmap = worst == TSeverity::Error     ? QStyle::SP_MessageBoxCritical
                                              : worst == TSeverity::Warning ? QStyle::SP_MessageBoxWarning
                                                                            : QStyle::SP_MessageBoxInformation;
        button->setIcon(style()->standardIcon(pixmap));
        button->setIconSize(QSize(14, 14));
        // The row above the list: from the end of its caption to where the next column's captions start.
        QWidget *box = button->parentWidget();
        int left = 0;
        // Both numbers are pixels around the group box's title. A title 40 wide gives left = 8 +
        // 40 + 6 = 54.
        if (auto *group = qobject_cast<QGroupBox *>(box))
            left = 8 + group->fontMetrics().horizontalAdvance(group->title()) + 6;
        for (QLabel *label : box->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
            // A label counts as standing on the button's row when it begins less than 14 pixels
            // from the top and 100 from the left. Its text is measured and not its frame, because
            // the frame may be wider than what is written in it.
            if (label->isVisible() && label->geometry().top() < 14 && label->geometry().left() < 100)
                left = std::max(left,
                                label->geometry().left() + label->fontMetrics().horizontalAdvance(label->text()) + 4);
        }
        // The button's right edge is fixed and its left edge moves. With left = 54 there are 78
        // pixels: a button that asks for 90 shows the bare number instead of the counted word. A
        // width of 30 then puts it at x = 102.
        const int right = 132;
        const int count = int(findings.size());
        button->setText(QString::fromStdString(CountOf(count, "находка", "находки", "находок")));
        if (left + button->sizeHint().width() > right)
            button->setText(QString::number(count));
        const int width = std::min(button->sizeHint().width(), right - left);
        button->setGeometry(right - width, 0, width, 16);
        button->setToolTip(lines.join('\n') + QString::fromUtf8("\n\nЩёлчок — прочитать целиком"));
        // The click handler made in BindEvents reads this property, so it has to be set together
        // with the tooltip.
        button->setProperty("findings", lines);
        button->show();
    };
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    std::vector<TFinding> vehicle;
    std::vector<TFinding> handling;
    // The position in the vehicle list is also the position in these IDs, which is why the index
    // is tested against their count before it is used.
    const TSectionIds &ids = State().VehicleIds;
    if (check && m_session.Loaded() == TDataFile::Vehicles && m_ui->VehicleBox->currentIndex() >= 0 &&
        m_ui->VehicleBox->currentIndex() < ids.Entries.Count())
        vehicle = check->VehicleFindings(ids.IdOf(m_ui->VehicleBox->currentIndex()));
    if (check && m_session.Loaded() == TDataFile::Handling && m_ui->HandlingBox->currentIndex() >= 0)
        handling = check->HandlingFindings(Text("HandlingBox"));
    // All three buttons are refreshed each time. The lists of the file that is not loaded are
    // empty here, and an empty list hides the button left over from before.
    show(m_ui->VehicleFindings, vehicle);
    show(m_ui->HandlingFindings, handling);
    show(m_ui->SpecialFindings, handling);
}

void TVehEdForm::ShowCheckDetail(int checkRow)
{
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    QTextBrowser *detail = m_ui->CheckDetail;
    // Made again only when the finding shown is another: every handler's end comes here.
    const auto shown = std::make_tuple(check.get(), checkRow, m_ui->CheckList->ListRowCount() > 0);
    if (m_detailShown == shown)
        return;
    m_detailShown = shown;
    // No row, or a row beyond the end of the current check, shows the hint or nothing, so the row
    // below is read only when it exists.
    if (!check || checkRow < 0 || size_t(checkRow) >= check->Rows().size()) {
        detail->setHtml(m_ui->CheckList->ListRowCount() > 0
                            ? QString::fromUtf8("<i>Выберите находку в списке: здесь будет её текст целиком.</i>")
                            : QString());
        return;
    }
    const TCheckRow &row = check->Rows()[size_t(checkRow)];
    QString entry = QString::fromUtf8(row.Name.c_str());
    // Vehicles are known by ID, so it goes before the name: ID 400 with the name abc reads "400
    // abc", and without a name just "400".
    if (row.Kind == TLineKind::Vehicle && row.HasId)
        entry = QString::number(row.Id) + (entry.isEmpty() ? QString() : " " + entry);
    QString head = QString::fromUtf8("<b>%1</b> · %2, строка %3")
                       .arg(SeverityWord(row.Severity))
                       .arg(row.File == TCheckedFile::Vehicles ? "vehicles.ide" : "handling.cfg")
                       .arg(row.Line);
    if (!entry.isEmpty())
        head += QString::fromUtf8(" · %1").arg(entry.toHtmlEscaped());
    detail->setHtml(head + " <span style=\"color:gray\">[" +
                    QString::fromUtf8(row.Code.data(), qsizetype(row.Code.size())) + "]</span><br>" +
                    QString::fromUtf8(row.Text.c_str()).toHtmlEscaped());
}

void TVehEdForm::CheckListActivated(int checkRow)
{
    // A copy: reaching the page loads its file, and the session lets go of the check it had.
    const std::shared_ptr<const TFolderCheck> check = m_session.CurrentCheck();
    if (!check || checkRow < 0 || size_t(checkRow) >= check->Rows().size())
        return;
    // The row is copied as well, and used below after the pages may have changed.
    const TCheckRow row = check->Rows()[size_t(checkRow)];
    const QString where = QString::fromUtf8("%1, строка %2")
                              .arg(row.File == TCheckedFile::Vehicles ? "vehicles.ide" : "handling.cfg")
                              .arg(row.Line);
    if (row.Kind == TLineKind::Vehicle) {
        // ReachEntry finds vehicles by ID, so a line without one can only be told about in the
        // status bar.
        if (!row.HasId) {
            SetStatusText(
                QString::fromUtf8("%1: у записи нет ID, который прочтёт игра, в списке машин её нет").arg(where));
            return;
        }
        // Only NotInList gets a message. Stayed means that the user kept the loaded file or that
        // loading did not happen, and Shown speaks for itself.
        if (ReachEntry(TDataFile::Vehicles, std::to_string(row.Id)) == TReach::NotInList)
            SetStatusText(
                QString::fromUtf8("%1: записи с этим ID нет в списке машин (она вне раздела cars)").arg(where));
        return;
    }
    // Lines for bikes, flying vehicles and boats belong to the handling entry of the same name, so
    // that entry is looked up as for a car line, and the page with the special values is opened
    // after it.
    const bool special = row.Kind == TLineKind::Bike || row.Kind == TLineKind::Flying || row.Kind == TLineKind::Boat;
    if (row.Kind != TLineKind::Car && !special) {
        SetStatusText(
            QString::fromUtf8("%1: строка не относится ни к одной записи, её правят в текстовом редакторе").arg(where));
        return;
    }
    // The check keeps names as UTF-8, while the handling list is searched by the bytes of the
    // file's code page, hence the conversion. A name that does not fit the code page ends the
    // handler with ToBytes' error.
    switch (ReachEntry(TDataFile::Handling, ToBytes("HandlingBox", QString::fromUtf8(row.Name.c_str())))) {
    case TReach::Stayed:
        return;
    case TReach::NotInList:
        SetStatusText(QString::fromUtf8("%1: у строки нет записи в списке Handling ID").arg(where));
        return;
    case TReach::Shown:
        break;
    }
    if (special)
        m_ui->PageControl1->setCurrentWidget(m_ui->TabSheet8);
}

// Brings an entry on screen the way a user would. Returns Stayed when the file could not be
// reached, NotInList when it was reached but has no such entry, and Shown after the choice was
// made. A page that already belongs to the file is kept, so a user on a later handling page is not
// sent to the first one.
TVehEdForm::TReach TVehEdForm::ReachEntry(TDataFile file, const std::string &key)
{
    QWidget *current = m_ui->PageControl1->currentWidget();
    const bool onPage = file == TDataFile::Vehicles ? current == m_ui->TabSheet1
                                                    : current == m_ui->TabSheet2 || current == m_ui->TabSheet3 ||
                                                          current == m_ui->TabSheet4 || current == m_ui->TabSheet5 ||
                                                          current == m_ui->TabSheet6 || current == m_ui->TabSheet8;
    // A page is reached as the user reaches it: by switching to it, which may ask about unsaved changes.
    QWidget *page = onPage ? current : file == TDataFile::Vehicles ? m_ui->TabSheet1 : m_ui->TabSheet2;
    // The Show handler runs inside this call, so the question about unsaved changes and the
    // loading are over when it returns.
    m_ui->PageControl1->setCurrentWidget(page);
    // After a refused switch the new page may still be showing, since the way back is queued. The
    // loaded file tells the truth then; the page is compared for the case where the way back has
    // already been taken.
    if (m_session.Loaded() != file || m_ui->PageControl1->currentWidget() != page)
        return TReach::Stayed;
    QComboBox *list = file == TDataFile::Vehicles ? static_cast<QComboBox *>(m_ui->VehicleBox) : m_ui->HandlingBox;
    // The position is looked up after the switch, because loading fills the lists anew and an
    // earlier index would mean another entry.
    const int index = file == TDataFile::Vehicles ? VehicleListIndex(State(), key) : HandlingListIndex(State(), key);
    if (index < 0)
        return TReach::NotInList;
    // The entry is picked in its list as a pick by the user is: the entry on screen is written back first.
    list->setCurrentIndex(index);
    m_session.EntryChosen(file, *this);
    return TReach::Shown;
}

// Unlike ScheduleCheck this does not compare stamps, so the folder is checked again even when the
// lines are the ones checked last.
void TVehEdForm::RecheckButtonClick()
{
    if (m_session.Loaded() == TDataFile::None)
        return;
    m_ui->CheckSummary->setText(QString::fromUtf8("Проверяется…"));
    RequestCheck();
}

void TVehEdForm::VehicleBoxDropDown() { m_session.ListOpening(TDataFile::Vehicles, *this); }

void TVehEdForm::UndoButtonClick() { StepHistory(&TEditSession::Undo); }

void TVehEdForm::RedoButtonClick() { StepHistory(&TEditSession::Redo); }

// Undo and redo differ only in the member function passed in. The guard acts also when the step
// ends in an exception: if the lines did change, the page that shows them is still brought up. An
// unchanged stamp leaves the user on the current page.
void TVehEdForm::StepHistory(TDataFile (TEditSession::*step)(TControls &))
{
    // Taken before the step, so the page reached is that of the file the step was made in.
    const TDataFile list = m_session.Loaded();
    const uint64_t before = m_session.DocumentStamp();
    const auto reach = qScopeGuard([&] {
        if (m_session.DocumentStamp() != before)
            ReachEntryPage(list);
    });
    (m_session.*step)(*this);
}

void TVehEdForm::RevertEntry()
{
    const TDataFile list = m_session.Loaded();
    if (list == TDataFile::None)
        return;
    // The name is read before reverting, because the list may be filled anew by it and the message
    // is about the entry as the user saw it.
    const QString entry = (list == TDataFile::Vehicles ? m_ui->VehicleBox : m_ui->HandlingBox)->currentText();
    switch (m_session.RevertShown(*this)) {
    case TEditSession::TRevert::Done:
        ReachEntryPage(list);
        SetStatusText(QString::fromUtf8("«%1»: значения возвращены как в файле на диске").arg(entry));
        break;
    case TEditSession::TRevert::Same:
        SetStatusText(QString::fromUtf8("«%1» не отличается от файла на диске: возвращать нечего").arg(entry));
        break;
    case TEditSession::TRevert::NotInFile:
        SetStatusText(QString::fromUtf8("Записи «%1» в файле на диске нет: возвращать её не к чему").arg(entry));
        break;
    case TEditSession::TRevert::NoEntry:
        SetStatusText(QString::fromUtf8("Запись не выбрана: возвращать нечего"));
        break;
    }
}

// Brings up a page that shows the given file. Any page of the right kind will do, so undoing on a
// later handling page does not jump back to the first one.
void TVehEdForm::ReachEntryPage(TDataFile list)
{
    if (list == TDataFile::None)
        return;
    QWidget *page = m_ui->PageControl1->currentWidget();
    const bool shows = list == TDataFile::Vehicles
                           ? page == m_ui->TabSheet1
                           : page == m_ui->TabSheet2 || page == m_ui->TabSheet3 || page == m_ui->TabSheet4 ||
                                 page == m_ui->TabSheet5 || page == m_ui->TabSheet6 || page == m_ui->TabSheet8;
    if (shows)
        return;
    // The file is loaded already: its page is reached without being read again.
    m_returning = true;
    m_ui->PageControl1->setCurrentWidget(list == TDataFile::Vehicles ? m_ui->TabSheet1 : m_ui->TabSheet2);
    // The page's Show handler has run inside the call above, so the flag covers it and is down
    // again before the user can switch a page.
    m_returning = false;
}

void TVehEdForm::ShowHistory()
{
    if (!m_ui)
        return;
    // As the marks: made again only when something they tell of changed.
    const auto state = std::make_tuple(m_changes, m_session.DocumentStamp(), m_session.History().Index(),
                                       m_session.History().Steps(), int(m_session.Loaded()), m_session.HasShownEntry(),
                                       m_session.Comparison().get(), m_ui->PageControl1->currentIndex());
    if (state == m_historyShown)
        return;
    m_historyShown = state;
    const bool undo = m_session.CanUndo(*this);
    const bool redo = m_session.CanRedo(*this);
    const QString undoTip =
        undo ? QString::fromUtf8("Отменить: %1").arg(QString::fromStdString(m_session.UndoLabel(*this)))
             : QString::fromUtf8("Отменять нечего");
    const QString redoTip =
        redo ? QString::fromUtf8("Повторить: %1").arg(QString::fromStdString(m_session.RedoLabel(*this)))
             : QString::fromUtf8("Повторять нечего");
    // Button and action are switched together: the action carries the shortcut and the menu item,
    // and a disabled action leaves the keys without effect.
    m_ui->UndoButton->setEnabled(undo);
    m_ui->RedoButton->setEnabled(redo);
    m_ui->UndoButton->setToolTip(undoTip);
    m_ui->RedoButton->setToolTip(redoTip);
    m_undoAction->setEnabled(undo);
    m_redoAction->setEnabled(redo);
    m_undoAction->setToolTip(undoTip);
    m_redoAction->setToolTip(redoTip);
    m_revertAction->setEnabled(m_session.HasShownEntry());
    const bool vehicles = m_session.Loaded() == TDataFile::Vehicles;
    m_newAction->setText(QString::fromUtf8(vehicles ? "Новая машина…" : "Новая запись handling…"));
    m_newAction->setToolTip(QString::fromUtf8(vehicles ? "Новая запись машины — копия машины на экране под новым ID, "
                                                         "именем модели и именем в TXD"
                                                       : "Новая запись handling — копия записи на экране со всеми её "
                                                         "строками под новым именем"));
    m_newAction->setEnabled(m_session.Loaded() != TDataFile::None);
    // An entry may be chosen in the list without having a line in the file. Deleting and copying
    // need that line; reverting and pasting need only the entry on screen.
    m_deleteAction->setEnabled(m_session.HasShownEntry() && m_session.ShownEntryHasLine());
    m_copyAction->setEnabled(m_session.HasShownEntry() && m_session.ShownEntryHasLine());
    m_pasteAction->setEnabled(m_session.HasShownEntry());
    const bool comparing = m_session.Comparison() != nullptr;
    m_takeAction->setEnabled(comparing && m_session.HasShownEntry());
    m_endCompareAction->setEnabled(comparing);
}

void TVehEdForm::NewEntry()
{
    // The page says which: a vehicle on the General page, a handling entry on its pages; elsewhere the file loaded.
    QWidget *page = m_ui->PageControl1->currentWidget();
    const bool handlingPage = page == m_ui->TabSheet2 || page == m_ui->TabSheet3 || page == m_ui->TabSheet4 ||
                              page == m_ui->TabSheet5 || page == m_ui->TabSheet6 || page == m_ui->TabSheet8;
    const TDataFile file = page == m_ui->TabSheet1 ? TDataFile::Vehicles
                           : handlingPage          ? TDataFile::Handling
                                                   : m_session.Loaded();
    // A page can show while the other file is loaded. The new entry would then go into a file
    // whose fields are not on screen, so nothing is done.
    if (file != m_session.Loaded() || file == TDataFile::None)
        return;
    if (file == TDataFile::Vehicles)
        NewVehicle();
    else
        NewHandlingEntry();
}

// True means that the addition may go on. The question is put only when needs is true; otherwise
// the answer is yes at once. The caller gives the first sentence, which says what is out of the
// ordinary.
bool TVehEdForm::MayNeedLimitAdjuster(const QString &what, bool needs)
{
    return !needs || AskToGoOn(this,
                               what + QString::fromUtf8(" Оригинальная игра его не примет: нужен расширитель лимитов. "
                                                        "Добавить всё равно?"),
                               QString::fromUtf8("Добавить"));
}

void TVehEdForm::NewVehicle()
{
    if (m_session.Loaded() != TDataFile::Vehicles)
        return;
    // An ID of the list without a record has no fields to copy, unless the user has just typed them in.
    if (!m_session.ScreenEdited(*this))
        m_session.LinesToCopy();
    // Taken once for the whole question: the dialog is modal, and both the proposed ID and each
    // check of the typed one go by the same list.
    const std::vector<int64_t> used = m_session.UsedIds();
    TNewEntryForm form(TNewEntryForm::TKind::Vehicle, this);
    const QString model = m_ui->Edit1->text();
    form.SetIntro(QString::fromUtf8("Новая запись получит все поля машины «%1», кроме ID и двух имён.")
                      .arg(m_ui->VehicleBox->currentText()));
    form.SetId(QString::number(ProposedVehicleId(used)));
    form.SetModel(model);
    form.SetTxd(m_ui->Edit2->text());
    // The check fills these three at each press of OK, so after an accepted dialog they hold
    // exactly the values that passed. They are declared before it because the check refers to them
    // by reference.
    int64_t id = 0;
    std::string modelBytes;
    std::string txdBytes;
    form.SetCheck([&]() -> QString {
        // A text that is no usable ID, or an ID taken already, comes back as a refusal; otherwise
        // the number is left in id. The first refusal is returned, so the user sees one message at
        // a time.
        if (auto refusal = VehicleIdRefusal(BytesOf("ID", form.Id()), used, id))
            return QString::fromUtf8(refusal->c_str());
        // Blanks around a name are dropped before it is tested and stored, so a name of blanks
        // alone is tested as an empty one.
        modelBytes = BytesOf(QString::fromUtf8("Имя модели"), form.Model().trimmed());
        txdBytes = BytesOf(QString::fromUtf8("Имя в TXD"), form.Txd().trimmed());
        if (auto refusal = VehicleNameRefusal("Имя модели", modelBytes, kMaxModelName))
            return QString::fromUtf8(refusal->c_str());
        if (auto refusal = VehicleNameRefusal("Имя в TXD", txdBytes, kMaxTxdName))
            return QString::fromUtf8(refusal->c_str());
        return {};
    });
    if (form.exec() != QDialog::Accepted)
        return;
    // Asked once the dialog has closed, so saying no here gives up the whole addition, typed names
    // included.
    if (!MayNeedLimitAdjuster(QString::fromUtf8("ID %1 вне 400–611.").arg(id), IdNeedsLimitAdjuster(id)))
        return;
    m_session.AddVehicle(*this, id, modelBytes, txdBytes);
    SetStatusText(QString::fromUtf8("Добавлена машина %1").arg(m_ui->VehicleBox->currentText()));
}

// Copies the handling entry on screen under a new name, so it needs an entry to copy. As with a
// vehicle, the name that passed the check is the one that is stored.
void TVehEdForm::NewHandlingEntry()
{
    if (m_session.Loaded() != TDataFile::Handling || !m_session.HasShownEntry())
        return;
    TNewEntryForm form(TNewEntryForm::TKind::Handling, this);
    form.SetIntro(QString::fromUtf8("Новая запись получит все значения записи «%1» и её строки «!», «$» и «%» под "
                                    "новым именем.")
                      .arg(m_ui->HandlingBox->currentText()));
    std::string name;
    form.SetCheck([&]() -> QString {
        // Kept as the file's bytes, since the test against the document and the new lines both
        // work in them; ToText turns it back for the messages below.
        name = BytesOf(QString::fromUtf8("Имя записи"), form.Name().trimmed());
        if (auto refusal = HandlingNameRefusal(*State().Document, name))
            return QString::fromUtf8(refusal->c_str());
        return {};
    });
    if (form.exec() != QDialog::Accepted)
        return;
    // Here too a refusal comes after the dialog and leaves the file as it was.
    if (!MayNeedLimitAdjuster(QString::fromUtf8("Имени «%1» нет среди 210 имён игры.").arg(ToText(name)),
                              HandlingNameNeedsLimitAdjuster(name)))
        return;
    m_session.AddHandlingCopy(*this, name);
    SetStatusText(
        QString::fromUtf8("Добавлена запись %1: её можно указать машине в поле «Handling ID:»").arg(ToText(name)));
}

void TVehEdForm::DeleteEntry()
{
    if (!m_session.HasShownEntry() || !m_session.ShownEntryHasLine())
        return;
    const bool vehicles = m_session.ShownList() == TDataFile::Vehicles;
    const QString entry = (vehicles ? m_ui->VehicleBox : m_ui->HandlingBox)->currentText();
    // The plan is made before the question and given to Delete unchanged, so what the user agreed
    // to, lines and resulting errors, is what is carried out.
    const TEditSession::TDeletion deletion = m_session.PlanDeletion();
    QString text =
        vehicles
            ? QString::fromUtf8("Удалить машину «%1» (строка %2 файла)?").arg(entry).arg(deletion.Lines.front() + 1)
        : deletion.Lines.size() > 1
            ? QString::fromUtf8("Удалить запись «%1» вместе с её строками «!», «$» и «%» (%2)?")
                  .arg(entry,
                       QString::fromStdString(CountOf(int64_t(deletion.Lines.size()), "строка", "строки", "строк")))
            : QString::fromUtf8("Удалить запись «%1»?").arg(entry);
    // The unmodified game has a slot for each of 400-611: a vehicle taken from it is missed by whatever names it.
    const int64_t id = vehicles ? std::stoll(ExtractField(Text("VehicleBox"), " ", 1, 1)) : 0;
    if (vehicles && !IdNeedsLimitAdjuster(id))
        text += QString::fromUtf8("\n\nИгра не загрузит машину %1, а скрипты, машины трафика и другие файлы, "
                                  "которые её называют, её не найдут.")
                    .arg(id);
    if (!deletion.Errors.empty()) {
        QStringList lines;
        // At most five errors are written out and the rest counted: with 7 of them the box lists 5
        // and adds that 2 more follow.
        for (size_t i = 0; i < deletion.Errors.size() && i < 5; ++i) {
            QString message = QString::fromUtf8(FindingMessage(deletion.Errors[i]).c_str());
            if (message.endsWith(u'.'))
                message.chop(1);
            lines << QString::fromUtf8("строка %1: %2").arg(deletion.Errors[i].Line).arg(message);
        }
        if (deletion.Errors.size() > 5)
            lines << QString::fromUtf8("и ещё %1.").arg(deletion.Errors.size() - 5);
        text += QString::fromUtf8("\n\nБез неё игра встретит в файлах ошибки:\n") + lines.join('\n');
    }
    if (!AskToGoOn(this, text, QString::fromUtf8("Удалить")))
        return;
    m_session.Delete(*this, deletion);
    // Uses the name read before the question, since by now the list shows another entry or none.
    SetStatusText(QString::fromUtf8("Удалено: «%1». Отменить — Ctrl+Z").arg(entry));
}

void TVehEdForm::CopyLine()
{
    if (!m_session.HasShownEntry())
        return;
    const std::vector<std::string> lines = m_session.ShownEntryLines();
    // With nothing to copy the clipboard keeps what it had.
    if (lines.empty())
        return;
    QStringList texts;
    // The lines are bytes of the file's code page and the clipboard takes Unicode, so each is
    // converted; PasteLine takes such text back.
    for (const std::string &line : lines)
        texts << ToText(line);
    QGuiApplication::clipboard()->setText(texts.join('\n'));
    SetStatusText(QString::fromUtf8("В буфере обмена: %1")
                      .arg(QString::fromStdString(CountOf(int64_t(lines.size()), "строка", "строки", "строк"))));
}

// Puts a line from the clipboard onto an entry or adds it as a new one. If its key is that of the
// entry on screen, it is put there without a question. Otherwise the user chooses: onto the entry
// on screen, or onto the entry it names if the file has it, or as a new entry if not. The values
// are put on screen, and the file is written only by saving.
void TVehEdForm::PasteLine()
{
    if (!m_session.HasShownEntry())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText() || data->text().trimmed().isEmpty())
        throw TarrowbyError("В буфере обмена нет текста: скопируйте строку из readme или с форума и вставьте снова");
    const TDataFile file = m_session.ShownList();
    // A text that cannot be read as a line of the loaded kind comes back with a refusal, and then
    // the rest of the result must not be used.
    const TPastedEntry pasted = ReadPastedEntry(file, data->text().toStdU16String());
    if (!pasted.Refusal.empty())
        throw TarrowbyError(pasted.Refusal);
    const bool vehicles = file == TDataFile::Vehicles;
    QComboBox *list = vehicles ? m_ui->VehicleBox : m_ui->HandlingBox;
    const QString shown = list->currentText();
    // A vehicle's key is the ID, the first word of its list line; a handling entry's key is the
    // whole text.
    const std::string shownKey = vehicles ? ExtractField(Text("VehicleBox"), " ", 1, 1) : Text("HandlingBox");
    // The lines under the key of the entry they go onto.
    const auto onto = [&](const std::string &key) {
        std::vector<std::string> lines;
        for (const std::string &line : pasted.Lines)
            lines.push_back(vehicles ? key + line.substr(line.find(',')) : RenamedHandlingLine(line, key));
        return lines;
    };
    const auto putOnScreen = [&] {
        // The key is read again and not taken from shownKey, because after ChooseByKey another
        // entry is on screen.
        const std::string key = vehicles ? ExtractField(Text("VehicleBox"), " ", 1, 1) : Text("HandlingBox");
        // The result counts the special lines that found no place because the entry has none of
        // that kind; the status bar tells their number.
        const int left = m_session.PutOnScreen(*this, RenderEntry(file, key, onto(key)));
        ReachEntryPage(file);
        SetStatusText(left == 0 ? QString::fromUtf8("Значения вставлены на экран: проверьте и сохраните")
                                : QString::fromUtf8("Значения вставлены на экран; особых строк, которых у записи нет, "
                                                    "не вставлено: %1")
                                      .arg(left));
    };
    const QString named = ToText(pasted.Key);
    if (pasted.Key == shownKey) {
        putOnScreen();
        return;
    }
    const int index = vehicles ? VehicleListIndex(State(), pasted.Key) : HandlingListIndex(State(), pasted.Key);
    // Being in the vehicle list is not enough, since the list can hold an ID that has no record in
    // the file. Such a key counts as missing, and the user is offered to add it as new.
    const bool inFile = index >= 0 && (!vehicles || VehicleRecordLine(*State().Document, pasted.Key) >= 0);
    if (inFile) {
        switch (AskWhichWay(
            this, QString::fromUtf8("Строка из буфера обмена — запись «%1», а на экране «%2».").arg(named, shown),
            QString::fromUtf8("Вставить на «%1»").arg(shown), QString::fromUtf8("Открыть «%1»").arg(named))) {
        case 0:
            putOnScreen();
            break;
        case 1:
            // Choosing the other entry can fail. The values are put on screen only after it
            // succeeded, or they would land on the entry that stayed.
            if (m_session.ChooseByKey(*this, pasted.Key))
                putOnScreen();
            break;
        default:
            break;
        }
        return;
    }
    switch (AskWhichWay(this, QString::fromUtf8("Записи «%1» в файле нет.").arg(named),
                        QString::fromUtf8("Вставить на «%1»").arg(shown),
                        QString::fromUtf8("Добавить новой записью"))) {
    case 0:
        putOnScreen();
        break;
    case 1:
        AddPasted(pasted);
        break;
    default:
        break;
    }
}

// Adds the pasted lines as a new entry under their own key. The tests are those of the question
// for a new entry, but here a refusal ends the command with an error, because there is no dialog
// in which to mend the text.
void TVehEdForm::AddPasted(const TPastedEntry &pasted)
{
    if (m_session.ShownList() == TDataFile::Vehicles) {
        int64_t id = 0;
        if (auto refusal = VehicleIdRefusal(pasted.Key, m_session.UsedIds(), id))
            throw TarrowbyError(*refusal + " Запись не добавлена");
        const std::string &line = pasted.Lines.front();
        // Fields are counted from 1: in "400, abc, def" field 2 is the model name abc and field 3
        // the TXD name def. Each has its own length limit.
        for (const auto &[field, caption, limit] :
             {std::tuple{2, "Имя модели", kMaxModelName}, std::tuple{3, "Имя в TXD", kMaxTxdName}}) {
            if (auto refusal = VehicleNameRefusal(caption, ExtractField(line, ",", field, 1), limit))
                throw TarrowbyError(*refusal + " Запись не добавлена");
        }
        if (!MayNeedLimitAdjuster(QString::fromUtf8("ID %1 вне 400–611.").arg(id), IdNeedsLimitAdjuster(id)))
            return;
        m_session.AddVehicleRecord(*this, line, id);
        SetStatusText(QString::fromUtf8("Добавлена машина %1").arg(m_ui->VehicleBox->currentText()));
        return;
    }
    // Special lines only add to a car line of the same name, so an entry cannot begin with them
    // alone.
    if (!pasted.HasCarLine)
        throw TarrowbyError("В буфере обмена только особые строки, без строки машины: новую запись из них не "
                            "собрать. Запись не добавлена");
    if (auto refusal = HandlingNameRefusal(*State().Document, pasted.Key))
        throw TarrowbyError(*refusal + " Запись не добавлена");
    if (!MayNeedLimitAdjuster(QString::fromUtf8("Имени «%1» нет среди 210 имён игры.").arg(ToText(pasted.Key)),
                              HandlingNameNeedsLimitAdjuster(pasted.Key)))
        return;
    // All pasted lines go in together, the car line and the special ones that came with it.
    m_session.AddHandlingLines(*this, pasted.Key, pasted.Lines);
    SetStatusText(QString::fromUtf8("Добавлена запись %1").arg(ToText(pasted.Key)));
}

void TVehEdForm::CompareWithFolder()
{
    // One folder is read at a time. The pointer is cleared when the reading has ended, and until
    // then the command does nothing.
    if (m_compareThread)
        return;
    // The dialog is made at the first use and kept for later ones.
    if (!m_compareDialog) {
        m_compareDialog = new QFileDialog(this, QString::fromUtf8("Папка для сравнения"));
        m_compareDialog->setObjectName("CompareDialog");
        m_compareDialog->setFileMode(QFileDialog::Directory);
        m_compareDialog->setOption(QFileDialog::ShowDirsOnly);
    }
    if (m_compareDialog->exec() != QDialog::Accepted || m_compareDialog->selectedFiles().isEmpty())
        return;
    const QString typed = QDir::toNativeSeparators(m_compareDialog->selectedFiles().constFirst());
    const TGameFolderCheck folder = CheckGameFolder(typed);
    if (!folder.Usable)
        throw TarrowbyError(GameFolderMissing(typed).toStdString());
    // A big folder is read off the window's thread; the few hundred lines of a usual one are read at once.
    const qint64 size = QFileInfo(DataFilePath(folder.Folder, TDataFile::Vehicles)).size() +
                        QFileInfo(DataFilePath(folder.Folder, TDataFile::Handling)).size();
    // The limit is 4 MiB for both files together: 3 MiB and 2 MiB go to the thread, while two of 1
    // MiB are read here. A missing file counts as 0 bytes.
    if (size < (qint64(4) << 20)) {
        ComparisonRead(std::make_shared<const TComparison>(folder.Folder));
        return;
    }
    // Both lambdas share this holder: the thread puts the comparison in, and the handler takes it
    // out after the thread has finished. The two never use it at the same moment, so no lock is
    // needed. The folder's path is copied for the thread.
    auto result = std::make_shared<std::shared_ptr<const TComparison>>();
    m_compareThread =
        QThread::create([result, path = folder.Folder] { *result = std::make_shared<const TComparison>(path); });
    connect(m_compareThread, &QThread::finished, this, [this, result] {
        // The pointer is cleared before the result is used, because ShowComparison leaves the
        // label alone while a thread is set and would keep the text about reading.
        m_compareThread->deleteLater();
        m_compareThread = nullptr;
        Run([this, result] { ComparisonRead(*result); });
    });
    m_compareStatus->setText(QString::fromUtf8("Папка сравнения читается…"));
    m_compareStatus->show();
    // Started last, when the handler is connected and the label is set, so even a very quick
    // reading cannot finish unnoticed.
    m_compareThread->start();
}

void TVehEdForm::ComparisonRead(std::shared_ptr<const TComparison> comparison)
{
    const TDataFile loaded = m_session.Loaded();
    // While a folder was read in the background the session may have changed, so the loaded file
    // is asked for anew here.
    if (!comparison || loaded == TDataFile::None)
        return;
    const TComparedFile &file = comparison->File(loaded);
    // The test comes before SetComparison: if the folder lacks the file that is loaded, the error
    // leaves an earlier comparison in place.
    if (!file.Read)
        throw TarrowbyError(file.Problem + " Сравнение не начато");
    m_session.SetComparison(std::move(comparison));
    // The count of entries that differ comes with the next check, asked for now.
    RequestCheck();
    SetStatusText(QString::fromUtf8("Сравнение с папкой «%1»").arg(m_session.Comparison()->Folder()));
}

void TVehEdForm::TakeFromComparison()
{
    const TDataFile list = m_session.Loaded();
    if (list == TDataFile::None || !m_session.Comparison())
        return;
    // Read before the values are taken, for the same reason as in RevertEntry.
    const QString entry = (list == TDataFile::Vehicles ? m_ui->VehicleBox : m_ui->HandlingBox)->currentText();
    // Filled by the call below with the number of the entry's lines that the other folder does not
    // have and that therefore stayed.
    int kept = 0;
    switch (m_session.TakeFromComparison(*this, kept)) {
    case TEditSession::TTake::Done:
        ReachEntryPage(list);
        SetStatusText(kept == 0 ? QString::fromUtf8("«%1»: значения взяты из папки сравнения").arg(entry)
                                : QString::fromUtf8("«%1»: значения взяты из папки сравнения; строк, которых там нет, "
                                                    "осталось: %2")
                                      .arg(entry)
                                      .arg(kept));
        break;
    case TEditSession::TTake::Same:
        SetStatusText(QString::fromUtf8("«%1» не отличается от папки сравнения: брать нечего").arg(entry));
        break;
    case TEditSession::TTake::Missing:
        SetStatusText(QString::fromUtf8("В папке сравнения нет записи «%1»: брать нечего").arg(entry));
        break;
    case TEditSession::TTake::NoEntry:
        SetStatusText(QString::fromUtf8("Запись не выбрана"));
        break;
    case TEditSession::TTake::NoFile:
        SetStatusText(QString::fromUtf8("В папке сравнения нет файла %1").arg(m_session.LoadedName()));
        break;
    }
}

void TVehEdForm::EndComparison()
{
    if (!m_session.Comparison())
        return;
    // The label and the marks disappear with the refresh at the end of Run, which finds no
    // comparison any more.
    m_session.SetComparison(nullptr);
    SetStatusText(QString::fromUtf8("Сравнение закончено"));
}

void TVehEdForm::ShowComparison()
{
    // While a folder is being read the label keeps the text that CompareWithFolder gave it.
    if (!m_compareStatus || m_compareThread)
        return;
    const std::shared_ptr<const TComparison> &comparison = m_session.Comparison();
    if (!comparison) {
        m_compareStatus->hide();
        return;
    }
    const TDataFile loaded = m_session.Loaded();
    const std::shared_ptr<const TFolderCheck> &check = m_session.CurrentCheck();
    QString text;
    if (loaded == TDataFile::None || !comparison->File(loaded).Read) {
        text = QString::fromUtf8("В папке сравнения нет %1").arg(m_session.LoadedName());
    } else if (check && check->ComparedWith() == comparison.get() && check->Differences() >= 0) {
        const int n = check->Differences();
        text = QString::fromUtf8("Отличается от папки сравнения: %1")
                   .arg(QString::fromStdString(CountOf(n, "запись", "записи", "записей")));
        // Beside the folder's counts the bar has room for the short form; the tooltip says it whole.
        const int counts = m_checkCounts->isVisible() ? m_checkCounts->sizeHint().width() + 8 : 0;
        // The 60 pixels are spare room beside the two widgets. On a bar 406 wide, a text of 250
        // with a counts button of 100 gives 250 + 108 + 60 = 418, which is too much, so the short
        // form is used.
        if (m_compareStatus->fontMetrics().horizontalAdvance(text) + counts + 60 > m_ui->StatusBar->width())
            text = QString::fromUtf8("Записей с отличиями: %1").arg(n);
    } else {
        text = QString::fromUtf8("Сравнивается с папкой…");
    }
    m_compareStatus->setText(text);
    m_compareStatus->setToolTip(QString::fromUtf8("Записи загруженного файла, значения которых отличаются от той же "
                                                  "записи в папке сравнения «%1», или которых там нет")
                                    .arg(comparison->Folder()));
    m_compareStatus->show();
}

void TVehEdForm::ShowMarks()
{
    if (!m_ui)
        return;
    // Every handler's end comes here: the marks are made again only when a field, the lines, the history or the
    // comparison changed since they were made.
    const auto state =
        std::make_tuple(m_changes, m_session.DocumentStamp(), m_session.History().Index(),
                        m_session.History().IsClean(), m_session.Comparison().get(), int(m_session.ShownList()),
                        m_session.HasShownEntry(), m_ui->VehicleBox->currentIndex(), m_ui->HandlingBox->currentIndex());
    if (state == m_marksShown)
        return;
    m_marksShown = state;
    const bool shown = m_session.HasShownEntry();
    const TDataFile list = m_session.ShownList();
    TEntryValues now;
    // Without an entry on screen this stays empty. marksOf then finds no value and answers 0 for
    // each control, which takes away the marks of the entry shown before.
    if (shown)
        now = ShownEntryValues(list, State(), *this);
    const TEntryValues &saved = m_session.SavedValues();
    // An entry that is new since the file was loaded or saved has no saved values to differ from,
    // so each of its values is marked.
    const bool added = shown && !saved.Exists && m_session.ShownEntryNew();
    const TEntryValues &compared = m_session.ComparedValues();
    // An entry without a line of its own is not compared, nor is one whose file could not be read
    // in the other folder.
    const bool comparing =
        shown && m_session.Comparison() && m_session.Comparison()->File(list).Read && m_session.ShownEntryHasLine();
    // Returns the kinds of mark for one value as bits, and the tooltip's extra lines in extra.
    // With 150 on screen, 140 in the file and 160 in the other folder both bits are set and extra
    // has two lines. A value equal to both gives 0 and no text.
    const auto marksOf = [&](std::string_view key, QString &extra) {
        int kinds = 0;
        const std::string *value = now.Find(key);
        if (!value)
            return kinds;
        if (added) {
            kinds |= TValueMarks::Saved;
            extra = QString::fromUtf8("В файле: записи нет");
        } else if (const std::string *there = saved.Find(key); there && *there != *value) {
            kinds |= TValueMarks::Saved;
            extra = QString::fromUtf8("В файле: ") + MarkValue(key, *there);
        }
        if (comparing) {
            const QString line = !compared.Exists ? QString::fromUtf8("В папке сравнения: записи нет")
                                 : compared.Find(key) && *compared.Find(key) != *value
                                     ? QString::fromUtf8("В папке сравнения: ") + MarkValue(key, *compared.Find(key))
                                     : QString();
            if (!line.isEmpty()) {
                kinds |= TValueMarks::Compared;
                extra += (extra.isEmpty() ? "" : "\n") + line;
            }
        }
        return kinds;
    };
    for (const TFieldInfo &info : FieldInfos()) {
        QWidget *control = Control(info.Control);
        QString extra;
        const int kinds = marksOf(info.Control, extra);
        // A check box's caption is fitted to its room, and a label's text must not grow over its neighbour: only
        // the value inside an edit box or a combo box turns bold.
        const bool holdsText = qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control);
        m_marks.Mark(control, holdsText ? control : nullptr, kinds, m_tips[control], extra);
    }
    const TSpecialData &special = State().Special;
    // The special values sit in a table and not in controls of their own, so they are marked by
    // block and value number. Blocks that cannot be edited are passed over.
    for (size_t b = 0; b < special.Blocks.size(); ++b) {
        if (!special.Blocks[b].Editable || list != TDataFile::Handling)
            continue;
        for (size_t v = 0; v < SpecialKindOf(special.Blocks[b].Marker)->Values.size(); ++v) {
            QString extra;
            const int kinds = marksOf(SpecialValueKey(special.Blocks[b].Marker, int(v)), extra);
            m_ui->SpecialTable->SetMark(int(b), int(v), kinds & TValueMarks::Saved, kinds & TValueMarks::Compared,
                                        extra);
        }
    }
}

void TVehEdForm::ShowEntryMenu(QWidget *over, const QPoint &at)
{
    // The menu lives only for this call and shows actions that belong to the window, so they
    // outlast it. exec() returns after the choice was made.
    QMenu menu(this);
    menu.setToolTipsVisible(true);
    menu.addAction(m_undoAction);
    menu.addAction(m_redoAction);
    menu.addSeparator();
    menu.addAction(m_revertAction);
    menu.addSeparator();
    menu.addAction(m_newAction);
    menu.addAction(m_deleteAction);
    menu.addAction(m_copyAction);
    menu.addAction(m_pasteAction);
    menu.addSeparator();
    menu.addAction(m_compareAction);
    menu.addAction(m_takeAction);
    menu.addAction(m_endCompareAction);
    menu.addSeparator();
    menu.addAction(m_findAction);
    // The point comes in the page's own coordinates, while exec() needs those of the screen.
    menu.exec(over->mapToGlobal(at));
}

// The leading colons choose the free function of the same name; without them the method's name
// would hide it.
void TVehEdForm::FreqBarChange() { ::FreqBarChange(State(), *this); }

void TVehEdForm::TabSheet1Show() { ShowPageOrReturn(TDataFile::Vehicles); }

void TVehEdForm::TabSheet2Show() { ShowPageOrReturn(TDataFile::Handling); }

// Loads the page's file when the page is shown, or sends the user back to the page before. Runs
// inside the tab widget's switch, through the page's Show event.
void TVehEdForm::ShowPageOrReturn(TDataFile page)
{
    // Set while the program itself changes pages; the file is loaded already then, or the switch
    // is a way back, so there is nothing to load or to ask.
    if (m_returning)
        return;
    if (m_session.ShowingLoads(page)) {
        // Unless the user lets the loaded file go, the switch is undone once the page control has finished it.
        const int previous = m_settledPage;
        // The guard also acts when saving ends in an exception, so a failed save leads back like a
        // refusal. The return is queued because the tab widget is still in the middle of its own
        // switch, and changing the page now would be overtaken by it.
        auto goBack = qScopeGuard([this, previous] {
            QMetaObject::invokeMethod(
                this,
                [this, previous] {
                    m_returning = true;
                    m_ui->PageControl1->setCurrentIndex(previous);
                    m_returning = false;
                },
                Qt::QueuedConnection);
        });
        if (!MayDropUnsaved())
            return;
        // From here on the new page stays, and the file that was loaded may be replaced.
        goBack.dismiss();
    }
    m_session.ShowPage(page, *this);
}

// True means that the loaded file may be let go: nothing was unsaved, it was saved just now, or
// the user chose to discard. A save the user breaks off gives false, so the edits are still there.
bool TVehEdForm::MayDropUnsaved()
{
    if (!m_session.HasUnsavedChanges(*this))
        return true;
    switch (AskToSaveChanges(this, m_session.LoadedName())) {
    case TSaveAnswer::Save:
        return SaveLoadedFile();
    case TSaveAnswer::Discard:
        return true;
    case TSaveAnswer::Cancel:
        break;
    }
    return false;
}

void TVehEdForm::HandlingBoxChange() { m_session.EntryChosen(TDataFile::Handling, *this); }

void TVehEdForm::HandlingBoxDropDown() { m_session.ListOpening(TDataFile::Handling, *this); }

void TVehEdForm::SaveAsButtonClick()
{
    const QString name = FileNamePart(State().CurrentFile);
    // The last dot counts, so a name with several keeps only its final part as the extension, and
    // a name without a dot gives an empty one.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot >= 0 ? name.mid(dot) : QString();
    // One filter whose description is its own pattern: "*.ide (*.ide)".
    // The save dialog is made when first needed: building a file dialog costs more than the rest of the window.
    if (!m_sd) {
        m_sd = new QFileDialog(this);
        m_sd->setObjectName("SD");
        m_sd->setAcceptMode(QFileDialog::AcceptSave);
        m_sd->setFileMode(QFileDialog::AnyFile);
    }
    m_sd->setNameFilter(QStringLiteral("*%1 (*%1)").arg(extension));
    m_sd->selectFile(name);
    if (m_sd->exec() != QDialog::Accepted || m_sd->selectedFiles().isEmpty())
        return;
    // The same order as in SaveLoadedFile. Writing back waits until a name has been chosen, so
    // cancelling the dialog leaves the lines untouched.
    m_session.WriteBackForSave(*this);
    if (!MaySaveNewErrors())
        return;
    m_session.SaveWrittenBack(QDir::toNativeSeparators(m_sd->selectedFiles().constFirst()), *this);
}

void TVehEdForm::ExitButtonClick()
{
    // Ends the event loop; a refusal, a cancel or a failed save leaves the window open and the
    // program running.
    if (MayDropUnsaved())
        QCoreApplication::exit(0);
}

// Finds a control by its name in the form, building the window if this is the first request. An
// unknown name is an error and not a null pointer, so callers use the result without a test.
QWidget *TVehEdForm::Control(std::string_view name) const
{
    EnsureBuilt();
    const auto found = m_controls.find(name);
    if (found == m_controls.end())
        throw TarrowbyError("В окне нет элемента " + std::string(name));
    return found->second;
}

// Adds a test of the control's type to Control, again with an error in place of null. The template
// is defined in a source file, so it can be used only from here.
template <typename T> T *TVehEdForm::ControlOf(std::string_view name) const
{
    T *control = qobject_cast<T *>(Control(name));
    if (!control)
        throw TarrowbyError("Элемент " + std::string(name) + " не того вида");
    return control;
}

// Gives the control's text as the bytes the file will hold, and so throws when a character does
// not fit the code page or when the control is of a kind that holds no text. ShownText is the
// variant that accepts such characters.
std::string TVehEdForm::Text(std::string_view name) const
{
    QWidget *widget = Control(name);
    QString text;
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        text = edit->text();
    else if (auto *box = qobject_cast<QComboBox *>(widget))
        text = box->currentText();
    else if (auto *label = qobject_cast<QLabel *>(widget))
        text = label->text();
    else
        throw TarrowbyError("Элемент " + std::string(name) + " не хранит текст");
    return ToBytes(name, text);
}

void TVehEdForm::SetText(std::string_view name, const std::string &bytes)
{
    QWidget *widget = Control(name);
    const QString text = ToText(bytes);
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // Setting the text also clears the edit's own undo steps. After an entry is loaded Ctrl+Z
        // therefore belongs to the file's history until the user types again.
        edit->setText(text);
        // Show a long text from its beginning.
        edit->setCursorPosition(0);
    } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
        if (box->isEditable()) {
            box->setEditText(text);
            box->lineEdit()->setCursorPosition(0);
        } else {
            // A list that cannot be edited shows only its own lines: a text that is not among them
            // gives -1, and nothing is selected.
            box->setCurrentIndex(box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->setText(text);
        label->adjustSize();
    } else {
        throw TarrowbyError("Элемент " + std::string(name) + " не хранит текст");
    }
}

// The same texts as Text, but in UTF-8, so a character outside the file's code page can be shown
// and compared without an error. A control that holds no text gives an empty string here; an
// unknown name still throws.
std::string TVehEdForm::ShownText(std::string_view name) const
{
    QWidget *widget = Control(name);
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        return edit->text().toStdString();
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->currentText().toStdString();
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text().toStdString();
    return {};
}

bool TVehEdForm::Checked(std::string_view name) const { return ControlOf<QAbstractButton>(name)->isChecked(); }

void TVehEdForm::SetChecked(std::string_view name, bool checked)
{
    // Qt reports toggled only when the state really changes, so setting a box to what it shows
    // already is not counted as an edit.
    ControlOf<QAbstractButton>(name)->setChecked(checked);
}

int TVehEdForm::ItemIndex(std::string_view name) const { return ControlOf<QComboBox>(name)->currentIndex(); }

void TVehEdForm::SetItemIndex(std::string_view name, int index)
{
    auto *box = ControlOf<QComboBox>(name);
    // An index outside the list clears the selection. In a list of 5 the index 4 is the last line,
    // while 5 and -3 both become -1.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void TVehEdForm::SetItems(std::string_view name, TStringList items)
{
    // Every opening of a list rebuilds it, mostly with the same lines: the list keeps the items that stay.
    ControlOf<TDropDownList>(name)->SetItems(std::move(items));
}

void TVehEdForm::SpliceItems(std::string_view name, const TListSplice &splice)
{
    ControlOf<TDropDownList>(name)->Splice(splice);
}

int TVehEdForm::Position(std::string_view name) const { return ControlOf<QScrollBar>(name)->value(); }

void TVehEdForm::SetPosition(std::string_view name, int position)
{
    // The bar clamps to its range and reports a changed position through valueChanged, which runs FreqBarChange.
    ControlOf<QScrollBar>(name)->setValue(position);
}

void TVehEdForm::SetStatusText(const QString &text) { m_statusText->setText(text); }

// Fills the table with the entry's special values and puts their summary on a label, whose size
// has to follow the new text.
void TVehEdForm::SetSpecialData(const TSpecialData &data)
{
    ControlOf<TSpecialTable>("SpecialTable")->SetData(data);
    auto *summary = ControlOf<QLabel>("Label64");
    summary->setText(QString::fromStdString(SpecialSummary(data)));
    summary->adjustSize();
}

std::string TVehEdForm::SpecialValue(int block, int value) const
{
    const QString text = ControlOf<TSpecialTable>("SpecialTable")->Value(block, value);
    // A character the file's code page cannot hold is refused under the value's own caption.
    const TSpecialData &shown = m_session.State().Special;
    std::string caption = "SpecialTable";
    // Both indexes are tested before they are used, since the block and the value may come from
    // outside the data shown. Without a match the table's own name stands in for the caption.
    if (block >= 0 && size_t(block) < shown.Blocks.size()) {
        const TSpecialKindDef &kind = *SpecialKindOf(shown.Blocks[size_t(block)].Marker);
        if (value >= 0 && size_t(value) < kind.Values.size())
            caption = std::string(kind.Values[size_t(value)].Caption);
    }
    return ToBytes(caption, text);
}

// The counterpart of ShownText for the table: UTF-8, with no refusal of characters the file cannot
// hold.
std::string TVehEdForm::ShownSpecialValue(int block, int value) const
{
    return ControlOf<TSpecialTable>("SpecialTable")->ShownValue(block, value).toStdString();
}

void TVehEdForm::SetSpecialValue(int block, int value, const std::string &text)
{
    // The text given is in the file's bytes, as with SetText, and becomes Unicode on its way into
    // the table.
    ControlOf<TSpecialTable>("SpecialTable")->SetValue(block, value, ToText(text));
}
