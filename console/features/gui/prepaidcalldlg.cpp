/*
 * Reads and sets the prepaid amount of a station range. Read and Apply follow the same path: check
 * the logon, check the input, send, and pass the outcome through Sent; a false result comes with a
 * message box. The PBX's answer to a read arrives later in OnPrepaidInfo, which asks slot_ whether
 * to take it. slot_ is opened at the end of the constructor and closed in done.
 */
#include "features/gui/prepaidcalldlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "common/wndregistry.h"
#include "features/gui/stationrangepicker.h"
#include "features/prepaid.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace prepaiddlg {
constexpr int kWidth = 327;
constexpr int kHeight = 214;
constexpr int kTitleSubKind = 28;
} // namespace prepaiddlg

CPrepaidCallDlg::CPrepaidCallDlg(IRequestContext& requests, const CSTADoc& doc,
                                 CWndRegistry& registry, QWidget* parent)
    : CFeatureDlg(prepaiddlg::kTitleSubKind, prepaiddlg::kWidth, prepaiddlg::kHeight, parent),
      requests_(requests), slot_(registry, wnd::kPopupPrepaidCall, this, requests.TraceSink()) {
    setObjectName(QStringLiteral("388"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_prepaid_title")));
    Group(1349, "#:dlg_prepaid_stn_range")->setGeometry(12, 36, 303, 62);
    // The stations of the PBX are offered in the bounds' drop-down lists.
    offered_ = prepaid::OfferedStations(doc, IsLongIdSystem(requests.SystemType()));
    picker_ = new CStationRangePicker(this, offered_);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(26, 60, 275, 26);

    Group(1350, "#:dlg_prepaid_money")->setGeometry(12, 106, 303, 56);
    amount_ = new QLineEdit(this);
    amount_->setObjectName(QString::number(kIdAmount));
    amount_->setMaxLength(prepaid::kMaxAmount);
    amount_->setGeometry(26, 128, 120, 24);

    constexpr int kTop = 176;
    auto* read = Button(kIdRead, "#:dlg_read");
    read->setGeometry(72, kTop, 75, 26);
    // Enter in the amount edit reads rather than applies, so it does not change an amount at the
    // PBX.
    read->setDefault(true);
    // Carries the OK id but is connected to Apply, so the dialog stays open after it.
    auto* apply = Button(kIdOk, "#:dlg_apply");
    apply->setGeometry(156, kTop, 75, 26);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    // The step is 75 + 9, and the last button ends at 240 + 75 = 315, flush with the groups (12 +
    // 303).
    cancel->setGeometry(240, kTop, 75, 26);
    connect(read, &QPushButton::clicked, this, &CPrepaidCallDlg::Read);
    connect(apply, &QPushButton::clicked, this, &CPrepaidCallDlg::Apply);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Opened last, so that an answer finds amount_ in place.
    slot_.SetOpen(true);
}

CPrepaidCallDlg::~CPrepaidCallDlg() = default;

void CPrepaidCallDlg::done(int result) {
    // Closed before the base class ends the dialog, whatever the result, so that a late answer
    // does not find the slot still open.
    slot_.SetOpen(false);
    CFeatureDlg::done(result);
}

void CPrepaidCallDlg::Warn(const QString& textKey) {
    ShowMsgBoxKeys(textKey, QStringLiteral("#:title_warning"), kMsgBoxOk);
}

bool CPrepaidCallDlg::LoggedOn() {
    if (requests_.IsLoggedOn())
        return true;
    ShowMsgBoxKeys(QStringLiteral("#:error_msg_qvn_not_logon"), QStringLiteral("#:title_error"),
                   kMsgBoxOk);
    return false;
}

bool CPrepaidCallDlg::Sent(bool sent) {
    // Not sent: a station number too long for the PBX's field.
    if (!sent)
        Warn(QStringLiteral("#:warning_select_valide_range"));
    return sent;
}

bool CPrepaidCallDlg::Read() {
    if (!LoggedOn())
        return false;
    const prepaid::Range range = prepaid::ForRead(picker_->First(), picker_->Last());
    // Two empty bounds mean there is no range to show, so the edits stay as they are. Otherwise
    // the range from ForRead goes into them before the refusal is looked at, so the operator sees
    // the bounds the warning is about.
    if (range.first.isEmpty() && range.last.isEmpty()) {
        Warn(range.refusalKey);
        return false;
    }
    picker_->SetRange(range.first, range.last);
    if (!range.refusalKey.isEmpty()) {
        Warn(range.refusalKey);
        return false;
    }
    return Sent(prepaid::SendRead(requests_, range.first, range.last));
}

bool CPrepaidCallDlg::Apply() {
    if (!LoggedOn())
        return false;
    const QString first = picker_->First();
    const QString last = picker_->Last();
    const QString amount = amount_->text();
    // Unlike Read, this sends the bounds as the picker gives them and does not rewrite the edits.
    // An empty key means no objection.
    if (const QString refusal = prepaid::ApplyRefusal(first, last, amount); !refusal.isEmpty()) {
        Warn(refusal);
        return false;
    }
    return Sent(prepaid::SendApply(requests_, first, last, amount));
}

void CPrepaidCallDlg::OnPrepaidInfo(int result, const QString&, const QString&,
                                    const QString& amount) {
    // A failed read leaves the shown amount alone.
    if (result != 0 || !slot_.Accepts(QStringLiteral("RXQVN3G_HLS5_QVNI_PREPAID_CALL_INFO")))
        return;
    amount_->setText(amount.left(prepaid::kMaxAmount));
}
