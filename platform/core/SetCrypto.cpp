// Sealed files on libsodium.
#include "platform/core/SetCrypto.h"

#include <QtEndian>

#include <cstring>

#if KOTOPAL_HAVE_SODIUM
#include <sodium.h>
#endif

using namespace Qt::StringLiterals;

namespace kotopal {

namespace {

// Seals file content under a passphrase. A random data key encrypts the content, and each header
// carries that key twice, wrapped once by a key made from the passphrase and once by one made from
// the 回復キー, so either opens the set. create(), open() and openWithRecoveryKey() build a State,
// which seal() writes into each header and unseal() decrypts with. Reading goes through
// checkedHeader() before a key is derived or content decrypted. In a build without libsodium the
// same methods exist, and those that return a Result give an error.
const QString kDamagedReason =
    u"ファイルが壊れています（内容が書かれたときのものと一致しません）。"_s;
const QString kTruncatedReason =
    u"ファイルが途中で切れています（書き込みの途中で止まったか、コピーが終わっていません）。"_s;
const QString kNotSealedReason =
    u"ファイルが壊れています（保護されたデータのファイルの形をしていません）。"_s;

// (A build without libsodium uses none of these three.)
[[maybe_unused]] Error damaged(const QString &path, const QString &reason = kDamagedReason)
{
    return Error{ErrorCode::InvalidContent, path, reason};
}

[[maybe_unused]] Error truncated(const QString &path)
{
    return Error{ErrorCode::Truncated, path, kTruncatedReason};
}

[[maybe_unused]] Error wrongSecret(const QString &path, bool recoveryKey)
{
    return Error{
        ErrorCode::WrongPassphrase, path,
        recoveryKey
            ? u"回復キーが違います。印刷または保存した回復キーと見比べてください。"_s
            : u"パスワードが違います。大文字と小文字、キーボードの入力モード（かな入力や Caps Lock）を確かめてください。"_s};
}

constexpr char kMagic[8] = {'K', 'T', 'P', 'S', 'E', 'A', 'L', 1};
constexpr int kSaltBytes = 16;
constexpr int kNonceBytes = 24;
constexpr int kKeyBytes = 32;
constexpr int kTagBytes = 16;
// A wrapped key is the 32 bytes of the key, encrypted, and the 16-byte tag that proves it: 48
// bytes.
constexpr int kWrappedBytes = kKeyBytes + kTagBytes;
constexpr int kChecksumBytes = 32;
// 20 bytes are 160 bits, which is exactly 32 letters of 5 bits, so the text form needs no padding.
constexpr int kRecoveryKeyBytes = 20;
constexpr quint8 kArgon2id = 2; // crypto_pwhash_ALG_ARGON2ID13
// A header is not a secret and its checksum is no signature: a made-up one could ask for any
// memory, so what the program would never write is refused before anything is derived.
constexpr quint64 kMaxMemBytes = quint64(1) << 30;
constexpr quint64 kMaxOps = 16;

// Offsets in the header.
constexpr int kOffKind = 8;
constexpr int kOffAlg = 9;
// Bytes 10 and 11, between the algorithm and the cost, are left zero by boundPart().
constexpr int kOffOps = 12;
constexpr int kOffMem = 20;
constexpr int kOffSalt = 28;
constexpr int kOffPwNonce = kOffSalt + kSaltBytes;           // 44
constexpr int kOffPwWrap = kOffPwNonce + kNonceBytes;        // 68
constexpr int kOffRkNonce = kOffPwWrap + kWrappedBytes;      // 116
constexpr int kOffRkWrap = kOffRkNonce + kNonceBytes;        // 140
constexpr int kOffContentNonce = kOffRkWrap + kWrappedBytes; // 188
constexpr int kOffLength = kOffContentNonce + kNonceBytes;   // 212
constexpr int kOffChecksum = kOffLength + 8;                 // 220
// Each offset follows from the one before, so a changed size moves everything after it; this stops
// the build when the sum, 220 + 32 = 252, no longer fits the declared header size.
static_assert(kOffChecksum + kChecksumBytes == kSealHeaderBytes);
// The wraps are bound to the part of the header that says how their keys are made.
constexpr int kWrapBoundBytes = kOffPwNonce;

// A letter's place is its value: A is 0, Z is 25, 2 is 26 and 7 is 31. The digits 0 and 1 do not
// occur, which lets normalisedRecoveryKey() read them as letters.
const char kBase32[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

} // namespace

bool looksSealed(const QByteArray &bytes)
{
    // Compares only as many bytes as there are, so a file cut inside the magic still counts as
    // sealed; an empty one does not.
    const qsizetype n = qMin<qsizetype>(bytes.size(), sizeof kMagic);
    return n > 0 && std::memcmp(bytes.constData(), kMagic, size_t(n)) == 0;
}

QString normalisedRecoveryKey(const QString &typed)
{
    QString out;
    // NFKC turns full-width letters and digits into plain ones before the ranges below are tested,
    // and toUpper() lets the key be typed in small letters.
    for (QChar c : typed.normalized(QString::NormalizationForm_KC).toUpper()) {
        if (c == u'0')
            out += u'O';
        else if (c == u'1')
            out += u'I';
        else if ((c >= u'A' && c <= u'Z') || (c >= u'2' && c <= u'7'))
            out += c;
        // spaces, dashes and anything else between the groups are left out
    }
    return out;
}

KdfCost KdfCost::fastest()
{
#if KOTOPAL_HAVE_SODIUM
    return KdfCost{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
#else
    // No key is derived in a build without libsodium, since create() refuses at any cost.
    return KdfCost{1, 8192};
#endif
}

KdfCost KdfCost::standard()
{
#if KOTOPAL_HAVE_SODIUM
    return KdfCost{crypto_pwhash_OPSLIMIT_MODERATE, crypto_pwhash_MEMLIMIT_MODERATE};
#else
    return KdfCost{3, 256u * 1024 * 1024};
#endif
}

#if KOTOPAL_HAVE_SODIUM

namespace {

bool sodiumReady()
{
    // A static is initialised once even when several threads arrive together, so later calls only
    // read the stored answer. sodium_init() gives 1 when the library was already set up, which
    // counts as success too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

Error sodiumFailed()
{
    return Error{ErrorCode::Other, QString(), u"暗号の処理を始められませんでした。"_s};
}

// Bytes kept in memory libsodium guards, wiped when freed.
class Secret {
public:
    // sodium_malloc() gives null when it fails, so ok() has to be asked before data() is used.
    explicit Secret(size_t size)
        : size_(size), data_(static_cast<unsigned char *>(sodium_malloc(size)))
    {}
    ~Secret()
    {
        if (data_)
            sodium_free(data_);
    }
    // A copy would hold the same pointer, and the memory would then be freed twice.
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    unsigned char *data() { return data_; }
    const unsigned char *data() const { return data_; }
    bool ok() const { return data_ != nullptr; }

private:
    size_t size_;
    unsigned char *data_;
};

const unsigned char *bytes(const QByteArray &b, qsizetype offset = 0)
{
    return reinterpret_cast<const unsigned char *>(b.constData()) + offset;
}

// data() detaches a shared array first, so writing through this pointer does not change other
// copies of it.
unsigned char *bytes(QByteArray &b, qsizetype offset = 0)
{
    return reinterpret_cast<unsigned char *>(b.data()) + offset;
}

QByteArray randomBytes(int n)
{
    QByteArray b(n, Qt::Uninitialized);
    randombytes_buf(b.data(), size_t(n));
    return b;
}

// The passphrase as Argon2id takes it: NFKC (so that a passphrase typed once with the input
// method's full-width letters and once without is the same), then UTF-8.
QByteArray passphraseBytes(const QString &passphrase)
{
    return passphrase.normalized(QString::NormalizationForm_KC).toUtf8();
}

void wipe(QByteArray &b)
{
    if (!b.isEmpty())
        sodium_memzero(b.data(), size_t(b.size()));
}

// Fills `kek` from the passphrase; the same passphrase, salt and cost give the same key each time,
// which is why salt and cost stand in the header. False means that no key could be made, chiefly
// for lack of memory, and not that the passphrase is wrong.
bool deriveKey(Secret &kek, const QString &passphrase, const QByteArray &salt, quint64 ops,
               quint64 mem)
{
    QByteArray pw = passphraseBytes(passphrase);
    const int r = crypto_pwhash(kek.data(), kKeyBytes, pw.constData(), quint64(pw.size()),
                                bytes(salt), ops, size_t(mem), crypto_pwhash_ALG_ARGON2ID13);
    wipe(pw);
    return r == 0;
}

// Gives the 20 bytes behind a typed 回復キー, or an empty array when it does not come to 32 letters
// once separators are dropped.
QByteArray recoveryKeyBytes(const QString &text)
{
    const QString key = normalisedRecoveryKey(text);
    if (key.size() != 32)
        return {};
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (QChar c : key) {
        // normalisedRecoveryKey() lets only letters of this alphabet through, so strchr() finds
        // each one and `at` is not null.
        const char *at = std::strchr(kBase32, char(c.toLatin1()));
        buffer = (buffer << 5) | quint32(at - kBase32);
        bits += 5;
        // Five bits come in per letter and a byte goes out once eight are there. After two letters
        // 10 bits are held: the upper 8 become a byte and 2 wait for the next letter. Older bits
        // shift out of `buffer` harmlessly.
        if (bits >= 8) {
            bits -= 8;
            out.append(char((buffer >> bits) & 0xff));
        }
    }
    return out;
}

QString recoveryKeyText(const QByteArray &key)
{
    QString out;
    quint32 buffer = 0;
    int bits = 0;
    for (char byte : key) {
        buffer = (buffer << 8) | quint8(byte);
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            // Puts a dash before every fifth letter: at length 4, 4 + 1 divides by 5, and again at
            // length 9, which already counts the first dash. 20 bytes thus give eight groups of
            // four letters, 39 characters in all.
            if (!out.isEmpty() && (out.size() + 1) % 5 == 0)
                out += u'-';
            out += QLatin1Char(kBase32[(buffer >> bits) & 31]);
        }
    }
    return out;
}

// The 回復キー is random (160 bits), so a fast hash makes its key, BLAKE2b keyed with a text of
// the program's own; nothing of it depends on the passphrase or its salt, so that a passphrase
// change leaves its wrap as it is.
void recoveryKek(Secret &kek, const QByteArray &recovery)
{
    // The text is part of the key: any change to it gives another key, and no 回復キー handed out
    // before would open its wrap. The final zero byte is left out of the count below.
    static const char context[] = "Kotopal recovery key 1";
    crypto_generichash(kek.data(), kKeyBytes, bytes(recovery), quint64(recovery.size()),
                       reinterpret_cast<const unsigned char *>(context), sizeof context - 1);
}

// What the 回復キー's wrap is bound to: the magic alone.
QByteArray recoveryBound()
{
    // Salt and cost must stay out of this, because withPassphrase() replaces them and carries this
    // wrap over unchanged.
    return QByteArray(kMagic, sizeof kMagic);
}

// Encrypts the data key under `kek`, with `bound` as associated data: it is not stored in the
// wrap, but unwrap() must be given the same bytes or the tag does not match.
bool wrap(QByteArray &nonce, QByteArray &wrapped, const Secret &kek, const Secret &dataKey,
          const QByteArray &bound)
{
    // A nonce must not be used twice with one key, so each wrap draws a new one; 24 random bytes
    // are long enough for that without a counter.
    nonce = randomBytes(kNonceBytes);
    wrapped = QByteArray(kWrappedBytes, Qt::Uninitialized);
    unsigned long long len = 0;
    return crypto_aead_xchacha20poly1305_ietf_encrypt(
               bytes(wrapped), &len, dataKey.data(), kKeyBytes, bytes(bound), quint64(bound.size()),
               nullptr, bytes(nonce), kek.data())
           == 0;
}

// False for a wrong key as well as for a changed wrap, nonce or `bound`; the tag cannot tell these
// apart.
bool unwrap(Secret &dataKey, const QByteArray &nonce, const QByteArray &wrapped, const Secret &kek,
            const QByteArray &bound)
{
    unsigned long long len = 0;
    return crypto_aead_xchacha20poly1305_ietf_decrypt(
               dataKey.data(), &len, nullptr, bytes(wrapped), kWrappedBytes, bytes(bound),
               quint64(bound.size()), bytes(nonce), kek.data())
               == 0
           && len == kKeyBytes;
}

void putU64(QByteArray &b, int offset, quint64 v)
{
    // Little-endian on every machine, so that a file can move between them. The Qt call also takes
    // unaligned addresses, which offsets 12 and 20 are for a 64-bit number.
    qToLittleEndian(v, b.data() + offset);
}

quint64 getU64(const QByteArray &b, int offset)
{
    return qFromLittleEndian<quint64>(b.constData() + offset);
}

// A sealed file's header, checked: whole, its checksum right, its length that of the file,
// its cost one the program could have written.
Result<QByteArray> checkedHeader(const QByteArray &sealed, const QString &path)
{
    // A file cut before its magic was whole is a cut file, not another kind of file.
    if (sealed.size() < qsizetype(sizeof kMagic)
        && std::memcmp(sealed.constData(), kMagic, size_t(sealed.size())) == 0)
        return truncated(path);
    // The order of the checks decides the message: first what kind of file it is, then whether it
    // is whole, then whether it is damaged.
    if (!looksSealed(sealed))
        return damaged(path, kNotSealedReason);
    if (sealed.size() < kSealHeaderBytes)
        return truncated(path);
    const QByteArray header = sealed.left(kSealHeaderBytes);
    unsigned char sum[kChecksumBytes];
    // The sum covers bytes 0 to 219, everything before itself. It uses no key, so damage can be
    // told from a wrong passphrase before one is tried.
    crypto_generichash(sum, kChecksumBytes, bytes(header), kOffChecksum, nullptr, 0);
    if (sodium_memcmp(sum, bytes(header, kOffChecksum), kChecksumBytes) != 0)
        return damaged(path);
    const quint64 length = getU64(header, kOffLength);
    // For 100 bytes of content this is 252 + 100 + 16 = 368. A huge length could make the sum wrap
    // round, so the limit on `length` is tested before `expected` is used.
    const quint64 expected = quint64(kSealHeaderBytes) + length + kTagBytes;
    if (length > quint64(1) << 40)
        return damaged(path);
    // Too few bytes point to a copy that stopped early; extra bytes cannot come from that and
    // count as damage.
    if (quint64(sealed.size()) < expected)
        return truncated(path);
    if (quint64(sealed.size()) > expected)
        return damaged(path);
    const quint64 ops = getU64(header, kOffOps);
    const quint64 mem = getU64(header, kOffMem);
    // Both ends of the ranges are allowed, so files made with KdfCost::fastest() pass. A cost
    // above the limits given to create() would make files that are refused here.
    if (quint8(header[kOffAlg]) != kArgon2id || ops < crypto_pwhash_OPSLIMIT_MIN || ops > kMaxOps
        || mem < crypto_pwhash_MEMLIMIT_MIN || mem > kMaxMemBytes)
        return damaged(path);
    return header;
}

} // namespace

struct SetKey::State {
    Secret dataKey{kKeyBytes};
    QByteArray bound; // magic … salt: the first kWrapBoundBytes of every header
    QByteArray salt;
    quint64 ops = 0;
    quint64 mem = 0;
    // Kept as they stand in the header, because seal() writes the same wraps into every file and
    // needs neither the passphrase nor the 回復キー to do so.
    QByteArray pwNonce, pwWrap, rkNonce, rkWrap;

    // Returns a copy with the kind filled in, leaving `bound` at kind zero as the wraps need it.
    QByteArray boundFor(SealKind kind) const
    {
        QByteArray b = bound;
        b[kOffKind] = char(kind);
        return b;
    }
};

namespace {

// Builds the first 44 bytes of a header. The kind stays zero here, and wrapBound() must give these
// same bytes back from a file, or the passphrase's wrap would not open.
QByteArray boundPart(const QByteArray &salt, quint64 ops, quint64 mem)
{
    QByteArray b(kWrapBoundBytes, '\0');
    std::memcpy(b.data(), kMagic, sizeof kMagic);
    b[kOffAlg] = char(kArgon2id);
    putU64(b, kOffOps, ops);
    putU64(b, kOffMem, mem);
    std::memcpy(b.data() + kOffSalt, salt.constData(), kSaltBytes);
    return b;
}

// The wraps cover the header's description with the kind left at zero: one key opens every
// kind of file of its set.
QByteArray wrapBound(QByteArray header)
{
    header.truncate(kWrapBoundBytes);
    header[kOffKind] = '\0';
    return header;
}

} // namespace

bool sealingAvailable()
{
    return sodiumReady();
}

void wipeBytes(QByteArray &bytes)
{
    wipe(bytes);
}

QString sealingUnavailableMessage()
{
    return u"この版の Kotopal では、パスワードでの保護を使えません。"_s;
}

SetKey::SetKey() = default;
SetKey::~SetKey() = default;
// Copies share one State. That is sound because no method here changes a State once a key holds
// it; withPassphrase() makes a new one instead.
SetKey::SetKey(const SetKey &) = default;
SetKey &SetKey::operator=(const SetKey &) = default;

bool SetKey::isNull() const
{
    return !state_;
}

// Makes the data key and both wraps for a new set. The passphrase is not kept, and the 回復キー leaves
// only through `recoveryKey`, so a caller that passes null there can't get it later.
Result<SetKey> SetKey::create(const QString &passphrase, const KdfCost &cost, QString *recoveryKey)
{
    if (!sodiumReady())
        return sodiumFailed();
    auto state = std::make_shared<State>();
    if (!state->dataKey.ok())
        return sodiumFailed();
    crypto_aead_xchacha20poly1305_ietf_keygen(state->dataKey.data());
    QByteArray recovery = randomBytes(kRecoveryKeyBytes);
    state->salt = randomBytes(kSaltBytes);
    state->ops = cost.ops;
    state->mem = cost.memBytes;
    // Must come after salt and cost are settled and before wrap(), which ties the passphrase's
    // wrap to these bytes.
    state->bound = boundPart(state->salt, cost.ops, cost.memBytes);
    Secret kek(kKeyBytes);
    if (!kek.ok() || !deriveKey(kek, passphrase, state->salt, cost.ops, cost.memBytes))
        return Error{
            ErrorCode::Other, QString(),
            u"パスワードから鍵を作れませんでした（メモリーが足りない可能性があります）。"_s};
    if (!wrap(state->pwNonce, state->pwWrap, kek, state->dataKey, state->bound))
        return sodiumFailed();
    Secret rkek(kKeyBytes);
    if (!rkek.ok())
        return sodiumFailed();
    recoveryKek(rkek, recovery);
    if (!wrap(state->rkNonce, state->rkWrap, rkek, state->dataKey, recoveryBound()))
        return sodiumFailed();
    // Set only after both wraps are made, so a failed call leaves the caller's text as it was.
    if (recoveryKey)
        *recoveryKey = recoveryKeyText(recovery);
    wipe(recovery);
    SetKey key;
    key.state_ = std::move(state);
    return key;
}

namespace {

// Unwraps the data key `state` holds into `dataKey` with the passphrase, or with the 回復キー when
// `isRecoveryKey`: true when `secret` opens it, false when it does not, an error when no key could
// be derived from the passphrase (`path` names the file in it).
Result<bool> unwrapDataKey(Secret &dataKey, const SetKey::State &state, const QString &secret,
                           bool isRecoveryKey, const QString &path)
{
    Secret kek(kKeyBytes);
    if (!kek.ok())
        return sodiumFailed();
    if (isRecoveryKey) {
        QByteArray recovery = recoveryKeyBytes(secret);
        bool opened = false;
        // A key of the wrong length is not tried at all and counts as one that does not open the
        // set, so the user sees the message for a wrong 回復キー.
        if (recovery.size() == kRecoveryKeyBytes) {
            recoveryKek(kek, recovery);
            opened = unwrap(dataKey, state.rkNonce, state.rkWrap, kek, recoveryBound());
        }
        wipe(recovery);
        return opened;
    }
    if (!deriveKey(kek, secret, state.salt, state.ops, state.mem))
        return Error{
            ErrorCode::Other, path,
            u"パスワードから鍵を作れませんでした（メモリーが足りない可能性があります）。"_s};
    return unwrap(dataKey, state.pwNonce, state.pwWrap, kek, state.bound);
}

// Does the work of open() and openWithRecoveryKey(). The SetKey it returns is empty and stands
// only for success; the State travels through `out`, which is set only when the secret opened the
// wrap.
Result<SetKey> openKey(const QByteArray &sealed, const QString &secret, bool isRecoveryKey,
                       const QString &path, std::shared_ptr<SetKey::State> &out)
{
    if (!sodiumReady())
        return sodiumFailed();
    Result<QByteArray> header = checkedHeader(sealed, path);
    if (!header)
        return header.error();
    const QByteArray &h = header.value();
    auto state = std::make_shared<SetKey::State>();
    state->bound = wrapBound(h);
    state->salt = h.mid(kOffSalt, kSaltBytes);
    state->ops = getU64(h, kOffOps);
    state->mem = getU64(h, kOffMem);
    state->pwNonce = h.mid(kOffPwNonce, kNonceBytes);
    state->pwWrap = h.mid(kOffPwWrap, kWrappedBytes);
    state->rkNonce = h.mid(kOffRkNonce, kNonceBytes);
    state->rkWrap = h.mid(kOffRkWrap, kWrappedBytes);
    if (!state->dataKey.ok())
        return sodiumFailed();
    Result<bool> opened = unwrapDataKey(state->dataKey, *state, secret, isRecoveryKey, path);
    if (!opened)
        return opened.error();
    // The header's checksum was right by now, so a wrap that does not open is put down to the
    // secret and not to damage.
    if (!opened.value())
        return wrongSecret(path, isRecoveryKey);
    out = std::move(state);
    return SetKey();
}

} // namespace

Result<SetKey> SetKey::open(const QByteArray &sealed, const QString &passphrase,
                            const QString &path)
{
    std::shared_ptr<State> state;
    Result<SetKey> r = openKey(sealed, passphrase, false, path, state);
    if (!r)
        return r;
    SetKey key;
    key.state_ = std::move(state);
    return key;
}

Result<SetKey> SetKey::openWithRecoveryKey(const QByteArray &sealed, const QString &recoveryKey,
                                           const QString &path)
{
    std::shared_ptr<State> state;
    Result<SetKey> r = openKey(sealed, recoveryKey, true, path, state);
    if (!r)
        return r;
    SetKey key;
    key.state_ = std::move(state);
    return key;
}

// Gives a new key object with the same data key under another passphrase, so files sealed before
// can still be unsealed with it. Their headers keep the old wrap until they are sealed again.
Result<SetKey> SetKey::withPassphrase(const QString &passphrase, const KdfCost &cost) const
{
    if (!state_ || !sodiumReady())
        return sodiumFailed();
    auto state = std::make_shared<State>();
    if (!state->dataKey.ok())
        return sodiumFailed();
    std::memcpy(state->dataKey.data(), state_->dataKey.data(), kKeyBytes);
    // A new salt goes with the new passphrase, so `bound` changes and the passphrase's wrap has to
    // be made anew.
    state->salt = randomBytes(kSaltBytes);
    state->ops = cost.ops;
    state->mem = cost.memBytes;
    state->bound = boundPart(state->salt, cost.ops, cost.memBytes);
    Secret kek(kKeyBytes);
    if (!kek.ok() || !deriveKey(kek, passphrase, state->salt, cost.ops, cost.memBytes))
        return Error{
            ErrorCode::Other, QString(),
            u"パスワードから鍵を作れませんでした（メモリーが足りない可能性があります）。"_s};
    if (!wrap(state->pwNonce, state->pwWrap, kek, state->dataKey, state->bound))
        return sodiumFailed();
    // The 回復キー's wrap does not depend on the passphrase: it stays as it is.
    state->rkNonce = state_->rkNonce;
    state->rkWrap = state_->rkWrap;
    SetKey key;
    key.state_ = std::move(state);
    return key;
}

Result<> SetKey::verify(const QString &secret, bool isRecoveryKey) const
{
    if (!state_ || !sodiumReady())
        return sodiumFailed();
    // The unwrapped key goes into memory of its own, so a wrong secret can't disturb the key in
    // use.
    Secret candidate(kKeyBytes);
    if (!candidate.ok())
        return sodiumFailed();
    Result<bool> opened = unwrapDataKey(candidate, *state_, secret, isRecoveryKey, QString());
    if (!opened)
        return opened.error();
    // sodium_memcmp() takes the same time wherever the bytes differ, as suits a comparison of
    // keys.
    if (!opened.value() || sodium_memcmp(candidate.data(), state_->dataKey.data(), kKeyBytes) != 0)
        return wrongSecret(QString(), isRecoveryKey);
    return {};
}

// Compares bytes 0 to 187 of the header, with the kind set to zero: description, nonces and wraps.
// The content's nonce, length and checksum differ from file to file and are left out. After
// withPassphrase(), files with the old wraps no longer match.
bool SetKey::sameSetAs(const QByteArray &sealed) const
{
    if (!state_ || sealed.size() < kSealHeaderBytes)
        return false;
    return wrapBound(sealed) == state_->bound
           && sealed.mid(kOffPwNonce, kOffContentNonce - kOffPwNonce)
                  == state_->pwNonce + state_->pwWrap + state_->rkNonce + state_->rkWrap;
}

Result<QByteArray> SetKey::seal(const QByteArray &content, SealKind kind) const
{
    if (!state_ || !sodiumReady())
        return sodiumFailed();
    // Header, content and tag in one array: empty content still gives 252 + 16 = 268 bytes.
    QByteArray out(kSealHeaderBytes + content.size() + kTagBytes, '\0');
    std::memcpy(out.data(), state_->boundFor(kind).constData(), kWrapBoundBytes);
    std::memcpy(out.data() + kOffPwNonce, state_->pwNonce.constData(), kNonceBytes);
    std::memcpy(out.data() + kOffPwWrap, state_->pwWrap.constData(), kWrappedBytes);
    std::memcpy(out.data() + kOffRkNonce, state_->rkNonce.constData(), kNonceBytes);
    std::memcpy(out.data() + kOffRkWrap, state_->rkWrap.constData(), kWrappedBytes);
    // Every file of a set shares the data key, so each call needs a nonce of its own, even for the
    // same content.
    randombytes_buf(out.data() + kOffContentNonce, kNonceBytes);
    putU64(out, kOffLength, quint64(content.size()));
    // The header must be complete here: the checksum covers all that stands before it, and the
    // encryption below takes the whole header, checksum included, as associated data.
    crypto_generichash(bytes(out, kOffChecksum), kChecksumBytes, bytes(out), kOffChecksum, nullptr,
                       0);
    unsigned long long len = 0;
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            bytes(out, kSealHeaderBytes), &len, bytes(content), quint64(content.size()), bytes(out),
            kSealHeaderBytes, nullptr, bytes(out, kOffContentNonce), state_->dataKey.data())
        != 0)
        return sodiumFailed();
    return out;
}

Result<QByteArray> SetKey::unseal(const QByteArray &sealed, SealKind kind,
                                  const QString &path) const
{
    if (!state_ || !sodiumReady())
        return sodiumFailed();
    Result<QByteArray> header = checkedHeader(sealed, path);
    if (!header)
        return header.error();
    // One data key serves all kinds, so it would open a file of another kind as well; this test
    // keeps such a file from being taken for the one wanted.
    if (quint8(header.value()[kOffKind]) != quint8(kind))
        return damaged(path, kNotSealedReason);
    const quint64 length = getU64(header.value(), kOffLength);
    // checkedHeader() has matched the length to the file's real size, so a false number can't ask
    // for more memory than the file accounts for.
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    unsigned long long len = 0;
    // The header is read from `sealed` as associated data, so a changed header fails here even if
    // its checksum was made to fit.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            bytes(out), &len, nullptr, bytes(sealed, kSealHeaderBytes),
            quint64(sealed.size() - kSealHeaderBytes), bytes(sealed), kSealHeaderBytes,
            bytes(sealed, kOffContentNonce), state_->dataKey.data())
        != 0) {
        // Another set's key, or this set's file damaged; the header said it is this set's.
        wipe(out);
        return sameSetAs(sealed) ? damaged(path) : wrongSecret(path, false);
    }
    return out;
}

#else // without libsodium: every call says so

bool sealingAvailable()
{
    return false;
}

void wipeBytes(QByteArray &bytes)
{
    // Writing through a volatile pointer keeps the compiler from dropping the writes as useless
    // when the array is not read again.
    volatile char *p = bytes.isEmpty() ? nullptr : bytes.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        p[i] = 0;
}

QString sealingUnavailableMessage()
{
    return u"この版の Kotopal では、パスワードでの保護を使えません（暗号のライブラリーがありません）。"_s;
}

// Empty, since no key is ever made in this build; the type only has to be defined.
struct SetKey::State {};
SetKey::SetKey() = default;
SetKey::~SetKey() = default;
SetKey::SetKey(const SetKey &) = default;
SetKey &SetKey::operator=(const SetKey &) = default;
bool SetKey::isNull() const
{
    // Holds for every SetKey here, as create() and both ways of opening return errors.
    return true;
}
namespace {
// The one error behind each Result below, carrying the same text as sealingUnavailableMessage().
Error unavailable()
{
    return Error{ErrorCode::Other, QString(), sealingUnavailableMessage()};
}
} // namespace
Result<SetKey> SetKey::create(const QString &, const KdfCost &, QString *)
{
    return unavailable();
}
Result<SetKey> SetKey::open(const QByteArray &, const QString &, const QString &)
{
    return unavailable();
}
Result<SetKey> SetKey::openWithRecoveryKey(const QByteArray &, const QString &, const QString &)
{
    return unavailable();
}
Result<SetKey> SetKey::withPassphrase(const QString &, const KdfCost &) const
{
    return unavailable();
}
bool SetKey::sameSetAs(const QByteArray &) const
{
    // Without a key there is no set that a file could belong to.
    return false;
}
Result<> SetKey::verify(const QString &, bool) const
{
    return unavailable();
}
Result<QByteArray> SetKey::seal(const QByteArray &, SealKind) const
{
    return unavailable();
}
Result<QByteArray> SetKey::unseal(const QByteArray &, SealKind, const QString &) const
{
    return unavailable();
}

#endif

} // namespace kotopal
