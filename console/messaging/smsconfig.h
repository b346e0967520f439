#pragma once
// The two blocks of SMS outlet settings the SMS settings dialogs edit: the serial port of the
// SMS modem and the shared folder an SMS gateway reads. The option dialog hands a copy of each
// to its dialog and keeps it in the settings when applied.

#include <QString>

#include <cstdint>

struct CSmsComPortConfig {
    int32_t port = 0;
    int32_t baudRate = 0;
    int32_t parity = 0;
    int32_t dataBits = 0;
    int32_t stopBits = 0;
    int32_t flow = 0;
    bool operator==(const CSmsComPortConfig&) const = default;
};

struct CSmsFolderConfig {
    QString inPath;
    QString outPath;
    QString protocolPath;
    QString givenId;
    bool operator==(const CSmsFolderConfig&) const = default;
};

// The dialogs that edit a block: each changes it only when the operator confirms.
class ISmsSettingsDialogs {
public:
    virtual ~ISmsSettingsDialogs() = default;
    virtual void RunComPortDialog(CSmsComPortConfig& block) = 0;
    virtual void RunFolderDialog(CSmsFolderConfig& block) = 0;
};
