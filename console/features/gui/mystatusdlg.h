#pragma once
// The own-status window: a small drop-down in which a click on a ring mode or on Forward sends
// the choice to the PBX at once and closes the window a moment later. It closes without sending
// when the pointer leaves it, unless one of its message boxes is open.

#include "msg/msg.h"

#include <QDialog>
#include <QString>

class CSession;
class QCheckBox;
class QRadioButton;

class CMyStatusDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kIdForward = 1067;
    static constexpr int kCloseDelayMs = 300;
    // From a sent choice to the read of the console's own station.
    static constexpr int kDetailDelayMs = 1000;

    // `code` and `forward`: what the PBX reported; `forwardNumber`: the configured one.
    CMyStatusDlg(CSession& session, int code, bool forward, const QString& forwardNumber,
                 QWidget* parent = nullptr);

    // The radio button of a mode, by control id (null when the family does not show it).
    QRadioButton* ModeButton(int id) const;
    QCheckBox* ForwardBox() const { return forward_; }
    // Whether the last click sent a request.
    bool Sent() const { return sent_; }

    void onTimer(int id) override;

protected:
    void leaveEvent(QEvent* e) override;

private:
    void Choose();

    CSession& session_;
    int family_;
    QString forwardNumber_;
    QCheckBox* forward_;
    bool busy_ = false;
    bool sent_ = false;
    bool closing_ = false;
};
