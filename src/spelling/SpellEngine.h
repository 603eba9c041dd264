#pragma once

#include <QString>
#include <QStringList>

namespace spelling {

// One dictionary's verdicts and suggestions. An engine is used from one
// thread only: the worker that owns it.
class SpellEngine
{
public:
    virtual ~SpellEngine() = default;
    virtual bool spell(const QString &word) = 0;
    virtual QStringList suggest(const QString &word) = 0;
};

} // namespace spelling
