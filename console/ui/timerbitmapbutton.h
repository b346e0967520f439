#pragma once
// The large call panel at the top of the queue window and of the call information window: a
// picture from the resources with a large and a small picture, nineteen labels (number, name,
// captions and values of the call's details) and an elapsed-time label ticking every second
// laid over it. The owner fills it part by part: SetItem with the queue window's layout,
// SetDetailItem with the call information window's. Clicking the panel does nothing.

#include "msg/msg.h"
#include "ui/skinbuttontext.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>

class CLinkStatic;
class QLabel;

class CTimerBitmapButton : public QWidget, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kTimer = 24;
    static constexpr int kTickMs = 1000;
    // The face shown by ClearPanel.
    static constexpr int kClearFace = 132;
    // The labels' background: the panel's face colour.
    static constexpr uint32_t kLabelBack = 0xDAE1E3;

    explicit CTimerBitmapButton(QWidget* parent = nullptr);
    ~CTimerBitmapButton() override;

    // Creates the pictures and labels that do not exist yet, visible and without a place; 1.
    int CreateParts();
    // One part with the queue window's layout; part 22 starts the timer, 23 stops it.
    void SetItem(int part, int bitmapId, const QString& text);
    // One part with the call information window's layout; part 23 is ignored.
    void SetDetailItem(int part, int bitmapId, const QString& text);
    int SetLargeBitmap(int bitmapId);
    void SetPanelBitmap(int bitmapId);
    // Hides the pictures and the number, name and time labels, stops the timer and shows the
    // cleared face.
    void ClearPanel();
    // The call information window shows its large picture (its picture flag).
    void SetPictureShown(bool shown) { pictureShown_ = shown; }

    // The parts: ids 1 and 2 the pictures, 3 number, 4 name, 5 time, 6 to 21 the labels.
    QWidget* Part(int id) const;
    CLinkStatic* Label(int id) const;
    QRect LargeRect() const { return largeRect_; }
    QRect SmallRect() const { return smallRect_; }
    QRect TimeRect() const { return timeRect_; }
    QImage Face() const { return face_; }
    bool IsTimerRunning() const { return isTimerSet(kTimer); }

    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void StartTime();
    void StopTime();
    void PlaceTime(const QString& text, const QString& shown);
    // `text` cut to `limit` pixels in the label's font with " .." when wider.
    QString Fitted(CLinkStatic& label, const QString& text, int limit) const;
    void Place(QWidget& part, const QRect& r, bool reshow = false);
    // Where a part of the call information window's detail rows stands: its top and height.
    struct DetailRow {
        int top;
        int height;
    };
    DetailRow DetailRowOf(int part) const;
    void LoadPicture(QLabel& picture, int bitmapId);

    QImage face_;
    QRect timeRect_;
    CLinkStatic* timeLabel_ = nullptr;
    skin::CallTimerCount count_;
    QLabel* largePicture_ = nullptr;
    QLabel* smallPicture_ = nullptr;
    CLinkStatic* nameLabel_ = nullptr;
    CLinkStatic* numberLabel_ = nullptr;
    std::array<CLinkStatic*, 16> labels_{};
    int labelHeight_ = 16;
    QRect largeRect_;
    QRect smallRect_;
    bool pictureShown_ = false;
};
