/*
 * Builds a call panel from child labels and lays them out by hand around the large picture, over a
 * face image painted behind them. CreateParts has to run first, because filling a part does
 * nothing until the pictures exist. Part 1 then comes before the others: it sets the large
 * picture's rectangle, and nearly every other position is worked out from it at the moment a part
 * is filled, so nothing moves by itself when the picture or the panel later changes size. Placing
 * the time label also records the area that each tick of the one-second timer repaints.
 */
#include "ui/timerbitmapbutton.h"

#include "ui/linkstatic.h"
#include "ui/resourceimage.h"
#include "ui/skinbuttonhost.h"
#include "ui/textmetrics.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace {

// Where the detail lines' colons stand, from the panel's left edge.
constexpr int kColonLeft = 92;
// The detail rows below the large picture: the first row's gap and the rows' pitch, and on a
// face too short for those, packed under the name label (which ends 11 pixels below the
// picture). The face's edge is two pixels wide.
constexpr int kDetailGap = 22;
constexpr int kDetailPitch = 20;
constexpr int kPackedGap = 12;
constexpr int kPackedPitch = 15;
constexpr int kFaceEdge = 2;

// How CreateParts makes each label: id, text, bold, font size, font width, black text.
struct LabelSpec {
    int id;
    const char* text;
    bool bold;
    int size;
    int width;
    bool black;
};
// The slot is chosen by id, not by position in this table, so the order is free, but an id must
// lie between 3 and 21. A width of 0 leaves the label's own font width alone. The texts are only
// initial ones, replaced when a part is filled.
constexpr LabelSpec kLabels[] = {
    {3, "Number", true, 14, 0, false},  {4, "Name", false, 12, 0, false},
    {5, "Time", true, 14, 10, false},   {6, "Number", true, 14, 0, false},
    {7, "Number", false, 12, 0, false}, {8, "Number", false, 12, 0, false},
    {9, "Number", false, 12, 0, false}, {10, "Name", false, 12, 0, false},
    {11, "Name", false, 12, 0, false},  {12, "Time", false, 12, 0, true},
    {13, "Name", false, 12, 0, false},  {14, "Name", false, 12, 0, false},
    {15, "Name", false, 12, 0, false},  {16, "Name", false, 12, 0, false},
    {17, "Time", false, 12, 0, true},   {18, "Name", false, 12, 0, false},
    {19, "Name", false, 12, 0, false},  {20, "Name", false, 12, 0, false},
    {21, "Name", false, 12, 0, false},
};

// One past the last column, unlike QRect::right(), which is one less: x 16 and width 48 give 64
// here, not 63. The layout sums below count on this edge.
int rightOf(const QRect& r) {
    return r.x() + r.width();
}
int bottomOf(const QRect& r) {
    return r.y() + r.height();
}
// A rectangle by its edges; one turned inside out is empty at its top-left corner.
QRect edges(int left, int top, int right, int bottom) {
    return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
}

// "A&B" becomes "A&&B", the spelling of a literal ampersand where a single one marks a shortcut
// letter. The argument is a copy, so the caller's byte count still refers to the undoubled text.
QString doubledAmpersands(QString text) {
    return text.replace('&', "&&");
}

} // namespace

CTimerBitmapButton::CTimerBitmapButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

CTimerBitmapButton::~CTimerBitmapButton() = default;

// Can be called again: a part that already exists is skipped and keeps its text, font and place.
// The parts are children of the panel, so Qt deletes them with it.
int CTimerBitmapButton::CreateParts() {
    auto makePicture = [this](QLabel*& picture, const char* name) {
        if (picture)
            return;
        picture = new QLabel(QString::fromLatin1(name), this);
        // An explicit geometry before show() keeps Qt from sizing the label to its text; it stays
        // at zero size until a part is placed.
        picture->setGeometry(QRect());
        picture->show();
    };
    makePicture(largePicture_, "Large");
    makePicture(smallPicture_, "Small");
    for (const LabelSpec& s : kLabels) {
        // A reference to the member pointer, so the assignment below fills the member itself. Ids
        // 6 to 21 map to elements 0 to 15.
        CLinkStatic*& slot = s.id == 3   ? numberLabel_
                             : s.id == 4 ? nameLabel_
                             : s.id == 5 ? timeLabel_
                                         : labels_[size_t(s.id - 6)];
        if (slot)
            continue;
        slot = new CLinkStatic(QString::fromLatin1(s.text), this);
        slot->SetBackColour(kLabelBack);
        slot->SetFontBold(s.bold).SetFontSize(s.size);
        if (s.width != 0)
            slot->SetFontWidth(s.width);
        if (s.black)
            slot->SetTextColour(0);
        slot->setGeometry(QRect());
        slot->show();
    }
    return 1;
}

QWidget* CTimerBitmapButton::Part(int id) const {
    if (id == 1)
        return largePicture_;
    if (id == 2)
        return smallPicture_;
    return Label(id);
}

// Answers null for the picture ids 1 and 2 and for unknown ids, and also for a valid label before
// CreateParts.
CLinkStatic* CTimerBitmapButton::Label(int id) const {
    if (id == 3)
        return numberLabel_;
    if (id == 4)
        return nameLabel_;
    if (id == 5)
        return timeLabel_;
    if (id >= 6 && id <= 21)
        return labels_[size_t(id - 6)];
    return nullptr;
}

void CTimerBitmapButton::LoadPicture(QLabel& picture, int bitmapId) {
    picture.setPixmap(QPixmap::fromImage(resourceImage(bitmapId)));
}

// An empty rectangle is how a part disappears: the widget stays shown, so a later call with a real
// rectangle brings it back without show(). With `reshow` the part is hidden and shown again, which
// has it repainted even where the geometry did not change.
void CTimerBitmapButton::Place(QWidget& part, const QRect& r, bool reshow) {
    part.setGeometry(r);
    if (reshow) {
        part.hide();
        part.show();
    }
}

QString CTimerBitmapButton::Fitted(CLinkStatic& label, const QString& text, int limit) const {
    return skin::FittedText(text, WidthIn(QFontMetrics(label.font())), limit);
}

void CTimerBitmapButton::SetItem(int part, int bitmapId, const QString& text) {
    if (!largePicture_)
        return; // no parts yet
    const int L = largeRect_.x(), T = largeRect_.y();
    const int R = rightOf(largeRect_), B = bottomOf(largeRect_);
    const int H = labelHeight_;
    // Widths are estimated from code-page bytes, so a double-byte character gets twice the room of
    // a single-byte one.
    const int n = ByteLength(text);
    switch (part) {
    case 1:
        if (bitmapId != 0) {
            LoadPicture(*largePicture_, bitmapId);
            const QSize size = largePicture_->pixmap().size();
            largeRect_ = QRect(QPoint(16, 16), size);
            Place(*largePicture_, largeRect_);
        } else {
            // Only the widget collapses; largeRect_ keeps its last value, so the other parts still
            // line up as if the picture were there.
            Place(*largePicture_, QRect());
        }
        break;
    case 2: {
        LoadPicture(*smallPicture_, bitmapId);
        const QSize size = smallPicture_->pixmap().size();
        // Leaves 15 pixels between the picture and the panel's right edge. Part 6 is placed from
        // this rectangle, so part 2 has to be filled before it.
        smallRect_ = QRect(QPoint(width() - size.width() - 15, T - 3), size);
        Place(*smallPicture_, smallRect_);
        break;
    }
    case 3:
        // The size is set before Fitted, which measures with the label's current font.
        numberLabel_->SetFontSize(18);
        numberLabel_->SetText(Fitted(*numberLabel_, text, 105));
        // The bottom edge does not include T. For a picture 48 high at 16 the label runs from 34
        // to 54, 20 pixels high.
        Place(*numberLabel_, edges(R + 7, T + (B - T) / 2 - 6, 232, (B - T) / 2 + 30));
        break;
    case 4:
    case 7: {
        CLinkStatic& label = part == 4 ? *nameLabel_ : *labels_[1];
        label.SetText(Fitted(label, text, 175));
        Place(label, edges(R + 70, B + (part == 4 ? 20 : 40), 295, B + (part == 4 ? 20 : 40) + H));
        break;
    }
    case 6:
        labels_[0]->SetFontSize(14);
        labels_[0]->SetText(text);
        Place(*labels_[0], QRect(smallRect_.x() + 12 * n - 75, bottomOf(smallRect_) - 13, 50, 13));
        break;
    case 8:
    case 9:
        labels_[size_t(part - 6)]->SetText(text);
        Place(*labels_[size_t(part - 6)], QRect(L, B + (part == 8 ? 20 : 40), 10 * n, H));
        break;
    case 22:
        PlaceTime(text, QStringLiteral("00:00"));
        StartTime();
        break;
    case 23:
        PlaceTime(text, QString());
        StopTime();
        break;
    default:
        break;
    }
}

// `text` only sets the width, by its byte count; `shown` is what appears. The rectangle has to be
// stored before StartTime, which repaints it.
void CTimerBitmapButton::PlaceTime(const QString& text, const QString& shown) {
    update();
    const int n = ByteLength(text);
    // Adding 0.5 before the cast rounds to the nearest pixel: a 300-pixel panel and 4 bytes give
    // 300 - 59.2 + 0.5 = 241.3, so 241.
    const int x = int(width() - 14.8 * n + 0.5);
    timeRect_ =
        edges(x, bottomOf(largeRect_) - 10, width(), bottomOf(largeRect_) - 10 + labelHeight_);
    timeLabel_->SetText(shown);
    Place(*timeLabel_, timeRect_);
}

void CTimerBitmapButton::SetDetailItem(int part, int bitmapId, const QString& text) {
    if (!largePicture_)
        return;
    const int L = largeRect_.x(), T = largeRect_.y();
    const int R = rightOf(largeRect_), B = bottomOf(largeRect_);
    const int H = labelHeight_;
    const int n = ByteLength(text);
    switch (part) {
    case 1: {
        if (bitmapId != 0)
            LoadPicture(*largePicture_, bitmapId);
        // With bitmap 0 the size comes from the picture already loaded. The rectangle is updated
        // even when the picture is hidden below, because the detail rows are placed from it.
        const QSize size = largePicture_->pixmap().size();
        largeRect_ = QRect(QPoint(16, 16), size);
        const ISkinButtonHost& host = skinbutton::Host();
        const int dlg = host.DlgOrInform(), keypad = host.KeypadMode();
        // Any combination not named here leaves the picture's geometry as it was.
        if (dlg == 20 && keypad == 10)
            Place(*largePicture_, QRect());
        else if ((dlg == 20 && keypad == 11) || dlg == 21)
            Place(*largePicture_, pictureShown_ ? largeRect_ : QRect());
        break;
    }
    case 3:
        numberLabel_->SetFontSize(14);
        numberLabel_->SetText(text);
        Place(*numberLabel_, edges(R + 9, T - 3, R + 9 + 12 * n, (B - T) / 2 + 20), true);
        break;
    case 4:
        nameLabel_->SetText(Fitted(*nameLabel_, text, 245));
        Place(*nameLabel_, QRect(R + 10, B - 5, 10 * n, H));
        break;
    case 6: {
        const DetailRow row = DetailRowOf(part);
        labels_[0]->SetFontSize(12).SetFontBold(false);
        labels_[0]->SetText(Fitted(*labels_[0], doubledAmpersands(text), 170));
        Place(*labels_[0], QRect(L + 105, row.top, 10 * n, row.height), true);
        break;
    }
    case 7:
    case 11:
    case 12:
    case 13: {
        const DetailRow row = DetailRowOf(part);
        CLinkStatic& label = *labels_[size_t(part - 6)];
        const int x = L + 105;
        label.SetText(Fitted(label, doubledAmpersands(text), 170));
        // The right edge stops at 295. With L at 16 the value starts at 121, so 20 bytes would
        // reach 321 and are held to a width of 174.
        Place(label, edges(x, row.top, std::min(x + 10 * n, 295), row.top + row.height));
        break;
    }
    case 8:
    case 9:
    case 14:
    case 15:
    case 16: {
        const DetailRow row = DetailRowOf(part);
        CLinkStatic& label = *labels_[size_t(part - 6)];
        label.SetText(text);
        // Ten pixels a byte, but never over the colon that follows the caption.
        Place(label, QRect(L, row.top, std::min(10 * n, kColonLeft - 2), row.height));
        break;
    }
    case 10:
        labels_[4]->SetFontSize(12);
        labels_[4]->SetText(text);
        Place(*labels_[4], edges(R + 189, T - 3, R + 189 + 12 * n, (B - T) / 2 + 20), true);
        break;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: {
        const DetailRow row = DetailRowOf(part);
        CLinkStatic& label = *labels_[size_t(part - 6)];
        label.SetText(text);
        // The colon offset is added to L: with the picture at 16 the colon stands at 108, two
        // pixels after the widest caption and 13 before the value.
        Place(label, QRect(L + kColonLeft, row.top, 10 * n, row.height));
        break;
    }
    default:
        break;
    }
}

// Parts 13, 16 and 21 reach the default and take the last row, index 4.
CTimerBitmapButton::DetailRow CTimerBitmapButton::DetailRowOf(int part) const {
    // Company, mobile, e-mail, forward, department: the caption, colon and value of each.
    int index = 4;
    switch (part) {
    case 9:
    case 17:
    case 7:
        index = 0;
        break;
    case 14:
    case 18:
    case 11:
        index = 1;
        break;
    case 15:
    case 19:
    case 12:
        index = 2;
        break;
    case 8:
    case 20:
    case 6:
        index = 3;
        break;
    default:
        break;
    }
    // Twenty pixels apart below the large picture where the face holds all five rows so; on a
    // shorter face (the one beside the park strip) packed right under the name, every row
    // still inside the face's edge.
    const int below = bottomOf(largeRect_);
    // Tests the bottom of the fifth row. With the picture ending at 64 that is 64 + 22 + 80 + 16 =
    // 182, so a panel 184 high gets rows at 86, 106, 126, 146 and 166, while one 183 high gets
    // packed rows at 76, 91, 106, 121 and 136. The height is read on each call, so all rows should
    // be filled at the same panel size.
    if (below + kDetailGap + 4 * kDetailPitch + labelHeight_ <= height() - kFaceEdge)
        return {below + kDetailGap + kDetailPitch * index, labelHeight_};
    return {below + kPackedGap + kPackedPitch * index, kPackedPitch};
}

// Swaps the image only; the label's geometry and largeRect_ stay as they were until part 1 is
// filled again.
int CTimerBitmapButton::SetLargeBitmap(int bitmapId) {
    if (largePicture_) {
        LoadPicture(*largePicture_, bitmapId);
        largePicture_->update();
    }
    return 1;
}

void CTimerBitmapButton::SetPanelBitmap(int bitmapId) {
    face_ = resourceImage(bitmapId);
    update();
}

// Parts not created yet are skipped. Labels 6 to 21 are left alone, and the stored rectangles keep
// their values.
void CTimerBitmapButton::ClearPanel() {
    for (QWidget* part : {static_cast<QWidget*>(largePicture_),
                          static_cast<QWidget*>(smallPicture_), static_cast<QWidget*>(numberLabel_),
                          static_cast<QWidget*>(nameLabel_), static_cast<QWidget*>(timeLabel_)})
        if (part)
            Place(*part, QRect());
    StopTime();
    SetPanelBitmap(kClearFace);
}

void CTimerBitmapButton::StartTime() {
    count_.Reset();
    if (timeLabel_)
        timeLabel_->SetText(QStringLiteral("00:00"));
    update(timeRect_);
    setTimer(kTimer, kTickMs);
}

void CTimerBitmapButton::StopTime() {
    count_.Reset();
    // Qualified because QObject has a killTimer of its own, and the plain name would be ambiguous
    // between the two bases.
    MessageTarget::killTimer(kTimer);
}

void CTimerBitmapButton::onTimer(int id) {
    if (id != kTimer || !timeLabel_)
        return;
    timeLabel_->SetText(count_.Tick());
    update(timeRect_);
}

// The face is drawn unscaled from the top-left corner; without an image nothing is painted here.
void CTimerBitmapButton::paintEvent(QPaintEvent*) {
    if (face_.isNull())
        return;
    QPainter p(this);
    p.drawImage(0, 0, face_);
}

void CTimerBitmapButton::mousePressEvent(QMouseEvent*) {
    // A click on the panel does nothing.
}

void CTimerBitmapButton::focusInEvent(QFocusEvent*) {}
