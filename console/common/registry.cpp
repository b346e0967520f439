/*
 * Maps registry-style keys onto sections of a settings profile and stores word arrays there as
 * little-endian bytes. Open picks the store and section, and must succeed before the value calls,
 * which otherwise fail with kErrorInvalidHandle. The value calls leave their outcome in the last
 * error, type and size. Reading and writing meet in SerializeWords and DeserializeWords, which
 * must stay exact inverses.
 */
#include "common/registry.h"

#include "settings/profile.h"

#include <QVariant>

namespace {

// These carry the numbers of the Win32 system error codes of the same names, and lastError()
// returns them.
constexpr int32_t kErrorSuccess = 0;
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorAccessDenied = 5;
constexpr int32_t kErrorInvalidHandle = 6;
constexpr int32_t kErrorMoreData = 234;

// Returned by reference so that SetSystemFile can replace it; a new path takes effect at the next
// local-machine Open.
QString& systemFile() {
    static QString file = "/etc/xdg/NRV New Qx Kelmorant/Tarvo Attendant.ini";
    return file;
}

} // namespace

CRegistry::CRegistry(RegRoot root) : root_(root) {}
CRegistry::~CRegistry() {
    Close();
}

void CRegistry::SetSystemFile(const QString& file) {
    systemFile() = file;
}

bool CRegistry::Open(RegRoot root, const QString& subkey) {
    // Dropping the old key first means a failed Open leaves no key open, rather than the previous
    // one.
    Close();
    keyPath_ = subkey;
    root_ = root;
    lastType_ = kTypeNone;
    lastSize_ = 0;
    QString path = subkey;
    path.replace('\\', '/');
    while (path.endsWith('/'))
        path.chop(1);
    if (root == RegRoot::CurrentUser) {
        const QString prefix = QString(kProfileKeyPath).replace('\\', '/');
        // The slash after the prefix keeps out siblings whose names merely begin alike. With the
        // program's branch followed by "\Settings", the section becomes "Settings"; the branch
        // itself, without a subkey, is refused.
        if (!path.startsWith(prefix + '/', Qt::CaseInsensitive) ||
            path.size() <= prefix.size() + 1) {
            lastError_ = kErrorFileNotFound;
            return false;
        }
        section_ = path.mid(prefix.size() + 1);
        profile_ = &settings::Profile::instance();
        readOnly_ = false;
    } else {
        systemProfile_ = std::make_unique<settings::Profile>(systemFile());
        profile_ = systemProfile_.get();
        section_ = path;
        readOnly_ = true;
    }
    lastError_ = kErrorSuccess;
    return true;
}

bool CRegistry::ValueExists(const QString& name) {
    lastType_ = kTypeNone;
    lastSize_ = 0;
    if (!profile_) {
        lastError_ = kErrorInvalidHandle;
        return false;
    }
    const bool exists = profile_->contains(section_, name);
    lastError_ = exists ? kErrorSuccess : kErrorFileNotFound;
    return exists;
}

bool CRegistry::ReadWordArray(const QString& name, std::vector<uint32_t>& words) {
    if (!profile_) {
        lastError_ = kErrorInvalidHandle;
        return false;
    }
    const QVariant v = profile_->value(section_, name);
    if (!v.isValid()) {
        lastError_ = kErrorFileNotFound;
        return false;
    }
    if (v.typeId() != QMetaType::QByteArray) {
        // A value of another type reads, but is not a word array.
        lastType_ = kTypeText;
        // The size counts a terminating zero, so 4095 bytes of UTF-8 still pass and 4096 do not.
        lastSize_ = static_cast<int32_t>(v.toString().toUtf8().size() + 1);
        if (lastSize_ > kMaxValueBytes) {
            lastError_ = kErrorMoreData;
            return false;
        }
        lastError_ = kErrorSuccess;
        // Success with an empty array: only lastType() tells this from a stored array of no words.
        words.clear();
        return true;
    }
    const QByteArray bytes = v.toByteArray();
    lastType_ = kTypeBinary;
    lastSize_ = static_cast<int32_t>(bytes.size());
    if (bytes.size() > kMaxValueBytes) {
        lastError_ = kErrorMoreData;
        return false;
    }
    // The error code covers the lookup alone; a failed decode shows only in the return value.
    lastError_ = kErrorSuccess;
    words.clear();
    // A value shorter than its count says is damaged: report failure rather than guess.
    return DeserializeWords(std::vector<uint8_t>(bytes.begin(), bytes.end()), words);
}

bool CRegistry::WriteWordArray(const QString& name, const std::vector<uint32_t>& words) {
    if (!profile_) {
        lastError_ = kErrorInvalidHandle;
        return false;
    }
    if (readOnly_) {
        lastError_ = kErrorAccessDenied;
        return false;
    }
    const std::vector<uint8_t> bytes = SerializeWords(words);
    profile_->setBinary(section_, name,
                        QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size())));
    profile_->sync();
    lastError_ = kErrorSuccess;
    lastType_ = kTypeBinary;
    lastSize_ = static_cast<int32_t>(bytes.size());
    return true;
}

void CRegistry::Close() {
    // For a local-machine key this points into systemProfile_, so it must not outlive the reset
    // below. The user's profile is shared and not owned here.
    profile_ = nullptr;
    systemProfile_.reset();
    section_.clear();
}

std::vector<uint8_t> CRegistry::SerializeWords(const std::vector<uint32_t>& words) {
    std::vector<uint8_t> out;
    auto put16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // 0xFFFF marks the long form, so 65534 words still use the short count, while 65535 already
    // take the six-byte header.
    if (words.size() < 0xFFFF) {
        put16(static_cast<uint16_t>(words.size()));
    } else {
        put16(0xFFFF);
        put32(static_cast<uint32_t>(words.size()));
    }
    for (uint32_t w : words)
        put32(w);
    return out;
}

bool CRegistry::DeserializeWords(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& words) {
    words.clear();
    size_t pos = 0;
    auto get32 = [&](uint32_t& v) {
        // pos never passes the end, so the unsigned subtraction cannot wrap.
        if (bytes.size() - pos < 4)
            return false;
        v = uint32_t(bytes[pos]) | uint32_t(bytes[pos + 1]) << 8 | uint32_t(bytes[pos + 2]) << 16 |
            uint32_t(bytes[pos + 3]) << 24;
        pos += 4;
        return true;
    };
    if (bytes.size() < 2)
        return false;
    uint32_t count = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
    pos = 2;
    if (count == 0xFFFF && !get32(count))
        return false;
    // Dividing the remaining bytes avoids the overflow that count * 4 could have, and bounds the
    // reserve. With 10 bytes, (10 - 2) / 4 allows 2 words, and a count of 3 fails. Surplus bytes
    // are ignored.
    if (count > (bytes.size() - pos) / 4)
        return false;
    words.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t w = 0;
        // Cannot fail, since the count was checked against the bytes left.
        get32(w);
        words.push_back(w);
    }
    return true;
}
