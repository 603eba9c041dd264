#pragma once

#include <QByteArray>
#include <QString>
#include <QVarLengthArray>

#include <vector>

namespace formats {

// A pull scanner for XML parts of untrusted files. It walks elements by
// local name, so Transitional and Strict namespaces read the same; it
// refuses document type declarations (and so every entity but the five
// predefined ones), limits the nesting depth, and stops at the first
// well-formedness error, reporting its line and column. The part is
// decoded into UTF-16 once and names, attributes and text are views of
// it: a large document reads several times faster than through
// QXmlStreamReader, whose work per element was most of opening one.
class XmlScanner
{
public:
    static constexpr int MaxDepth = 256;

    explicit XmlScanner(const QByteArray &bytes);

    // Moves to the next start element inside the element at `parentDepth`
    // (depth() of the parent); false at the parent's end or on an error.
    // Children nobody consumed are skipped whole.
    bool nextChild(int parentDepth);
    // Moves to the root element; false when there is none.
    bool enterRoot();
    int depth() const { return m_depth; }
    // The current element's local name ("p" for w:p).
    QStringView name() const { return m_name; }
    bool is(const char *localName) const { return m_name == QLatin1String(localName); }
    // An attribute by local name ("val" finds w:val), empty when absent.
    QStringView attr(const char *localName) const;
    bool hasAttr(const char *localName) const;
    struct Attribute
    {
        QStringView name; // local name
        QStringView value;
    };
    const QVarLengthArray<Attribute, 8> &attributes() const { return m_attributes; }
    int intAttr(const char *localName, int fallback = 0) const;
    // ST_OnOff: present without w:val means on.
    bool onOff(const char *localName = "val") const;
    // The text content of the current element; leaves it.
    QString text();
    // Leaves the current element, skipping its content.
    void skip();

    bool hasError() const { return !m_error.isEmpty(); }
    // "line 3, column 7: Opening and ending tag mismatch."
    QString errorString() const;

private:
    enum class Token
    {
        StartElement,
        EndElement,
        Characters,
        Nothing, // a comment or processing instruction
        End      // the end of the part, or an error
    };
    Token read();
    Token startTag();
    Token endTag();
    Token characters();
    Token markup();
    // A name at the current position, or empty (and an error) when there is none.
    QStringView qualifiedName();
    void skipSpace();
    // Text with entity references replaced and line ends normalised; in an
    // attribute value, white space becomes spaces. Empty with an error.
    QString decode(QStringView raw, bool attribute);
    // Records the first error, at `at` (an index into the part).
    Token fail(const QString &message, qsizetype at);
    QStringView view(qsizetype from, qsizetype to) const { return m_view.sliced(from, to - from); }

    QString m_data;
    QStringView m_view; // m_data, read without detaching it
    qsizetype m_at = 0;
    int m_depth = 0;
    bool m_pending = false;      // the current start element was not entered by nextChild
    bool m_closesItself = false; // the start element just read was <x/>
    QStringView m_name;
    QVarLengthArray<Attribute, 8> m_attributes;
    std::vector<QString> m_decodedValues; // storage for the attributes that needed decoding
    QStringView m_text;                   // the characters just read
    QString m_decodedText;
    std::vector<QStringView> m_open; // qualified names of the open elements
    QString m_error;
    qsizetype m_errorAt = 0;
};

} // namespace formats
