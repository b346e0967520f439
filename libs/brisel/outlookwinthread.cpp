/*
 * Looks up a caller's number in the contact stores on a worker thread and shows the matching card,
 * or a new card holding the number when nothing matches. Requests pass from Post through a locked
 * queue to Run, which handles them one at a time. Each is copied into the member request, from
 * which the search and the spelling helpers take the flags and codes, so it has to be set before a
 * search begins. Start comes before the first request can be handled, and Stop is final.
 */
#include "brisel/outlookwinthread.h"

#include "contactstore/qvnini.h"
#include "paths/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <utility>

namespace {

// Must cover the cases of MakeNumberFilter, 0 to 9; a case beyond this count would not be tried.
constexpr int kSpellings = 10;

} // namespace

COutlookWinThread::COutlookWinThread(Display display) : display_(std::move(display)) {}

COutlookWinThread::~COutlookWinThread() {
    Stop();
}

// Can be called before every Post: a running thread is kept, and after Stop no new one is started.
void COutlookWinThread::Start() {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() && !stop_)
        thread_ = std::thread([this] { Run(); });
}

// Returns false, dropping the request, while another is being handled or after Stop. Requests
// posted before the worker takes one are queued.
bool COutlookWinThread::Post(PopupRequest r) {
    if (busy_)
        return false;
    {
        std::lock_guard lock(mutex_);
        if (stop_)
            return false;
        queue_.push_back(std::move(r));
    }
    wake_.notify_one();
    return true;
}

void COutlookWinThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    // A thread cannot join itself, so the join is left out when Stop runs on the worker.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void COutlookWinThread::Run() {
    for (;;) {
        PopupRequest next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            // Checked before the queue, so requests still waiting at Stop are dropped.
            if (stop_)
                return;
            next = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
        }
        // Runs without the lock, so Stop can set its flag during a long search; the worker sees it
        // on the next round.
        OnPopupContact(next);
        busy_ = false;
    }
}

void COutlookWinThread::OnPopupContact(const PopupRequest& r) {
    request = r;
    found_ = false;
    const QString trimmed = request.number.trimmed();
    const store::ContactStore contacts(store::StoreRoot());
    // Without a number there is nothing to look for; without a store nothing can be shown.
    if (trimmed.isEmpty() || !contacts.IsOpen())
        return;
    FindContact(request.number, request.exactOnly != 0);
    if (!found_)
        OfferNewCard();
}

QString COutlookWinThread::NewCardFolder() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString()
                             : runtime + QStringLiteral("/tarvo-attendant/new-contacts");
}

void COutlookWinThread::OfferNewCard() {
    const QString dir = NewCardFolder();
    if (dir.isEmpty() || !paths::makePrivateFolder(dir))
        return;
    store::Contact fresh;
    // With country code "45" and number "12345678" the card gets "+45 12345678", the form of
    // spelling 1 in MakeNumberFilter.
    fresh.businessPhone =
        request.exactOnly == 0 && !request.countryCode.isEmpty()
            ? QLatin1Char('+') + request.countryCode + QLatin1Char(' ') + request.number
            : request.number;
    if (!store::AddCardFile(dir, &fresh))
        return;
    // The cards offered before, newest first: the oldest go.
    const QString freshName = QFileInfo(fresh.file).fileName();
    int others = 0;
    const QStringList offered = QDir(dir).entryList(
        {QLatin1String("*") + QLatin1String(store::kContactSuffix)}, QDir::Files, QDir::Time);
    for (const QString& name : offered) {
        // The fresh card counts towards the limit: if kNewCardsKept were 5, the four newest others
        // would stay and the rest be removed.
        if (name != freshName && ++others >= kNewCardsKept)
            QFile::remove(QDir(dir).filePath(name));
    }
    Show(fresh);
}

void COutlookWinThread::FindContact(const QString& number, bool exactOnly) {
    (void)exactOnly; // the spellings read it from the request
    const QString n = number.trimmed();
    if (n.isEmpty())
        return;
    // The stores are the root's sub-folders: they are walked as any folder's are.
    const store::ContactStore contacts(store::StoreRoot());
    store::Folder root;
    root.dir = contacts.Root();
    found_ = SearchSubfolders(contacts, root, n) == 1;
}

// Searches depth first, a folder's own cards before its sub-folders, and stops at the first match,
// returning 1. Folders of another kind are not read but are still descended into.
int COutlookWinThread::SearchSubfolders(const store::ContactStore& contacts,
                                        const store::Folder& folder, const QString& number) {
    for (const store::Folder& sub : contacts.SubFolders(folder)) {
        if (sub.kind == store::FolderKind::Contacts) {
            const std::vector<store::Contact> items = ReadItems(sub);
            if (!items.empty()) {
                if (auto item = SearchFolder(items, number)) {
                    Show(*item);
                    return 1;
                }
            }
        }
        if (SearchSubfolders(contacts, sub, number) == 1)
            return 1;
    }
    return 0;
}

std::optional<store::Contact>
COutlookWinThread::SearchFolder(const std::vector<store::Contact>& items,
                                const QString& number) const {
    // Spellings form the outer loop, so within a folder an earlier spelling on a late card beats a
    // later spelling on an early one. Apart from case the whole stored number must match, spaces
    // and brackets included.
    for (int i = 0; i < kSpellings; ++i) {
        const QString s = MakeNumberFilter(number, i);
        if (s.isEmpty())
            continue;
        for (const store::Contact& item : items) {
            for (const QString* phone : {&item.businessPhone, &item.homePhone, &item.mobilePhone}) {
                if (phone->compare(s, Qt::CaseInsensitive) == 0)
                    return item;
            }
        }
    }
    return std::nullopt;
}

// Gives spelling i, or an empty string for one to skip. With country "49", area "89", prefix "01"
// and number "0123456", spelling 3 is "+49 (89) 0123456", 4 is "+49 23456" and 7, which drops just
// the first character, is "+49 123456".
QString COutlookWinThread::MakeNumberFilter(const QString& number, int i) const {
    if (request.exactOnly != 0 && i > 0)
        return {};
    const QString n = number.trimmed();
    const QString& cc = request.countryCode;
    const QString& ac = request.areaCode;
    const QString p = i >= 4 && i <= 6 ? StripPrefixCode(n) : QString();
    const QString m = n.mid(1, 100);
    const QString plusCc = QLatin1Char('+') + cc + QLatin1Char(' ');
    const QString area = QLatin1Char('(') + ac + QLatin1String(") ");
    const QString both = QLatin1Char('+') + cc + QLatin1String(" (") + ac + QLatin1String(") ");
    switch (i) {
    case 0:
        return n;
    case 1:
        return plusCc + n;
    case 2:
        return area + n;
    case 3:
        return both + n;
    case 4:
        return p.isEmpty() ? QString() : plusCc + p;
    case 5:
        return p.isEmpty() ? QString() : area + p;
    case 6:
        return p.isEmpty() ? QString() : both + p;
    case 7:
        return m.isEmpty() ? QString() : plusCc + m;
    case 8:
        return m.isEmpty() ? QString() : area + m;
    case 9:
        return m.isEmpty() ? QString() : both + m;
    default:
        return {};
    }
}

// The first matching code wins, not the longest: with "9" before "90", "9012" becomes "012".
// Without any codes the result is empty, which skips spellings 4 to 6; if none matches, the number
// comes back whole and they repeat 1 to 3.
QString COutlookWinThread::StripPrefixCode(const QString& number) const {
    const QString* codes = request.prefixCodes;
    if (number.isEmpty() || (codes[0].isEmpty() && codes[1].isEmpty() && codes[2].isEmpty()))
        return {};
    for (int k = 0; k < 3; ++k) {
        const QString& code = codes[k];
        // A code as long as the number is passed over, so stripping never leaves nothing.
        if (!code.isEmpty() && code.size() < number.size() &&
            number.startsWith(code, Qt::CaseInsensitive))
            return number.mid(code.size());
    }
    return number;
}

std::vector<store::Contact> COutlookWinThread::ReadItems(const store::Folder& folder) {
    std::vector<store::Contact> items = cards_.FolderCards(folder.dir);
    std::erase_if(items, [](const store::Contact& item) { return item.isGroup; });
    return items;
}

void COutlookWinThread::Show(const store::Contact& contact) {
    if (display_) {
        display_(contact.file);
        return;
    }
    // The opener is started with an argument vector, never through a shell.
    QProcess::startDetached(store::OpenerProgram(), {contact.file});
}
