#pragma once
// The masked password dialog of the conference rooms, also used for the station password a
// log-on may ask for. A plain form until the feature dialogs get their skinned look.

#include <QDialog>
#include <QString>

class QLineEdit;

class CConfRoomPasswordDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kKindConfRoom = 31;
    static constexpr int kKindLogOn = 32;
    // Control ids, kept as object names.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdPassword = 1004;

    explicit CConfRoomPasswordDlg(QWidget* parent = nullptr);

    // Caption kind (31 conference room, 32 log-on) and the edit's first text.
    void SetTitle(int kind, const QString& initial);
    // The edit's length limit, applied when the dialog opens.
    void SetMaxLength(int limit, int second);
    // The modal run, through the modal service: 1 (OK) or 2 (Cancel).
    int DoModal();

    // What the operator typed, after OK.
    QString Password() const { return m_strPassword; }

    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* edit_;
    int kind_ = kKindConfRoom;
    int limit_ = 0;
    QString m_strPassword;
};
