#include "folderchecker.h"

TFolderChecker::TFolderChecker(QObject *parent)
    : QObject(parent)
{
}

TFolderChecker::~TFolderChecker()
{
    m_waiting.clear();
    if (m_thread)
        m_thread->wait();
}

void TFolderChecker::Request(TFolderCheckInput input, bool keep)
{
    if (!m_thread) {
        Start(std::move(input));
        return;
    }
    // A check to keep is of the file as last loaded or saved, which makes every check asked for before it useless,
    // a kept one included: reloading a big file again and again must not queue a check of each load.
    std::erase_if(m_waiting, [keep](const TWaiting &waiting) { return keep || !waiting.Keep; });
    m_waiting.push_back({std::move(input), keep});
}

void TFolderChecker::Start(TFolderCheckInput input)
{
    auto job = std::make_shared<TJob>();
    job->Input = std::move(input);
    m_job = job;
    const int number = ++m_jobNumber;
    m_thread = QThread::create([job] { job->Result = std::make_shared<const TFolderCheck>(std::move(job->Input)); });
    connect(m_thread, &QThread::finished, this, [this, number] { Finish(number); });
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
}

void TFolderChecker::Finish(int job)
{
    // WaitForIdle may have handed this one on already.
    if (job != m_jobNumber || !m_job)
        return;
    std::shared_ptr<const TFolderCheck> result = std::move(m_job->Result);
    m_job.reset();
    m_thread = nullptr;
    if (!m_waiting.empty()) {
        TFolderCheckInput next = std::move(m_waiting.front().Input);
        m_waiting.pop_front();
        Start(std::move(next));
    }
    emit checkMade(std::move(result));
}

void TFolderChecker::WaitForIdle()
{
    while (m_thread) {
        m_thread->wait();
        Finish(m_jobNumber);
    }
}
