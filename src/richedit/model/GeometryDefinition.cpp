/*
 * Compiles a shape's geometry, given as named formulas ("guides") and path commands, into numbered
 * slots and flat operand lists, then evaluates it for a size. The first slots hold the built-in
 * guides; each other name gets the next slot the first time any formula, path or text rectangle
 * mentions it. `evaluate` fills the built-ins from the size in EMU, runs the adjust formulas, lets
 * the shape's own adjust values replace them, runs the guides in the order they were added, then
 * traces each path and maps it back to twips. A guide that reads one added after it sees that slot
 * still at zero.
 */
#include "GeometryDefinition.h"

#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace richedit {

namespace {

// The guides every geometry has, in the order of their slots: the shape's
// edges, centre, size fractions and the angles named by circle fractions.
const char *const BuiltinNames[] = {
    "w",     "h",     "l",   "t",   "r",   "b",    "hc",   "vc",   "ss",   "ls",
    "wd2",   "wd3",   "wd4", "wd5", "wd6", "wd8",  "wd10", "wd12", "wd32", "hd2",
    "hd3",   "hd4",   "hd5", "hd6", "hd8", "hd10", "ssd2", "ssd4", "ssd6", "ssd8",
    "ssd16", "ssd32", "cd2", "cd4", "cd8", "3cd4", "3cd8", "5cd8", "7cd8"};
constexpr int BuiltinCount = int(std::size(BuiltinNames));

// Linear search over the built-in names; returns -1 for any other name.
int builtinSlot(QStringView name)
{
    for (int i = 0; i < BuiltinCount; ++i) {
        if (name == QLatin1String(BuiltinNames[i]))
            return i;
    }
    return -1;
}

// `v` must already hold at least BuiltinCount values. The circle-fraction angles are in 60000ths
// of a degree: cd2 is 180 × 60000 = 10800000. ss is the shorter side and ls the longer.
void setBuiltins(std::vector<double> &v, double w, double h)
{
    const double ss = std::min(w, h);
    const double values[] = {w,        h,       0,        0,       w,
                             h,        w / 2,   h / 2,    ss,      std::max(w, h),
                             w / 2,    w / 3,   w / 4,    w / 5,   w / 6,
                             w / 8,    w / 10,  w / 12,   w / 32,  h / 2,
                             h / 3,    h / 4,   h / 5,    h / 6,   h / 8,
                             h / 10,   ss / 2,  ss / 4,   ss / 6,  ss / 8,
                             ss / 16,  ss / 32, 10800000, 5400000, 2700000,
                             16200000, 8100000, 13500000, 18900000};
    static_assert(std::size(values) == std::size(BuiltinNames));
    std::copy(std::begin(values), std::end(values), v.begin());
}

// Angles are 60000ths of a degree.
constexpr double AngleUnit = 60000.0;
double radians(double angle)
{
    return angle / AngleUnit * std::numbers::pi / 180;
}

// Results stay far inside what a path can hold.
double sane(double v)
{
    // Infinite and NaN results become 0, so one bad guide cannot spread non-finite values into the
    // path.
    constexpr double Limit = 1e13;
    return std::isfinite(v) ? std::clamp(v, -Limit, Limit) : 0;
}

double divided(double a, double b)
{
    // A zero divisor gives 0 rather than infinity.
    return b == 0 ? 0 : a / b;
}

// EMU per twip: formulas see the shape in the file's own unit, as their
// constants expect.
constexpr double EmuPerTwip = 635;

} // namespace

int GeometryDefinition::slot(const QString &name)
{
    const int builtin = builtinSlot(name);
    if (builtin >= 0)
        return builtin;
    auto it = m_slots.constFind(name);
    if (it != m_slots.cend())
        return *it;
    // New names are numbered after the built-ins in the order they are first met; `evaluate` sizes
    // its value vector from this count.
    const int s = BuiltinCount + int(m_slots.size());
    m_slots.insert(name, s);
    return s;
}

GeometryDefinition::Operand GeometryDefinition::operand(QStringView token)
{
    bool ok = false;
    const double number = token.toDouble(&ok);
    if (ok)
        return {sane(number), -1};
    // Anything that is not a number is a guide name, so even a name nothing defines gets a slot,
    // whose value stays zero.
    return {0, slot(token.toString())};
}

void GeometryDefinition::compile(const QString &name, const QString &formula,
                                 std::vector<Step> *steps)
{
    static const struct
    {
        const char *name;
        Op op;
        int arguments;
    } ops[] = {{"*/", Op::MulDiv, 3}, {"+-", Op::AddSub, 3}, {"+/", Op::AddDiv, 3},
               {"?:", Op::IfElse, 3}, {"abs", Op::Abs, 1},   {"at2", Op::At2, 2},
               {"cat2", Op::Cat2, 3}, {"cos", Op::Cos, 2},   {"max", Op::Max, 2},
               {"min", Op::Min, 2},   {"mod", Op::Mod, 3},   {"pin", Op::Pin, 3},
               {"sat2", Op::Sat2, 3}, {"sin", Op::Sin, 2},   {"sqrt", Op::Sqrt, 1},
               {"tan", Op::Tan, 2},   {"val", Op::Val, 1}};
    const QList<QStringView> tokens = QStringView(formula).split(u' ', Qt::SkipEmptyParts);
    Step step;
    // An unknown operator or missing arguments make the guide zero.
    step.args[0] = {0, -1};
    if (!tokens.isEmpty()) {
        for (const auto &o : ops) {
            if (tokens[0] != QLatin1String(o.name))
                continue;
            if (tokens.size() > o.arguments) {
                step.op = o.op;
                for (int i = 0; i < o.arguments; ++i)
                    step.args[i] = operand(tokens[i + 1]);
            }
            break;
        }
    }
    step.target = slot(name);
    steps->push_back(step);
}

bool GeometryDefinition::addAdjust(const QString &name, const QString &formula)
{
    // Adjusts and guides share one MaxGuides limit; past it nothing is stored and false tells the
    // caller.
    if (m_adjusts.size() + m_guides.size() >= MaxGuides)
        return false;
    m_adjusts.append({name, formula});
    compile(name, formula, &m_adjustSteps);
    return true;
}

bool GeometryDefinition::addGuide(const QString &name, const QString &formula)
{
    if (m_adjusts.size() + m_guides.size() >= MaxGuides)
        return false;
    m_guides.append({name, formula});
    compile(name, formula, &m_guideSteps);
    return true;
}

bool GeometryDefinition::addPath(const Path &path)
{
    // The limit counts every command offered, including those dropped below for lacking arguments.
    if (m_commandCount + path.commands.size() > MaxCommands)
        return false;
    m_commandCount += int(path.commands.size());
    m_paths.append(path);
    CompiledPath compiled{int(m_commands.size()), 0};
    for (const Command &c : path.commands) {
        // The number of operands each command kind reads, indexed by its kind; a point takes two
        // operands.
        static const int arguments[] = {2, 2, 4, 4, 6, 0};
        const int count = arguments[c.kind];
        // A command short of its points is left out.
        if (c.args.size() < count)
            continue;
        // A compiled command refers to its operands by their start in the flat `m_operands` list;
        // the compiled path records where its commands start in `m_commands` and how many were
        // kept.
        CompiledCommand cc{c.kind, int(m_operands.size()), count};
        for (int i = 0; i < count; ++i)
            m_operands.push_back(operand(c.args[i]));
        m_commands.push_back(cc);
        ++compiled.count;
    }
    m_compiledPaths.push_back(compiled);
    return true;
}

void GeometryDefinition::setTextRect(const QString &l, const QString &t, const QString &r,
                                     const QString &b)
{
    // The corners are compiled now, so any guide name they use gets its slot before evaluation.
    m_textRect = {l, t, r, b};
    for (int i = 0; i < 4; ++i)
        m_textOperands[i] = operand(m_textRect[i]);
    m_hasTextRect = true;
}

double GeometryDefinition::run(const Step &s, const std::vector<double> &v)
{
    // All three operands are read for every operator; one-argument operators ignore the rest.
    const double x = value(s.args[0], v);
    const double y = value(s.args[1], v);
    const double z = value(s.args[2], v);
    switch (s.op) {
    case Op::MulDiv:
        return divided(x * y, z);
    case Op::AddSub:
        return x + y - z;
    case Op::AddDiv:
        return divided(x + y, z);
    case Op::IfElse:
        return x > 0 ? y : z;
    case Op::Abs:
        return std::abs(x);
    case Op::At2:
        // Returns the angle in 60000ths of a degree: at2 1 1 gives 45 × 60000 = 2700000.
        return std::atan2(y, x) * 180 / std::numbers::pi * AngleUnit;
    case Op::Cat2:
        return x * std::cos(std::atan2(z, y));
    case Op::Cos:
        return x * std::cos(radians(y));
    case Op::Max:
        return std::max(x, y);
    case Op::Min:
        return std::min(x, y);
    case Op::Mod:
        return std::sqrt(x * x + y * y + z * z);
    case Op::Pin:
        // Clamps y to the range from x to z.
        return y < x ? x : y > z ? z : y;
    case Op::Sat2:
        return x * std::sin(std::atan2(z, y));
    case Op::Sin:
        return x * std::sin(radians(y));
    case Op::Sqrt:
        return x > 0 ? std::sqrt(x) : 0;
    case Op::Tan:
        return x * std::tan(radians(y));
    case Op::Val:
        return x;
    }
    return 0;
}

GeometryDefinition::Outline GeometryDefinition::evaluate(const QSizeF &size,
                                                         const QList<Adjust> &adjusts) const
{
    // Sizes become EMU, with negatives taken as zero, so the formulas' constants apply in the
    // file's unit.
    const double w = std::max(0.0, size.width()) * EmuPerTwip;
    const double h = std::max(0.0, size.height()) * EmuPerTwip;
    std::vector<double> v(size_t(BuiltinCount + m_slots.size()), 0.0);
    setBuiltins(v, w, h);
    for (const Step &s : m_adjustSteps)
        v[size_t(s.target)] = sane(run(s, v));
    // The shape's own adjust values replace the defaults.
    for (const Adjust &a : adjusts) {
        auto it = m_slots.constFind(a.name);
        // Only adjust names the definition declared take the shape's values; others are ignored.
        if (it != m_slots.cend())
            v[size_t(*it)] = sane(double(a.value));
    }
    for (const Step &s : m_guideSteps)
        v[size_t(s.target)] = sane(run(s, v));

    Outline out;
    for (size_t p = 0; p < m_compiledPaths.size(); ++p) {
        const Path &source = m_paths[qsizetype(p)];
        const CompiledPath &cp = m_compiledPaths[p];
        // The path's coordinates scale onto the shape.
        const double sx = source.width > 0 ? w / double(source.width) : 1;
        const double sy = source.height > 0 ? h / double(source.height) : 1;
        QPainterPath path;
        QPointF current;
        auto point = [&](int operand) {
            return QPointF(value(m_operands[size_t(operand)], v) * sx,
                           value(m_operands[size_t(operand + 1)], v) * sy);
        };
        // `current` starts at the origin for every path and follows each command's end point,
        // because an arc is placed from where the pen stands.
        for (int c = cp.first; c < cp.first + cp.count; ++c) {
            const CompiledCommand &cc = m_commands[size_t(c)];
            switch (cc.kind) {
            case Command::MoveTo:
                current = point(cc.first);
                path.moveTo(current);
                break;
            case Command::LineTo:
                current = point(cc.first);
                path.lineTo(current);
                break;
            case Command::QuadBezTo:
                current = point(cc.first + 2);
                path.quadTo(point(cc.first), current);
                break;
            case Command::CubicBezTo:
                current = point(cc.first + 4);
                path.cubicTo(point(cc.first), point(cc.first + 2), current);
                break;
            case Command::ArcTo: {
                const double wr = value(m_operands[size_t(cc.first)], v) * sx;
                const double hr = value(m_operands[size_t(cc.first + 1)], v) * sy;
                const double start = radians(value(m_operands[size_t(cc.first + 2)], v));
                const double sweep = radians(value(m_operands[size_t(cc.first + 3)], v));
                // An arc that opens a path needs a start point, or the path would begin at the
                // arc's own start.
                if (path.elementCount() == 0)
                    path.moveTo(current);
                // A flat ellipse draws nothing and leaves the pen where it was.
                if (wr == 0 || hr == 0)
                    break;
                // The angles are where on the ellipse seen from its centre;
                // the path needs the ellipse's own parameter there.
                auto parameter = [&](double angle) {
                    // For radii 2 and 1, an angle of 45° gives atan2(2 × 0.707, 1 × 0.707), about
                    // 63.4°.
                    return std::atan2(wr * std::sin(angle), hr * std::cos(angle));
                };
                const double t1 = parameter(start);
                double t2 = t1;
                constexpr double Turn = 2 * std::numbers::pi;
                // A sweep of a full turn or more draws exactly one turn; shorter sweeps move t2
                // past t1 in the sweep's direction so the arc never runs the short way round.
                if (std::abs(sweep) >= Turn) {
                    t2 = t1 + (sweep > 0 ? Turn : -Turn);
                } else if (sweep > 0) {
                    t2 = parameter(start + sweep);
                    while (t2 <= t1)
                        t2 += Turn;
                } else if (sweep < 0) {
                    t2 = parameter(start + sweep);
                    while (t2 >= t1)
                        t2 -= Turn;
                }
                // The pen lies on the ellipse at parameter t1, so the centre is found by stepping
                // back from it.
                const QPointF centre(current.x() - wr * std::cos(t1),
                                     current.y() - hr * std::sin(t1));
                // Qt's angles turn the other way round, in degrees.
                path.arcTo(QRectF(centre.x() - wr, centre.y() - hr, 2 * wr, 2 * hr),
                           -t1 * 180 / std::numbers::pi, -(t2 - t1) * 180 / std::numbers::pi);
                current = path.currentPosition();
                break;
            }
            case Command::Close:
                path.closeSubpath();
                // After a close, the pen is back at the start of the subpath, where the next
                // command continues.
                current = path.currentPosition();
                break;
            }
        }
        // Paths are built in EMU and scaled by 1/635 back into twips.
        out.parts.append({QTransform::fromScale(1 / EmuPerTwip, 1 / EmuPerTwip).map(path),
                          source.fill, source.stroke});
    }
    if (m_hasTextRect) {
        const double l = value(m_textOperands[0], v), t = value(m_textOperands[1], v);
        const double r = value(m_textOperands[2], v), b = value(m_textOperands[3], v);
        // The text rectangle's guides are not scaled by a path's own size; the corners are
        // normalized so that reversed guides still give a positive rectangle. Without one, the
        // text uses the whole shape.
        out.textRect = QRectF(QPointF(l, t) / EmuPerTwip, QPointF(r, b) / EmuPerTwip).normalized();
    } else {
        out.textRect = QRectF(QPointF(0, 0), size);
    }
    return out;
}

} // namespace richedit
