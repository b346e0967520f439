/*
 * Sets or removes the message of a range of stations, with two pages shown as tabs: preselected
 * messages, some with a time, date, phone or station parameter, and customised texts. The
 * constructor builds the widgets once, and SetMode changes captions, texts and visibility. For
 * sending, Read collects the input, premsg::Prepare turns it into a plan, and Apply either sends
 * the plan or shows its refusal and moves the focus. The button group, texts_ and pairs_ share the
 * row number, with kRemoveRow as an extra button id outside the message rows.
 */
#include "features/gui/preselectmsgdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "features/gui/stationrangepicker.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/captionbar.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <QSpinBox>

namespace preselectmsgdlg_detail {

constexpr int kWidth = 501;
constexpr int kHeight = 488;
constexpr int kTabHeight = 26;
constexpr int kTabGap = 2;
// The caption pictures: the shown and the other page.
constexpr int kLeftTabWidth = 138;
constexpr int kRightTabWidth = 134;

// The message rows.
constexpr int kRowTop = 74;
constexpr int kRowStep = 26;
constexpr int kRowHeight = 22;
constexpr int kSelectorLeft = 26;
constexpr int kTextLeft = 80;
constexpr int kNarrowText = 260;
// The customised mode's texts run over the hidden parameter fields, to their right edge.
constexpr int kWiden = 136;
constexpr int kParamLeft = 350;
constexpr int kSpinWidth = 48;
// Both kinds of row end at 476: 350 + 126 for a parameter field, 80 + 260 + 136 for a widened
// text.
constexpr int kParamWidth = 126;

// The long-identifier systems and the PBX-assigned identifier mode number stations to eight
// digits; the others to four.
constexpr int kLongStation = 8;
constexpr int kShortStation = 4;

QLabel* Separator(QWidget* parent, const char* text, int left, int top) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(left, top, 10, kRowHeight);
    return label;
}

// The edit ids of the time and date fields and their spins, by row.
struct PairIds {
    int row;
    int a, b;
};
// Rows without an entry get no spins, which is why pair.a is tested before a pair is used. Whether
// a pair is a time or a date is not stored here but comes from premsg::ParamOf.
constexpr PairIds kPairIds[] = {
    {0, 1004, 1110}, {1, 1006, 1114}, {2, 1016, 1117}, {3, 1017, 1120}, {7, 1018, 1123}};

CCaptionBar* Tab(QWidget* parent, int id, int kind, int left, int width) {
    auto* tab = new CCaptionBar(parent);
    tab->setObjectName(QString::number(id));
    tab->captionKind = kind;
    tab->setGeometry(left, 0, width, kTabHeight);
    return tab;
}

} // namespace preselectmsgdlg_detail

namespace pmd = preselectmsgdlg_detail;

// guard_ is built from the services_ member, as the parameter has been moved from by then;
// services_ must therefore be declared before guard_.
CPreselectMsgDlg::CPreselectMsgDlg(Services services, QWidget* parent)
    : CFeatureDlg(0, pmd::kWidth, pmd::kHeight, parent), services_(std::move(services)),
      guard_(services_.registry, wnd::kPopupPreselectMsg, this, services_.requests.TraceSink()) {
    setObjectName(QStringLiteral("249"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_selmsg_title_presel")));
    // Two tabs take the title band's place.
    Caption()->hide();
    const bool longId = IsLongIdSystem(services_.requests.SystemType());
    leftTab_ = pmd::Tab(this, kIdLeftTab, 18, 0, pmd::kLeftTabWidth);
    rightTab_ =
        pmd::Tab(this, kIdRightTab, 19, pmd::kLeftTabWidth + pmd::kTabGap, pmd::kRightTabWidth);
    // Long-identifier systems get no customised tab; its being hidden also blocks the keyboard's
    // way there in keyPressEvent.
    rightTab_->setVisible(!longId);

    Group(1135, "#:dlg_selmsg_msgnoandmsg")->setGeometry(12, 34, 477, 328);
    Label(1136, "#:dlg_selmsg_msg_no")->setGeometry(pmd::kSelectorLeft, 52, 50, 18);
    Label(1137, "#:dlg_selmsg_msg_cont")->setGeometry(pmd::kTextLeft, 52, 200, 18);
    BuildRows();

    // Eight digits need a long-identifier system, or eight-digit mode together with an assigned
    // identifier other than 0. With the mode on but identifier 0 the limit stays at four.
    const int stationLength =
        longId || (services_.requests.EightDigitMode() && services_.requests.AssignedId() != 0)
            ? pmd::kLongStation
            : pmd::kShortStation;
    phone_->setMaxLength(longId ? premsg::kLongIdPhoneLength : premsg::kPhoneLength);
    station_->setMaxLength(stationLength);

    rangeGroup_ = Group(kIdRange, "#:dlg_selmsg_stn");
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QStringLiteral("1133"));
    picker_->SetMaxLength(stationLength);
    voiceGroup_ = Group(kIdVoiceGroup, "#:dlg_selmsg_voice_prompt");
    voiceGroup_->setGeometry(272, 370, 217, 60);
    voice_ = new QCheckBox(TranslateKey(QStringLiteral("#:dlg_selmsg_voice_anc")), voiceGroup_);
    voice_->setObjectName(QString::number(kIdVoice));
    voice_->setGeometry(12, 26, 200, 22);

    auto* apply = ApplyOkCancel(254, 446);
    connect(apply, &QPushButton::clicked, this, &CPreselectMsgDlg::Apply);

    // Tab reads the list line by line: a message, then the fields of its parameter; then the
    // stations, the voice choice and the buttons.
    std::vector<QWidget*> chain;
    for (int row = 0; row < premsg::kRowCount; ++row) {
        chain.push_back(rows_->button(row));
        if (pairs_[size_t(row)].a)
            chain.insert(chain.end(), {pairs_[size_t(row)].a, pairs_[size_t(row)].b});
        if (premsg::ParamOf(row) == premsg::Param::Phone)
            chain.push_back(phone_);
        if (premsg::ParamOf(row) == premsg::Param::Station)
            chain.push_back(station_);
    }
    chain.push_back(rows_->button(premsg::kRemoveRow));
    for (QWidget* w : picker_->findChildren<QLineEdit*>())
        chain.push_back(w);
    chain.insert(chain.end(), {voice_, apply, findChild<QWidget*>(QStringLiteral("1")),
                               findChild<QWidget*>(QStringLiteral("2"))});
    // Each call puts one widget right behind its predecessor, so the pairs must be set from front
    // to back.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);

    // Needs the widgets above, as it sets their texts, geometry and visibility. It also leaves the
    // dialog without a selected message.
    SetMode(premsg::kPreselected);
    picker_->FocusEdit(false);
    // Opened last, so that a mode message meets a finished dialog.
    guard_.SetOpen(true);
}

CPreselectMsgDlg::~CPreselectMsgDlg() = default;

void CPreselectMsgDlg::BuildRows() {
    rows_ = new QButtonGroup(this);
    for (int row = 0; row < premsg::kRowCount; ++row) {
        const int top = pmd::kRowTop + row * pmd::kRowStep;
        auto* selector = Radio(kRowIds[size_t(row)], "");
        selector->setGeometry(pmd::kSelectorLeft, top, 50, pmd::kRowHeight);
        // The group id is the row number, so checkedId gives the row directly.
        rows_->addButton(selector, row);
        auto* text = new QLineEdit(this);
        text->setObjectName(QString::number(kTextIds[size_t(row)]));
        text->setEnabled(false);
        // Shown for reading, not for typing: dark text on the face of a disabled field.
        QPalette pal = text->palette();
        pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x30, 0x30, 0x30));
        text->setPalette(pal);
        text->setGeometry(pmd::kTextLeft, top, pmd::kNarrowText, pmd::kRowHeight);
        texts_[size_t(row)] = text;
    }
    auto* remove = Radio(kIdRemove, "#:dlg_selmsg_remove");
    remove->setGeometry(pmd::kSelectorLeft, pmd::kRowTop + premsg::kRowCount * pmd::kRowStep, 300,
                        pmd::kRowHeight);
    rows_->addButton(remove, premsg::kRemoveRow);

    for (const pmd::PairIds& ids : pmd::kPairIds) {
        const int top = pmd::kRowTop + ids.row * pmd::kRowStep;
        const bool time = premsg::ParamOf(ids.row) == premsg::Param::Time;
        Pair& pair = pairs_[size_t(ids.row)];
        pair.a = time ? Spin(ids.a, 0, 23) : Spin(ids.a, 1, 12);
        pair.b = time ? Spin(ids.b, 0, 59) : Spin(ids.b, 1, 31);
        pair.a->setGeometry(pmd::kParamLeft, top, pmd::kSpinWidth, pmd::kRowHeight);
        pair.b->setGeometry(pmd::kParamLeft + pmd::kSpinWidth + 12, top, pmd::kSpinWidth,
                            pmd::kRowHeight);
        // The gap between the spins is 12 wide: the first ends at 398, the separator covers 399 to
        // 409 and the second starts at 410.
        QLabel* separator =
            pmd::Separator(this, time ? ":" : "/", pmd::kParamLeft + pmd::kSpinWidth + 1, top);
        parameterWidgets_.insert(parameterWidgets_.end(), {pair.a, pair.b, separator});
    }
    // Rows 5 and 6 are fixed numbers here, while the tab order goes by premsg::ParamOf; moving
    // either message means changing both places.
    phone_ = new QLineEdit(this);
    phone_->setObjectName(QString::number(kIdPhone));
    phone_->setGeometry(pmd::kParamLeft, pmd::kRowTop + 5 * pmd::kRowStep, pmd::kParamWidth,
                        pmd::kRowHeight);
    station_ = new QLineEdit(this);
    station_->setObjectName(QString::number(kIdStation));
    station_->setGeometry(pmd::kParamLeft, pmd::kRowTop + 6 * pmd::kRowStep, pmd::kParamWidth,
                          pmd::kRowHeight);
    parameterWidgets_.insert(parameterWidgets_.end(), {phone_, station_});
}

void CPreselectMsgDlg::SetMode(int mode) {
    // onMessage passes on whatever number the message carries, so other values are ignored and the
    // current page stays.
    if (mode != premsg::kPreselected && mode != premsg::kCustomised)
        return;
    mode_ = mode;
    const bool preselected = mode == premsg::kPreselected;
    // The two tabs differ in kind but take the same sub-kind, the mode. It is a plain field, so
    // each tab is refreshed after the change.
    leftTab_->subKind = mode;
    rightTab_->subKind = mode;
    leftTab_->Refresh();
    rightTab_->Refresh();
    const bool longId = IsLongIdSystem(services_.requests.SystemType());
    for (int row = 0; row < premsg::kRowCount; ++row) {
        rows_->button(row)->setText(premsg::RowCaption(mode, row));
        QLineEdit* text = texts_[size_t(row)];
        text->resize(pmd::kNarrowText + (preselected ? 0 : pmd::kWiden), pmd::kRowHeight);
        text->setText(preselected ? TranslateKey(premsg::TextKey(row, longId))
                                  : services_.facts.customTexts[size_t(row)]);
        // setText leaves the cursor at the end, which would show the tail of a text too long for
        // the field.
        text->setCursorPosition(0);
    }
    for (QWidget* w : parameterWidgets_)
        w->setVisible(preselected);
    // The range spans the width unless the voice choice stands beside it.
    const bool voice = preselected && services_.voiceOffered;
    // With the voice group shown, the range runs from 12 to 262 and the voice group from 272 to
    // 489, the same right edge as the full width of 477.
    voiceGroup_->setVisible(voice);
    rangeGroup_->setGeometry(12, 370, voice ? 250 : 477, 60);
    picker_->setGeometry(26, 396, voice ? 222 : 300, 24);
    // A message of one list means nothing on the other; Remove does.
    if (SelectedRow() != premsg::kRemoveRow) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted for the loop. This also runs when the mode did not change, so a chosen message is
        // lost then too.
        rows_->setExclusive(false);
        for (QAbstractButton* b : rows_->buttons())
            b->setChecked(false);
        rows_->setExclusive(true);
    }
    update();
}

int CPreselectMsgDlg::SelectedRow() const {
    // Gives -1 when nothing is checked.
    return rows_->checkedId();
}

void CPreselectMsgDlg::SelectRow(int row) {
    if (QAbstractButton* b = rows_->button(row))
        b->setChecked(true);
}

void CPreselectMsgDlg::SetTime(int row, int hour, int minute) {
    // The row must be a valid index of pairs_. A row without a pair or with a date is skipped, and
    // the spin's limits apply: hour 24 becomes 23.
    const Pair& pair = pairs_[size_t(row)];
    if (pair.a && premsg::ParamOf(row) == premsg::Param::Time) {
        pair.a->setValue(hour);
        pair.b->setValue(minute);
    }
}

void CPreselectMsgDlg::SetDate(int row, int month, int day) {
    const Pair& pair = pairs_[size_t(row)];
    if (pair.a && premsg::ParamOf(row) == premsg::Param::Date) {
        pair.a->setValue(month);
        pair.b->setValue(day);
    }
}

premsg::Input CPreselectMsgDlg::Read() const {
    premsg::Input in;
    in.mode = mode_;
    in.row = SelectedRow();
    // The bounds keep -1 (nothing checked) and kRemoveRow from indexing pairs_.
    if (in.row >= 0 && in.row < premsg::kRowCount && pairs_[size_t(in.row)].a) {
        const Pair& pair = pairs_[size_t(in.row)];
        if (premsg::ParamOf(in.row) == premsg::Param::Time) {
            in.hour = pair.a->value();
            in.minute = pair.b->value();
        } else {
            in.month = pair.a->value();
            in.day = pair.b->value();
        }
    }
    // Read for every row and mode: hiding a field does not empty it.
    in.phone = phone_->text();
    in.station = station_->text();
    in.first = picker_->First();
    in.last = picker_->Last();
    in.voice = services_.voiceOffered && voice_->isChecked();
    return in;
}

void CPreselectMsgDlg::Focus(premsg::Field field) {
    QLineEdit* edit = nullptr;
    switch (field) {
    case premsg::Field::First:
    case premsg::Field::Last:
        picker_->FocusEdit(field == premsg::Field::Last);
        return;
    case premsg::Field::Phone:
        edit = phone_;
        break;
    case premsg::Field::Station:
        edit = station_;
        break;
    case premsg::Field::None:
        // Must leave here, as the code below needs edit to be set; a new field has to set it or
        // return as well.
        return;
    }
    edit->setFocus();
    edit->selectAll();
}

void CPreselectMsgDlg::Refuse(const premsg::Plan& plan) {
    ShowMsgBox(plan.refusalPrefix + TranslateKey(plan.refusalKey), TranslateKey(plan.titleKey),
               kMsgBoxOk);
    // Comes after the box, so that the field has the focus once the operator has closed it.
    Focus(plan.focus);
}

// Serves the Apply button, where the dialog stays open, and accept, which closes it on true. False
// means a refusal or a failed send. The edits take the plan's range before the send, so they show
// it even if that fails, and the focus then returns to the first bound.
bool CPreselectMsgDlg::Apply() {
    const premsg::Plan plan =
        premsg::Prepare(Read(), services_.requests, services_.doc, services_.facts);
    if (plan.Refused()) {
        Refuse(plan);
        return false;
    }
    // A single bound named the station: the edits show the range that was sent.
    picker_->SetRange(plan.first, plan.last);
    const bool sent = premsg::Send(services_.requests, plan);
    picker_->FocusEdit(false);
    return sent;
}

intptr_t CPreselectMsgDlg::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_PRESEL_MODE && guard_.Accepts(QStringLiteral("WM_PRESEL_MODE")))
        SetMode(int(m.wParam));
    return 0;
}

void CPreselectMsgDlg::keyPressEvent(QKeyEvent* e) {
    // The tabs from the keyboard: Ctrl+Page Down / Ctrl+Tab to the right, Ctrl+Page Up back.
    if (e->modifiers() & Qt::ControlModifier) {
        const int key = e->key();
        // Where the right tab is hidden, the key goes on to the base class. isHidden tells the
        // tab's own state, whether or not the dialog is on screen.
        if ((key == Qt::Key_PageDown || key == Qt::Key_Tab) && !rightTab_->isHidden()) {
            SetMode(premsg::kCustomised);
            return;
        }
        // Qt reports Shift+Tab as Key_Backtab, so Ctrl+Shift+Tab leads back to the left page as
        // well.
        if (key == Qt::Key_PageUp || key == Qt::Key_Backtab) {
            SetMode(premsg::kPreselected);
            return;
        }
    }
    CFeatureDlg::keyPressEvent(e);
}

void CPreselectMsgDlg::accept() {
    // A refused or unsent request keeps the dialog open, so the operator can correct the input.
    if (Apply())
        CFeatureDlg::accept();
}

void CPreselectMsgDlg::done(int result) {
    // Closed before the base class ends the dialog, whatever the result, so that a late mode
    // message does not find the slot still open.
    guard_.SetOpen(false);
    CFeatureDlg::done(result);
}
