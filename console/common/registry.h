#pragma once
// A small wrapper around one open registry key, kept in the settings profile: keys under the
// program's own branch of the current user are sections of the user's profile; keys of the
// local machine come from a read-only system file.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace settings {
class Profile;
}

enum class RegRoot { CurrentUser, LocalMachine };

// The program's branch of the current user's registry, as callers spell it.
inline const char kProfileKeyPath[] = "Software\\NRV New Qx Kelmorant\\Tarvo Attendant";

class CRegistry {
public:
    static constexpr int32_t kTypeNone = 0;
    static constexpr int32_t kTypeText = 1;   // REG_SZ
    static constexpr int32_t kTypeBinary = 3; // REG_BINARY
    static constexpr int kMaxValueBytes = 4096;

    explicit CRegistry(RegRoot root = RegRoot::CurrentUser);
    ~CRegistry();

    bool Open(RegRoot root, const QString& subkey);
    bool ValueExists(const QString& name);
    bool ReadWordArray(const QString& name, std::vector<uint32_t>& words);
    bool WriteWordArray(const QString& name, const std::vector<uint32_t>& words);
    void Close();

    int32_t lastError() const { return lastError_; }
    int32_t lastType() const { return lastType_; }
    int32_t lastSize() const { return lastSize_; }
    QString keyPath() const { return keyPath_; }

    // The word-array value format: a 16-bit count (0xFFFF and a 32-bit count when larger),
    // then the words, all little-endian. Decoding fails on a value shorter than it announces.
    static std::vector<uint8_t> SerializeWords(const std::vector<uint32_t>& words);
    static bool DeserializeWords(const std::vector<uint8_t>& bytes, std::vector<uint32_t>& words);

    // Where local-machine keys are read from (tests point it elsewhere).
    static void SetSystemFile(const QString& file);

private:
    settings::Profile* profile_ = nullptr; // the open key's store, or null
    std::unique_ptr<settings::Profile> systemProfile_;
    bool readOnly_ = false;
    QString section_;
    RegRoot root_;
    int32_t lastError_ = 0;
    int32_t lastType_ = 0;
    int32_t lastSize_ = 0;
    QString keyPath_;
};
