#pragma once

#include <QByteArray>
#include <QString>

namespace formats {

// Word's password encryption of a whole package: the ZIP encrypted in the
// EncryptedPackage stream of a compound file, described by its
// EncryptionInfo stream. Reads agile (Word 2010 and later) and standard
// (Word 2007) encryption; writes agile (AES-256, SHA-512).
class PackageEncryption
{
public:
    // What Word encrypts with when no password was set (a file marked
    // read-only recommended, say): Word opens such files without asking.
    static QString defaultPassword();

    enum class Outcome
    {
        Decrypted,
        WrongPassword,
        Damaged, // or tampered with: the reason is in `error`
        Unsupported,
        NotEncrypted // a compound file without an encrypted package (Word 97, say)
    };
    // The package of the compound file `file`, decrypted with `password`.
    static Outcome decrypt(const QByteArray &file, const QString &password, QByteArray *package,
                           QString *error);

    // The compound file holding `package` encrypted with `password`; empty
    // when the encryption library fails.
    static QByteArray encrypt(const QByteArray &package, const QString &password);

    // The password's key for `blockKey`: its salted hash spun `spinCount`
    // times, then hashed with the block key (SHA-1 to SHA-512 by name).
    static QByteArray passwordKey(const QString &password, const QByteArray &salt, int spinCount,
                                  const QString &hashName, const QByteArray &blockKey,
                                  int keyBytes);
    // Whether `password` is the one an agile key encryptor's verifier was
    // made with; its key, decrypted, goes to `secretKey`.
    static bool verifyAgilePassword(const QString &password, const QByteArray &salt, int spinCount,
                                    const QString &hashName, int keyBytes,
                                    const QByteArray &encryptedVerifierInput,
                                    const QByteArray &encryptedVerifierHash,
                                    const QByteArray &encryptedKey, QByteArray *secretKey);

    // The largest package this program decrypts (as the largest file it reads).
    static constexpr qint64 MaxPackageSize = qint64(1) << 30;
};

} // namespace formats
