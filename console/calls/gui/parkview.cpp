/*
 * Keeps a row of buttons in step with entries_, the list of parked calls: adding or removing a
 * call ends in LayoutEntries, which places the buttons and tells the host their count. A button's
 * command is its entry's place in the list, so a removal renumbers those behind it. A view request
 * carries such a place, and PickUp then posts the call's texts to the main window and drops the
 * entry. While there are entries, a timer looks for lines that went idle and removes their calls;
 * logon and logoff empty the row.
 */
#include "calls/gui/parkview.h"

#include "calls/gui/callwindowshost.h"
#include "calls/gui/paneface.h"
#include "common/wndregistry.h"
#include "msg/messages.h"
#include "ui/skinbutton.h"

#include <QPainter>

#include <algorithm>

namespace parkview_detail {

constexpr uint32_t kTransparent = 0xFFFFFF;
constexpr int kEntryTop = 6;
constexpr int kEntryBottom = 29;
constexpr int kPickUpTexts = 5;
constexpr uintptr_t kToQueueView = 3;

QString orUnknown(const QString& text) {
    return text.isEmpty() ? QStringLiteral("Unknown") : text;
}

} // namespace parkview_detail

namespace pkv = parkview_detail;

CParkView::CParkView(ICallWindowsHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry) {
    registry_.SetView(wnd::kViewPark, this, wnd::offers<IParkWindow>);
}

CParkView::~CParkView() {
    // The slot is cleared only while it still holds this view, so another view registered there
    // since then stays.
    if (registry_.GetView(wnd::kViewPark) == this)
        registry_.SetView(wnd::kViewPark, nullptr);
}

QRect CParkView::EntryRect(int index, int count, int workWidth) {
    // Up to four entries get a quarter of the width each; more share it evenly. With a width of
    // 404 and three entries the slot is 100, so entry 1 runs from 102 to 199 and entry 2 starts at
    // 201. With five entries the slot is 80.
    const int slot = count > 4 ? (workWidth - 3) / count : (workWidth - 4) / 4;
    const int left = 3 + index * (slot - 1);
    // The right edge is left + (slot - 1) - 1.5, truncated.
    const int right = int(double(left + (slot - 1)) - 1.5);
    return QRect(left, pkv::kEntryTop, std::max(0, right - left),
                 pkv::kEntryBottom - pkv::kEntryTop);
}

void CParkView::LayoutEntries() {
    const int n = int(entries_.size());
    const int width = host_.WorkWidth();
    for (int i = 0; i < n; ++i)
        if (CSkinButton* button = entries_[size_t(i)].button)
            button->setGeometry(EntryRect(i, n, width));
    host_.SetParkEntryCount(n);
}

void CParkView::AddParkedCall(const QString& parkNumber, const QString& cli, uint16_t coNumber,
                              const QString& name, const QString& company) {
    // The replacement text is stored, not just shown, so PickUp later sends "Unknown" for an empty
    // cli, name or company.
    Entry e{nullptr, parkNumber, pkv::orUnknown(cli), pkv::orUnknown(company), pkv::orUnknown(name),
            coNumber};
    auto* button = new CSkinButton(this);
    button->kind = kEntryKind;
    button->SetBitmaps(kEntryBitmap, pkv::kTransparent, kEntryBitmap, pkv::kTransparent,
                       kEntryBitmap, pkv::kTransparent);
    button->SetFlat(true, true);
    button->numberText = e.parkNumber;
    button->nameText = e.cli;
    button->SetColorScheme(2);
    // Read before the push_back below, so the size is the place the new entry will take.
    button->command = int(entries_.size());
    button->SetCONumber(coNumber);
    button->show();
    e.button = button;
    entries_.push_back(e);
    LayoutEntries();
    if (!isTimerSet(kIdleLineTimer))
        setTimer(kIdleLineTimer, kIdleLineCheckMs);
}

bool CParkView::FindByParkNumber(const QString& parkNumber, int* index) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].parkNumber == parkNumber) {
            if (index)
                *index = entries_[i].button ? entries_[i].button->command : int(i);
            return true;
        }
    }
    return false;
}

bool CParkView::HasParkNumber(const QString& parkNumber) const {
    return FindByParkNumber(parkNumber, nullptr);
}

void CParkView::RemoveAt(size_t index) {
    if (CSkinButton* button = entries_[index].button) {
        button->hide();
        button->deleteLater(); // its own click may be on the way here
    }
    entries_.erase(entries_.begin() + ptrdiff_t(index));
    // The entries after it answer to their new places.
    for (size_t i = index; i < entries_.size(); ++i)
        if (entries_[i].button)
            entries_[i].button->command = int(i);
    LayoutEntries();
    if (entries_.empty())
        MessageTarget::killTimer(kIdleLineTimer);
}

void CParkView::RemoveByParkNumber(const QString& parkNumber) {
    // Runs backwards because RemoveAt moves later entries down; those still to be checked keep
    // their index. Entries sharing the number all go.
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].parkNumber == parkNumber)
            RemoveAt(i);
}

void CParkView::RemoveByCONumber(uint16_t coNumber) {
    for (size_t i = entries_.size(); i-- > 0;)
        if (entries_[i].coNumber == coNumber)
            RemoveAt(i);
}

void CParkView::RemoveAll() {
    // Taking the last entry each time leaves none behind it to renumber.
    while (!entries_.empty())
        RemoveAt(entries_.size() - 1);
    // Needed when the row was already empty: the loop then does nothing, and the host still gets
    // the count 0.
    LayoutEntries();
}

QByteArray CParkView::PackPickUp(const QStringList& texts) {
    // Each text as its UTF-8 length (four bytes, big-endian) and its bytes.
    QByteArray data;
    // "701" becomes 00 00 00 03 37 30 31. An empty text still takes its four length bytes, so the
    // number of texts stays right.
    for (const QString& text : texts) {
        const QByteArray utf8 = text.toUtf8();
        const auto n = uint32_t(utf8.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            data.append(char((n >> shift) & 0xFF));
        data.append(utf8);
    }
    return data;
}

// All or nothing: a cut-off length, a text running past the end or a count other than five gives
// an empty list.
QStringList CParkView::UnpackPickUp(const QByteArray& data) {
    QStringList texts;
    qsizetype at = 0;
    while (at < data.size()) {
        if (data.size() - at < 4 || texts.size() == pkv::kPickUpTexts)
            return {};
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n = n << 8 | uint8_t(data[at + i]);
        at += 4;
        // Checked first because mid would quietly return a shorter text.
        if (n > uint32_t(data.size() - at))
            return {};
        texts << QString::fromUtf8(data.mid(at, qsizetype(n)));
        at += qsizetype(n);
    }
    return texts.size() == pkv::kPickUpTexts ? texts : QStringList();
}

void CParkView::PickUp(int index) {
    if (index < 0 || index >= int(entries_.size()))
        return;
    const Entry& e = entries_[size_t(index)];
    // The packed data has no labels, so this order alone tells the receiver which text is which.
    // The texts are copied here because RemoveAt below ends the entry that e refers to.
    const QStringList texts{e.parkNumber, e.cli, e.name, e.company, QString::number(e.coNumber)};
    if (msg::MessageTarget* main = host_.MainWindow())
        msg::postMessage(main, msg::WM_VIEW_REQUEST, pkv::kToQueueView, 0, PackPickUp(texts));
    RemoveAt(size_t(index));
}

intptr_t CParkView::onMessage(const msg::Message& m) {
    switch (m.id) {
    case msg::WM_VIEW_REQUEST:
        // Only an idle console picks a parked call up.
        if (host_.MyStatus() == kIdleStatus)
            PickUp(int(m.lParam));
        return 0;
    case msg::WM_LOGON:
    case msg::WM_LOGOFF:
        RemoveAll();
        return 0;
    default:
        return 0;
    }
}

void CParkView::onTimer(int id) {
    if (id != kIdleLineTimer)
        return;
    // A parked call whose line went idle is gone: its caller hung up.
    std::vector<QString> gone;
    // The numbers are collected first, since removing an entry inside this loop would invalidate
    // its iterator.
    for (const Entry& e : entries_)
        if (host_.COState(e.coNumber) == kIdleLine)
            gone.push_back(e.parkNumber);
    for (const QString& number : gone)
        RemoveByParkNumber(number);
}

void CParkView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintPaneFace(p, rect(), palette().color(QPalette::Dark));
}

void CParkView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutEntries();
}
