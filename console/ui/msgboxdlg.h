#pragma once
// The console's own message box: a borderless grey-blue box with a darker title band, a framed
// message area, OK and Cancel buttons and a small close button, dragged by any point of its
// surface. It sizes itself by the number of lines its message needs.

#include "common/msgbox.h"
#include "ui/dialogskin.h"
#include "ui/fontex.h"

#include <QDialog>
#include <QPoint>
#include <QString>

class CSkinButton;
class QGroupBox;
class QLabel;

class CMsgBoxDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids of the box, kept as object names ("1", "2", "1102", "1109", "1110", "1231").
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdClose = 1102;
    static constexpr int kIdMessage = 1109;
    static constexpr int kIdTitle = 1110;
    static constexpr int kIdFrame = 1231;
    // Width a message line may take, in pixels, and the message's own width.
    static constexpr int kLineWidth = 230;
    static constexpr int kMessageWidth = 238;

    // With no parent the box belongs to the main window.
    explicit CMsgBoxDlg(QWidget* parent = nullptr);
    ~CMsgBoxDlg() override;

    // Note the order: message first. Both set the button style (0 unless given).
    void SetMessage(const QString& message, const QString& title);
    void SetMessageEx(const QString& message, const QString& title, int style);
    // The modal run, through the modal service: IDOK or IDCANCEL.
    int DoModal();

    QString Message() const { return message_; }
    QString Title() const { return title_; }
    int Style() const { return style_; }
    int LineCount() const { return lineCount_; }

    void reject() override; // Escape and the close button: IDCANCEL

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void computeLineCount();
    void applyLayout();

    QLabel* titlePlaceholder_;
    CSkinButton* ok_;
    CSkinButton* cancel_;
    CSkinButton* close_;
    QGroupBox* frame_;
    QLabel* messageLabel_;
    int style_ = 0;
    int lineCount_ = 0;
    QString message_;
    QString title_;
    dialogskin::ClientDrag drag_{this};
    CFontEx titleFont_;
};

// The box run modally with texts that are already translated: IDOK or IDCANCEL. The
// application's message-box service.
int RunMsgBox(const QString& message, const QString& title, int style = kMsgBoxOkCancel);
