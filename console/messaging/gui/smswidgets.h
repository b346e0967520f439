#pragma once
// The parts the SMS dialogs share: the dialog frame (title band, close button, face), the
// department tree of the send pages (the wake-up dialog uses it too) and the received-message
// page with its pager buttons. The send page itself is messaging/gui/smscompose.h.

#include "messaging/recipients.h"
#include "messaging/smspager.h"

#include <QString>
#include <QTreeWidget>
#include <QWidget>

#include <functional>

class CSkinButton;
class QDialog;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTextEdit;

namespace smswidgets {

// Makes the dialog frameless with the console's look, a title band of kind 17 and `subKind`,
// and the band's close button (id 1102, at the right edge of `width`), which it returns.
CSkinButton* BuildDialogFrame(QDialog& dialog, int subKind, int width);
// A text button of kind 16 with a translated caption.
CSkinButton* TextButton(QWidget* parent, int id, const QString& key, const QRect& place);
// A label with a translated text.
QLabel* Label(QWidget* parent, const QString& key, const QRect& place);
QRadioButton* Radio(QWidget* parent, const QString& key, const QRect& place);
// The texts of the labels and buttons made above, read again in the current language.
void Retranslate(QWidget* root);

} // namespace smswidgets

// The company, its departments and their entries, filled as they are opened and kept sorted.
// A double click (and Enter) hands the item's text on.
class CDepartmentTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit CDepartmentTree(QWidget* parent = nullptr);
    // A new tree: the root named `rootText` with the groups under it.
    void SetGroups(const CDepartmentGroups& groups, const QString& rootText);
    // The text of the item selected last (empty before any).
    QString SelectedText() const;
    const CDepartmentGroups& Groups() const { return groups_; }
    QString RootText() const { return rootText_; }

signals:
    void itemChosen(const QString& text);

private:
    void Fill(QTreeWidgetItem* item);

    CDepartmentGroups groups_;
    QString rootText_;
};

// The received page: "n / m", the first, previous, next and last buttons, a header line, the
// message and the delete button.
class CReceivedPage : public QWidget {
    Q_OBJECT
public:
    explicit CReceivedPage(QWidget* parent = nullptr);
    void Show(const QString& label, const QString& header, const QString& body);
    QString Label() const;
    QString Header() const;
    QString Body() const;
    QTextEdit* BodyEdit() const { return body_; }
    // Steps the pager by this page's buttons: `count` is the number of messages (-1 without a
    // document), `removeAt` deletes one, `show` shows the pager's message, `showLast` the last.
    void ConnectPager(CSmsPager& pager, std::function<int()> count,
                      std::function<void(int)> removeAt, std::function<void()> show,
                      std::function<void()> showLast);

signals:
    void first();
    void previous();
    void next();
    void last();
    void deleteShown();

private:
    QLabel* label_;
    QLineEdit* header_;
    QTextEdit* body_;
};
