#pragma once

#include "GeometryDefinition.h"

#include <QList>
#include <QString>

#include <memory>

namespace richedit {

// A drawn shape's outline: one of the preset shapes by name with its own
// adjust values, or a geometry of its own. The definitions are shared and
// never change once read, so copies are cheap.
struct ShapeGeometry
{
    QString preset = QStringLiteral("rect"); // when there is no custom geometry
    QList<GeometryDefinition::Adjust> adjusts;
    std::shared_ptr<const GeometryDefinition> custom;

    bool isRectangle() const { return !custom && preset == u"rect" && adjusts.isEmpty(); }
    bool operator==(const ShapeGeometry &o) const
    {
        return preset == o.preset && adjusts == o.adjusts &&
               (custom == o.custom || (custom && o.custom && *custom == *o.custom));
    }
};

} // namespace richedit
