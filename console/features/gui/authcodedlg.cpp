/*
 * Reads and writes the PBX's authorization codes, with each step driven by a reply. Choosing a
 * type requests the list of codes, and OnAuthCodeInfo fills the box from the answer. Read then
 * asks for the chosen code, OnAuthCodeData puts it into the fields, and Write sends the fields
 * back. The outcome reaches ShowResult, which queues it for a message box. Systems without station
 * codes get a shorter window, with no type choice or classes, that requests its list on opening.
 */
#include "features/gui/authcodedlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "pbxlink/link/linkcontext.h"
#include "stations/stadoc.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

namespace authcodedlg {
constexpr int kWidth = 343;
constexpr int kHeight = 282;
constexpr int kHeightWithoutTypes = 167;
constexpr int kTitleSubKind = 35;
// How much higher the rows sit when the type choice is hidden.
constexpr int kTypeRows = 52;

QLabel* RightAligned(QLabel* label) {
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace authcodedlg

CAuthCodeDlg::CAuthCodeDlg(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                           QWidget* parent)
    : CFeatureDlg(authcodedlg::kTitleSubKind, authcodedlg::kWidth,
                  authcode::HasStationCodes(requests.SystemType())
                      ? authcodedlg::kHeight
                      : authcodedlg::kHeightWithoutTypes,
                  parent),
      requests_(requests), doc_(doc),
      slot_(registry, wnd::kPopupAuthCode, this, requests.TraceSink()) {
    setObjectName(QStringLiteral("411"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_auth_code_main_title")));
    const bool types = authcode::HasStationCodes(requests.SystemType());
    // Without the type choice the rows move up by 52: the index row goes from 88 to 36. The
    // contents box then ends at 124, just above the buttons at 131.
    const int shift = types ? 0 : -authcodedlg::kTypeRows;

    auto* typeGroup = Group(1404, "#:dlg_auth_code_static_type");
    typeGroup->setGeometry(14, 32, 315, 46);
    stationCodes_ = Radio(kIdStationCodes, "#:dlg_auth_code_stn_type");
    stationCodes_->setGeometry(28, 50, 140, 20);
    systemCodes_ = Radio(kIdSystemCodes, "#:dlg_auth_code_sys_type");
    systemCodes_->setGeometry(176, 50, 140, 20);
    auto* typeChoice = new QButtonGroup(this);
    // The button ids are the type codes themselves, so idClicked can hand its argument straight to
    // ChooseType. It fires on clicks only; the setChecked calls in OnAuthCodeInfo therefore do not
    // request the list again.
    typeChoice->addButton(stationCodes_, authcode::kStationCodes);
    typeChoice->addButton(systemCodes_, authcode::kSystemCodes);
    connect(typeChoice, &QButtonGroup::idClicked, this, &CAuthCodeDlg::ChooseType);

    authcodedlg::RightAligned(Label(1405, "#:dlg_auth_code_index"))
        ->setGeometry(14, 88 + shift, 90, 22);
    codes_ = new QComboBox(this);
    codes_->setObjectName(QString::number(kIdCodes));
    codes_->setGeometry(110, 88 + shift, 120, 22);
    auto* read = Button(kIdRead, "#:dlg_read");
    read->setGeometry(240, 87 + shift, 89, 24);

    auto* contents = Group(1406, "#:dlg_auth_code_contents");
    contents->setGeometry(14, 120 + shift, 315, types ? 116 : 56);
    authcodedlg::RightAligned(Label(1407, "#:dlg_auth_code_passwd"))
        ->setGeometry(24, 142 + shift, 80, 22);
    password_ = new QLineEdit(this);
    password_->setObjectName(QString::number(kIdPassword));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(authcode::kDefaultPasswordLimit);
    password_->setGeometry(110, 142 + shift, 140, 22);
    reveal_ = new QCheckBox(TranslateKey(QStringLiteral("#:dlg_auth_code_reveal")), this);
    reveal_->setObjectName(QString::number(kIdReveal));
    reveal_->setGeometry(258, 142 + shift, 66, 22);
    connect(reveal_, &QCheckBox::toggled, this, [this](bool shown) {
        password_->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });

    auto* classGroup = Group(1412, "#:dlg_auth_code_cos_content");
    classGroup->setGeometry(24, 172, 295, 54);
    const struct {
        int labelId, listId;
        const char* key;
    } rows[] = {{1408, kIdDay, "#:dlg_cngcos_day"},
                {1409, kIdNight, "#:dlg_cngcos_night"},
                {1410, kIdTimed, "#:dlg_cngcos_timed"}};
    // Place 0 is the group box, then come label and list in turn: row 0 fills 1 and 2, row 2 fills
    // 5 and 6.
    QWidget* classWidgets[7] = {classGroup};
    for (int i = 0; i < 3; ++i) {
        auto* label = authcodedlg::RightAligned(Label(rows[i].labelId, rows[i].key));
        label->setGeometry(30 + i * 96, 194, 38, 22);
        auto* list = new QComboBox(this);
        list->setObjectName(QString::number(rows[i].listId));
        list->setGeometry(70 + i * 96, 194, 50, 22);
        for (int n = 1; n <= authcode::kClassCount; ++n)
            list->addItem(QString::number(n));
        // A filled combo box selects its first entry by itself; -1 keeps class 1 from looking like
        // a value the PBX sent.
        list->setCurrentIndex(-1);
        classes_[i] = list;
        classWidgets[1 + 2 * i] = label;
        classWidgets[2 + 2 * i] = list;
    }
    // The controls are hidden, not left out, so the reply handlers and Write can use them on each
    // system without a null test.
    for (QWidget* w : classWidgets)
        w->setVisible(types);
    for (QWidget* w : {static_cast<QWidget*>(typeGroup), static_cast<QWidget*>(stationCodes_),
                       static_cast<QWidget*>(systemCodes_)})
        w->setVisible(types);

    const int buttons = height() - 36;
    auto* write = Button(kIdWrite, "#:dlg_apply");
    write->setGeometry(168, buttons, 75, 26);
    auto* close = Button(kIdCancel, "#:dlg_close");
    close->setGeometry(254, buttons, 75, 26);
    connect(read, &QPushButton::clicked, this, &CAuthCodeDlg::Read);
    connect(write, &QPushButton::clicked, this, &CAuthCodeDlg::Write);
    connect(close, &QPushButton::clicked, this, &CAuthCodeDlg::reject);

    // The slot is opened before the first list request, so that the reply finds it open.
    slot_.SetOpen(true);
    // Without a choice of type there are only system codes: their list is asked for at once.
    if (!types) {
        codeType_ = authcode::kSystemCodes;
        authcode::SendListRequest(requests_, codeType_);
    }
}

CAuthCodeDlg::~CAuthCodeDlg() = default;

void CAuthCodeDlg::ChooseType(int type) {
    codeType_ = type;
    authcode::SendListRequest(requests_, type);
}

// Turns the position in the box into the index the PBX uses, with the help of the list on display.
// With nothing chosen it returns false and leaves *index alone.
bool CAuthCodeDlg::ChosenIndex(uint16_t* index) const {
    const int position = codes_->currentIndex();
    if (position < 0)
        return false;
    *index = authcode::CodeIndex(doc_, requests_.SystemType(), codeType_, Codes(), position);
    return true;
}

// With no code chosen nothing is sent. A true result speaks for the request only; the contents
// arrive later in OnAuthCodeData.
bool CAuthCodeDlg::Read() {
    uint16_t index = 0;
    return ChosenIndex(&index) && authcode::SendRead(requests_, codeType_, index);
}

bool CAuthCodeDlg::Write() {
    uint16_t index = 0;
    if (!ChosenIndex(&index))
        return false;
    // List positions start at 0 and classes at 1, so the third entry gives class 3. A list without
    // a choice has position -1 and gives 0.
    const auto value = [this](int which) {
        return classes_[which]->currentIndex() + 1;
    };
    return authcode::SendWrite(requests_, codeType_, index, password_->text(), value(0), value(1),
                               value(2));
}

void CAuthCodeDlg::OnAuthCodeInfo(const AuthCodeInfoReply& reply) {
    if (!slot_.Accepts(QStringLiteral("RXQVN3G_HLS6_AUTH_CODE_INFO_REP")))
        return;
    // The type in the reply replaces the one clicked, so later reads and writes fit the list on
    // display even if the replies come in another order than the clicks.
    codeType_ = reply.type;
    stationCodes_->setChecked(reply.type == authcode::kStationCodes);
    systemCodes_->setChecked(reply.type == authcode::kSystemCodes);
    // A lower limit also cuts a longer password already in the box.
    password_->setMaxLength(authcode::PasswordLimit(reply.passwordLimit));
    codeCount_ = reply.codeCount;
    codes_->clear();
    codes_->addItems(authcode::CodeList(doc_, reply.type, codeCount_));
    // Adding to an empty box selects the first entry, so the choice is taken back: the operator
    // has to pick a code before Read or Write sends anything.
    codes_->setCurrentIndex(-1);
}

void CAuthCodeDlg::OnAuthCodeData(const AuthCodeSettingReply& code) {
    if (!slot_.Accepts(QStringLiteral("RXQVN3G_HLS6_AUTH_CODE_SETTING_REP")))
        return;
    password_->setText(code.password);
    // A class the PBX leaves at 0 (or one the lists do not hold) keeps the list's choice.
    const int values[] = {code.dayCos, code.nightCos, code.timedCos};
    // Class 3 selects position 2. Each class is tested by itself, so one out of range does not
    // hold up the others.
    for (int i = 0; i < 3; ++i)
        if (values[i] >= 1 && values[i] <= authcode::kClassCount)
            classes_[i]->setCurrentIndex(values[i] - 1);
}

void CAuthCodeDlg::ShowResult(const AuthCodeSetResult& result) {
    if (!slot_.Accepts(QStringLiteral("RXQVN3G_HLS6_AUTH_CODE_SETTING_REP")))
        return;
    results_.push_back(authcode::ResultMessage(result.ok, result.reason));
    // Not inside the reply's dispatch: once its packet is handled.
    if (results_.size() == 1 && !showingResult_)
        QTimer::singleShot(0, this, &CAuthCodeDlg::ShowPendingResults);
}

void CAuthCodeDlg::ShowPendingResults() {
    if (showingResult_)
        return;
    showingResult_ = true;
    while (!results_.empty()) {
        // The entry is copied and removed before the box opens, because further results may join
        // the queue while it is up; the loop then shows those too.
        const authcode::Message m = results_.front();
        results_.pop_front();
        QString text = TranslateKey(m.textKey);
        // A reason without a text of its own is added as a number, so reason 9 puts " 9" after the
        // message; a negative value means there is none to add.
        if (m.unknownReason >= 0)
            text += QLatin1Char(' ') + QString::number(m.unknownReason);
        ShowMsgBox(text, TranslateKey(m.titleKey), kMsgBoxOk);
    }
    showingResult_ = false;
}

QStringList CAuthCodeDlg::Codes() const {
    QStringList codes;
    for (int i = 0; i < codes_->count(); ++i)
        codes << codes_->itemText(i);
    return codes;
}

// QDialog ends both accept and reject through done, so the clean-up here covers either way of
// closing.
void CAuthCodeDlg::done(int result) {
    slot_.SetOpen(false);
    // The code's password is not kept once the dialog closes.
    password_->clear();
    // Clearing the check box fires its toggled signal, which puts the password box back to masked
    // input.
    reveal_->setChecked(false);
    CFeatureDlg::done(result);
}
