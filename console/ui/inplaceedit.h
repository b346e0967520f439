#pragma once
// The console's entry field with two uses.
//
// As a field of a dialog or view (edit kinds 24 to 28) Enter is reported to the window above it
// by a message chosen by the kind: WM_EDIT_ENTER for 24 to 26 (search fields), 0x432 for 27 and
// 0x433 for 28 (the group setting dialog's fields); the field keeps the focus and selects its
// text. As a cell editor over a list (any other kind; CListCtrl::EditLabel makes one) it grows
// with its text up to the list's edge and ends when it loses the focus: Esc cancels, anything
// else commits, the list reports labelEditEnded, and the editor deletes itself.
//
// In both uses Tab, Up, Down, Ctrl+Home and Ctrl+End do nothing, and Enter, Delete and Ctrl
// chords stay with the field (the window's shortcuts and default button do not see them). Esc
// ends a cell edit, the focus going back to the window above; in a dialog's field it is the
// dialog's, which it closes as Cancel does.
//
// Kind 29, the multi-line field in which Enter inserts a line break, is CInPlaceTextEdit.

#include <QLineEdit>
#include <QPlainTextEdit>

class CInPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kCellEditor = 0;

    // A field of a dialog or view; the owner sets its kind.
    explicit CInPlaceEdit(QWidget* parent = nullptr);
    // A cell editor for (item, subItem) of a list, showing `initialText` once created.
    CInPlaceEdit(int item, int subItem, const QString& initialText);

    // Creates the cell editor on `parent` (the list's viewport) over `rect`: it shows its text
    // selected and takes the focus.
    bool Create(QWidget* parent, const QRect& rect);

    void SetEditKind(int kind) { editKind_ = kind; }
    int EditKind() const { return editKind_; }
    int Item() const { return item_; }
    int SubItem() const { return subItem_; }
    bool IsCancelled() const { return cancelled_; }

    // Reports the end of a cell edit to the list (once).
    void EndEdit();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool IsCellEditor() const { return editKind_ < 24 || editKind_ > 29; }
    void Grow();

    int editKind_ = kCellEditor;
    int item_ = -1;
    int subItem_ = -1;
    QString initialText_;
    bool cancelled_ = false;
    bool ended_ = false;
};

// The multi-line field (edit kind 29): Enter inserts a line break after the selection and the
// caret goes after it; the text reads with "\r\n" line breaks, as the console's texts keep them.
class CInPlaceTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int kKind = 29;

    explicit CInPlaceTextEdit(QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};
