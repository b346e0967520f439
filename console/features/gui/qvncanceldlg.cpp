/*
 * Lets the operator name a station range and sends one cancel request for it. Apply runs its
 * checks in a fixed order, log-on, range, then both end stations, and stops at the first that
 * fails. The Apply button leaves the dialog open, while OK goes through accept and closes it only
 * when the request went out.
 */
#include "features/gui/qvncanceldlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "features/gui/stationrangepicker.h"
#include "features/rangecancel.h"
#include "pbxlink/link/linkcontext.h"
#include "stations/stadoc.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QLabel>

namespace qvncancel {
constexpr int kWidth = 417;
constexpr int kHeight = 186;
constexpr int kTitleSubKind = 10;
constexpr uint16_t kNoPort = 0xFFFF;

// A number the operator may cancel: a station of this PBX, not one of a networked PBX.
bool IsOwnStation(const CSTADoc& doc, const QString& number) {
    // The lookup answers kNoPort for an unknown number, which must be ruled out before the port is
    // used to ask about networking.
    const uint16_t port = doc.GetPortByNumber(number);
    return port != kNoPort && !doc.IsNetworkStation(port);
}
} // namespace qvncancel

CQVNCancelDlg::CQVNCancelDlg(IRequestContext& requests, const CSTADoc& doc, QWidget* parent)
    : CFeatureDlg(qvncancel::kTitleSubKind, qvncancel::kWidth, qvncancel::kHeight, parent),
      requests_(requests), doc_(doc) {
    setObjectName(QStringLiteral("275"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_cancel_title")));
    Group(1159, "#:dlg_cancel_sta_range")->setGeometry(14, 36, 389, 92);
    Label(1160, "#:dlg_cancel_first_no")->setGeometry(28, 56, 170, 18);
    Label(1161, "#:dlg_cancel_last_no")->setGeometry(220, 56, 170, 18);
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(28, 80, 361, 26);

    auto* apply = ApplyOkCancel(168, 146);

    connect(apply, &QPushButton::clicked, this, &CQVNCancelDlg::Apply);
}

bool CQVNCancelDlg::Apply() {
    if (!RequireLogOn(requests_))
        return false;
    // TakeBounds goes first because it copies a lone number into the other field; Check then sees
    // two bounds.
    if (!picker_->TakeBounds() || !picker_->Check())
        return false;
    // Read only now, since TakeBounds may have filled one of them.
    const QString first = picker_->First();
    const QString last = picker_->Last();
    // Both ends are looked up here, not the numbers between them.
    if (!qvncancel::IsOwnStation(doc_, first) || !qvncancel::IsOwnStation(doc_, last)) {
        ShowMsgBoxKeys(QStringLiteral("#:error_msg_select_valid_stn_range"),
                       QStringLiteral("#:title_error"), kMsgBoxOk);
        return false;
    }
    return rangecancel::Send(requests_, first, last);
}

void CQVNCancelDlg::accept() {
    // A refused or unsent request keeps the dialog open with the operator's range still in it.
    if (Apply())
        CFeatureDlg::accept();
}
