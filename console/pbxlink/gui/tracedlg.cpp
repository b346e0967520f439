/*
 * Builds a modeless trace dialog in code and moves its settings to and from a host. The
 * constructor lays out the controls and then ticks them from the stored options; OK turns the
 * boxes back into options, saves them and may ask for the trace view. Closing is only requested,
 * by a message to the close target, so the dialog neither hides nor deletes itself. The call and
 * station groups act at once and do not depend on OK: they play events into the host's reply
 * handler or have the host set up stations.
 */
#include "pbxlink/gui/tracedlg.h"

#include "common/langtable.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tracedlg {

// The number becomes the object name in decimal, which lets findChild locate the control by its
// identifier.
QCheckBox* MakeCheck(QWidget* parent, int id, const QString& text) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::number(id));
    return box;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    // Push buttons in a QDialog are auto-default unless told otherwise; without this, Return in an
    // edit could press a test button.
    button->setAutoDefault(false);
    return button;
}

QLineEdit* MakeEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace tracedlg

CTraceDlg::CTraceDlg(ITraceDlgHost& host, msg::MessageTarget* closeTarget, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), host_(host),
      closeTarget_(closeTarget) {
    setWindowTitle(QStringLiteral("Trace"));
    setModal(false);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, gfx::fromColorRef(dialogskin::kFace));
    p.setColor(QPalette::Button, gfx::fromColorRef(dialogskin::kFace));
    p.setColor(QPalette::WindowText, Qt::black);
    p.setColor(QPalette::ButtonText, Qt::black);
    setPalette(p);
    BuildControls();
    // Has to follow BuildControls, since it ticks boxes created there.
    OnInitDialog();
}

void CTraceDlg::BuildControls() {
    using namespace tracedlg;
    // The title band of the console's dialogs, with the dialog's name.
    auto* caption = new CCaptionBar(this);
    caption->setObjectName(QStringLiteral("1269"));
    caption->subKind = -1;
    caption->captionText = windowTitle();
    caption->FitDialogTitle();
    caption->setEnabled(false);
    // The bar is held at the size it has after FitDialogTitle. Its height is kept because the top
    // row and paintEvent need the same value.
    caption->setFixedSize(caption->size());
    bandHeight_ = caption->height();

    // The sent and the received categories, each in its box under its caption.
    auto* sendBox = new QGroupBox(TranslateKey("#:dlg_trace_send_category"), this);
    sendBox->setObjectName(QStringLiteral("1270"));
    auto* recvBox = new QGroupBox(TranslateKey("#:dlg_trace_recv_category"), this);
    recvBox->setObjectName(QStringLiteral("1271"));
    auto* sendColumn = new QVBoxLayout(sendBox);
    auto* recvColumn = new QVBoxLayout(recvBox);
    sendAll_ = MakeCheck(sendBox, kSendAllId, TranslateKey("#:dlg_trace_send_all"));
    sendColumn->addWidget(sendAll_);
    for (size_t i = 0; i < kCategoryBoxes.size(); ++i) {
        const CategoryBox& c = kCategoryBoxes[i];
        // Bit values up to kAllSent are sent categories, higher ones received. Each box is stored
        // at the index of its table entry, and loading, saving and CategoryCheck rely on that
        // pairing.
        const bool sent = c.bit <= kAllSent;
        categories_[i] = MakeCheck(sent ? sendBox : recvBox, c.id, TranslateKey(c.key));
        (sent ? sendColumn : recvColumn)->addWidget(categories_[i]);
    }
    // The stretch takes up the spare height, so the boxes of the shorter column stay together at
    // the top.
    sendColumn->addStretch();
    recvColumn->addStretch();
    auto* categories = new QHBoxLayout;
    categories->addWidget(sendBox);
    categories->addWidget(recvBox);
    saveToFile_ = MakeCheck(this, kSaveToFileId, TranslateKey("#:dlg_trace_log_save_to_file"));
    visible_ = MakeCheck(this, kVisibleId, TranslateKey("#:dlg_trace_log_visible"));

    auto* echo = new QGroupBox(QStringLiteral("Call Echo Test"), this);
    echo->setObjectName(QStringLiteral("1358"));
    caller_ = MakeEdit(echo, 1006);
    called_ = MakeEdit(echo, 1359);
    intercom_ = new QRadioButton(QStringLiteral("ICM call"), echo);
    intercom_->setObjectName(QStringLiteral("1047"));
    coCall_ = new QRadioButton(QStringLiteral("CO call"), echo);
    coCall_->setObjectName(QStringLiteral("1050"));
    // Radio buttons under one parent exclude each other. With one ticked from the start, exactly
    // one is chosen, and PlayTestCall need only ask coCall_.
    intercom_->setChecked(true);
    // The range is the control's own: a CO line number outside 0 to 100 cannot be entered.
    coLine_ = new QSpinBox(echo);
    coLine_->setObjectName(QStringLiteral("1379"));
    coLine_->setRange(0, kMaxCoLine);
    incoming_ = MakeCheck(echo, 1067, QStringLiteral("Incoming"));
    auto* make = MakeButton(echo, 1360, QStringLiteral("Make Call"));
    auto* connectCall = MakeButton(echo, 1361, QStringLiteral("Connect"));
    auto* disconnect = MakeButton(echo, 1005, QStringLiteral("Disconnect"));
    auto* echoGrid = new QGridLayout(echo);
    echoGrid->addWidget(new QLabel(QStringLiteral("Caller Number"), echo), 0, 0);
    echoGrid->addWidget(caller_, 0, 1);
    echoGrid->addWidget(new QLabel(QStringLiteral("Called Number"), echo), 1, 0);
    echoGrid->addWidget(called_, 1, 1);
    echoGrid->addWidget(intercom_, 2, 0);
    echoGrid->addWidget(coCall_, 2, 1);
    echoGrid->addWidget(new QLabel(QStringLiteral("CO LineNo"), echo), 3, 0);
    echoGrid->addWidget(coLine_, 3, 1);
    echoGrid->addWidget(incoming_, 4, 0);
    auto* echoButtons = new QHBoxLayout;
    for (QPushButton* b : {make, connectCall, disconnect})
        echoButtons->addWidget(b);
    echoGrid->addLayout(echoButtons, 5, 0, 1, 2);

    auto* stations = new QGroupBox(QStringLiteral("STA buttons"), this);
    staTotal_ = MakeEdit(stations, 1380);
    staStart_ = MakeEdit(stations, 1381);
    auto* initStations = MakeButton(stations, 1382, QStringLiteral("Init STAs"));
    auto* staGrid = new QGridLayout(stations);
    staGrid->addWidget(new QLabel(QStringLiteral("STA Total No:"), stations), 0, 0);
    staGrid->addWidget(staTotal_, 0, 1);
    staGrid->addWidget(new QLabel(QStringLiteral("Start Number"), stations), 1, 0);
    staGrid->addWidget(staStart_, 1, 1);
    staGrid->addWidget(initStations, 2, 0, 1, 2);

    // OK, Cancel and the close button are the console's dialog buttons.
    auto* ok = NewDialogButton(this, 1, TranslateKey("#:dlg_ok"));
    auto* cancel = NewDialogButton(this, 2, TranslateKey("#:dlg_cancel"));
    auto* close = NewCloseButton(this, 1004);
    close->setFixedSize(16, 17);

    // The band at the window's top left, over the layout's margin.
    auto* top = new QHBoxLayout;
    // The caption is in no layout and reserves no room itself; the strut makes this row at least
    // as high as the band.
    top->addStrut(bandHeight_);
    // The root layout's left margin already gives 10 pixels, so 10 + (width - 10) ends at the
    // caption's right edge and the close button stays clear of it.
    top->addSpacing(caption->width() - 10);
    top->addStretch();
    top->addWidget(close, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 0, 3, 8);
    root->addLayout(top);
    root->addLayout(categories);
    root->addWidget(saveToFile_);
    root->addWidget(visible_);
    root->addWidget(echo);
    root->addWidget(stations);
    root->addLayout(buttons);

    caption->move(0, 0);
    // The dialog opens in its first field.
    caller_->setFocus();
    connect(ok, &QPushButton::clicked, this, &CTraceDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CTraceDlg::OnCancel);
    // The close button takes the Cancel path, so changed boxes are not saved.
    connect(close, &QPushButton::clicked, this, &CTraceDlg::OnCancel);
    connect(make, &QPushButton::clicked, this, &CTraceDlg::OnMakeCall);
    connect(connectCall, &QPushButton::clicked, this, &CTraceDlg::OnConnectCall);
    connect(disconnect, &QPushButton::clicked, this, &CTraceDlg::OnDisconnectCall);
    connect(initStations, &QPushButton::clicked, this, &CTraceDlg::OnInitStations);
}

void CTraceDlg::OnInitDialog() {
    const TraceOptions options = host_.LoadTraceOptions();
    for (size_t i = 0; i < kCategoryBoxes.size(); ++i)
        categories_[i]->setChecked((options.mask & kCategoryBoxes[i].bit) != 0);
    // Nothing stored tells whether this box was ticked: saving folds it into the category bits, so
    // it starts clear.
    sendAll_->setChecked(false);
    // Only the value 1 ticks these two boxes; any other stored number shows as off.
    saveToFile_->setChecked(options.saveTrace == 1);
    visible_->setChecked(options.viewVisible == 1);
}

// Searches the category table only and gives null for an identifier that is not in it.
QCheckBox* CTraceDlg::CategoryCheck(int id) const {
    for (size_t i = 0; i < kCategoryBoxes.size(); ++i)
        if (kCategoryBoxes[i].id == id)
            return categories_[i];
    return nullptr;
}

uint16_t CTraceDlg::MaskFromBoxes() const {
    // The box for all sent categories sets their bits whatever the single boxes say, so unticking
    // one of those has no effect while it is on. Received categories count only through their own
    // boxes. Two ticked boxes with bits 0x1 and 0x4 would give 0x5.
    uint16_t mask = sendAll_->isChecked() ? kAllSent : 0;
    for (size_t i = 0; i < kCategoryBoxes.size(); ++i)
        if (categories_[i]->isChecked())
            mask |= kCategoryBoxes[i].bit;
    return mask;
}

void CTraceDlg::OnOK() {
    TraceOptions options;
    options.mask = MaskFromBoxes();
    options.saveTrace = saveToFile_->isChecked() ? 1 : 0;
    options.viewVisible = visible_->isChecked() ? 1 : 0;
    // Saved first, so the host has the new options before it is asked to show the view.
    host_.SaveTraceOptions(options);
    // Unticked, the box leaves an open view as it is.
    if (options.viewVisible)
        host_.ShowTraceView();
    PostClose();
}

void CTraceDlg::OnCancel() {
    PostClose();
}

// QDialog calls this for Escape and when the window is closed. The base version is left out
// because it would hide the dialog without the close target hearing of it.
void CTraceDlg::reject() {
    OnCancel();
}

// The message is posted so that the target can act after the button's handler has returned, when
// deleting the dialog no longer pulls it from under a running slot. Without a target the request
// is dropped and the dialog stays open.
void CTraceDlg::PostClose() {
    if (closeTarget_)
        msg::postMessage(closeTarget_, msg::WM_TRACEDLG_CLOSE);
}

// The three call buttons differ only in the step. Everything else is read from the controls at
// each press, so a field edited between Make Call and Disconnect changes what the second event
// carries.
void CTraceDlg::PlayTestCall(TestCallEvent::Step step) {
    // The session number is the one the reply handler compares the identifier with: without
    // a log-on it is empty, and the event would be taken for another console's.
    host_.UseConfiguredNumber();
    TestCallEvent event;
    event.kind = coCall_->isChecked() ? TestCallEvent::Kind::CoLine : TestCallEvent::Kind::Intercom;
    event.step = step;
    event.incoming = incoming_->isChecked();
    event.caller = caller_->text();
    event.called = called_->text();
    // The spin box's range starts at 0 and ends at 100, so the narrowing loses nothing.
    event.coLine = uint16_t(coLine_->value());
    // The identity is asked for here, after UseConfiguredNumber has run; fetching it earlier would
    // miss the number that call puts in place.
    PlayTestRingMessage(host_.ReplyHandler(), event, host_.TestIdentity());
}

void CTraceDlg::OnMakeCall() {
    PlayTestCall(TestCallEvent::Step::Make);
}

void CTraceDlg::OnConnectCall() {
    PlayTestCall(TestCallEvent::Step::Connect);
}

void CTraceDlg::OnDisconnectCall() {
    PlayTestCall(TestCallEvent::Step::Disconnect);
}

// An empty field or text that is no integer reaches the host as 0, because toInt returns 0 when it
// fails; " 12 " gives 12.
void CTraceDlg::OnInitStations() {
    host_.InitTestStations(staTotal_->text().trimmed().toInt(),
                           staStart_->text().trimmed().toInt());
}

void CTraceDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The skin gets the whole rectangle and the height measured from the caption, so the painted
    // band matches the bar lying over it.
    dialogskin::Paint(painter, rect(), bandHeight_, *this);
}
