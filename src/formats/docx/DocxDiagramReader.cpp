#include "DocxDiagramReader.h"

#include "DocxPackage.h"
#include "DocxReader.h"
#include "DocxShapeReader.h"
#include "XmlScanner.h"

#include <QCoreApplication>

namespace formats {

using namespace richedit;

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

} // namespace

bool DocxDiagramReader::readPart(const QString &part, QByteArray *bytes)
{
    DocxPackage &package = m_reader.package();
    if (part.isEmpty() || !package.hasPart(part) ||
        !package.read(part, bytes, DocxPackage::MaxXmlPartSize)) {
        // A part that inflates past the limits stops the reading: a zip bomb.
        if (package.limitExceeded())
            m_reader.fail(QString(), package.errorString());
        return false;
    }
    return true;
}

QString DocxDiagramReader::drawingPart(const QString &data)
{
    DocxPackage &package = m_reader.package();
    // The data part names the drawing by a relationship of the part that
    // holds the diagram; else the data part has one to it.
    QByteArray bytes;
    if (readPart(data, &bytes)) {
        XmlScanner x(bytes);
        std::function<QString(int)> find = [&](int depth) -> QString {
            while (x.nextChild(depth)) {
                if (x.is("dataModelExt"))
                    return x.attr("relId").toString();
                // The extension sits in the data model's extension list.
                if (x.is("extLst") || x.is("ext") || x.is("dataModel")) {
                    const QString id = find(x.depth());
                    if (!id.isEmpty())
                        return id;
                }
            }
            return QString();
        };
        const QString id = x.enterRoot() ? find(x.depth()) : QString();
        const Relationship r = package.relationships(m_part).value(id);
        if (!r.external && !r.target.isEmpty())
            return r.target;
    }
    const Relationship *r = package.relationshipOfType(data, QStringLiteral("diagramDrawing"));
    return r && !r->external ? r->target : QString();
}

bool DocxDiagramReader::read(const XmlScanner &x, FloatingObject *group)
{
    const Relationship data =
        m_reader.package().relationships(m_part).value(x.attr("dm").toString());
    const QString drawing = data.external ? QString() : drawingPart(data.target);
    QByteArray bytes;
    if (!readPart(drawing, &bytes)) {
        m_reader.note(tr("diagrams without their drawing (shown as empty frames)"));
        return false;
    }
    XmlScanner d(bytes);
    if (!d.enterRoot()) {
        m_reader.note(tr("diagrams whose drawing is damaged (shown as far as read)"));
        return false;
    }
    const int root = d.depth();
    while (!m_reader.failed() && d.nextChild(root)) {
        if (!d.is("spTree"))
            continue;
        // A diagram's shapes have DrawingML text, no text boxes of Word's.
        DocxShapeReader shapes(m_reader, d, drawing, [] { return 0; });
        shapes.readGroup(group);
    }
    if (d.hasError()) {
        m_reader.note(tr("diagrams whose drawing is damaged (shown as far as read)"));
        return false;
    }
    return group->kind == FloatingObject::Kind::Group && !group->children.empty();
}

} // namespace formats
