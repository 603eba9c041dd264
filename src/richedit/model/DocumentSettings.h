#pragma once

#include "ListTable.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

namespace richedit {

enum class ProtectionType
{
    None,
    ReadOnly,
    Comments,
    TrackedChanges,
    Forms
};

// Document protection as Word stores it: the kind of protection and the
// hashed password that lifts it.
struct ProtectionSettings
{
    bool enforced = false;
    ProtectionType type = ProtectionType::None;
    QString algorithm; // "SHA-512", ... (empty: no password)
    QByteArray hash;
    QByteArray salt;
    int spinCount = 0;
    bool operator==(const ProtectionSettings &) const = default;
};

struct EncryptionSettings
{
    QString password; // empty: the file is saved unencrypted
    bool operator==(const EncryptionSettings &) const = default;
};

struct DocumentProperties
{
    QString title;
    QString subject;
    QString creator;
    QString keywords;
    QString description;
    QString lastModifiedBy;
    QString revision;
    QDateTime created;
    QDateTime modified;
    bool operator==(const DocumentProperties &) const = default;
};

struct DocumentSettings
{
    QColor pageColor; // invalid: no page colour
    bool evenAndOddHeaders = false;
    // How footnote and endnote references are numbered.
    NumberFormat footnoteFormat = NumberFormat::Decimal;
    NumberFormat endnoteFormat = NumberFormat::LowerRoman;
    int defaultTabStop = 720; // twips
    // Whether one paragraph's space after and the next one's space before
    // add up; word processors' default counts only the larger of the two.
    bool addParagraphSpacing = false;
    ProtectionSettings protection;
    EncryptionSettings encryption;
    DocumentProperties properties;
    // The theme part (colours, fonts, effects) as read, written back as it
    // came: charts take their automatic colours from it.
    QByteArray theme;
    bool operator==(const DocumentSettings &) const = default;
};

} // namespace richedit
