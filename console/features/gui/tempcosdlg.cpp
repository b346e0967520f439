/*
 * Sends a temporary COS setting, down or restore, for the ports of a station range. Apply checks
 * the log-on, then that a bound was named, then that a setting was chosen, and only then turns the
 * range into ports; each failure ends it with nothing sent. The Apply button keeps the dialog open
 * for another range, while OK closes it after a successful send.
 */
#include "features/gui/tempcosdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/shared.h"
#include "features/cosrange.h"
#include "features/gui/cngcosdlg.h"
#include "features/gui/stationrangepicker.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>

namespace tempcos {
constexpr int kWidth = 457;
constexpr int kHeight = 183;
constexpr int kTitleSubKind = 9;
} // namespace tempcos

CTempCosDlg::CTempCosDlg(IRequestContext& requests, const CSTADoc& doc, QWidget* parent)
    : CFeatureDlg(tempcos::kTitleSubKind, tempcos::kWidth, tempcos::kHeight, parent),
      requests_(requests), doc_(doc) {
    setObjectName(QStringLiteral("273"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_tempcos_title")));
    Group(1154, "#:dlg_tempcos_sta_range")->setGeometry(14, 32, 429, 56);
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(28, 52, 401, 26);

    Group(1155, "#:dlg_tempcos_setting")->setGeometry(14, 94, 429, 48);
    // The long-identifier systems name the down state their own way.
    down_ = Radio(kIdDown, IsLongIdSystem(requests.SystemType()) ? "#:dlg_tempcos_down_in_zqsys"
                                                                 : "#:dlg_tempcos_down");
    down_->setGeometry(28, 114, 200, 20);
    restore_ = Radio(kIdRestore, "#:dlg_tempcos_restore");
    restore_->setGeometry(236, 114, 200, 20);
    // Neither is chosen until the operator chooses.
    auto* setting = new QButtonGroup(this);
    // The group makes the two buttons exclude each other. The ids are the setting values, though
    // Apply reads the buttons themselves.
    setting->addButton(down_, cosrange::kDown);
    setting->addButton(restore_, cosrange::kRestore);

    auto* apply = ApplyOkCancel(208, tempcos::kHeight - 34);
    connect(apply, &QPushButton::clicked, this, &CTempCosDlg::Apply);
}

bool CTempCosDlg::Apply() {
    if (!RequireLogOn(requests_))
        return false;
    // A lone bound is copied to the other edit here, so the port lookup below finds both filled.
    if (!picker_->TakeBounds())
        return false;
    // The buttons start unchecked, so kNoSetting is a real outcome and has to be caught before
    // anything is sent.
    const cosrange::TempSetting setting = down_->isChecked()      ? cosrange::kDown
                                          : restore_->isChecked() ? cosrange::kRestore
                                                                  : cosrange::kNoSetting;
    if (setting == cosrange::kNoSetting) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_set_cos"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return false;
    }
    // The result is tested before it is dereferenced: without ports the request is skipped and
    // Apply returns false, which keeps the dialog open under OK.
    const auto ports = CosRangePorts(*picker_, doc_, requests_.SystemType());
    return ports && cosrange::SendTemporary(requests_, *ports, setting);
}

void CTempCosDlg::accept() {
    // Closing depends on the send, so a refusal leaves the range and the choice in place.
    if (Apply())
        CFeatureDlg::accept();
}
