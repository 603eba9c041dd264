#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace spelling {

// The user's own words: a plain text file, one word per line, in a Windows
// code page (1250 for Central Europe). A missing file is an empty list.
class UserWordList
{
public:
    UserWordList(QString path, int codePage);

    // Reads the file; an unreadable file leaves the list empty and says why.
    bool load(QString *error);
    // Whether the word is on the list as written, or, written with a capital
    // first letter or in capitals, in its lower-case form.
    bool contains(const QString &word) const;

    enum class AddResult
    {
        Added,
        // The code page has no way to write the word; it is not added.
        NotEncodable,
        // Known for this run, but the file could not be written.
        NotSaved
    };
    // Adds the word and writes the whole list back, atomically.
    AddResult add(const QString &word, QString *error);

    const QString &path() const { return m_path; }
    QStringList words() const { return m_words; }

private:
    bool encodable(const QString &word) const;
    bool save(QString *error) const;

    QString m_path;
    QByteArray m_encoding;
    QStringList m_words; // in the file's order
    QSet<QString> m_known;
};

} // namespace spelling
