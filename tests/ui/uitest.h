#pragma once

// What the window tests share: a game folder of made-up data files, the windows that StartUp() made, and answers
// to modal dialogs.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>

class TSADirForm;
class TVehEdForm;

// The vehicle file of the tests: windows-1251 bytes, CR LF line ends. Vehicle 401's game name is Cyrillic.
QByteArray VehicleFile();
// The vehicle file with vehicle 401's record as the written line.
QByteArray VehicleFileWith401(const QByteArray &line);

// A scratch game folder holding data/vehicles.ide.
class TGameFolder
{
public:
    TGameFolder();
    QString Path() const;
    QString VehiclesPath() const;
    QByteArray Read(const QString &path) const;
    void Write(const QString &path, const QByteArray &bytes) const;

private:
    QTemporaryDir m_dir;
};

// The windows of the last StartUp(), found by their object names.
TSADirForm *DirForm();
TVehEdForm *VehEdForm();
template <typename T> T *Child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

// StartUp(), then what a user does: type the folder into the dialog and press OK.
void StartAndOpen(const QString &gameDir);

// Once a modal dialog is open, hands it to answer, which must close it. Gives up after patience looks 10 ms apart
// (five seconds).
void AnswerNextModal(std::function<void(QWidget *)> answer, int patience = 500);

// While it lives, every error box is recorded and closed with its OK button, and every question is recorded and
// answered with the button named next in Answers («Отмена» when none is left).
class TErrorBoxes
{
public:
    TErrorBoxes();
    ~TErrorBoxes();
    QStringList Texts;
    QStringList Titles;
    bool AllCritical = true;
    bool AllOnlyOk = true;
    QStringList Questions;
    // Each question's buttons, by their texts: the default one first, then the others in alphabetical order.
    QList<QStringList> QuestionButtons;
    QStringList Answers;
};

// Runs the event loop until a handler ends the program (true) or the time passes (false).
bool ProgramEnds(int milliseconds = 5000);

// Makes a window the active one, as a click on it does; false when it did not become active.
bool Activate(QWidget *window);

// Types text into a widget key by key; unlike QTest::keyClicks, any character, Cyrillic included.
void TypeText(QWidget *widget, const QString &text);
// Selects everything in a line edit, as Ctrl+A does, and types text over it.
void TypeOver(QWidget *widget, const QString &text);

// Alt with a letter, Cyrillic included, as the keyboard sends it to the focused widget.
void PressAlt(QWidget *widget, QChar letter);

// Clicks a page's tab as a user does.
void ClickTab(TVehEdForm *window, int index);
