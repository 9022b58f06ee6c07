// Sealed files: what the teacher asked to protect with a passphrase, encrypted on libsodium.
//
// A sealed file is a fixed header and one authenticated ciphertext. The content is encrypted
// with XChaCha20-Poly1305 under a random data key of its own set; the header carries that data
// key twice, wrapped (encrypted, authenticated) under the key Argon2id derives from the
// passphrase with the set's salt, and under the key made from the set's 回復キー, so either
// opens it, and a passphrase change only wraps the same data key anew. The header ends in a
// BLAKE2b checksum of itself and the ciphertext is bound to the whole header, so that a
// damaged file, a cut one and a wrong passphrase are each told apart:
//   - shorter than its header or than the length the header gives: Truncated;
//   - not a sealed file, a checksum that does not match, a longer file, a ciphertext that does
//     not authenticate: InvalidContent;
//   - a whole header whose key wrap does not authenticate under the key: WrongPassphrase.
//
// Layout (little-endian): magic "KTPSEAL" 0x01, kind (u8), algorithm (u8), 2 bytes zero,
// opslimit (u64), memlimit (u64), salt (16), passphrase wrap nonce (24) and wrapped key (48),
// recovery wrap nonce (24) and wrapped key (48), content nonce (24), content length (u64),
// checksum (32); then the ciphertext of content length + 16 bytes.
#pragma once

#include "platform/core/Result.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace kotopal {

// Whether this build can seal at all (a build without libsodium says so in the dialogs).
bool sealingAvailable();
// The message a dialog shows where sealing is not available.
QString sealingUnavailableMessage();

// How hard the passphrase key derivation works: Argon2id's opslimit and memlimit.
struct KdfCost {
    quint64 ops = 0;
    quint64 memBytes = 0;
    // What the program uses: libsodium's "moderate" figures (3 passes over 256 MiB), which take
    // about half a second here (bench_class measures it).
    static KdfCost standard();
    // The least libsodium allows, for tests that open many sets.
    static KdfCost fastest();
};

// What a sealed file holds, so that a recovery file is never opened as a set.
enum class SealKind : quint8 { ClassSet = 1, Recovery = 2 };

inline constexpr int kSealHeaderBytes = 252;

// The key of one protected set: its data key (in memory libsodium guards: locked, not dumped,
// wiped when the last copy goes) and the two wraps of it that its sealed files carry.
// Copies share the one data key.
class SetKey {
public:
    SetKey();
    ~SetKey();
    SetKey(const SetKey &);
    SetKey &operator=(const SetKey &);

    bool isNull() const;

    // A new set: a fresh data key and salt, wrapped under `passphrase` and under a new 回復キー,
    // which `*recoveryKey` receives as text (shown to the teacher once).
    static Result<SetKey> create(const QString &passphrase, const KdfCost &cost,
                                 QString *recoveryKey);
    // The key of a sealed file's set, opened with its passphrase or its 回復キー. `sealed` is the
    // whole file (its length is checked against the header). WrongPassphrase when the header
    // is whole but the passphrase (or key) does not open it.
    // `path` names the file in errors.
    static Result<SetKey> open(const QByteArray &sealed, const QString &passphrase,
                               const QString &path = QString());
    static Result<SetKey> openWithRecoveryKey(const QByteArray &sealed, const QString &recoveryKey,
                                              const QString &path = QString());

    // Whether `secret` (the passphrase, or the 回復キー) opens this key: the idle lock asks for it
    // again. WrongPassphrase when it does not.
    Result<> verify(const QString &secret, bool isRecoveryKey = false) const;

    // The same data key wrapped under a new passphrase (new salt; the 回復キー still opens it).
    Result<SetKey> withPassphrase(const QString &passphrase, const KdfCost &cost) const;

    // Whether `sealed`'s header carries exactly this key's wraps (the same set, the same
    // passphrase): a save may then take its previous content.
    bool sameSetAs(const QByteArray &sealed) const;

    // Seals `content` (new nonce every time) as a file of `kind`.
    Result<QByteArray> seal(const QByteArray &content, SealKind kind) const;
    // Opens a sealed file of `kind` that this key's set wrote. `path` names the file in errors.
    Result<QByteArray> unseal(const QByteArray &sealed, SealKind kind, const QString &path) const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Overwrites `bytes` with zeros where the compiler cannot leave the write out
// (sodium_memzero): the clear text of a protected class once it is sealed or taken apart.
void wipeBytes(QByteArray &bytes);

// Whether `bytes` begin like a sealed file (the magic), so a reader can tell one from a plain
// file without a key.
bool looksSealed(const QByteArray &bytes);

// The 回復キー's text form: 32 letters and digits (RFC 4648 base32 of 20 random bytes) in
// groups of four joined by "-". Reading it is forgiving: full-width letters, lower case,
// spaces and dashes anywhere, 0 for O and 1 for I.
QString normalisedRecoveryKey(const QString &typed);

} // namespace kotopal
