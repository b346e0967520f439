#include "common/deferrednotice.h"

#include "common/msgbox.h"
#include "msg/messages.h"

void CDeferredNotice::Post(const QString& title, const QString& message) {
    queue_.emplace_back(title, message);
    // One message runs the whole queue; while a box is open the running loop takes new ones.
    if (!posted_ && !showing_) {
        posted_ = true;
        msg::postMessage(this, msg::WM_DEFERRED_NOTICE);
    }
}

intptr_t CDeferredNotice::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_DEFERRED_NOTICE)
        return 0;
    posted_ = false;
    showing_ = true;
    while (!queue_.empty()) {
        const auto [title, message] = queue_.front();
        queue_.pop_front();
        ShowMsgBox(message, title, kMsgBoxOk);
    }
    showing_ = false;
    return 1;
}
