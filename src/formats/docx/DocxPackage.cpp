/*
 * Reads an Open Packaging Conventions package through a ZipReader. open() has to run first: it
 * reads [Content_Types].xml into a map of extension defaults and a map of part overrides. It then
 * finds the main part through the package root's officeDocument relationship, falling back to
 * word/document.xml, and checks that part's content type. Relationships are parsed lazily per part
 * and cached in m_rels, with targets resolved against the source part's folder. Failures are
 * reported by a false return or a null result, with the reason left in m_error.
 */
#include "DocxPackage.h"

#include "XmlScanner.h"

#include <QCoreApplication>
#include <QDir>

namespace formats {

// The package is not a QObject, so translations go through QCoreApplication under the "formats"
// context.
static QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// The part a relative target names from a source part's folder.
static QString resolveTarget(const QString &sourcePart, const QString &target)
{
    // An absolute target only loses its leading slash: "/word/styles.xml" gives "word/styles.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    // Example: source "word/document.xml" with target "../customXml/item1.xml" cleans to
    // "customXml/item1.xml". A path climbing above the root, such as "../x.xml" from
    // "document.xml", has its leading "../" stripped to "x.xml".
    const int slash = int(sourcePart.lastIndexOf(u'/'));
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    QString path = QDir::cleanPath(folder + target);
    while (path.startsWith(QLatin1String("../")))
        path = path.mid(3);
    return path;
}

// "word/document.xml" gives "word/_rels/document.xml.rels". A name without a slash, such as
// "a.xml", gives "_rels/a.xml.rels".
static QString relsPartOf(const QString &part)
{
    const int slash = int(part.lastIndexOf(u'/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

DocxPackage::DocxPackage(const QByteArray &bytes) : m_zip(bytes) {}

bool DocxPackage::open()
{
    if (!m_zip.isOpen()) {
        m_error = m_zip.errorString();
        return false;
    }
    if (!readContentTypes())
        return false;
    // A missing root .rels is no error, but a damaged one leaves m_error set while
    // relationshipOfType still returns; the check catches that case.
    const Relationship *office = relationshipOfType(QString(), QStringLiteral("officeDocument"));
    if (!m_error.isEmpty())
        return false;
    m_mainPart = office ? office->target : QStringLiteral("word/document.xml");
    if (!hasPart(m_mainPart)) {
        m_error = tr("the main document part %1 is missing").arg(m_mainPart);
        return false;
    }
    // From here on, the main part is named the way m_zip.find returns it.
    m_mainPart = m_zip.find(m_mainPart);
    const QString type = contentType(m_mainPart);
    // The content type is matched by substring against four main-part types: document and
    // template, each with and without macros.
    if (!type.contains(QLatin1String("wordprocessingml.document.main")) &&
        !type.contains(QLatin1String("wordprocessingml.template.main")) &&
        !type.contains(QLatin1String("ms-word.document.macroEnabled.main")) &&
        !type.contains(QLatin1String("ms-word.template.macroEnabledTemplate.main"))) {
        m_error = tr("the main part %1 has the content type “%2”, not a word processing document")
                      .arg(m_mainPart, type.isEmpty() ? tr("none") : type);
        return false;
    }
    return true;
}

bool DocxPackage::readContentTypes()
{
    const QString name = m_zip.find(QStringLiteral("[Content_Types].xml"));
    if (name.isEmpty()) {
        m_error = tr("the package has no [Content_Types].xml, so it is no Office document");
        return false;
    }
    QByteArray bytes;
    if (!m_zip.read(name, &bytes, MaxXmlPartSize)) {
        m_error = m_zip.errorString();
        return false;
    }
    XmlScanner x(bytes);
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            // Both keys are lower-cased, and override names lose their leading '/', so contentType
            // can look up a lower-cased part name without the slash.
            if (x.is("Default"))
                m_defaults.insert(x.attr("Extension").toString().toLower(),
                                  x.attr("ContentType").toString());
            else if (x.is("Override"))
                m_overrides.insert(x.attr("PartName").toString().mid(1).toLower(),
                                   x.attr("ContentType").toString());
        }
    }
    if (x.hasError()) {
        m_error = tr("[Content_Types].xml, %1").arg(x.errorString());
        return false;
    }
    return true;
}

QString DocxPackage::contentType(const QString &part) const
{
    // An override for the exact part wins. Otherwise the default for the text after the last dot
    // applies: "word/media/Image1.PNG" looks up "png".
    const QString over = m_overrides.value(part.toLower());
    if (!over.isEmpty())
        return over;
    return m_defaults.value(part.section(u'.', -1).toLower());
}

bool DocxPackage::read(const QString &part, QByteArray *out, qint64 limit)
{
    const QString name = m_zip.find(part);
    if (name.isEmpty()) {
        m_error = tr("the part %1 is missing").arg(part);
        return false;
    }
    if (!m_zip.read(name, out, limit)) {
        m_error = m_zip.errorString();
        return false;
    }
    return true;
}

QHash<QString, Relationship> DocxPackage::parseRelationships(const QString &part)
{
    QHash<QString, Relationship> result;
    // An empty part name stands for the package itself, whose relationships are in "_rels/.rels".
    const QString relsPart = part.isEmpty() ? QStringLiteral("_rels/.rels") : relsPartOf(part);
    if (!hasPart(relsPart))
        return result; // a part without relationships is fine
    QByteArray bytes;
    // On a read failure, read() has already set m_error, and an empty hash is returned.
    if (!read(relsPart, &bytes, MaxXmlPartSize))
        return result;
    XmlScanner x(bytes);
    if (x.enterRoot()) {
        const int root = x.depth();
        while (x.nextChild(root)) {
            if (!x.is("Relationship"))
                continue;
            Relationship r;
            r.typeUri = x.attr("Type").toString();
            r.type = r.typeUri.section(u'/', -1);
            r.external = x.attr("TargetMode") == u"External";
            const QString target = x.attr("Target").toString();
            r.target = r.external ? target : resolveTarget(part, target);
            // When an Id repeats, the later relationship replaces the earlier one.
            result.insert(x.attr("Id").toString(), r);
        }
    }
    // Relationships read before a scanner error stay in the result; the error only goes to
    // m_error.
    if (x.hasError())
        m_error = tr("%1, %2").arg(relsPart, x.errorString());
    return result;
}

const QHash<QString, Relationship> &DocxPackage::relationships(const QString &part)
{
    auto it = m_rels.find(part);
    // The result is cached even when empty or failed, so each part's .rels is read at most once.
    if (it == m_rels.end())
        it = m_rels.insert(part, parseRelationships(part));
    return *it;
}

const Relationship *DocxPackage::relationshipOfType(const QString &part, const QString &type)
{
    const QHash<QString, Relationship> &rels = relationships(part);
    // "First" means first in the hash's iteration order, not in the file's order, when several
    // relationships share a type.
    for (auto it = rels.cbegin(); it != rels.cend(); ++it) {
        if (it->type == type)
            return &it.value();
    }
    return nullptr;
}

} // namespace formats
