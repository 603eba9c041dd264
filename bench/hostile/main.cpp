// Hostile and damaged files at the sizes that once killed the process: each
// is opened, laid out and saved as DOCX in a process of its own (so its peak
// memory is its own), and the worst time and peak memory over all of them
// are reported, as hostile.max_ms and hostile.max_rss_mb, with a line per
// file before them. A file that is refused counts with the time and memory
// its refusal took. MARLIX_HOSTILE_SCALE (default 1) scales the inputs.
#include "../../tests/formats/HostileFixtures.h"
#include "../common/BenchDocument.h"
#include "formats/DocumentFile.h"
#include "richedit/layout/PaginatedLayout.h"
#include "richedit/model/RichEditDocument.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The child's work: open, lay out and save one file; prints one JSON object.
int runOne(const QString &path, const QString &savedPath)
{
    QElapsedTimer timer;
    timer.start();
    richedit::RichEditDocument doc;
    QString error;
    bool ok = formats::DocumentFile::open(path, &doc, &error);
    if (qEnvironmentVariableIsSet("MARLIX_HOSTILE_STEPS"))
        std::fprintf(stderr, "open %.0f ms\n", double(timer.nsecsElapsed()) / 1e6);
    if (ok) {
        auto *layout = new richedit::PaginatedLayout(&doc);
        layout->layoutAll();
        if (qEnvironmentVariableIsSet("MARLIX_HOSTILE_STEPS"))
            std::fprintf(stderr, "layout %.0f ms\n", double(timer.nsecsElapsed()) / 1e6);
        ok = formats::DocumentFile::save(savedPath, doc, nullptr, &error);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QJsonObject result{{QStringLiteral("ms"), ms},
                       {QStringLiteral("rss_mb"), bench::peakRssMb()},
                       {QStringLiteral("opened"), ok},
                       {QStringLiteral("error"), error}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--one"))
        return runOne(args[2], args[3]);

    const double scale =
        qEnvironmentVariable("MARLIX_HOSTILE_SCALE", QStringLiteral("1")).toDouble();
    QTemporaryDir work;
    double maxMs = 0;
    double maxRss = 0;
    for (const fixtures::Hostile &h : fixtures::hostileFiles(scale > 0 ? scale : 1)) {
        const QString path = fixtures::writeFile(work, h.fileName, h.bytes());
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--one"), path, work.filePath(QStringLiteral("saved.docx"))});
        // Far past the budget: a file that takes this long has hung.
        const bool finished = child.waitForFinished(300000);
        if (!finished)
            child.kill();
        const QJsonObject r = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        const double ms = finished ? r.value(QStringLiteral("ms")).toDouble() : 300000;
        const double rss = r.value(QStringLiteral("rss_mb")).toDouble();
        const QByteArray key = "hostile." + h.name.toUtf8();
        bench::report((key + ".ms").constData(), ms, "ms");
        bench::report((key + ".rss_mb").constData(), rss, "MB");
        if (!finished || child.exitCode() != 0)
            std::fprintf(stderr, "bench_hostile: %s crashed or hung\n", qPrintable(h.name));
        else if (!r.value(QStringLiteral("opened")).toBool())
            std::fprintf(stderr, "bench_hostile: %s: %s\n", qPrintable(h.name),
                         qPrintable(r.value(QStringLiteral("error")).toString()));
        maxMs = std::max(maxMs, ms);
        maxRss = std::max(maxRss, rss);
        QFile::remove(path);
    }
    bench::report("hostile.max_ms", maxMs, "ms");
    bench::report("hostile.max_rss_mb", maxRss, "MB");
    return 0;
}
