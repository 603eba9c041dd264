#pragma once

#include "SpellEngine.h"

#include <QHash>
#include <QThread>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace spelling {

// A thread that owns one dictionary: it loads it, then runs the tasks posted
// to it, the most urgent first. Only tasks on this thread touch the engine.
class DictionaryWorker : public QThread
{
public:
    enum Priority
    {
        // What the user waits for: the context menu's suggestions, the dialog.
        Urgent,
        // Paragraphs on screen.
        Visible,
        // The rest of the document.
        Background,
        PriorityCount
    };
    using Loader = std::function<std::unique_ptr<SpellEngine>(QString *error)>;
    using Task = std::function<void(DictionaryWorker &worker)>;

    // `cost` orders the dictionaries: the cheapest is asked first.
    DictionaryWorker(Loader loader, qint64 cost);
    ~DictionaryWorker() override;

    void post(Priority priority, Task task);
    // Runs the task on the worker and waits for it (never from the worker).
    void runAndWait(Priority priority, const Task &task);

    qint64 cost() const { return m_cost; }

    // On the worker thread: the dictionary's verdict, cached per word, and
    // its suggestions. Without a dictionary nothing is accepted.
    bool spell(const QString &word);
    QStringList suggest(const QString &word);
    bool hasEngine() const { return m_engine != nullptr; }
    const QString &loadError() const { return m_loadError; }

protected:
    void run() override;

private:
    Loader m_loader;
    qint64 m_cost;
    std::unique_ptr<SpellEngine> m_engine;
    QString m_loadError;
    QHash<QString, bool> m_verdicts;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Task> m_queues[PriorityCount];
    bool m_stopping = false;
};

} // namespace spelling
