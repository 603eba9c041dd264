#pragma once

#include <QHash>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextBlock;
class QTextDocument;
class QTextList;
class QTextTable;

namespace richedit {
class RichEditDocument;
}

namespace formats {

// Reads HTML through Qt's HTML import, then turns what it made into the
// model's form: pixel lengths (96 dpi) into twips, h1..h6 into the heading
// styles, Qt lists into the document's lists, data: pictures into the
// image store, tracked changes (ins, del) into the document's revisions,
// and every run onto its paragraph style's format.
//
// The page may refer to style sheets and pictures: they come only from
// data: URLs or from regular files in the folder of `sourceFile` or below
// it, each at most MaxResourceSize. Nothing is read from devices, pipes,
// other folders or the network, and without `sourceFile` (pasted HTML)
// nothing is read at all. Elements nested deeper than MaxDepth lose their
// tags (not their text) before Qt parses the page, whose style matching
// takes time with the square of the depth. Qt makes every row of a table as
// wide as its widest, so a cell's colspan would set the size of the whole
// grid: spans never take a row past MaxSpannedColumns (Word's widest table),
// and only the cells themselves widen it further.
class HtmlReader
{
public:
    static constexpr int MaxDepth = 100;
    static constexpr qint64 MaxResourceSize = qint64(64) << 20;
    static constexpr int MaxSpannedColumns = 63;

    explicit HtmlReader(richedit::RichEditDocument *document,
                        const QString &sourceFile = QString());
    void read(const QString &html);

    // The bytes of a resource the page at `sourceFile` may read (see
    // above); false when it may not or cannot be read.
    static bool loadResource(const QString &sourceFile, const QString &reference, QByteArray *out);
    // `html` with the tags nested deeper than `maxDepth` removed.
    static QString boundNesting(const QString &html, int maxDepth = MaxDepth);
    // `html` with each colspan cut so that its row reaches at most
    // MaxSpannedColumns columns, a cell spanning one at the least.
    static QString boundSpans(const QString &html);

private:
    static QString markChanges(const QString &html);
    static void dropParagraphsAfterTables(QTextDocument *parsed);
    void convertBlock(const QTextBlock &block);
    void convertTable(QTextTable *table);
    QTextCharFormat convertChar(const QTextCharFormat &imported, const QTextCharFormat &base);
    int listInstance(QTextList *list);

    richedit::RichEditDocument *m_doc;
    QString m_sourceFile;
    QHash<QTextList *, int> m_lists;
    int m_lastInstance = 0;           // list of the paragraph before, 0 when none
    QHash<QString, QString> m_images; // data URI -> image id
    QHash<QString, int> m_revisions;  // change mark -> revision id
};

} // namespace formats
