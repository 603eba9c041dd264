#pragma once

#include <QHash>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

namespace richedit {

// A shape's outline in DrawingML's guide language: adjust values and
// guides (formulas over the shape's size, the adjust values and earlier
// guides) and paths whose coordinates name guides or give numbers. It keeps
// the source text, which a writer puts back, and compiles each formula once
// when it is added, so that evaluating it for a size only runs arithmetic.
class GeometryDefinition
{
public:
    // More than this many guides or path commands is not a drawing but an
    // attack; the rest is left out.
    static constexpr int MaxGuides = 5000;
    static constexpr int MaxCommands = 50000;

    struct Guide
    {
        QString name;
        QString formula; // "*/ w adj 100000"
        bool operator==(const Guide &) const = default;
    };
    enum class PathFill
    {
        Normal,
        None,
        Lighten,
        LightenLess,
        Darken,
        DarkenLess
    };
    struct Command
    {
        enum Kind
        {
            MoveTo,
            LineTo,
            ArcTo,      // wR hR stAng swAng
            QuadBezTo,  // x1 y1 x y
            CubicBezTo, // x1 y1 x2 y2 x y
            Close
        };
        Kind kind = MoveTo;
        QStringList args; // the points' x and y in turn, or the arc's four values
        bool operator==(const Command &) const = default;
    };
    struct Path
    {
        // The path's own coordinate space, scaled onto the shape; 0 is the
        // shape's own size.
        qint64 width = 0;
        qint64 height = 0;
        PathFill fill = PathFill::Normal;
        bool stroke = true;
        QList<Command> commands;
        bool operator==(const Path &) const = default;
    };
    // A value an adjust guide takes instead of its default.
    struct Adjust
    {
        QString name;
        qint64 value = 0;
        bool operator==(const Adjust &) const = default;
    };
    // The outline for one size: each path with how it is painted, and the
    // rectangle text goes in.
    struct Outline
    {
        struct Part
        {
            QPainterPath path;
            PathFill fill = PathFill::Normal;
            bool stroke = true;
        };
        QList<Part> parts;
        QRectF textRect;
    };

    // False (and nothing added) past the limits.
    bool addAdjust(const QString &name, const QString &formula);
    bool addGuide(const QString &name, const QString &formula);
    bool addPath(const Path &path);
    // The text rectangle's edges as guide names or numbers; the whole
    // shape when not set.
    void setTextRect(const QString &l, const QString &t, const QString &r, const QString &b);

    const QList<Guide> &adjusts() const { return m_adjusts; }
    const QList<Guide> &guides() const { return m_guides; }
    const QList<Path> &paths() const { return m_paths; }
    QStringList textRect() const { return m_textRect; }
    bool isEmpty() const { return m_paths.isEmpty(); }

    // The outline at `size` (twips), with the shape's own adjust values.
    // Divisions by zero give zero and results stay finite, so that damaged
    // formulas draw something sound or nothing, never fail.
    Outline evaluate(const QSizeF &size, const QList<Adjust> &adjusts = {}) const;

    // The source compares; the compiled form follows from it.
    bool operator==(const GeometryDefinition &other) const
    {
        return m_adjusts == other.m_adjusts && m_guides == other.m_guides &&
               m_paths == other.m_paths && m_textRect == other.m_textRect;
    }

private:
    enum class Op : quint8
    {
        MulDiv, // */ x y z: x * y / z
        AddSub, // +- x y z: x + y - z
        AddDiv, // +/ x y z: (x + y) / z
        IfElse, // ?: x y z: x > 0 ? y : z
        Abs,    // abs x
        At2,    // at2 x y: the angle of (x, y)
        Cat2,   // cat2 x y z: x * cos(at2(y, z))
        Cos,    // cos x y: x * cos(y)
        Max,    // max x y
        Min,    // min x y
        Mod,    // mod x y z: the length of (x, y, z)
        Pin,    // pin x y z: y held between x and z
        Sat2,   // sat2 x y z: x * sin(at2(y, z))
        Sin,    // sin x y: x * sin(y)
        Sqrt,   // sqrt x
        Tan,    // tan x y: x * tan(y)
        Val     // val x
    };
    // A number, or the slot of a named value.
    struct Operand
    {
        double constant = 0;
        int slot = -1;
    };
    struct Step
    {
        Op op = Op::Val;
        int target = 0;
        Operand args[3];
    };
    struct CompiledCommand
    {
        Command::Kind kind = Command::MoveTo;
        int first = 0; // into m_operands
        int count = 0;
    };
    struct CompiledPath
    {
        int first = 0; // into m_commands
        int count = 0;
    };

    void compile(const QString &name, const QString &formula, std::vector<Step> *steps);
    Operand operand(QStringView token);
    int slot(const QString &name);
    static double run(const Step &step, const std::vector<double> &values);
    static double value(const Operand &o, const std::vector<double> &values)
    {
        return o.slot < 0 ? o.constant : values[size_t(o.slot)];
    }

    QList<Guide> m_adjusts;
    QList<Guide> m_guides;
    QList<Path> m_paths;
    QStringList m_textRect;

    QHash<QString, int> m_slots; // names other than the built-in ones
    std::vector<Step> m_adjustSteps;
    std::vector<Step> m_guideSteps;
    std::vector<Operand> m_operands;
    std::vector<CompiledCommand> m_commands;
    std::vector<CompiledPath> m_compiledPaths;
    Operand m_textOperands[4];
    bool m_hasTextRect = false;
    int m_commandCount = 0;
};

} // namespace richedit
