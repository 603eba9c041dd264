#pragma once

#include "richedit/model/GeometryDefinition.h"
#include "richedit/model/ShapeGeometry.h"

#include <QByteArray>
#include <QHash>
#include <QString>

namespace richedit {

// The preset shapes' geometries (rect, ellipse, rightArrow... every shape
// DrawingML names), read once from the definitions that ship with the
// program as a resource and shared by all painting.
class PresetGeometries
{
public:
    // The program's table, read on first use; when the definitions cannot
    // be read it is empty, says why once, and every preset is a rectangle.
    static const PresetGeometries &instance();

    // Definitions as DrawingML's presetShapeDefinitions.xml gives them: one
    // element a shape, named after it.
    explicit PresetGeometries(const QByteArray &xml);

    const GeometryDefinition *find(const QString &name) const;
    int size() const { return int(m_definitions.size()); }
    QString errorString() const { return m_error; }

    // A shape's outline at `size` twips: its own geometry, its preset, or a
    // rectangle for a preset not known.
    GeometryDefinition::Outline outline(const ShapeGeometry &geometry, const QSizeF &size) const;

private:
    QHash<QString, GeometryDefinition> m_definitions;
    QString m_error;
};

} // namespace richedit
