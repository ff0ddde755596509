/*
 * Loads Qt's Russian texts and installs them on the application, remembering the translator so
 * that a later call only returns its path.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

QString LoadQtTranslation()
{
    // Owned by the application, so that a later application loads it anew.
    static QPointer<QTranslator> installed;
    if (installed)
        return installed->filePath();
    auto *translator = new QTranslator(QCoreApplication::instance());
    for (const QString &folder : {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
                                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
        // The first folder that yields the file wins, so a copy beside the program is used before
        // Qt's own.
        if (translator->load(QStringLiteral("qtbase_ru"), folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return translator->filePath();
        }
    }
    delete translator;
    return QString();
}
