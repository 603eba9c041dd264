/*
 * Holds the application's single spell checker and its settings, read from a window design's JSON.
 * loadDictionaries() starts one DictionaryWorker per Hunspell item, sorted cheapest first, and
 * loads at most one user word list. Each worker reports its load back on the GUI thread through
 * dictionaryLoaded(), which emits dictionariesLoaded() once every worker has answered. A check
 * runs as a task on the front worker. It scans the words, notes repeated ones, and then asks each
 * worker in turn to drop the words it accepts. Hyphenated words that are still unknown are split
 * and their parts checked again. Suggestions come from all workers at once and are interleaved;
 * ignoreAll() and the user list accept words for good and emit wordAccepted().
 */
#include "SpellChecker.h"

#include "HunspellEngine.h"
#include "platform/Exception.h"
#include "richedit/commands/CommandRefresher.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>

#include <algorithm>
#include <future>

namespace spelling {

namespace {

// Set by the constructor and cleared by the destructor of that same object; instance() returns it,
// or null before one is made or after it is gone.
SpellChecker *theInstance = nullptr;

QString resolved(QString path)
{
    // Backslashes become slashes so "dicts\en.dic" names a folder. A relative path resolves
    // against the current folder at the moment of the call, so a later change of folder does not
    // move a path already resolved.
    path.replace(u'\\', u'/');
    return QFileInfo(QDir::current(), path).absoluteFilePath();
}

bool isHyphen(QChar c)
{
    // The hyphen-minus and the non-breaking hyphen both split a compound in unknownWords().
    return c == u'-' || c == QChar(0x2011);
}

} // namespace

SpellChecker::SpellChecker(QObject *parent) : QObject(parent)
{
    // The check comes before the assignment, so a refused second checker leaves the first one
    // registered.
    if (theInstance)
        throw Exception(QStringLiteral("An application should contain only a single SpellChecker"));
    theInstance = this;
}

SpellChecker::~SpellChecker()
{
    // The cheapest dictionary's tasks wait on the others: it stops first.
    for (auto &worker : m_workers)
        worker.reset();
    if (theInstance == this)
        theInstance = nullptr;
}

SpellChecker *SpellChecker::instance()
{
    return theInstance;
}

void SpellChecker::loadDesign(const QJsonObject &design, const QString &name)
{
    setObjectName(name);
    // Every component with that name applies its properties. setDesignProperties() replaces the
    // item list each time, so with duplicates the last one wins. With no match, the defaults stay,
    // but the object name is still set.
    for (const QJsonValue &value : design.value(QLatin1String("components")).toArray()) {
        const QJsonObject component = value.toObject();
        if (component.value(QLatin1String("name")).toString() == name)
            setDesignProperties(component.value(QLatin1String("properties")).toObject());
    }
}

void SpellChecker::setDesignProperties(const QJsonObject &properties)
{
    m_autoLoad = properties.value(QLatin1String("AutoLoadDictionaries")).toBool(true);
    const QJsonObject live = properties.value(QLatin1String("CheckAsYouTypeOptions")).toObject();
    // A missing "Active" turns checking as you type off, even though the member starts out true.
    setCheckAsYouType(live.value(QLatin1String("Active")).toBool(false));
    m_popupMenu = live.value(QLatin1String("PopupMenu")).toString();
    // Any value but "sftWord", a missing one included, gives the Outlook form.
    m_formType =
        properties.value(QLatin1String("SpellingFormType")).toString() == QLatin1String("sftWord")
            ? SpellingFormType::Word
            : SpellingFormType::Outlook;
    m_items.clear();
    for (const QJsonValue &v : properties.value(QLatin1String("DictionaryItems")).toArray()) {
        const QJsonObject item = v.toObject();
        const QJsonObject type = item.value(QLatin1String("DictionaryType")).toObject();
        DictionaryItem d;
        const QString kind = item.value(QLatin1String("DictionaryTypeClassName")).toString();
        // Items of any other class name are skipped and never reach m_items.
        if (kind == QLatin1String("HunspellDictionary"))
            d.kind = DictionaryItem::Kind::Hunspell;
        else if (kind == QLatin1String("UserSpellCheckerDictionary"))
            d.kind = DictionaryItem::Kind::UserList;
        else
            continue;
        d.dictionaryPath = type.value(QLatin1String("DictionaryPath")).toString();
        d.grammarPath = type.value(QLatin1String("GrammarPath")).toString();
        // Language and CodePage are 0 when absent.
        d.language = type.value(QLatin1String("Language")).toInt();
        d.codePage = type.value(QLatin1String("CodePage")).toInt();
        m_items.append(d);
    }
}

void SpellChecker::setCheckAsYouType(bool on)
{
    if (m_checkAsYouType == on)
        return;
    m_checkAsYouType = on;
    emit checkAsYouTypeChanged(on);
}

void SpellChecker::loadDictionaries()
{
    // Loading happens once: a second call returns if workers exist or a user list was made.
    if (!m_workers.empty() || m_userList)
        return;
    m_loadClock.start();
    for (const DictionaryItem &item : std::as_const(m_items)) {
        if (item.kind == DictionaryItem::Kind::UserList) {
            // Only the first UserList item is used.
            if (m_userList)
                continue;
            m_userList =
                std::make_unique<UserWordList>(resolved(item.dictionaryPath), item.codePage);
            QString error;
            // A failed load is recorded, but the list object is kept, so isAccepted() and
            // addToDictionary() still use it.
            if (!m_userList->load(&error))
                m_loadErrors.append(error);
            continue;
        }
        const QString dic = resolved(item.dictionaryPath);
        const QString aff = resolved(item.grammarPath);
        // The paths are captured by value, so the loader stays valid after this function returns.
        auto loader = [aff, dic](QString *error) -> std::unique_ptr<SpellEngine> {
            return HunspellEngine::load(aff, dic, error);
        };
        // The cost is given the .dic file's size in bytes, which is 0 if the file is missing.
        m_workers.push_back(std::make_unique<DictionaryWorker>(loader, QFileInfo(dic).size()));
    }
    // A stable sort keeps the settings order among equal costs. The front worker is the cheapest,
    // and check() runs unknownWords() on it.
    std::stable_sort(m_workers.begin(), m_workers.end(),
                     [](const auto &a, const auto &b) { return a->cost() < b->cost(); });
    // One pending load per worker. Each worker's first, Urgent task queues dictionaryLoaded() to
    // this object's thread with an empty error on success.
    m_pendingLoads = int(m_workers.size());
    for (auto &worker : m_workers) {
        // The first task runs once the dictionary has loaded.
        worker->post(DictionaryWorker::Urgent, [this](DictionaryWorker &w) {
            QMetaObject::invokeMethod(
                this,
                [this, error = w.hasEngine() ? QString() : w.loadError()] {
                    dictionaryLoaded(error);
                },
                Qt::QueuedConnection);
        });
        worker->start();
    }
    // With no Hunspell items the signal comes at once, and m_ready stays false because
    // dictionaryLoaded() never runs.
    if (m_workers.empty()) {
        m_loadMs = m_loadClock.elapsed();
        emit dictionariesLoaded();
    }
}

void SpellChecker::dictionaryLoaded(const QString &error)
{
    if (error.isEmpty())
        ++m_workingDictionaries;
    else
        m_loadErrors.append(error);
    // Example: three workers, one of which fails. After the third call m_pendingLoads is 0 and
    // m_workingDictionaries is 2, so the checker is ready with one line in m_loadErrors.
    if (--m_pendingLoads > 0)
        return;
    m_loadMs = m_loadClock.elapsed();
    m_ready = m_workingDictionaries > 0;
    emit dictionariesLoaded();
    // The spelling command is enabled from now on.
    richedit::CommandRefresher::instance()->schedule();
}

QList<WordSpan> SpellChecker::unknownWords(Priority priority, const QString &text,
                                           const QList<Range> &skip) const
{
    bool anyDictionary = false;
    // Leaves in `words` those no dictionary accepts, asking each on its thread.
    const auto filter = [&](QList<WordSpan> &words) {
        // Stops early once every word has been accepted. The front worker's pass is called
        // directly because this code already runs as its task; each other worker runs the pass at
        // the caller's priority, and this thread blocks until it is done.
        for (size_t k = 0; k < m_workers.size() && !words.isEmpty(); ++k) {
            const auto pass = [&](DictionaryWorker &w) {
                // A worker whose dictionary failed to load is skipped. If none has an engine,
                // anyDictionary stays false.
                if (!w.hasEngine())
                    return;
                anyDictionary = true;
                words.removeIf([&](const WordSpan &s) {
                    const QString word = text.mid(s.start, s.length);
                    // A word followed by a dot is also tried with the dot, so an abbreviation the
                    // dictionary lists with its period is accepted.
                    return w.spell(word) || (s.beforeDot && w.spell(word + u'.'));
                });
            };
            if (k == 0)
                pass(*m_workers.front());
            else
                m_workers[k]->runAndWait(priority, pass);
        }
    };
    QList<WordSpan> words = WordScanner::scan(text, skip);
    QList<WordSpan> repeats;
    // Two neighbouring words that are equal ignoring case and separated only by plain spaces make
    // a repeat, for example "the The". Tabs, line breaks or an empty gap do not. Repeats are taken
    // before spelling, so correctly spelled words are found too.
    for (qsizetype i = 1; i < words.size(); ++i) {
        const WordSpan &before = words[i - 1];
        const WordSpan &w = words[i];
        const QStringView gap = QStringView(text).mid(before.end(), w.start - before.end());
        if (!gap.isEmpty() &&
            std::all_of(gap.begin(), gap.end(), [](QChar c) { return c == u' '; }) &&
            QStringView(text)
                    .mid(before.start, before.length)
                    .compare(QStringView(text).mid(w.start, w.length), Qt::CaseInsensitive) == 0) {
            repeats.append(w);
            repeats.last().repeated = true;
        }
    }
    filter(words);
    // A compound no dictionary knows whole: each part on its own, and only
    // the unknown parts are marked.
    QList<WordSpan> parts;
    // The loop runs backwards so that removeAt(i) never shifts entries still to be visited.
    for (qsizetype i = words.size() - 1; i >= 0; --i) {
        const WordSpan w = words[i];
        const QStringView word = QStringView(text).mid(w.start, w.length);
        if (!std::any_of(word.begin(), word.end(), isHyphen))
            continue;
        words.removeAt(i);
        int start = w.start;
        // Example: "foo-barz" at 10 with length 8. The hyphen at 13 gives the part {10,3}, and p
        // == 18 gives {14,4}. Empty parts, as from "--" or a leading hyphen, are skipped by p >
        // start.
        for (int p = w.start; p <= w.end(); ++p) {
            if (p == w.end() || isHyphen(text[p])) {
                if (p > start)
                    parts.append({start, p - start, p == w.end() && w.beforeDot, false});
                start = p + 1;
            }
        }
    }
    // Only the parts no dictionary knows are added, and the whole compound is never marked again.
    filter(parts);
    words.append(parts);
    for (const WordSpan &r : std::as_const(repeats)) {
        // A repeat replaces any unknown entry at the same start, so a misspelled repeated word
        // appears once, flagged as repeated.
        words.removeIf([&](const WordSpan &w) { return w.start == r.start; });
        words.append(r);
    }
    // Parts and repeats were appended out of order, so the list is sorted by start.
    std::sort(words.begin(), words.end(),
              [](const WordSpan &a, const WordSpan &b) { return a.start < b.start; });
    // With no working dictionary nothing is reported, not even repeats.
    return anyDictionary ? words : QList<WordSpan>();
}

void SpellChecker::check(Priority priority, const QString &text, const QList<Range> &skip,
                         QObject *context, std::function<void(const QList<WordSpan> &)> done)
{
    // With no workers, done is never called.
    if (m_workers.empty())
        return;
    m_workers.front()->post(priority,
                            [this, priority, text, skip, guard = QPointer<QObject>(context),
                             done = std::move(done)](DictionaryWorker &) {
                                // The text and skip ranges were copied into the task, so the
                                // caller may change its own copies meanwhile.
                                const QList<WordSpan> unknown = unknownWords(priority, text, skip);
                                // Back through this object, which outlives its workers, so that
                                // a context deleted meanwhile is noticed on its own thread.
                                QMetaObject::invokeMethod(
                                    this,
                                    [guard, done, unknown] {
                                        if (guard)
                                            done(unknown);
                                    },
                                    Qt::QueuedConnection);
                            });
}

QList<WordSpan> SpellChecker::checkNow(const QString &text, const QList<Range> &skip)
{
    QList<WordSpan> unknown;
    if (!m_workers.empty()) {
        // Blocks the calling thread until the front worker has run the check; the result is empty
        // with no workers.
        m_workers.front()->runAndWait(DictionaryWorker::Urgent, [&](DictionaryWorker &) {
            unknown = unknownWords(DictionaryWorker::Urgent, text, skip);
        });
    }
    return unknown;
}

QStringList SpellChecker::suggestions(const QString &word)
{
    // Every dictionary at once, each on its own thread.
    std::vector<std::future<QStringList>> answers;
    for (auto &worker : m_workers) {
        // The promise is shared with the task so that it outlives this loop until the worker sets
        // it; answer.get() below waits for every worker.
        auto promise = std::make_shared<std::promise<QStringList>>();
        answers.push_back(promise->get_future());
        worker->post(DictionaryWorker::Urgent,
                     [promise, word](DictionaryWorker &w) { promise->set_value(w.suggest(word)); });
    }
    std::vector<QStringList> lists;
    for (auto &answer : answers)
        lists.push_back(answer.get());
    // Turn about from each dictionary, the best of each first.
    QStringList out;
    // Round i takes each list's i-th entry in worker order. Example: A=[a1,a2] and B=[b1] give a1,
    // b1, a2. The word itself and duplicates are skipped. The loop stops at maxSuggestions() or
    // once i is past the end of every list.
    for (qsizetype i = 0; out.size() < maxSuggestions(); ++i) {
        bool any = false;
        for (const QStringList &list : lists) {
            if (i >= list.size())
                continue;
            any = true;
            if (list[i] != word && !out.contains(list[i]) && out.size() < maxSuggestions())
                out.append(list[i]);
        }
        if (!any)
            break;
    }
    return out;
}

bool SpellChecker::isAccepted(const QString &word) const
{
    // Only the run's ignore set and the user list are consulted, never Hunspell.
    return m_ignored.contains(word) || (m_userList && m_userList->contains(word));
}

void SpellChecker::ignoreAll(const QString &word)
{
    m_ignored.insert(word);
    emit wordAccepted(word);
}

UserWordList::AddResult SpellChecker::addToDictionary(const QString &word, QString *error)
{
    // No signal-free path here: the word joins the ignore set, Added is returned, and error is
    // left untouched.
    if (!m_userList) {
        // No list in the settings: the word is known for the run.
        m_ignored.insert(word);
        emit wordAccepted(word);
        return UserWordList::AddResult::Added;
    }
    const UserWordList::AddResult result = m_userList->add(word, error);
    // A word the code page refuses is not announced, so its marks stay.
    if (result != UserWordList::AddResult::NotEncodable)
        emit wordAccepted(word);
    // A list that cannot be written is reported once a run.
    if (result == UserWordList::AddResult::NotSaved) {
        // After the first failure to save, later failures clear the message, so the user sees it
        // once.
        if (m_saveFailureReported)
            error->clear();
        m_saveFailureReported = true;
    }
    return result;
}

void SpellChecker::addAutoCorrect(const QString &from, const QString &to)
{
    // A second correction for the same word replaces the first.
    m_autoCorrect.insert(from, to);
}

} // namespace spelling
