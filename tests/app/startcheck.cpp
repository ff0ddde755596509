// A Qt generic plugin that the tests load into the program (QT_QPA_GENERIC_PLUGINS), which cannot be told to stop:
// once the program's event loop shows a window, it prints the title of every visible window, the text of the box
// that has the focus and Qt's own word for Cancel (the translation in use), and ends the event loop as closing the
// program would. Nothing is added to the program.

#include <QGenericPlugin>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

class TStartCheck : public QObject
{
public:
    TStartCheck()
    {
        auto *poll = new QTimer(this);
        connect(poll, &QTimer::timeout, this, &TStartCheck::Look);
        poll->start(50);
    }

private:
    void Look()
    {
        QList<QWindow *> shown;
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible() && window->isExposed())
                shown.append(window);
        }
        if (shown.isEmpty()) {
            if (++m_polls * 50 > 20000) {
                std::fputs("no window shown within 20 s\n", stdout);
                std::fflush(stdout);
                std::_Exit(3);
            }
            return;
        }
        for (QWindow *window : shown) {
            std::printf("shown: %s\n", window->title().toUtf8().constData());
            if (QObject *focus = window->focusObject(); focus && focus->property("text").isValid())
                std::printf("box: %s\n", focus->property("text").toString().toUtf8().constData());
        }
        std::printf("Cancel: %s\n", QCoreApplication::translate("QPlatformTheme", "Cancel").toUtf8().constData());
        std::fflush(stdout);
        QCoreApplication::quit();
    }

    int m_polls = 0;
};

} // namespace

class TStartCheckPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "startcheck.json")

public:
    QObject *create(const QString &key, const QString &) override
    {
        return key.compare(QLatin1String("tarrowbystartcheck"), Qt::CaseInsensitive) == 0 ? new TStartCheck : nullptr;
    }
};

#include "startcheck.moc"
