#pragma once
// The contact pop-up's worker: for a caller's number it looks through every contact folder of
// the contact store for a card whose business, home or mobile number is one of up to ten
// spellings of the number, and shows the first card found through the card opener (a program
// started with the card's file as its argument). When none is found it offers a new card with
// the number: the card is written outside the store, in this user's runtime folder, and shown;
// it goes into the store only when the operator keeps it (the opener imports it). Callers set
// the numbers, so an unknown caller never adds to the store, and only the last few cards
// offered are kept.
//
// The cards read are kept between requests: a look-up reads again only the files that changed.
//
// Requests are handled one at a time on the worker's own thread; a request that arrives while
// one is being handled is dropped. No window is shown from here: the plug-in has no GUI thread.

#include "contactstore/cardcache.h"
#include "contactstore/contactstore.h"
#include "contactstore/vcard.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct PopupRequest {
    uint8_t reserved = 0;
    QString number;
    uint8_t exactOnly = 0;
    QString countryCode;
    QString areaCode;
    QString prefixCodes[3];
    QString folderEntryId; // kept as given: the opener decides where a kept card goes
};

class COutlookWinThread {
public:
    // `display` shows a card file; by default the opener program of "QVN.INI".
    using Display = std::function<void(const QString& file)>;
    explicit COutlookWinThread(Display display = {});
    ~COutlookWinThread();
    COutlookWinThread(const COutlookWinThread&) = delete;
    COutlookWinThread& operator=(const COutlookWinThread&) = delete;

    // Starts the thread (once).
    void Start();
    // Hands a request to the thread; false (dropped) while one is being handled.
    bool Post(PopupRequest request);
    // Ends the thread after the request in hand.
    void Stop();

    // One request, on the calling thread.
    void OnPopupContact(const PopupRequest& request);
    bool IsBusy() const { return busy_; }
    bool Found() const { return found_; }

    // The search's parts.
    void FindContact(const QString& number, bool exactOnly);
    int SearchSubfolders(const store::ContactStore& contacts, const store::Folder& folder,
                         const QString& number);
    std::optional<store::Contact> SearchFolder(const std::vector<store::Contact>& items,
                                               const QString& number) const;
    // Spelling i (0 to 9) of the number; empty when it does not apply.
    QString MakeNumberFilter(const QString& number, int i) const;
    QString StripPrefixCode(const QString& number) const;

    // The request the parts work on (set by OnPopupContact).
    PopupRequest request;

    // The folder of the new cards offered for unknown callers (in the runtime folder); empty
    // without a runtime folder. How many of them are kept.
    static QString NewCardFolder();
    static constexpr int kNewCardsKept = 16;

private:
    void Run();
    void Show(const store::Contact& contact);
    void OfferNewCard();
    std::vector<store::Contact> ReadItems(const store::Folder& folder);

    Display display_;
    store::CardCache cards_; // used by one request at a time
    std::atomic<bool> busy_{false};
    bool found_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<PopupRequest> queue_;
    bool stop_ = false;
    std::thread thread_;
};
