#include "session/resultboxes.h"

#include "msg/messages.h"

void CResultBoxes::PostBox(const QString& titleKey, const QString& textKey) {
    Post(Box{titleKey, textKey, QString(), 1});
}

void CResultBoxes::PostText(const QString& titleKey, const QString& text) {
    Post(Box{titleKey, QString(), text, 1});
}

void CResultBoxes::Post(Box box) {
    if (open_ && open_->SameKind(box)) {
        ++open_->count;
        view_.UpdateMessageText(open_->titleKey, TextOf(*open_));
        return;
    }
    for (Box& waiting : waiting_) {
        if (waiting.SameKind(box)) {
            ++waiting.count;
            return;
        }
    }
    waiting_.push_back(std::move(box));
    // One message runs the whole queue; while a box is open the running loop takes new ones.
    if (!posted_ && !showing_) {
        posted_ = true;
        msg::postMessage(this, msg::WM_RESULT_BOXES);
    }
}

QString CResultBoxes::TextOf(const Box& box) const {
    QString text = box.textKey.isEmpty() ? box.text : translate_(box.textKey);
    if (box.count > 1)
        text += '\n' + translate_(QStringLiteral("#:msgbox_result_count")).arg(box.count);
    return text;
}

intptr_t CResultBoxes::onMessage(const msg::Message& m) {
    if (m.id != msg::WM_RESULT_BOXES)
        return 0;
    posted_ = false;
    if (showing_)
        return 1;
    showing_ = true;
    while (!waiting_.empty()) {
        open_ = std::move(waiting_.front());
        waiting_.pop_front();
        // The box's own modal loop delivers packets and timers meanwhile: what they show is
        // counted into this box or waits in the queue.
        if (open_->count == 1 && !open_->textKey.isEmpty())
            view_.ShowMessageBox(open_->titleKey, open_->textKey);
        else
            view_.ShowMessageText(open_->titleKey, TextOf(*open_));
        open_.reset();
    }
    showing_ = false;
    return 1;
}
