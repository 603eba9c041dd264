/*
 * Sets up measuring for layout: one shared 1440-dpi image as the paint device, a font lookup that
 * asks fontconfig for a family suited to a language, and the conversion of paragraph tab stops
 * into QTextOption stops. A namespace-level initialiser swaps in a fontconfig configuration that
 * rejects Type 1 fonts. It runs while the program loads, so it comes before the other functions
 * here look up any font.
 */
#include "LayoutDevice.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <QTextFormat>
#include <QTextOption>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>

namespace richedit {

namespace {

// Type 1 fonts carry no OpenType tables, so Qt measures their lines by their
// bounding boxes: it picks the Type 1 "Nimbus Roman" for Times, where
// fontconfig's own match and LibreOffice take its OpenType twin, whose lines
// are a tenth shorter. Before any font is looked up, the program's font
// configuration leaves Type 1 fonts out.
const bool typeOneFontsLeftOut = [] {
    static const char rules[] =
        "<?xml version=\"1.0\"?><fontconfig><selectfont><rejectfont><pattern>"
        "<patelt name=\"fontformat\"><string>Type 1</string></patelt>"
        "</pattern></rejectfont></selectfont></fontconfig>";
    // Starts from the system's usual configuration files, so the rule below is added to them. On
    // any failure the library's current configuration stays as it was.
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return false;
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
        FcConfigDestroy(config);
        return false;
    }
    return true;
}();

} // namespace

QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 1440 / 0.0254 rounds to 56693 dots per meter, the image's stored resolution.
        const int dotsPerMeter = qRound(LayoutDpi / 0.0254);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

QString languageStandIn(const QString &family, const QString &language)
{
    static QHash<QString, QString> known;
    const QString key = family + u'\n' + language;
    // Answers are kept per family and language, empty ones included, so fontconfig is asked once
    // per pair.
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    QString found;
    // Only the primary subtag is matched: "fa-IR" asks for "fa".
    const QString tag = language.section(u'-', 0, 0);
    if (!family.isEmpty() && !tag.isEmpty() && !QFontDatabase::hasFamily(family)) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY,
                           reinterpret_cast<const FcChar8 *>(family.toUtf8().constData()));
        FcPatternAddString(pattern, FC_LANG,
                           reinterpret_cast<const FcChar8 *>(tag.toUtf8().constData()));
        // The null configuration is the current one, which has Type 1 fonts left out.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *name = nullptr;
            // The first family of the best match is the answer, even if it is not the one asked
            // for.
            if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch)
                found = QString::fromUtf8(reinterpret_cast<const char *>(name));
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    known.insert(key, found);
    return found;
}

void applyTabStops(QTextOption *option, const QTextBlockFormat &format, qreal defaultTabStop,
                   qreal origin, qreal extent)
{
    // 1440 / 96 gives 15 twips per pixel.
    constexpr qreal TwipsPerPixel = LayoutDpi / 96.0;
    QList<QTextOption::Tab> tabs;
    qreal last = origin;
    for (QTextOption::Tab t : format.tabPositions()) {
        // Stops at or before `origin` are dropped, but they still move `last`, so default stops
        // start after them.
        last = std::max(last, t.position);
        if (t.position <= origin)
            continue;
        t.position = (t.position - origin) / TwipsPerPixel;
        tabs.append(t);
    }
    // Default stops go on after the last one set, counted from the edge.
    if (defaultTabStop >= 1) {
        // The first default stop is the next multiple of the distance past the last set stop. With
        // distance 720, origin 360, extent 5000 and no set stops: stops at 720, 1440 and on to
        // 5040, seven in all, at 24, 72, ... pixels from the line start. The loop adds at most 256
        // stops.
        qreal next = (std::floor(last / defaultTabStop) + 1) * defaultTabStop;
        for (int n = 0; next - origin <= extent && n < 256; ++n, next += defaultTabStop)
            tabs.append(QTextOption::Tab((next - origin) / TwipsPerPixel, QTextOption::LeftTab));
    }
    // Set stops may come in any order, and default stops may fall before set stops that lie past
    // the extent, so all are sorted by position.
    std::sort(tabs.begin(), tabs.end(), [](const QTextOption::Tab &a, const QTextOption::Tab &b) {
        return a.position < b.position;
    });
    // A distance below one twip is raised to one, so the tab distance is never zero.
    option->setTabStopDistance(std::max<qreal>(defaultTabStop, 1) / TwipsPerPixel);
    option->setTabs(tabs);
}

} // namespace richedit
