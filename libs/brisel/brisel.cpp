// The plug-in's one export. It copies its arguments into a request, hands it to the worker's
// thread (started by the first call) and returns at once; the worker ends, after the request in
// hand, when the plug-in is unloaded.
#include "brisel/outlookwinthread.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace {

COutlookWinThread& Worker() {
    static COutlookWinThread worker;
    return worker;
}

QString Text(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// (reserved, caller's number, exact-only flag, own country code, own area code, prefix codes 1
// to 3, the folder for a new card). Each flag counts as one byte. The result is always true.
extern "C" __attribute__((visibility("default"))) int
dllPopupOutlookContact(void* reserved, const char* number, int exactOnly, const char* countryCode,
                       const char* areaCode, const char* prefix1, const char* prefix2,
                       const char* prefix3, const char* folderEntryId) {
    PopupRequest request;
    request.reserved = uint8_t(reinterpret_cast<uintptr_t>(reserved));
    request.number = Text(number);
    request.exactOnly = uint8_t(exactOnly);
    request.countryCode = Text(countryCode);
    request.areaCode = Text(areaCode);
    request.prefixCodes[0] = Text(prefix1);
    request.prefixCodes[1] = Text(prefix2);
    request.prefixCodes[2] = Text(prefix3);
    request.folderEntryId = Text(folderEntryId);
    COutlookWinThread& worker = Worker();
    worker.Start();
    worker.Post(std::move(request));
    return 1;
}
