/*
 * Wraps a Hunspell instance. load() checks that both files can be read, builds Hunspell, and then
 * either sends words as UTF-8 or sets up an encoder and decoder for the dictionary's declared
 * encoding. It fails with a translated message when no codec for that encoding is available.
 * spell() and suggest() pass each word through encode() and map Hunspell's byte results back to
 * QString with the same encoding.
 */
#include "HunspellEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <hunspell.hxx>

namespace spelling {

namespace {

// Hunspell rejects longer words outright; such a token is not a word.
constexpr qsizetype MaxWordBytes = 100;

// Every message in this file is translated under this one fixed context.
QString tr(const char *text)
{
    return QCoreApplication::translate("spelling::HunspellEngine", text);
}

} // namespace

std::unique_ptr<HunspellEngine> HunspellEngine::load(const QString &affixPath,
                                                     const QString &dictionaryPath, QString *error)
{
    // Hunspell says nothing when a file is missing: it then rejects every word.
    for (const QString &path : {affixPath, dictionaryPath}) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            *error = tr("The dictionary file %1 cannot be read.").arg(info.absoluteFilePath());
            return nullptr;
        }
    }
    std::unique_ptr<HunspellEngine> engine(new HunspellEngine);
    engine->m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(affixPath).constData(),
                                                    QFile::encodeName(dictionaryPath).constData());
    const QString encoding = QString::fromStdString(engine->m_hunspell->get_dict_encoding());
    // The comparison ignores case, so a dictionary declaring "utf-8" also takes the direct path.
    engine->m_utf8 = encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    if (!engine->m_utf8) {
        // The encoder converts words going in. The decoder checks them and reads suggestions
        // coming out, so both must be valid.
        engine->m_encoder = QStringEncoder(encoding.toLatin1().constData());
        engine->m_decoder = QStringDecoder(encoding.toLatin1().constData());
        if (!engine->m_encoder.isValid() || !engine->m_decoder.isValid()) {
            *error = tr("The dictionary %1 uses the encoding %2, which this program cannot read.")
                         .arg(QFileInfo(dictionaryPath).absoluteFilePath(), encoding);
            return nullptr;
        }
    }
    return engine;
}

HunspellEngine::~HunspellEngine() = default;

bool HunspellEngine::encode(const QString &word, std::string &out)
{
    // Composing first makes 'e' followed by a combining acute accent produce the same bytes as a
    // precomposed 'é'.
    const QString composed = word.normalized(QString::NormalizationForm_C);
    if (m_utf8) {
        out = composed.toStdString();
        return true;
    }
    const QByteArray bytes = m_encoder.encode(composed);
    if (m_encoder.hasError()) {
        // The encoder is reused for every word, so its error state must be cleared before the next
        // word.
        m_encoder.resetState();
        return false;
    }
    // An encoder may put '?' for what it cannot write instead of failing.
    if (m_decoder.decode(bytes) != composed)
        return false;
    out = bytes.toStdString();
    return true;
}

bool HunspellEngine::spell(const QString &word)
{
    std::string bytes;
    if (word.isEmpty() || !encode(word, bytes))
        return false;
    // Too long to be a word, so the token counts as correct and is never marked. In UTF-8, a
    // 60-letter word made of two-byte characters is 120 bytes and is accepted unchecked.
    if (qsizetype(bytes.size()) > MaxWordBytes)
        return true;
    return m_hunspell->spell(bytes);
}

QStringList HunspellEngine::suggest(const QString &word)
{
    std::string bytes;
    // An empty, unencodable or overlong word gets no suggestions.
    if (word.isEmpty() || !encode(word, bytes) || qsizetype(bytes.size()) > MaxWordBytes)
        return {};
    QStringList out;
    for (const std::string &s : m_hunspell->suggest(bytes)) {
        const QByteArray raw = QByteArray::fromStdString(s);
        out.append(m_utf8 ? QString::fromUtf8(raw) : m_decoder.decode(raw));
    }
    return out;
}

} // namespace spelling
