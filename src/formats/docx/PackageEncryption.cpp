/*
 * Decrypts and encrypts password-protected packages stored in a compound file. decrypt() reads the
 * EncryptionInfo version and hands the work to decryptAgile, which reads an XML description,
 * checks an HMAC and decrypts segment by segment with AES-CBC, or to decryptStandard, which reads
 * a binary header, derives a SHA-1 key and decrypts with AES-ECB. Both check the password against
 * an encrypted verifier before touching the content. encrypt() builds the agile form with fixed
 * SHA-512 and AES-256 settings, random salts and keys, and adds the data space streams. Key
 * derivation is shared: spunHash hashes salt and password and then rehashes spinCount times, and
 * block keys keep the derived keys apart.
 */
#include "PackageEncryption.h"

#include "CompoundFile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QtEndian>

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace formats {

namespace {

// Translates in the "formats" context, so every error text here shares one catalogue.
QString tr(const char *text)
{
    return QCoreApplication::translate("formats", text);
}

// Block keys that set the password's keys apart by what they unlock.
const QByteArray VerifierInputBlock = QByteArrayLiteral("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79");
const QByteArray VerifierHashBlock = QByteArrayLiteral("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E");
const QByteArray KeyValueBlock = QByteArrayLiteral("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6");
// These two are not key material: ivFor hashes them with the key-data salt to make the IVs for the
// encrypted HMAC key and value.
const QByteArray HmacKeyBlock = QByteArrayLiteral("\x5F\xB2\xAD\x01\x0C\xB9\xE1\xF6");
const QByteArray HmacValueBlock = QByteArrayLiteral("\xA0\x67\x7F\x02\xB2\x2C\x84\x33");

// The agile package is encrypted in segments of this size, each with its own IV derived from the
// segment's index.
constexpr int SegmentSize = 4096;
// Word spins 100000 times (standard encryption 50000); a file asking for
// far more would only keep the program busy.
constexpr int MaxSpinCount = 10'000'000;

// An unknown name gives nullopt. readAgileInfo then marks the file unsupported, and passwordKey
// and verifyAgilePassword fail.
std::optional<QCryptographicHash::Algorithm> hashByName(QStringView name)
{
    if (name == u"SHA512")
        return QCryptographicHash::Sha512;
    if (name == u"SHA384")
        return QCryptographicHash::Sha384;
    if (name == u"SHA256")
        return QCryptographicHash::Sha256;
    if (name == u"SHA1" || name == u"SHA-1")
        return QCryptographicHash::Sha1;
    return std::nullopt;
}

QByteArray le32(quint32 value)
{
    QByteArray out(4, Qt::Uninitialized);
    qToLittleEndian(value, out.data());
    return out;
}

// Cut to `size` bytes, or filled up with 0x36.
QByteArray fitted(QByteArray bytes, int size)
{
    // A 64-byte SHA-512 hash fitted to 16 keeps its first 16 bytes, while a 16-byte salt fitted to
    // 16 is unchanged.
    if (bytes.size() >= size)
        return bytes.left(size);
    return bytes + QByteArray(size - bytes.size(), '\x36');
}

// The hash of `a` followed by `b`; with the default empty `b` it is just the hash of `a`.
QByteArray hashOf(QCryptographicHash::Algorithm algorithm, const QByteArray &a,
                  const QByteArray &b = {})
{
    QCryptographicHash h(algorithm);
    h.addData(a);
    h.addData(b);
    return h.result();
}

// Little-endian UTF-16 code units with no terminator, so "ab" becomes 4 bytes.
QByteArray utf16(const QString &text)
{
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian(text.at(i).unicode(), out.data() + 2 * i);
    return out;
}

// The salted password hashed, then spun: each round hashes the round's
// number before the last hash.
QByteArray spunHash(QCryptographicHash::Algorithm algorithm, const QByteArray &salt,
                    const QString &password, int spinCount)
{
    // With spinCount 0 the result is only the salted hash. One hash object is reset and reused for
    // every round.
    QByteArray h = hashOf(algorithm, salt, utf16(password));
    QCryptographicHash round(algorithm);
    for (int i = 0; i < spinCount; ++i) {
        round.reset();
        round.addData(le32(quint32(i)));
        round.addData(h);
        h = round.result();
    }
    return h;
}

// AES in CBC (with an IV) or ECB, without padding: every length is a whole
// number of blocks. Empty on failure.
QByteArray aes(bool encrypt, const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    // An empty IV selects ECB, and the key length picks AES-128, 192 or 256; any other key length
    // fails.
    const bool cbc = !iv.isEmpty();
    const EVP_CIPHER *cipher = nullptr;
    switch (key.size()) {
    case 16:
        cipher = cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        break;
    case 24:
        cipher = cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        break;
    case 32:
        cipher = cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        break;
    default:
        return {};
    }
    // Padding is off, so data must already be whole 16-byte blocks, and CBC needs a 16-byte IV.
    if (data.size() % 16 != 0 || (cbc && iv.size() != 16))
        return {};
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        &EVP_CIPHER_CTX_free);
    const auto *k = reinterpret_cast<const unsigned char *>(key.constData());
    const auto *v = cbc ? reinterpret_cast<const unsigned char *>(iv.constData()) : nullptr;
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1)
        return {};
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray out(data.size(), Qt::Uninitialized);
    int written = 0;
    int finished = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char *>(out.data()), &written,
                         reinterpret_cast<const unsigned char *>(data.constData()),
                         int(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char *>(out.data()) + written,
                           &finished) != 1)
        return {};
    // With padding off, the output is as long as the input; truncating to what was written keeps
    // the result exact.
    out.truncate(written + finished);
    return out;
}

QByteArray decryptCbc(const QByteArray &key, const QByteArray &iv, const QByteArray &data)
{
    return aes(false, key, iv, data);
}

// How an agile package is encrypted, from its EncryptionInfo XML.
struct AgileInfo
{
    // The salt and hash hashed with a block key give the IVs for the package segments and the HMAC
    // parts.
    QByteArray keyDataSalt;
    QCryptographicHash::Algorithm keyDataHash = QCryptographicHash::Sha512;
    int blockSize = 16;
    int keyBytes = 32;
    QByteArray encryptedHmacKey;
    QByteArray encryptedHmacValue;
    // The password key encryptor.
    QByteArray passwordSalt;
    QString passwordHash;
    int spinCount = 0;
    int passwordKeyBytes = 32;
    QByteArray encryptedVerifierInput;
    QByteArray encryptedVerifierHash;
    QByteArray encryptedKey;
    // Set when the first password key encryptor is read; an XML error clears it again.
    bool found = false;
    // Only ever narrowed: an unknown hash or anything other than AES-CBC clears it.
    bool supported = true;
};

// Streams through every start element. A missing attribute gives empty bytes or the number 0;
// blockSize 0, for instance, is later rejected as unsupported.
AgileInfo readAgileInfo(const QByteArray &xml)
{
    AgileInfo info;
    QXmlStreamReader x(xml);
    auto b64 = [&](const char *name) {
        return QByteArray::fromBase64(x.attributes().value(QLatin1String(name)).toLatin1());
    };
    auto number = [&](const char *name) {
        return x.attributes().value(QLatin1String(name)).toInt();
    };
    auto aesCbc = [&] {
        return x.attributes().value(QLatin1String("cipherAlgorithm")) == u"AES" &&
               x.attributes().value(QLatin1String("cipherChaining")) == u"ChainingModeCBC";
    };
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = x.name();
        if (name == u"keyData") {
            info.keyDataSalt = b64("saltValue");
            const auto hash = hashByName(x.attributes().value(QLatin1String("hashAlgorithm")));
            info.supported = info.supported && hash && aesCbc();
            info.keyDataHash = hash.value_or(QCryptographicHash::Sha512);
            info.blockSize = number("blockSize");
            // keyBits 256 gives 32 bytes.
            info.keyBytes = number("keyBits") / 8;
        } else if (name == u"dataIntegrity") {
            info.encryptedHmacKey = b64("encryptedHmacKey");
            info.encryptedHmacValue = b64("encryptedHmacValue");
        } else if (name == u"encryptedKey" &&
                   x.namespaceUri() ==
                       u"http://schemas.microsoft.com/office/2006/keyEncryptor/password" &&
                   !info.found) {
            // Only the first encryptedKey in the password key encryptor namespace is used;
            // encryptors in any other namespace and later password ones are skipped.
            info.found = true;
            info.supported = info.supported && aesCbc();
            info.passwordSalt = b64("saltValue");
            info.passwordHash = x.attributes().value(QLatin1String("hashAlgorithm")).toString();
            info.spinCount = number("spinCount");
            info.passwordKeyBytes = number("keyBits") / 8;
            info.encryptedVerifierInput = b64("encryptedVerifierHashInput");
            info.encryptedVerifierHash = b64("encryptedVerifierHashValue");
            info.encryptedKey = b64("encryptedKeyValue");
        }
    }
    if (x.hasError())
        info.found = false;
    return info;
}

// The EncryptedPackage stream's stated size, within what the stream holds.
qint64 statedSize(const QByteArray &stream)
{
    // Fewer than 8 bytes leaves no room for the size field.
    if (stream.size() < 8)
        return -1;
    // Some producers leave the upper half of the 64-bit size unset.
    const qint64 size = qFromLittleEndian<quint32>(stream.constData());
    // The size must fit in the bytes after the 8-byte field: a 10000-byte stream can state at most
    // 9992.
    return size <= stream.size() - 8 ? size : -1;
}

PackageEncryption::Outcome decryptAgile(const QByteArray &infoXml, const QByteArray &stream,
                                        const QString &password, QByteArray *package,
                                        QString *error)
{
    using Outcome = PackageEncryption::Outcome;
    // Order: description, support, spin count, password, integrity, then content. Each failure
    // stops with its own outcome.
    const AgileInfo info = readAgileInfo(infoXml);
    if (!info.found || info.keyDataSalt.isEmpty() || info.passwordSalt.isEmpty()) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    if (!info.supported || info.blockSize != 16 ||
        !(info.keyBytes == 16 || info.keyBytes == 24 || info.keyBytes == 32)) {
        *error = tr("it is encrypted in a way this program does not read");
        return Outcome::Unsupported;
    }
    // Checked here so an out-of-range count reports a damaged description; left to
    // verifyAgilePassword it would look like a wrong password.
    if (info.spinCount < 0 || info.spinCount > MaxSpinCount) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    QByteArray secretKey;
    if (!PackageEncryption::verifyAgilePassword(
            password, info.passwordSalt, info.spinCount, info.passwordHash, info.passwordKeyBytes,
            info.encryptedVerifierInput, info.encryptedVerifierHash, info.encryptedKey, &secretKey))
        return Outcome::WrongPassword;
    // The decrypted key is block-padded, so only keyBytes are kept. A shorter result, such as the
    // empty one after a failed decryption, means a damaged description.
    secretKey = secretKey.left(info.keyBytes);
    if (secretKey.size() != info.keyBytes) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    // For SHA-512 this is 64 bytes. The encrypted HMAC key and value are padded to whole blocks,
    // so they are cut back to this length.
    const int hashSize =
        QCryptographicHash::hashLength(info.keyDataHash); // the HMAC's key and value
    // The IV is the hash of the key-data salt and a block key, cut to blockSize (16).
    auto ivFor = [&](const QByteArray &block) {
        return fitted(hashOf(info.keyDataHash, info.keyDataSalt, block), info.blockSize);
    };
    // The package must be as it was encrypted: its HMAC is checked first.
    const QByteArray hmacKey =
        decryptCbc(secretKey, ivFor(HmacKeyBlock), info.encryptedHmacKey).left(hashSize);
    const QByteArray hmacValue =
        decryptCbc(secretKey, ivFor(HmacValueBlock), info.encryptedHmacValue).left(hashSize);
    // The HMAC covers the whole stream, size field included, just as encrypt() computes it.
    if (hmacKey.size() != hashSize || hmacValue.size() != hashSize ||
        QMessageAuthenticationCode::hash(stream, hmacKey, info.keyDataHash) != hmacValue) {
        *error = tr("its encrypted content is damaged or was changed (its integrity check "
                    "fails)");
        return Outcome::Damaged;
    }
    const qint64 size = statedSize(stream);
    if (size < 0) {
        *error = tr("its encrypted content is cut short");
        return Outcome::Damaged;
    }
    QByteArray plain;
    plain.reserve(qsizetype(size) + SegmentSize);
    // Segment i starts at 8 + 4096 * i and uses the IV made from i. For a stated size of 5000 in a
    // 5016-byte stream, segment 0 decrypts 4096 bytes and segment 1 decrypts 912; the 5008 bytes
    // are then cut to 5000.
    for (qint64 at = 8, segment = 0; plain.size() < size; at += SegmentSize, ++segment) {
        const qint64 length = std::min<qint64>(SegmentSize, stream.size() - at) / 16 * 16;
        // The stream ended before the stated size was reached.
        if (length <= 0) {
            *error = tr("its encrypted content is cut short");
            return Outcome::Damaged;
        }
        const QByteArray part = decryptCbc(secretKey, ivFor(le32(quint32(segment))),
                                           stream.mid(qsizetype(at), qsizetype(length)));
        // A size that differs means aes() failed and returned empty.
        if (part.size() != length) {
            *error = tr("its encrypted content cannot be decrypted");
            return Outcome::Damaged;
        }
        plain += part;
    }
    plain.truncate(qsizetype(size));
    *package = plain;
    return Outcome::Decrypted;
}

PackageEncryption::Outcome decryptStandard(const QByteArray &info, const QByteArray &stream,
                                           const QString &password, QByteArray *package,
                                           QString *error)
{
    using Outcome = PackageEncryption::Outcome;
    // Little-endian at a byte offset into the whole EncryptionInfo stream. Offset 8 holds the
    // header's size; the header starts at 12 and the verifier follows it.
    auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(info.constData() + at); };
    if (info.size() < 12) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    const quint32 headerSize = u32(8);
    const qsizetype verifier = 12 + qsizetype(headerSize);
    // The bound covers the fixed layout after the header that the reads below assume: a 4-byte
    // salt size, 16-byte salt, 16-byte verifier, 4-byte hash size and 32-byte encrypted hash.
    if (headerSize < 32 || headerSize > 4096 || info.size() < verifier + 4 + 16 + 16 + 4 + 32) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    // These three fields sit at header offsets 8, 12 and 16.
    const quint32 algorithm = u32(12 + 8);
    const quint32 hashAlgorithm = u32(12 + 12);
    const quint32 keyBits = u32(12 + 16);
    // Only these three algorithm ids are taken as AES. The hash id must be 0x8004 or 0, and the
    // salt size must be 16.
    const bool aesCipher = algorithm == 0x660E || algorithm == 0x660F || algorithm == 0x6610;
    if (!aesCipher || (hashAlgorithm != 0x8004 && hashAlgorithm != 0) ||
        !(keyBits == 128 || keyBits == 192 || keyBits == 256) || u32(verifier) != 16) {
        *error = tr("it is encrypted in a way this program does not read");
        return Outcome::Unsupported;
    }
    const QByteArray salt = info.mid(verifier + 4, 16);
    const QByteArray encryptedVerifier = info.mid(verifier + 20, 16);
    const QByteArray encryptedVerifierHash = info.mid(verifier + 40, 32);
    // The key: the spun hash of block 0, widened through the HMAC pads.
    const QByteArray h = spunHash(QCryptographicHash::Sha1, salt, password, 50000);
    const QByteArray final = hashOf(QCryptographicHash::Sha1, h, le32(0));
    // The 20-byte hash is XORed into the start of 64-byte pads, and the key is SHA-1(inner)
    // followed by SHA-1(outer), cut to size. 128 bits takes 16 bytes of the first hash, and 256
    // takes all 20 plus 12 from the second.
    QByteArray inner(64, '\x36');
    QByteArray outer(64, '\x5C');
    for (qsizetype i = 0; i < final.size(); ++i) {
        inner[i] = char(inner[i] ^ final[i]);
        outer[i] = char(outer[i] ^ final[i]);
    }
    const QByteArray key =
        (hashOf(QCryptographicHash::Sha1, inner) + hashOf(QCryptographicHash::Sha1, outer))
            .left(int(keyBits / 8));
    // Both are decrypted with ECB (empty IV). The hash is 32 encrypted bytes, of which only the
    // first 20, a SHA-1's length, are compared.
    const QByteArray verifierPlain = aes(false, key, {}, encryptedVerifier);
    const QByteArray verifierHash = aes(false, key, {}, encryptedVerifierHash);
    if (verifierPlain.isEmpty() || verifierHash.size() < 20 ||
        hashOf(QCryptographicHash::Sha1, verifierPlain) != verifierHash.left(20))
        return Outcome::WrongPassword;
    const qint64 size = statedSize(stream);
    if (size < 0) {
        *error = tr("its encrypted content is cut short");
        return Outcome::Damaged;
    }
    // Only whole blocks are decrypted. A 1008-byte stream gives 992 bytes, too few for a stated
    // 1000, so the content counts as cut short.
    const qsizetype whole = (stream.size() - 8) / 16 * 16;
    QByteArray plain = aes(false, key, {}, stream.mid(8, whole));
    if (plain.size() < size) {
        *error = tr("its encrypted content is cut short");
        return Outcome::Damaged;
    }
    plain.truncate(qsizetype(size));
    *package = plain;
    return Outcome::Decrypted;
}

QByteArray randomBytes(int count)
{
    QByteArray out(count, Qt::Uninitialized);
    // Filled from the system generator, used for the salts, keys and verifier input.
    QRandomGenerator::system()->generate(out.begin(), out.end());
    return out;
}

// A length-prefixed UTF-16 string, padded to four bytes.
QByteArray unicodeLp(const QString &text)
{
    // "EncryptedPackage" (16 characters) gets a prefix of 32 followed by 32 bytes, already
    // aligned. A 3-character text gives 4 + 6 = 10 bytes, padded to 12.
    QByteArray out = le32(quint32(text.size() * 2)) + utf16(text);
    while (out.size() % 4 != 0)
        out += '\0';
    return out;
}

QByteArray versions()
{
    return le32(1) + le32(1) + le32(1); // reader, updater, writer: 1.0 each
}

// The data space streams every encrypted package carries: constant, as
// Word writes them.
QList<QPair<QString, QByteArray>> dataSpaces()
{
    const QString root = QStringLiteral("\x06"
                                        "DataSpaces");
    const QByteArray version =
        unicodeLp(QStringLiteral("Microsoft.Container.DataSpaces")) + versions();
    const QByteArray entry = le32(1) + le32(0) + unicodeLp(QStringLiteral("EncryptedPackage")) +
                             unicodeLp(QStringLiteral("StrongEncryptionDataSpace"));
    const QByteArray map = le32(8) + le32(1) + le32(quint32(entry.size() + 4)) + entry;
    const QByteArray space =
        le32(8) + le32(1) + unicodeLp(QStringLiteral("StrongEncryptionTransform"));
    const QByteArray id = unicodeLp(QStringLiteral("{FF9A3F03-56EF-4613-BDD5-5A41C1D07246}"));
    const QByteArray primary =
        le32(quint32(8 + id.size())) + le32(1) + id +
        unicodeLp(QStringLiteral("Microsoft.Container.EncryptionTransform")) + versions() +
        le32(0) + le32(0) + le32(0) + le32(4);
    // Each pair is a stream path and its bytes; encrypt() adds them to the compound file after
    // EncryptionInfo and EncryptedPackage.
    return {
        {root + QStringLiteral("/Version"), version},
        {root + QStringLiteral("/DataSpaceMap"), map},
        {root + QStringLiteral("/DataSpaceInfo/StrongEncryptionDataSpace"), space},
        {root + QStringLiteral("/TransformInfo/StrongEncryptionTransform/\x06Primary"), primary}};
}

} // namespace

QString PackageEncryption::defaultPassword()
{
    return QStringLiteral("VelvetSweatshop");
}

// The same derivation verifyAgilePassword uses for its keys. An unknown hash or a spin count
// outside 0..MaxSpinCount gives an empty key.
QByteArray PackageEncryption::passwordKey(const QString &password, const QByteArray &salt,
                                          int spinCount, const QString &hashName,
                                          const QByteArray &blockKey, int keyBytes)
{
    const auto algorithm = hashByName(hashName);
    if (!algorithm || spinCount < 0 || spinCount > MaxSpinCount)
        return {};
    return fitted(hashOf(*algorithm, spunHash(*algorithm, salt, password, spinCount), blockKey),
                  keyBytes);
}

// The salt, fitted to 16 bytes, is the IV for all three decryptions. The verifier input and its
// hash are decrypted with different keys, and the password is right when hashing the input matches
// the first hashSize bytes of the decrypted hash. secretKey is written only on success and may
// still be empty, which decryptAgile's size check catches.
bool PackageEncryption::verifyAgilePassword(const QString &password, const QByteArray &salt,
                                            int spinCount, const QString &hashName, int keyBytes,
                                            const QByteArray &encryptedVerifierInput,
                                            const QByteArray &encryptedVerifierHash,
                                            const QByteArray &encryptedKey, QByteArray *secretKey)
{
    const auto algorithm = hashByName(hashName);
    if (!algorithm || spinCount < 0 || spinCount > MaxSpinCount || salt.isEmpty())
        return false;
    // Spun once, then keyed for each of the three.
    const QByteArray spun = spunHash(*algorithm, salt, password, spinCount);
    auto key = [&](const QByteArray &block) {
        return fitted(hashOf(*algorithm, spun, block), keyBytes);
    };
    const QByteArray iv = fitted(salt, 16);
    const QByteArray input = decryptCbc(key(VerifierInputBlock), iv, encryptedVerifierInput);
    const QByteArray hash = decryptCbc(key(VerifierHashBlock), iv, encryptedVerifierHash);
    const int hashSize = QCryptographicHash::hashLength(*algorithm);
    if (input.isEmpty() || hash.size() < hashSize ||
        hashOf(*algorithm, input) != hash.left(hashSize))
        return false;
    *secretKey = decryptCbc(key(KeyValueBlock), iv, encryptedKey);
    return true;
}

PackageEncryption::Outcome PackageEncryption::decrypt(const QByteArray &file,
                                                      const QString &password, QByteArray *package,
                                                      QString *error)
{
    // An open compound file without EncryptionInfo is a plain package. A file that does not open
    // falls through and fails on the stream reads, reporting the compound file's own error.
    const CompoundFile compound(file);
    if (compound.isOpen() && !compound.contains(QStringLiteral("EncryptionInfo")))
        return Outcome::NotEncrypted;
    QString why = compound.error();
    const std::optional<QByteArray> info =
        compound.stream(QStringLiteral("EncryptionInfo"), 1 << 20, &why);
    // EncryptionInfo is capped at 1 MiB and the package at MaxPackageSize; the package is read
    // only once the description has been read.
    const std::optional<QByteArray> stream =
        info ? compound.stream(QStringLiteral("EncryptedPackage"), MaxPackageSize, &why)
             : std::nullopt;
    if (!info || !stream) {
        *error = why;
        return Outcome::Damaged;
    }
    if (info->size() < 8) {
        *error = tr("its encryption description is damaged");
        return Outcome::Damaged;
    }
    // Version 4.4 is agile, and its XML starts after the 8-byte header. Minor 2 with major 2, 3 or
    // 4 is the standard form, which reads the whole stream.
    const quint16 major = qFromLittleEndian<quint16>(info->constData());
    const quint16 minor = qFromLittleEndian<quint16>(info->constData() + 2);
    if (major == 4 && minor == 4)
        return decryptAgile(info->mid(8), *stream, password, package, error);
    if ((major == 2 || major == 3 || major == 4) && minor == 2)
        return decryptStandard(*info, *stream, password, package, error);
    *error = tr("it is encrypted in a way this program does not read");
    return Outcome::Unsupported;
}

QByteArray PackageEncryption::encrypt(const QByteArray &package, const QString &password)
{
    // These fixed settings must match the attributes written into the XML below: SHA-512, 256-bit
    // keys, 16-byte salts and 100000 spins.
    constexpr int SpinCount = 100000;
    const auto sha512 = QCryptographicHash::Sha512;
    const QByteArray keyDataSalt = randomBytes(16);
    const QByteArray passwordSalt = randomBytes(16);
    const QByteArray secretKey = randomBytes(32);
    const QByteArray verifierInput = randomBytes(16);
    const QByteArray spun = spunHash(sha512, passwordSalt, password, SpinCount);
    auto key = [&](const QByteArray &block) { return fitted(hashOf(sha512, spun, block), 32); };
    auto ivFor = [&](const QByteArray &block) {
        return fitted(hashOf(sha512, keyDataSalt, block), 16);
    };
    // The password salt is the IV; being 16 bytes, it equals what verifyAgilePassword's
    // fitted(salt, 16) gives back. The 16-byte input, 64-byte hash and 32-byte key are whole
    // blocks, so no padding is needed.
    const QByteArray encryptedVerifierInput =
        aes(true, key(VerifierInputBlock), passwordSalt, verifierInput);
    const QByteArray encryptedVerifierHash =
        aes(true, key(VerifierHashBlock), passwordSalt, hashOf(sha512, verifierInput));
    const QByteArray encryptedKey = aes(true, key(KeyValueBlock), passwordSalt, secretKey);

    // The 8-byte size field holds the full 64-bit size; decryption reads its lower half.
    QByteArray stream(8, '\0');
    qToLittleEndian(quint64(package.size()), stream.data());
    for (qsizetype at = 0, segment = 0; at < package.size(); at += SegmentSize, ++segment) {
        QByteArray part = package.mid(at, SegmentSize);
        // Each segment is zero-padded to whole blocks: for a 5000-byte package the second
        // segment's 904 bytes become 912.
        part += QByteArray((16 - part.size() % 16) % 16, '\0');
        const QByteArray sealed = aes(true, secretKey, ivFor(le32(quint32(segment))), part);
        if (sealed.size() != part.size())
            return {};
        stream += sealed;
    }
    // The HMAC covers the whole stream, size field included. The 64-byte key and the 64-byte
    // SHA-512 value are both whole blocks.
    const QByteArray hmacKey = randomBytes(64);
    const QByteArray hmacValue = QMessageAuthenticationCode::hash(stream, hmacKey, sha512);
    const QByteArray encryptedHmacKey = aes(true, secretKey, ivFor(HmacKeyBlock), hmacKey);
    const QByteArray encryptedHmacValue = aes(true, secretKey, ivFor(HmacValueBlock), hmacValue);
    // Any failed encryption makes the whole result empty.
    if (encryptedVerifierInput.isEmpty() || encryptedVerifierHash.isEmpty() ||
        encryptedKey.isEmpty() || encryptedHmacKey.isEmpty() || encryptedHmacValue.isEmpty())
        return {};

    const auto b64 = [](const QByteArray &bytes) { return bytes.toBase64(); };
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
        "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
        "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
        "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">"
        "<keyData saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
        "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" "
        "saltValue=\"" +
        b64(keyDataSalt) + "\"/><dataIntegrity encryptedHmacKey=\"" + b64(encryptedHmacKey) +
        "\" encryptedHmacValue=\"" + b64(encryptedHmacValue) +
        "\"/><keyEncryptors><keyEncryptor "
        "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\"><p:encryptedKey "
        "spinCount=\"100000\" saltSize=\"16\" blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" "
        "cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" "
        "saltValue=\"" +
        b64(passwordSalt) + "\" encryptedVerifierHashInput=\"" + b64(encryptedVerifierInput) +
        "\" encryptedVerifierHashValue=\"" + b64(encryptedVerifierHash) +
        "\" encryptedKeyValue=\"" + b64(encryptedKey) +
        "\"/></keyEncryptor></keyEncryptors></encryption>";
    // decrypt() reads the first four bytes as major 4, minor 4, and decryptAgile skips these 8
    // bytes before the XML.
    const QByteArray info = QByteArrayLiteral("\x04\x00\x04\x00\x40\x00\x00\x00") + xml;
    QList<QPair<QString, QByteArray>> streams = {{QStringLiteral("EncryptionInfo"), info},
                                                 {QStringLiteral("EncryptedPackage"), stream}};
    streams += dataSpaces();
    // The encryption streams come first and the data space streams follow, all written as one
    // compound file.
    return CompoundFile::make(streams);
}

} // namespace formats
