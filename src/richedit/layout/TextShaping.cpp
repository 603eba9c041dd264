#include "TextShaping.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace richedit {

bool TextShaping::isNeeded(QStringView text)
{
    for (const QChar c : text) {
        // Most text is below the combining marks and needs no lookup; the
        // soft hyphen shows only at a line end, which shaping decides.
        if (c.unicode() < 0x300) {
            if (c.unicode() == 0xAD)
                return true;
            continue;
        }
        if (c.isSurrogate() || c.isMark() || c.category() == QChar::Other_Format)
            return true;
        switch (c.script()) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
            break;
        default:
            // Symbol fonts map their glyphs into the private use area.
            if (c.category() != QChar::Other_PrivateUse)
                return true;
        }
    }
    return false;
}

bool TextShaping::isNeeded(const QTextDocument *story, int from, int to)
{
    const QTextBlock last = story->findBlock(to);
    for (QTextBlock b = story->findBlock(from); b.isValid(); b = b.next()) {
        // Mirrored brackets in a right-to-left paragraph are a shaping step.
        if (b.blockFormat().layoutDirection() == Qt::RightToLeft || isNeeded(b.text()))
            return true;
        // So is kerning, where the text asks for it.
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().boolProperty(QTextFormat::FontKerning))
                return true;
        }
        if (b == last)
            break;
    }
    return false;
}

void TextShaping::apply(QTextDocument *story, bool shaped)
{
    QFont font = story->defaultFont();
    const auto strategy = shaped ? QFont::PreferDefault : QFont::PreferNoShaping;
    if (font.styleStrategy() == strategy)
        return;
    for (QTextBlock b = story->begin(); b.isValid(); b = b.next()) {
        if (QTextLayout *layout = b.layout(); layout->lineCount() > 0)
            layout->clearLayout();
    }
    font.setStyleStrategy(strategy);
    story->setDefaultFont(font);
}

} // namespace richedit
