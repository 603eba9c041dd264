/*
 * Runs one spell engine on a thread of its own. run() first builds the engine through the loader,
 * then loops, taking the front task of the most urgent queue that is not empty. post() and
 * runAndWait() fill those queues from other threads, guarded by the mutex. The destructor raises
 * the stop flag and waits for the thread; tasks still queued at that point never run. spell() and
 * suggest() are for tasks to call, because the engine and the verdict cache are touched only on
 * the worker thread.
 */
#include "DictionaryWorker.h"

#include <future>

namespace spelling {

DictionaryWorker::DictionaryWorker(Loader loader, qint64 cost)
    : m_loader(std::move(loader)), m_cost(cost)
{
}

DictionaryWorker::~DictionaryWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        // Setting the flag under the lock keeps run() from checking its predicate and then
        // sleeping through this wake-up.
        m_stopping = true;
    }
    m_wake.notify_all();
    wait();
}

void DictionaryWorker::post(Priority priority, Task task)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queues[priority].push_back(std::move(task));
    }
    m_wake.notify_one();
}

void DictionaryWorker::runAndWait(Priority priority, const Task &task)
{
    // A wait issued from the worker would block the only thread that could run the task.
    Q_ASSERT(QThread::currentThread() != this);
    std::promise<void> done;
    // Capturing task and done by reference holds only because this call blocks until the worker
    // sets the promise.
    post(priority, [&](DictionaryWorker &worker) {
        task(worker);
        done.set_value();
    });
    done.get_future().wait();
}

bool DictionaryWorker::spell(const QString &word)
{
    if (!m_engine)
        return false;
    const auto it = m_verdicts.constFind(word);
    if (it != m_verdicts.cend())
        return *it;
    const bool ok = m_engine->spell(word);
    m_verdicts.insert(word, ok);
    return ok;
}

QStringList DictionaryWorker::suggest(const QString &word)
{
    return m_engine ? m_engine->suggest(word) : QStringList();
}

void DictionaryWorker::run()
{
    // A slow load does not hold up the caller, since posted tasks simply wait in their queues. A
    // failed load leaves the engine null.
    m_engine = m_loader(&m_loadError);
    for (;;) {
        Task task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] {
                return m_stopping || std::any_of(std::begin(m_queues), std::end(m_queues),
                                                 [](const auto &q) { return !q.empty(); });
            });
            if (m_stopping)
                break;
            // The queues are scanned in enum order, so Urgent comes before Visible and Visible
            // before Background; within one queue, tasks run first in, first out.
            for (auto &queue : m_queues) {
                if (!queue.empty()) {
                    task = std::move(queue.front());
                    queue.pop_front();
                    break;
                }
            }
        }
        // The task runs outside the lock, so post() from other threads is not blocked while it
        // works.
        task(*this);
    }
    m_engine.reset();
}

} // namespace spelling
