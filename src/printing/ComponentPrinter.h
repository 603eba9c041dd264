#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

namespace printing {

class RichEditReportLink;

// The printing system's component printer: it owns report links (its
// children) and the settings that all of them share, such as the title of
// the print preview window.
class ComponentPrinter : public QObject
{
    Q_OBJECT
public:
    explicit ComponentPrinter(QObject *parent = nullptr);

    // Builds the printer that a window design names, with the report links
    // whose parent it is; a link's component is found among `owner`'s
    // children by object name.
    static ComponentPrinter *fromDesign(const QJsonObject &design, const QString &name,
                                        QObject *owner);

    RichEditReportLink *currentLink() const;
    void setCurrentLink(RichEditReportLink *link);
    // A link by object name, or null.
    RichEditReportLink *link(const QString &name) const;

    // PreviewOptions.Caption: the preview window's title, shown as it
    // stands in every interface language.
    QString previewCaption() const { return m_previewCaption; }
    void setPreviewCaption(const QString &caption) { m_previewCaption = caption; }
    // The stored version of the settings and the resolution they were
    // stored at.
    int version() const { return m_version; }
    int pixelsPerInch() const { return m_pixelsPerInch; }

private:
    QPointer<RichEditReportLink> m_currentLink;
    QString m_previewCaption;
    int m_version = 0;
    int m_pixelsPerInch = 96;
};

} // namespace printing
