#pragma once

#include "editor/foldercheck.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <deque>
#include <memory>

// Makes checks of the game folder on a thread of their own, one at a time, so that the window never waits for one:
// a request made while a check is being made waits, and a newer request takes the place of a waiting one unless
// that one is to be kept (the check of the file as saved, which the Save guard needs) and the newer one is not.
class TFolderChecker : public QObject
{
    Q_OBJECT

public:
    explicit TFolderChecker(QObject *parent = nullptr);
    ~TFolderChecker() override;

    void Request(TFolderCheckInput input, bool keep = false);
    // Whether a check is being made or waits.
    bool Busy() const { return m_thread || !m_waiting.empty(); }
    // Waits until every check asked for is made and handed on (the Save guard cannot go on without one).
    void WaitForIdle();

signals:
    void checkMade(std::shared_ptr<const TFolderCheck> check);

private:
    struct TJob
    {
        TFolderCheckInput Input;
        std::shared_ptr<const TFolderCheck> Result;
    };
    void Start(TFolderCheckInput input);
    void Finish(int job);

    QPointer<QThread> m_thread;
    std::shared_ptr<TJob> m_job;
    int m_jobNumber = 0;
    struct TWaiting
    {
        TFolderCheckInput Input;
        bool Keep = false;
    };
    std::deque<TWaiting> m_waiting;
};
