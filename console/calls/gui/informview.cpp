/*
 * Turns the text of the dial entry into a directory search, a contact shown on the panel, or a
 * call command to the PBX. Input comes as typed text, as shortcut keys caught by the event filter,
 * or as WM_VIEW_REQUEST with a command id. A command first runs SearchDialText to settle which
 * contact the text means; then DoCallAction classifies the target, a plan is made from it and the
 * call facts, and the dial sequence runs that plan. dialText_ mirrors the entry through ReadData
 * and WriteData, and shown_ holds the contact on show. The panel and the keypad share one area, so
 * the settings decide which of them ArrangeControls puts there.
 */
#include "calls/gui/informview.h"

#include "calls/gui/informhost.h"
#include "calls/gui/keypadkeys.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stadoc.h"
#include "ui/dialogskin.h"
#include "ui/fontex.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"
#include "ui/timerbitmapbutton.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace informview_detail {

// Window modes.
constexpr int kParkShown = 40;
constexpr int kParkHidden = 41;
constexpr uint8_t kIdle = 0x40;

// One button above or below the panel. Those with a bitmap need no text; the others get theirs
// from ArrangeControls at each layout.
struct TopButtonSpec {
    int id;
    int command;
    int bitmap;       // 0: a text button
    const char* text; // language key of a text button
};
// The order is that of the button indices by which ArrangeControls places the buttons and looks up
// their texts.
constexpr TopButtonSpec kTopButtonSpecs[CInformView::kTopButtons] = {
    {101005, CInformView::kCmdSearch, 226, nullptr},
    {101006, CInformView::kCmdTransfer, 225, nullptr},
    {101007, CInformView::kCmdCampOn, 0, "#:call_infowind_btn_campon"},
    {101008, CInformView::kCmdCallback, 0, "#:call_infowind_btn_callback"},
    {101009, CInformView::kCmdIntrude, 0, "#:call_infowind_btn_intrude"},
};
constexpr uint32_t kButtonBitmapMask = 0xBBBBBB;
constexpr int kTopButtonScheme = 4;

// The parts of the panel that the keypad look empties, in the order they are emptied.
constexpr int kClearedParts[] = {3, 4, 10, 9, 17, 7, 14, 18, 11, 15, 19, 12, 8, 20, 6, 16, 21, 13};
// The value parts 6, 7, 11, 12 and 13 are left out: ShowContact(0) has already emptied the texts
// they show, so only the captions, colons and upper parts remain to be cleared.
constexpr int kNotFoundParts[] = {3, 10, 4, 9, 17, 14, 18, 15, 19, 8, 20, 16, 21};

// The default keys of the window's commands in the dial entry.
int menuCommandOfKey(const QKeyEvent& e) {
    // The mask drops Qt's keypad modifier, so Enter on the number pad counts as a plain Enter.
    // Combinations such as Ctrl+Shift match none of the cases and give 0, which leaves the key to
    // the entry.
    const Qt::KeyboardModifiers mods =
        e.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = e.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (mods == Qt::NoModifier)
            return CInformView::kMenuCall;
        if (mods == Qt::ControlModifier)
            return CInformView::kMenuSearch;
        if (mods == Qt::ShiftModifier)
            return CInformView::kMenuTransfer;
        if (mods == Qt::AltModifier)
            return CInformView::kMenuDirectTransfer;
    }
    if (mods == Qt::ControlModifier) {
        if (key == Qt::Key_Down)
            return CInformView::kMenuSearchNext;
        if (key == Qt::Key_Up)
            return CInformView::kMenuSearchPrevious;
        if (key == Qt::Key_P)
            return CInformView::kMenuPickUp;
        if (key == Qt::Key_K)
            return CInformView::kMenuKeypad;
    }
    return 0;
}

} // namespace informview_detail

using namespace informview_detail;

// ---- CInformDoc ----

CInformDoc::CInformDoc(CWndRegistry& registry) : registry_(registry) {
    registry_.SetDoc(wnd::kDocInform, this);
}

CInformDoc::~CInformDoc() {
    // Cleared only if the entry is still this object, so a document registered since then keeps
    // its place.
    if (registry_.GetDoc(wnd::kDocInform) == this)
        registry_.SetDoc(wnd::kDocInform, nullptr);
}

// ---- creation ----

CInformView::CInformView(IInformHost& host, CWndRegistry& registry, QWidget* parent)
    : QWidget(parent), host_(host), registry_(registry), doc_(registry), search_(host.Directory()),
      sequence_(std::make_unique<CDialSequence>(host.RequestContext(),
                                                static_cast<ICallStepHost&>(*this))) {
    setObjectName("CInformView");
    registry_.SetView(wnd::kViewInform, this, wnd::offers<IInformViewFocus, IInformDialEntry>);

    dialEdit_ = new QLineEdit(this);
    dialEdit_->setObjectName(QString::number(kDialEditId));
    FontDesc font;
    font.height = 25;
    font.faceName = "MS Sans Serif";
    dialEdit_->setFont(font.ToFont());
    dialEdit_->setFrame(false);
    dialEdit_->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so texts written by the
    // program do not arrive here.
    connect(dialEdit_, &QLineEdit::textEdited, this, [this] { OnDialEditChange(); });

    separator_ = new QFrame(this);
    separator_->setObjectName("1213");
    separator_->setFrameShape(QFrame::HLine);
    separator_->setFrameShadow(QFrame::Sunken);

    for (int i = 0; i < kTopButtons; ++i) {
        const TopButtonSpec& spec = kTopButtonSpecs[i];
        auto* button = new CSkinButton(this);
        button->setObjectName(QString::number(spec.id));
        button->kind = 9;
        button->command = spec.command;
        button->setFocusPolicy(Qt::NoFocus);
        if (spec.bitmap != 0)
            button->SetBitmaps(spec.bitmap, kButtonBitmapMask);
        button->SetColorScheme(kTopButtonScheme);
        topButtons_[size_t(i)] = button;
    }

    panel_ = new CTimerBitmapButton(this);
    panel_->setObjectName(QString::number(kPanelId));
    // The panel only displays; disabled, it takes no mouse or key input.
    panel_->setEnabled(false);
    panel_->CreateParts();
    keypad_ = std::make_unique<CKeypadKeys>(this, CKeypadKeys::kCancelKey, false);
    panelBitmap_ = 0;
}

CInformView::~CInformView() {
    search_.CloseSet();
    // As with the document, a view registered in the meantime is not removed.
    if (registry_.GetView(wnd::kViewInform) == this)
        registry_.SetView(wnd::kViewInform, nullptr);
}

// ---- layout ----

int CInformView::GetBannerBitmap() const {
    const CFrameSettings& s = host_.Settings();
    if (s.park == kParkShown && s.dlgOrInform == keypadmode::kInWindow)
        return s.keypad == keypadmode::kShown ? 277 : 272;
    if (s.park == kParkShown && s.dlgOrInform == keypadmode::kPopup)
        return 272;
    if (s.park == kParkHidden && s.dlgOrInform == keypadmode::kInWindow &&
        s.keypad == keypadmode::kShown)
        return 279;
    return 215;
}

bool CInformView::IsKeypadShownHere() const {
    const CFrameSettings& s = host_.Settings();
    return s.dlgOrInform == keypadmode::kInWindow && s.keypad == keypadmode::kShown;
}

void CInformView::LayoutPane(int width, int height, int) {
    ArrangeControls(width, height);
}

// The arguments are not used: the sizes come from the host's pane and from the settings, so a call
// after a mere change of settings lays everything out correctly.
void CInformView::ArrangeControls(int, int) {
    update();
    const CFrameSettings& s = host_.Settings();
    const QImage banner = resourceImage(GetBannerBitmap());
    panel_->setGeometry(7, 48, banner.width(), banner.height());
    panel_->SetPanelBitmap(GetBannerBitmap());

    const QRect pane = host_.InformPane();
    const int h = pane.height(), w = pane.width();
    dialEdit_->setGeometry(8, 7, 240, 30);
    separator_->setGeometry(1, 42, w - 3, 2);
    topButtons_[kSearchButton]->setGeometry(287, 7, 30, 30);
    topButtons_[kTransferButton]->setGeometry(254, 7, 30, 30);

    const int top = s.park == kParkShown ? 190 : 225;
    // The three buttons stand 105 apart, at x 7, 112 and 217, and reach to 6 above the pane's
    // bottom: with a pane 260 high and top 225 they are 29 high.
    for (int i = kCampOnButton; i <= kIntrudeButton; ++i)
        topButtons_[size_t(i)]->setGeometry(7 + 105 * (i - kCampOnButton), top, 100, (h - 6) - top);

    if (s.dlgOrInform == keypadmode::kInWindow && s.keypad == keypadmode::kShown) {
        // The panel and the keypad use the same area, so what was there is taken away before the
        // other is shown.
        ClearDetails();
        ShowKeypad(true);
    } else if (s.dlgOrInform == keypadmode::kInWindow || s.dlgOrInform == keypadmode::kPopup) {
        ShowKeypad(false);
        ShowDetails();
    }
    for (int i = kCampOnButton; i <= kIntrudeButton; ++i)
        topButtons_[size_t(i)]->setText(TranslateKey(kTopButtonSpecs[i].text));
}

void CInformView::ShowKeypad(bool show) {
    if (show)
        PlaceKeypad();
    keypad_->SetVisible(show);
}

void CInformView::PlaceKeypad() {
    const CFrameSettings& s = host_.Settings();
    if (s.dlgOrInform == keypadmode::kPopup)
        return;
    const int a = s.park == kParkShown ? 172 : 207;
    // a is the lower limit of the dial keys. They start at 63 and have three gaps of 3, hence the
    // 72. For 172 the key height is 100 / 4 = 25, and the last row ends at 63 + 3 * 28 + 25 = 172.
    const int b = (a - 72) / 4;
    const int w = host_.InformPane().width();
    constexpr int kColumns[] = {23, 60, 97};
    // "1" to "9" in three rows, then "*", "0", "#".
    for (int key = 0; key < CKeypadKeys::kDialKeys; ++key) {
        const QPoint cell = CKeypadKeys::Cell(key);
        keypad_->Move(key, QRect(kColumns[cell.x()], 63 + cell.y() * (b + 3), 34, b));
    }
    keypad_->Move(CKeypadKeys::kCallKey, QRect(149, 61, w - 23 - 149, 22));
    keypad_->Move(CKeypadKeys::kRedialKey, QRect(149, 87, w - 23 - 149, 22));
    keypad_->Move(CKeypadKeys::kCleanKey, QRect(149, 113, w - 23 - 149, 22));
    keypad_->SetCommandTexts();
}

// ---- the panel ----

QString CInformView::BuildName(const ContactInfo& c, int order) const {
    // Order 2 puts the last name first, any other value the first name. Trimming removes the blank
    // that is left over when one of the two is empty.
    return (order == 2 ? c.lastName + " " + c.firstName : c.firstName + " " + c.lastName).trimmed();
}

void CInformView::ApplyNameOrder(int order) {
    // Only the text is rebuilt; it appears with the next ShowDetails.
    name_ = BuildName(shown_, order);
}

void CInformView::SetPart(int part, const QString& text, int bitmap) {
    panel_->SetDetailItem(part, bitmap, text);
}

void CInformView::ShowDetails() {
    update();
    panel_->SetPictureShown(panelBitmap_ != 0);
    SetPart(1, {}, panelBitmap_);
    SetPart(3, station_);
    SetPart(4, name_);
    SetPart(10, search_.HitCounterText());
    // Every row in every window mode: the shorter panel beside the park strip packs its rows.
    const struct {
        int caption, colon, value;
        const char* key;
        const QString* text;
    } lines[] = {
        {9, 17, 7, "#:call_infowind_btn_company", &company_},
        {14, 18, 11, "#:call_infowind_btn_mobile", &mobile_},
        {15, 19, 12, "#:call_infowind_btn_email", &email_},
        {8, 20, 6, "#:call_infowind_btn_fwd", &forward_},
        {16, 21, 13, "#:call_infowind_btn_part", &department_},
    };
    for (const auto& l : lines) {
        SetPart(l.caption, TranslateKey(l.key));
        SetPart(l.colon, QStringLiteral(":"));
        SetPart(l.value, *l.text);
    }
}

// Empties the parts but not the member texts, so ShowDetails can bring the same contact back once
// the keypad is hidden.
void CInformView::ClearDetails() {
    panel_->SetPictureShown(false);
    SetPart(1, {}, kKeypadFaceBitmap);
    for (int part : kClearedParts)
        SetPart(part, {});
}

// Copies a contact into the member texts and picks its picture without drawing; ShowContact has to
// follow. The forward and detail texts start empty, as they come from the station's answer in
// OnStationDetail.
void CInformView::SetShownContact(const ContactInfo& c, int, int) {
    name_ = BuildName(c, host_.Settings().nameOrder);
    CSTADoc& stations = host_.Stations();
    const uint16_t port =
        c.station.isEmpty() ? DialTarget::kNoPort : stations.GetPortByNumber(c.station);
    // kNoPort stands for a contact without a station or with a number no port has; the bitmap is
    // then 0 and the contact picture is taken.
    const int bitmap = port == DialTarget::kNoPort ? 0 : stations.GetButtonBitmap(port);
    // A station picture the program has no artwork for shows as the contact picture too.
    panelBitmap_ = bitmap != 0 && !resourceFile(bitmap).isEmpty() ? bitmap : kUnknownStationBitmap;
    station_ = c.station;
    company_ = c.company;
    email_ = c.email;
    mobile_ = c.mobilePhone;
    department_ = c.department;
    scheduleMemo_ = c.scheduleMemo;
    forward_.clear();
    detailText_.clear();
}

// With 0 the contact and its texts are forgotten before drawing; with any other value the texts
// now held are drawn. The dial text is kept in both cases.
void CInformView::ShowContact(int found) {
    if (found == 0) {
        for (QString* text : {&name_, &station_, &company_, &mobile_, &email_, &forward_,
                              &department_, &scheduleMemo_, &detailText_})
            text->clear();
        panelBitmap_ = 0;
        WriteData();
        shown_ = ContactInfo();
    }
    ShowDetails();
    // ShowDetails has just drawn captions over the keypad's face, so the face is put back and the
    // captions are emptied again.
    if (found == 0 && IsKeypadShownHere()) {
        panel_->SetPictureShown(false);
        SetPart(1, {}, kKeypadFaceBitmap);
        for (int part : kNotFoundParts)
            SetPart(part, {});
    }
    // The schedule window may hand back a different text from the one it was given, so its answer
    // replaces the memo held here.
    scheduleMemo_ = host_.ShowScheduleText(scheduleMemo_);
    host_.ShowStationDetailText(detailText_);
    WriteData();
    update();
}

// Forgets the contact as ShowContact(0) does but leaves the panel as drawn, for callers that draw
// a new contact next or go on with a command.
void CInformView::ClearShown() {
    for (QString* text : {&name_, &station_, &company_, &mobile_, &email_, &forward_, &department_,
                          &scheduleMemo_, &detailText_})
        text->clear();
    panelBitmap_ = 0;
    shown_ = ContactInfo();
    WriteData();
}

void CInformView::OnStationDetail(const QString& number, const QString& forwardText,
                                  const QString& detail) {
    // The answer comes some time after the request. If it is about neither the shown station nor
    // the number in the entry, the user has moved on and its texts are not shown.
    if (number != shown_.station && number != dialText_) {
        detailText_.clear();
        return;
    }
    detailText_ = detail;
    host_.ShowStationDetailText(detailText_);
    // With the keypad in the window, part 6 lies in the keypad's area, so the forward text is left
    // out.
    if (!IsKeypadShownHere()) {
        forward_ = forwardText;
        SetPart(6, forward_);
    }
}

// ---- dial entry ----

void CInformView::ReadData() {
    dialText_ = dialEdit_->text().trimmed();
}

void CInformView::WriteData() {
    // Equal text is not set again, since setText would move the cursor to the end and lose the
    // undo history.
    if (dialEdit_->text() == dialText_)
        return;
    writing_ = true;
    dialEdit_->setText(dialText_);
    writing_ = false;
}

void CInformView::FocusAndSelect() {
    dialEdit_->setFocus();
    dialEdit_->selectAll();
}

void CInformView::FocusDialEdit() {
    if (QWidget* frame = parentWidget()) {
        frame->raise();
        frame->activateWindow();
    }
    FocusAndSelect();
}

void CInformView::SetDialText(const QString& text) {
    dialText_ = text;
    WriteData();
    // The saved position belongs to the previous text, so it goes before the new search.
    search_.ResetSaved();
    OnSearch();
}

void CInformView::AppendDialChar(const QString& ch) {
    ReadData();
    const QString text = dialEdit_->text() + ch;
    if (text.isEmpty())
        return;
    // A key pressed on the keypad is typing: it goes the way of a typed character.
    dialEdit_->setText(text);
    // setText does not emit textEdited, so the handler is called by hand; without it dialText_
    // would lack the new character and no key would flash.
    OnDialEditChange();
}

bool CInformView::IsLoggedOn() const {
    return host_.RequestContext().IsLoggedOn();
}

void CInformView::OnDialEditChange() {
    ReadData();
    search_.ResetSaved();
    if (writing_)
        return;
    const CFrameSettings& s = host_.Settings();
    if (s.keypad == keypadmode::kHidden || dialText_.isEmpty())
        return;
    const QChar last = dialText_.back();
    if (KeypadKeyOf(last) < 0)
        return;
    int command = -1;
    if (s.dlgOrInform == keypadmode::kInWindow)
        command = FlashKeypadKey(last);
    else if (s.dlgOrInform == keypadmode::kPopup)
        command = host_.FlashKeypadPopup(last);
    else
        return;
    // The key flashes even when nobody is logged on. The key event goes to the PBX only if a key
    // did flash, the session is logged on and the whole text passes the dial character check, not
    // just its last character.
    if (command == -1 || !IsLoggedOn() || !CheckDialChars(dialText_, kDialKeys))
        return;
    if (const uint8_t code = KeyCodeOfDialChar(last); code != 0) {
        IRequestContext& context = host_.RequestContext();
        CMsgPacket(context).ReqSinglePktuEvent(context.OwnNumber(), code);
    }
}

int CInformView::FlashKeypadKey(QChar ch) {
    return keypad_->Flash(ch);
}

bool CInformView::eventFilter(QObject* watched, QEvent* e) {
    if (watched == dialEdit_ && e->type() == QEvent::KeyPress) {
        if (const int command = menuCommandOfKey(*static_cast<QKeyEvent*>(e)); command != 0) {
            OnCommand(command);
            // The key is used up here, so the line edit does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

// ---- search ----

void CInformView::RequestDetail(uint16_t port) {
    IRequestContext& context = host_.RequestContext();
    CMsgPacket(context).ReqStnDetailInfo(context.OwnNumber(), 0, port);
}

void CInformView::RequestDetailIfMessage(const QString& number) {
    CSTADoc& stations = host_.Stations();
    const uint16_t port = number.isEmpty() ? DialTarget::kNoPort : stations.GetPortByNumber(number);
    // The port is tested first, so the station lookups are not made with kNoPort.
    if (port != DialTarget::kNoPort && stations.GetActiveFlag(port) &&
        stations.GetMessageWaiting(port))
        RequestDetail(port);
}

void CInformView::SelectInViews() {
    // A text that is itself a station number selects that station, even if the search found a
    // contact for it.
    if (!dialText_.isEmpty() && host_.Stations().GetPortByNumber(dialText_) != DialTarget::kNoPort)
        host_.SelectStation(dialText_);
    else
        host_.SelectContact(shown_);
}

void CInformView::ShowCurrentHit() {
    // shown_ has to be set first, because SelectInViews may select by it.
    shown_ = search_.Current();
    SelectInViews();
    if (IsLoggedOn() && !shown_.station.isEmpty())
        RequestDetailIfMessage(dialText_);
}

void CInformView::OnSearch() {
    ReadData();
    if (dialText_.isEmpty())
        ShowContact(0);
    if (search_.Search(dialText_) > 0) {
        ClearShown();
        ShowCurrentHit();
        ShowContact(1);
    } else {
        ShowContact(0);
        if (IsLoggedOn())
            RequestDetailIfMessage(dialText_);
    }
    if (IsKeypadShownHere()) {
        // The result needs the keypad's area, so the keypad is hidden and the pane laid out anew
        // before the final drawing below.
        host_.Settings().keypad = keypadmode::kHidden;
        ArrangeControls();
    }
    // After a miss shown_ is an empty contact, so this gives empty texts with the contact picture.
    SetShownContact(shown_);
    ShowContact(1);
    FocusAndSelect();
}

void CInformView::OnSearchNext() {
    StepHit(false);
}

void CInformView::OnSearchPrevious() {
    StepHit(true);
}

void CInformView::StepHit(bool previous) {
    ReadData();
    if (dialText_.isEmpty())
        ShowContact(0);
    switch (previous ? search_.Previous() : search_.Next()) {
    // Nothing has been searched yet, so the step becomes a first search.
    case CDialTextSearch::Move::NoSet:
        OnSearch();
        return;
    case CDialTextSearch::Move::Empty:
        ShowContact(0);
        return;
    // There is no further hit in this direction; the contact on show stays.
    case CDialTextSearch::Move::Stopped:
        return;
    case CDialTextSearch::Move::Moved:
        break;
    }
    ShowCurrentHit();
    SetShownContact(shown_);
    ShowContact(1);
    FocusAndSelect();
}

// Settles which contact the dial text means. With fromCommand 1 a miss only clears the contact, so
// the call action goes by the text alone; otherwise the empty contact is also drawn. The result is
// false for an empty text without a hit and for a miss within a command, unless the station has a
// message waiting.
bool CInformView::SearchDialText(int fromCommand) {
    ReadData();
    ContactInfo found;
    CSTADoc& stations = host_.Stations();
    const uint16_t dialPort =
        dialText_.isEmpty() ? DialTarget::kNoPort : stations.GetPortByNumber(dialText_);
    bool resolved = false;
    if (HasContactText(shown_) && IsShownContactText(shown_, dialText_)) {
        // The dial text still names the shown contact: it stays the target of the command.
        search_.SaveShownPosition();
        if (dialPort != DialTarget::kNoPort && stations.GetMessageWaiting(dialPort))
            RequestDetail(dialPort);
        return true;
    }
    if (search_.Search(dialText_) > 0) {
        found = search_.Current();
        shown_ = found;
        resolved = true;
    }
    if (!resolved) {
        if (dialPort != DialTarget::kNoPort && stations.GetMessageWaiting(dialPort)) {
            RequestDetail(dialPort);
            return true;
        }
        if (fromCommand == 1) {
            ClearShown();
            return false;
        }
        ShowContact(0);
    }
    if (dialText_.isEmpty()) {
        if (fromCommand != 1)
            ShowContact(0);
        return false;
    }
    if (dialPort != DialTarget::kNoPort)
        host_.SelectStation(dialText_);
    if (IsLoggedOn()) {
        // A text that found a contact by name asks for that contact's station: "sales" with
        // station 204 asks about 204. Without a station the text itself is tried as a number.
        const QString number = found.station.isEmpty() ? dialText_ : found.station;
        const uint16_t port =
            number.isEmpty() ? DialTarget::kNoPort : stations.GetPortByNumber(number);
        if (port != DialTarget::kNoPort && stations.GetActiveFlag(port))
            RequestDetail(port);
    }
    if (IsKeypadShownHere()) {
        host_.Settings().keypad = keypadmode::kHidden;
        ArrangeControls();
    }
    SetShownContact(found);
    ShowContact(1);
    FocusAndSelect();
    return true;
}

// ---- commands ----

bool CInformView::OnCommand(int menuCommand) {
    switch (menuCommand) {
    case kMenuCall:
        OnViewRequest(kCmdCall);
        return true;
    case kMenuSearch:
        OnSearch();
        return true;
    case kMenuTransfer:
        OnViewRequest(kCmdTransfer);
        return true;
    case kMenuDirectTransfer:
        OnViewRequest(kCmdDirectTransfer);
        return true;
    case kMenuSearchNext:
        OnSearchNext();
        return true;
    case kMenuSearchPrevious:
        OnSearchPrevious();
        return true;
    case kMenuPickUp:
        OnViewRequest(kCmdPickUp);
        return true;
    case kMenuKeypad:
        host_.KeypadCommand();
        return true;
    default:
        return false;
    }
}

// Collects the state the planning functions need into one value, taken after the search so that it
// holds the current dial text.
CallFacts CInformView::Facts() const {
    const CFrameSettings& s = host_.Settings();
    CallFacts f;
    f.own = host_.MyStatus();
    f.longId = IsLongIdSystem(host_.RequestContext().SystemType());
    f.confMode = host_.ConfMode();
    f.dialText = dialText_;
    f.accessCode = s.coAccessCode;
    return f;
}

void CInformView::OnViewRequest(int commandId) {
    if (commandId >= 0 && commandId < CKeypadKeys::kDialKeys) {
        // The ids follow this string and not the places on the keypad: 0 is "1", 9 is "0", 10 is
        // "*" and 11 is "#".
        static constexpr char kChars[] = "1234567890*#";
        AppendDialChar(QString(QChar(kChars[commandId])));
        return;
    }
    switch (commandId) {
    case kCmdSearch:
        OnSearch();
        break;
    case kCmdTransfer:
    case kCmdDirectTransfer: {
        const uint8_t own = host_.MyStatus();
        SearchDialText(1);
        // An idle station has no call to pass on, so a transfer becomes a plain call. Otherwise
        // the command id itself serves as the action.
        DoCallAction(own == kIdle ? kActionCall : commandId);
        // Only the member is emptied; the entry keeps its text, and the next ReadData takes it up
        // again.
        dialText_.clear();
        break;
    }
    case kCmdCall:
        SearchDialText(1);
        DoCallAction(kActionCall);
        dialText_.clear();
        break;
    case kCmdRedial:
        sequence_->Run(PlanRedial(IsLoggedOn(), Facts()));
        break;
    case kCmdClean:
        dialText_.clear();
        writing_ = true;
        dialEdit_->clear();
        writing_ = false;
        break;
    case kCmdCloseKeypad:
        host_.Settings().keypad = keypadmode::kHidden;
        host_.CloseKeypadPopup();
        break;
    case kCmdCampOn:
    case kCmdCallback:
    case kCmdIntrude:
        SearchDialText(1);
        DoCallAction(commandId);
        break;
    case kCmdPickUp: {
        if (dialText_.isEmpty())
            break;
        dialText_ = dialText_.trimmed();
        CSTADoc& stations = host_.Stations();
        const uint16_t port = stations.GetPortByNumber(dialText_);
        sequence_->Run(PlanPickUp(port, stations.GetStationStatus(port), Facts()));
        break;
    }
    default:
        break;
    }
}

QString CInformView::GetDialForm(const QString& stored) const {
    return host_.DialForm(stored);
}

// Does nothing without a logon or a dial text. The text and the shown contact are classified into
// a target, and the plan made from it is what the sequence runs.
void CInformView::DoCallAction(int action) {
    if (!IsLoggedOn() || dialText_.isEmpty())
        return;
    const CFrameSettings& s = host_.Settings();
    DialTargetInputs inputs{host_.Stations(), s.searchOrder,
                            [this](const QString& stored) { return GetDialForm(stored); },
                            [this](const QString& number) {
                                return host_.FindParkEntry(number);
                            }};
    const DialTarget target = ClassifyDialTarget(dialText_, shown_, inputs);
    if (target.complex) {
        ShowMsgBoxKeys("#:warning_complex_dial", "#:title_warning", kMsgBoxOk);
        // The warning takes the focus away; the entry gets it back with its text selected, ready
        // to be typed over.
        FocusDialEdit();
        return;
    }
    sequence_->Run(PlanCallAction(action, target, Facts()));
}

void CInformView::ShowInvalidTarget() {
    ShowMsgBoxKeys("#:error_msg_invalid_inputnumber", "#:title_error", kMsgBoxOk);
}

void CInformView::PickUpParkEntry(int command) {
    host_.PickUpParkEntry(command);
}

void CInformView::ClearConfMode() {
    host_.SetConfMode(0);
}

intptr_t CInformView::onMessage(const msg::Message& m) {
    // The command id travels in lParam, unlike WM_COMMAND in the CO line window, which uses
    // wParam.
    if (m.id == msg::WM_VIEW_REQUEST)
        OnViewRequest(int(m.lParam));
    return 0;
}

// ---- painting ----

void CInformView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), gfx::fromColorRef(kFace));
    dialogskin::PaintEdges(p, rect(), *this);
    // A black line just outside the dial entry.
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height.
    // The entry fills x 8 to 247, and the lines fall at 7 and 248, so moving only the left and top
    // edges is enough.
    p.drawRect(dialEdit_->geometry().adjusted(-1, -1, 0, 0));
}
