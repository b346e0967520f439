#pragma once
// The send page the three SMS dialogs (key set, mobile, PSTN) embed: each dialog lays out who the
// message goes to on it, then the page's message and its Send button. The message keeps what
// the PBX or the relay takes: a longer text is cut as it is typed. Delete on the page's
// recipient list asks for the selected recipients to be removed.

#include <QString>
#include <QWidget>

#include <functional>

class CSkinButton;
class QPlainTextEdit;

class CSmsComposePage : public QWidget {
    Q_OBJECT
public:
    // The page in its dialog, where each dialog's pages stand (below the Send and Received
    // choice), `height` pixels high.
    CSmsComposePage(QWidget* dialog, int height);

    // The message edit (object name `id`), under a label of the language key `labelKey` when it
    // has one; a longer text than `limit()` characters is cut (0: no limit).
    void AddMessage(const QString& labelKey, const QRect& labelPlace, const QString& id,
                    const QRect& place, std::function<int()> limit);
    // The Send button (caption key `key`): sendClicked.
    void AddSendButton(int id, const QString& key, const QRect& place);
    // The list whose selected rows Delete removes: removeRecipients.
    void SetRecipientList(QWidget* list);

    QString Message() const;
    void SetMessage(const QString& text);
    QPlainTextEdit* MessageEdit() const { return text_; }
    CSkinButton* SendButton() const { return send_; }

signals:
    void sendClicked();
    void removeRecipients();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPlainTextEdit* text_ = nullptr;
    CSkinButton* send_ = nullptr;
    QWidget* recipients_ = nullptr;
};
