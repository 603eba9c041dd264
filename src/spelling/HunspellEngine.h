#pragma once

#include "SpellEngine.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>

class Hunspell;

namespace spelling {

// A Hunspell dictionary (.aff and .dic). Words go to Hunspell in the
// dictionary's own encoding, composed (NFC).
class HunspellEngine final : public SpellEngine
{
public:
    // Null, with `error` saying which file and why, when the dictionary
    // cannot be read.
    static std::unique_ptr<HunspellEngine> load(const QString &affixPath,
                                                const QString &dictionaryPath, QString *error);
    ~HunspellEngine() override;

    bool spell(const QString &word) override;
    QStringList suggest(const QString &word) override;

private:
    HunspellEngine() = default;
    // False when the word cannot be written in the dictionary's encoding.
    bool encode(const QString &word, std::string &out);

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_utf8 = true;
    QStringEncoder m_encoder;
    QStringDecoder m_decoder;
};

} // namespace spelling
