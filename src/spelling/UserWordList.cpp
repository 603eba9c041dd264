/*
 * Keeps the user's word list in memory and in its file. m_words holds the words in file order for
 * writing back, and m_known holds the same words for lookup. Both receive only NFC-composed,
 * non-empty, unique entries. load replaces the contents from the file, and add appends a word and
 * rewrites the whole file through save. Both use the code page given at construction, falling back
 * to UTF-8 when Qt does not know it.
 */
#include "UserWordList.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace spelling {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("spelling::UserWordList", text);
}

} // namespace

// A code page of 1250 gives the name "windows-1250"; zero or less means UTF-8.
UserWordList::UserWordList(QString path, int codePage)
    : m_path(std::move(path)),
      m_encoding(codePage > 0 ? "windows-" + QByteArray::number(codePage) : "UTF-8")
{
}

bool UserWordList::load(QString *error)
{
    // Cleared first, so a failed read leaves the list empty rather than stale.
    m_words.clear();
    m_known.clear();
    QFile file(m_path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tr("The word list %1 cannot be read: %2")
                     .arg(QFileInfo(m_path).absoluteFilePath(), file.errorString());
        return false;
    }
    QStringDecoder decoder(m_encoding.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(file.readAll());
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Trimming also drops the \r of CRLF lines, which save writes.
        const QString word = line.trimmed().toString().normalized(QString::NormalizationForm_C);
        if (!word.isEmpty() && !m_known.contains(word)) {
            m_known.insert(word);
            m_words.append(word);
        }
    }
    return true;
}

bool UserWordList::contains(const QString &word) const
{
    if (m_known.contains(word))
        return true;
    const QString lower = word.toLower();
    // Only a word with capitals falls back to lower case: "Word" matches a listed "word", but
    // "word" does not match a listed "Word".
    return lower != word && m_known.contains(lower);
}

bool UserWordList::encodable(const QString &word) const
{
    QStringEncoder encoder(m_encoding.constData());
    QStringDecoder decoder(m_encoding.constData());
    // When Qt lacks the code page, save writes UTF-8, so any word counts as writable.
    if (!encoder.isValid() || !decoder.isValid())
        return true;
    const QByteArray bytes = encoder.encode(word);
    return !encoder.hasError() && decoder.decode(bytes) == word;
}

UserWordList::AddResult UserWordList::add(const QString &word, QString *error)
{
    const QString composed = word.normalized(QString::NormalizationForm_C);
    if (!encodable(composed)) {
        *error = tr("The word \"%1\" cannot be written in the word list %2, whose code page "
                    "has no such letters.")
                     .arg(composed, QFileInfo(m_path).absoluteFilePath());
        return AddResult::NotEncodable;
    }
    // A word already on the list is not added twice, but the file is still rewritten.
    if (!m_known.contains(composed)) {
        m_known.insert(composed);
        m_words.append(composed);
    }
    return save(error) ? AddResult::Added : AddResult::NotSaved;
}

bool UserWordList::save(QString *error) const
{
    // Written beside the old file and renamed over it, so a failed write
    // leaves the old list whole.
    QSaveFile file(m_path);
    QStringEncoder encoder(m_encoding.constData());
    if (!encoder.isValid())
        encoder = QStringEncoder(QStringEncoder::Utf8);
    QString text;
    for (const QString &w : m_words)
        text += w + QLatin1String("\r\n");
    if (!file.open(QIODevice::WriteOnly) || file.write(encoder.encode(text)) < 0 ||
        !file.commit()) {
        *error = tr("The word list %1 cannot be written: %2. The word is known until the "
                    "program ends.")
                     .arg(QFileInfo(m_path).absoluteFilePath(), file.errorString());
        return false;
    }
    return true;
}

} // namespace spelling
