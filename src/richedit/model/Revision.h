#pragma once

#include <QDateTime>
#include <QString>

namespace richedit {

// A tracked change that a document came with: a run of text someone
// inserted or deleted, and when (a move is the deletion and the insertion
// it amounts to). The run stays in the story with its marks
// shown (deleted text struck through), so that nothing another author is
// still to review is accepted or lost by opening and saving the file.
struct Revision
{
    enum class Kind
    {
        Insertion,
        Deletion
    };

    int id = 0;
    Kind kind = Kind::Insertion;
    QString author;
    QDateTime date; // invalid when the file gave none
};

} // namespace richedit
