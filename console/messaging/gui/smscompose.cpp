#include "messaging/gui/smscompose.h"

#include "messaging/gui/smswidgets.h"
#include "ui/skinbutton.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>

CSmsComposePage::CSmsComposePage(QWidget* dialog, int height) : QWidget(dialog) {
    // Below the Send and Received choice, as wide as the dialog less its margins.
    setGeometry(10, 62, 386, height);
}

void CSmsComposePage::AddMessage(const QString& labelKey, const QRect& labelPlace,
                                 const QString& id, const QRect& place,
                                 std::function<int()> limit) {
    if (!labelKey.isEmpty())
        smswidgets::Label(this, labelKey, labelPlace);
    text_ = new QPlainTextEdit(this);
    text_->setObjectName(id);
    // Tab goes on to Send and Close: a tab character is no part of a text message.
    text_->setTabChangesFocus(true);
    text_->setGeometry(place);
    connect(text_, &QPlainTextEdit::textChanged, this, [this, limit = std::move(limit)] {
        // The limit shown is the one kept: a longer text is cut as it is typed.
        const QString t = text_->toPlainText();
        if (const int most = limit(); most > 0 && t.size() > most) {
            text_->setPlainText(t.left(most));
            text_->moveCursor(QTextCursor::End);
        }
    });
}

void CSmsComposePage::AddSendButton(int id, const QString& key, const QRect& place) {
    send_ = smswidgets::TextButton(this, id, key, place);
    connect(send_, &CSkinButton::clicked, this, &CSmsComposePage::sendClicked);
}

void CSmsComposePage::SetRecipientList(QWidget* list) {
    recipients_ = list;
    list->installEventFilter(this);
}

QString CSmsComposePage::Message() const {
    return text_->toPlainText();
}

void CSmsComposePage::SetMessage(const QString& text) {
    text_->setPlainText(text);
}

bool CSmsComposePage::eventFilter(QObject* watched, QEvent* e) {
    if (watched == recipients_ && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete && isVisibleTo(parentWidget())) {
        emit removeRecipients();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
