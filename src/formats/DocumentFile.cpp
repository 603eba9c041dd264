#include "DocumentFile.h"

#include "DocumentFormat.h"
#include "FormatRegistry.h"

#include "richedit/model/ModelProperty.h"
#include "richedit/model/RichEditDocument.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace formats {

using namespace Qt::Literals::StringLiterals;

static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// The whole path, as the user knows it.
static QString shownPath(const QString &fileName)
{
    return QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath());
}

// What a failed read or write of a file means to the user.
static QString systemError(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return tr("the disk is full");
    case EFBIG:
        return tr("the file is larger than this system allows");
    case EROFS:
        return tr("the disk is read-only");
    case EACCES:
    case EPERM:
        return tr("permission denied");
    case ENOENT:
        return tr("the file does not exist");
    case EISDIR:
        return tr("it is a folder");
    case EIO:
        return tr("the disk reported an input/output error");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

// FILENAME fields show the name the document was opened under (with \p,
// its whole path), as word processors bring them up to date.
static void showFileName(richedit::RichEditDocument *document, const QString &fileName)
{
    using namespace richedit;
    QHash<int, QString> shown;
    for (const Field &f : document->fields()) {
        if (f.type == FieldType::FileName && !f.locked)
            shown.insert(f.id, f.hasSwitch(u'p') ? QFileInfo(fileName).absoluteFilePath()
                                                 : QFileInfo(fileName).fileName());
    }
    if (shown.isEmpty())
        return;
    for (const int id : document->storyIds()) {
        QTextDocument *story = document->story(id);
        for (QTextBlock b = story->begin(); b.isValid() && !shown.isEmpty(); b = b.next()) {
            for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                const int field = fragment.charFormat().intProperty(ModelProperty::FieldId);
                const auto name = shown.constFind(field);
                if (name == shown.cend())
                    continue;
                // The result's first run takes the name; the rest of it goes.
                int end = fragment.position() + fragment.length();
                QTextBlock::iterator next = it;
                for (++next; !next.atEnd(); ++next) {
                    if (next.fragment().charFormat().intProperty(ModelProperty::FieldId) != field)
                        break;
                    end = next.fragment().position() + next.fragment().length();
                }
                QTextCursor c(story);
                c.setPosition(fragment.position());
                c.setPosition(end, QTextCursor::KeepAnchor);
                c.insertText(*name, fragment.charFormat());
                shown.erase(name);
                // The block's fragments changed: look through it again.
                it = b.begin();
                if (it.atEnd())
                    break;
            }
        }
    }
}

bool DocumentFile::open(const QString &fileName, richedit::RichEditDocument *document,
                        QString *error)
{
    return open(fileName, document, error, FormatRegistry::instance());
}

bool DocumentFile::open(const QString &fileName, richedit::RichEditDocument *document,
                        QString *error, const FormatRegistry &registry, QStringList *simplified)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = tr("Cannot open “%1”: %2").arg(shownPath(fileName), why);
        return false;
    };
    // Opened without blocking and checked on the descriptor: a pipe would
    // wait for a writer for ever, a device never ends.
    const int fd = ::open(QFile::encodeName(fileName).constData(),
                          O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(systemError(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return fail(systemError(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? tr("it is a folder")
                                        : tr("it is no regular file (a device, pipe or socket)"));
    }
    if (st.st_size > MaxFileSize) {
        ::close(fd);
        return fail(tr("the file is larger than %1 MB").arg(MaxFileSize >> 20));
    }
    // Readers get the whole file in memory: ZIP needs random access and
    // parsing from memory is faster than from the disk.
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            return fail(systemError(e));
        }
        if (n == 0)
            break; // the file shrank while read: what is there
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    const DocumentFormat *format = registry.detect(bytes.left(4096), fileName);
    if (!format) {
        const QString suffix = QFileInfo(fileName).suffix();
        return fail(suffix.isEmpty()
                        ? tr("its content is in no format this program reads (DOCX, RTF, HTML "
                             "or text): it looks like binary data")
                        : tr("its content is in no format this program reads (DOCX, RTF, HTML "
                             "or text), and it is not the .%1 file its name says")
                              .arg(suffix));
    }

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    richedit::RichEditDocument scratch;
    QString why;
    if (!format->readFile(&buffer, QFileInfo(fileName).absoluteFilePath(), &scratch, &why,
                          simplified))
        return fail(why);
    showFileName(&scratch, fileName);
    document->takeContent(scratch);
    return true;
}

// Our temporary files: ".<name>.marlix-save-<pid>-<n>" beside the target,
// hidden and named after it, so a save that was killed before its rename
// leaves a file that the next save of the same target recognises.
static const QString TemporaryTag = u".marlix-save-"_s;

static QString temporaryPrefix(const QFileInfo &target)
{
    return u'.' + target.fileName() + TemporaryTag;
}

// Removes the temporaries of `target` whose saving process is gone.
static void removeStaleTemporaries(const QFileInfo &target)
{
    const QString prefix = temporaryPrefix(target);
    QDir folder = target.absoluteDir();
    const QStringList found =
        folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : found) {
        const QStringList numbers = name.mid(prefix.size()).split(u'-');
        bool ok = numbers.size() == 2;
        const qint64 pid = ok ? numbers[0].toLongLong(&ok) : 0;
        if (!ok || pid <= 0)
            continue;
        // A process that is gone (or a number no process can have) left it.
        const bool alive = pid <= INT_MAX && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!alive)
            folder.remove(name);
    }
}

// Writes all of `bytes` to `fd`; 0, or the errno of the failure.
static int writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += n;
    }
    return 0;
}

bool DocumentFile::save(const QString &fileName, const richedit::RichEditDocument &document,
                        const DocumentFormat *format, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = tr("Cannot save “%1”: %2").arg(shownPath(fileName), why);
        return false;
    };
    if (!format)
        format = FormatRegistry::instance().byFileName(fileName);
    if (!format || !format->canWrite())
        return fail(tr("no format to write it in"));
    const QFileInfo target(QFileInfo(fileName).absoluteFilePath());
    const QFileInfo folder(target.absolutePath());
    if (!folder.exists())
        return fail(tr("the folder %1 does not exist")
                        .arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (!folder.isDir())
        return fail(tr("%1 is no folder").arg(QDir::toNativeSeparators(folder.absoluteFilePath())));
    if (target.isDir())
        return fail(tr("it is a folder"));

    // The whole file is made in memory first: a writer that fails leaves
    // the disk untouched.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QString why;
        if (!format->write(document, &buffer, &why))
            return fail(why.isEmpty() ? tr("the document could not be written") : why);
    }

    removeStaleTemporaries(target);
    static std::atomic<int> counter{0};
    const QString temporary = target.absolutePath() + u'/' + temporaryPrefix(target) +
                              QString::number(::getpid()) + u'-' + QString::number(++counter);
    const QByteArray temporaryName = QFile::encodeName(temporary);
    // A new file keeps the mode of the one it replaces.
    struct stat old;
    const bool replacing = ::stat(QFile::encodeName(target.filePath()).constData(), &old) == 0;
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          replacing ? (old.st_mode & 07777) : 0666);
    if (fd < 0) {
        const int e = errno;
        return fail(e == EACCES || e == EPERM
                        ? tr("no permission to write in the folder %1")
                              .arg(QDir::toNativeSeparators(target.absolutePath()))
                        : systemError(e));
    }
    if (replacing)
        (void)::fchmod(fd, old.st_mode & 07777);
    int e = writeAll(fd, bytes);
    if (e == 0 && ::fsync(fd) != 0)
        e = errno;
    if (::close(fd) != 0 && e == 0)
        e = errno;
    if (e == 0 &&
        ::rename(temporaryName.constData(), QFile::encodeName(target.filePath()).constData()) != 0)
        e = errno;
    if (e != 0) {
        ::unlink(temporaryName.constData());
        return fail(systemError(e));
    }
    return true;
}

} // namespace formats
