#pragma once
// A small window with a status text, a progress bar and a Cancel button for a long operation
// that runs on the GUI thread: the operation creates it (GoModal also shuts the operator out of
// the main window), advances it after each step and asks Cancelled() whether to stop.
//
// Cancelled() lets the queued events of the whole program run (that is what keeps the windows
// painted and the Cancel button working), so anything may happen inside it: PBX messages are
// handled, timers fire, models change. A caller keeps no pointer, row or iterator of a model
// across the call that such events could invalidate, and re-reads what it needs afterwards.
// Cancelled() called again from inside its own pump (by a handler that runs there) does not
// pump a second time; it only answers the state. The window itself may be closed inside the
// pump; every operation of this object then does nothing and returns the stored values.
//
// The window's last position is kept in the profile (section "Settings", "X" and "Y").

#include <QPointer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

class CProgressWnd {
public:
    CProgressWnd();
    // Creates the window at once.
    CProgressWnd(QWidget* parent, const QString& title, bool smooth = false);
    ~CProgressWnd();
    CProgressWnd(const CProgressWnd&) = delete;
    CProgressWnd& operator=(const CProgressWnd&) = delete;

    // Creates and shows the window; the parent defaults to the main window. False when a
    // window exists already.
    bool Create(QWidget* parent = nullptr, const QString& title = QStringLiteral("Progress"),
                bool smooth = false);
    // Creates the window when needed, disables the top window above its parent and keeps
    // itself enabled; the top window is enabled again when the progress window goes.
    bool GoModal(const QString& title = QStringLiteral("Progress"), bool smooth = false);
    // Closes the window now (as its destruction would).
    void DestroyWindow();

    // The bar's range and step; the previous step, or 0 without window.
    int SetRange(int lower, int upper, int step = 1);
    // Each returns the bar's previous position (the stored position without window); the
    // title shows the percentage: "<title> [25%]".
    int SetPos(int position);
    int OffsetPos(int offset);
    int StepIt();
    int SetStep(int step);
    // The status text, as finished text (never a format).
    void SetText(const QString& text);
    // Empty text, bar at 0, not cancelled.
    void Clear();
    void Show();
    void Hide();

    // Lets the waiting events run and answers whether the operator cancelled (Cancel, or Esc
    // when `allowEsc`); stays non-zero once cancelled. 0 when the program is quitting.
    int Cancelled(bool allowEsc = true);
    void SetCancelled(int value) { cancelled_ = value; }
    // 1: a cancel only clears the window and keeps it open.
    void SetFlag(int keepOnCancel) { keepOnCancel_ = keepOnCancel; }
    void SetSavePosition(bool save) { savePosition_ = save; }

    QWidget* Window() const;
    QPushButton* CancelButton() const;
    QString Text() const;
    int Position() const { return position_; }
    bool IsModal() const { return modal_ != 0; }

    // The operator's cancel (the button, Esc while Cancelled pumps).
    void OnCancel();

private:
    friend class ProgressWindow;
    void OnWindowGone();
    void Layout(bool smooth);
    void RestorePosition();
    void SavePosition();

    QPointer<QWidget> window_;
    QPointer<QWidget> owner_;
    QPointer<QWidget> disabledWindow_;
    QPointer<QLabel> status_;
    QPointer<QProgressBar> bar_;
    QPointer<QPushButton> cancelButton_;
    int cancelled_ = 0;
    int modal_ = 0;
    bool savePosition_ = true;
    int position_ = 0;
    int lastPercent_ = 0;
    int step_ = 1;
    int upper_ = 100;
    int lower_ = 0;
    int textLines_ = 4;
    QString title_ = QStringLiteral("Progress");
    QString cancelText_ = QStringLiteral(" Cancel ");
    int keepOnCancel_ = 0;
    bool pumping_ = false;
};
