#pragma once
// The SMS document (document 7): the key-set messages the PBX keeps for the console, mirrored
// here, and the mobile messages the SMS relay received. Two lists of at most 30 items, oldest
// first; a full list drops its oldest item for a new one. Nothing is written to disk.
//
// GUI thread only.

#include "common/wndregistry.h"
#include "pbxlink/replies/replytargets.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>

class IRequestContext;

// One message from a station key set.
struct CKeysetSMSItem {
    QString text;
    QDateTime time; // local time; the PBX's month, day, hour and minute when it gave them
    QString label;  // "Station 201"
    int messageIndex = 0;
};

// One message from a mobile phone.
struct CMobileSMSItem {
    QString text;
    QDateTime time; // local time of arrival
    QString label;  // "Mobile: +35840..."
};

// What the document needs of the session.
class ISmsDocHost {
public:
    virtual ~ISmsDocHost() = default;
    // The model code of the connected PBX.
    virtual uint8_t ModelLetter() const = 0;
    // The PBX-assigned identifier of the console (the delete request carries it).
    virtual uint16_t MyId() const = 0;
    // The link the delete request goes through; its console number in use names the console.
    virtual IRequestContext& RequestContext() = 0;
};

class CSMSDoc : public CDocument, public ISmsDocTarget {
public:
    static constexpr int kMaxItems = 30;

    // Stores itself in document slot 7 of `registry` (when given) until it goes.
    CSMSDoc(ISmsDocHost& host, CWndRegistry* registry);
    ~CSMSDoc() override;

    // ---- key-set list ----
    // A message the PBX reported (month, day, hour, minute as it gave them). On the PBX models
    // that keep messages by index, listed items with the same index make way for it.
    void AddKeysetSMS(const QString& text, const QString& station, int month, int day, int hour,
                      int minute, int messageIndex) override;
    // A message that arrived without a time of its own (index 0).
    void AddKeysetSMSText(const QString& text, const QString& station) override;
    int GetKeysetSMSCount() const { return int(keyset_.size()); }
    bool GetKeysetSMSAt(int index, CKeysetSMSItem& out) const;
    // Asks the PBX to delete the message and removes it; false for an index out of range.
    bool DeleteKeysetSMSAt(int index);
    void ClearKeysetSMS() override;

    // ---- mobile list ----
    void AddMobileSMS(const QString& text, const QString& sender) override;
    int GetMobileSMSCount() const { return int(mobile_.size()); }
    bool GetMobileSMSAt(int index, CMobileSMSItem& out) const;
    bool RemoveMobileSMSAt(int index);
    void ClearMobileSMS();

    // Test tooling: the clock items are stamped with (local time).
    void SetClock(std::function<QDateTime()> now) { now_ = std::move(now); }

private:
    CKeysetSMSItem MakeKeysetItem(const QString& text, const QString& station) const;
    void AppendKeyset(CKeysetSMSItem item);

    ISmsDocHost& host_;
    CWndRegistry* registry_;
    std::function<QDateTime()> now_;
    std::deque<CKeysetSMSItem> keyset_;
    std::deque<CMobileSMSItem> mobile_;
};
