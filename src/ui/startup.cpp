#include "startup.h"

#include "artwork.h"
#include "errorbox.h"
#include "qttranslation.h"
#include "tsadirform.h"
#include "tvehedform.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<TSADirForm> g_dirForm;
QPointer<TVehEdForm> g_vehEdForm;

void DestroyWindows()
{
    delete g_vehEdForm;
    delete g_dirForm;
}

} // namespace

void StartUp(const QString &gameFolder)
{
    DestroyWindows();
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    QApplication::setWindowIcon(AppIcon());
    LoadQtTranslation();

    // The dialog is created first: it is the main window, shown at start.
    g_dirForm = new TSADirForm;
    g_vehEdForm = new TVehEdForm;
    g_dirForm->SetEditor(g_vehEdForm);
    if (!gameFolder.isEmpty())
        g_dirForm->SetFolder(gameFolder);
    g_dirForm->show();

    // The windows go before the application object does.
    qRemovePostRoutine(DestroyWindows);
    qAddPostRoutine(DestroyWindows);
}
