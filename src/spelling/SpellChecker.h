#pragma once

#include "DictionaryWorker.h"
#include "UserWordList.h"
#include "WordScanner.h"

#include <QElapsedTimer>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace spelling {

// The application's one spell checker: its dictionaries (Hunspell files and
// the user's word list), the words ignored for the run, the corrections
// remembered for the run, and whether the editor marks words as the user
// types. Each Hunspell dictionary lives on a worker thread of its own; this
// object, on the GUI thread, never calls Hunspell itself.
class SpellChecker : public QObject
{
    Q_OBJECT
public:
    struct DictionaryItem
    {
        enum class Kind
        {
            Hunspell,
            UserList
        } kind = Kind::Hunspell;
        // Relative paths resolve against the current folder when the files
        // are opened; a backslash separates folders as a slash does.
        QString dictionaryPath;
        QString grammarPath;
        int language = 0;
        int codePage = 0;
    };
    enum class SpellingFormType
    {
        Outlook,
        Word
    };

    // A second spell checker in one application is refused with an Exception.
    explicit SpellChecker(QObject *parent = nullptr);
    ~SpellChecker() override;
    // The application's spell checker, or null.
    static SpellChecker *instance();

    // The settings a window design gives the component of that name.
    void loadDesign(const QJsonObject &design, const QString &name);
    QList<DictionaryItem> dictionaryItems() const { return m_items; }
    void setDictionaryItems(const QList<DictionaryItem> &items) { m_items = items; }
    bool autoLoadDictionaries() const { return m_autoLoad; }
    SpellingFormType spellingFormType() const { return m_formType; }
    QString popupMenuName() const { return m_popupMenu; }
    int maxSuggestions() const { return 5; }

    bool checkAsYouType() const { return m_checkAsYouType; }
    void setCheckAsYouType(bool on);

    // Starts loading every dictionary, each on its own thread. The paths
    // resolve against the current folder now.
    void loadDictionaries();
    // Every dictionary has loaded (or failed to) and at least one works.
    bool isReady() const { return m_ready; }
    // Milliseconds from loadDictionaries() until every dictionary had loaded.
    qint64 loadMilliseconds() const { return m_loadMs; }
    // Why dictionaries could not be loaded, one line each.
    QStringList loadErrors() const { return m_loadErrors; }

    using Range = WordScanner::Range;
    using Priority = DictionaryWorker::Priority;
    // Checks a paragraph off the GUI thread; `done` gets the misspelled
    // words on the thread of `context`, unless the context is gone.
    void check(Priority priority, const QString &text, const QList<Range> &skip, QObject *context,
               std::function<void(const QList<WordSpan> &)> done);
    // The same, waiting for the answer (the spelling dialog).
    QList<WordSpan> checkNow(const QString &text, const QList<Range> &skip);
    // Up to maxSuggestions(), asked of every dictionary in parallel; waits.
    QStringList suggestions(const QString &word);

    // The user's list and the run's "ignore all" set accept the word.
    bool isAccepted(const QString &word) const;
    void ignoreAll(const QString &word);
    // Adds the word to the user's list. A word the list's code page cannot
    // hold is refused; a list that cannot be written keeps the word for the
    // run. Either way `error` says what happened (a list that cannot be
    // written only the first time).
    UserWordList::AddResult addToDictionary(const QString &word, QString *error);
    // Corrections remembered for the run (AutoCorrect).
    void addAutoCorrect(const QString &from, const QString &to);
    QString autoCorrection(const QString &word) const { return m_autoCorrect.value(word); }

signals:
    void checkAsYouTypeChanged(bool on);
    void dictionariesLoaded();
    // A word is accepted from now on: marks on it go.
    void wordAccepted(const QString &word);

private:
    void setDesignProperties(const QJsonObject &properties);
    // Filters `words` of `text` down to those no dictionary accepts, on the
    // workers; called on the first worker.
    QList<WordSpan> unknownWords(Priority priority, const QString &text,
                                 const QList<Range> &skip) const;
    void dictionaryLoaded(const QString &error);

    QList<DictionaryItem> m_items;
    bool m_autoLoad = true;
    bool m_checkAsYouType = true;
    SpellingFormType m_formType = SpellingFormType::Outlook;
    QString m_popupMenu;

    // Cheapest first: a word most dictionaries accept costs one look-up.
    std::vector<std::unique_ptr<DictionaryWorker>> m_workers;
    std::unique_ptr<UserWordList> m_userList;
    QSet<QString> m_ignored;
    QHash<QString, QString> m_autoCorrect;
    bool m_saveFailureReported = false;
    int m_pendingLoads = 0;
    int m_workingDictionaries = 0;
    bool m_ready = false;
    QElapsedTimer m_loadClock;
    qint64 m_loadMs = -1;
    QStringList m_loadErrors;
};

} // namespace spelling
