#pragma once

// The program's message boxes. The error box: where an error that escapes a bound handler reaches the user; every
// window event runs its handler through RunHandler, the one place that catches. The questions: what the editor asks
// before it would drop or overwrite someone's work.

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The application title: the caption of the error box.
inline constexpr char kApplicationTitle[] = "Tarrowby";

// The box's text: the message, with a "." appended when it is not empty and its last character's code is greater
// than that of ".".
QString ErrorBoxText(const QString &message);

// Shows the modal error box (error icon, one OK button) and returns once the user has closed it.
void ShowErrorBox(QWidget *parent, const QString &message);

// Runs one handler; an exception escaping it is shown in the error box. What the handler changed before it
// failed stays changed.
void RunHandler(QWidget *window, const std::function<void()> &handler);

// For tests: called with every error box once it is open; it answers the box instead of a user. An empty function
// restores waiting for the user.
void SetErrorBoxAnswerer(std::function<void(QMessageBox &)> answerer);

enum class TSaveAnswer { Save, Discard, Cancel };
// "В файле «NAME» есть несохранённые изменения. Сохранить их?" with «Сохранить» (the default), «Не сохранять» and
// «Отмена» (Esc, and the box's close button).
TSaveAnswer AskToSaveChanges(QWidget *parent, const QString &fileName);
// "Файл «PATH» изменён другой программой после загрузки. Перезаписать его?" with «Перезаписать» and «Отмена»
// (the default, Esc): true to overwrite.
bool AskToOverwriteChanged(QWidget *parent, const QString &path);

// The Save guard: the first of the errors the save would bring (each "строка N: text") and how many there are, and
// «Сохранить» or «Отмена» (the default, Esc): true to save all the same.
bool AskToSaveNewErrors(QWidget *parent, const QStringList &errors, int total);

// A question before an action the user asked for that the game may not take well (a new ID that needs a limit
// adjuster, a deletion): the action's button and «Отмена» (the default, Esc). True to go on.
bool AskToGoOn(QWidget *parent, const QString &text, const QString &action);
// A question with two ways to go on and «Отмена» (Esc): 0 for the first, 1 for the second, -1 for none.
int AskWhichWay(QWidget *parent, const QString &text, const QString &first, const QString &second);

// For tests: called with every question once it is open, as SetErrorBoxAnswerer is with the error box.
void SetQuestionAnswerer(std::function<void(QMessageBox &)> answerer);
