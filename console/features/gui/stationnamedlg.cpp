/*
 * Changes the display name of one station. Choosing a number in the list loads the name held in
 * the station document into the edit; applying checks the choice and the log-on, prepares the text
 * for the PBX system type and sends it as a field sized by the model code. The document is only
 * read here, never written.
 */
#include "features/gui/stationnamedlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "features/stationname.h"
#include "pbxlink/link/linkcontext.h"
#include "stations/stadoc.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace stationnamedlg {
constexpr int kWidth = 330;
constexpr int kHeight = 182;
constexpr int kTitleSubKind = 7;
constexpr uint16_t kNoPort = 0xFFFF;
} // namespace stationnamedlg

CStationNameDlg::CStationNameDlg(IRequestContext& requests, const CSTADoc& doc, uint8_t modelCode,
                                 QWidget* parent)
    : CFeatureDlg(stationnamedlg::kTitleSubKind, stationnamedlg::kWidth, stationnamedlg::kHeight,
                  parent),
      requests_(requests), doc_(doc), modelCode_(modelCode) {
    setObjectName(QStringLiteral("266"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_staname_title")));
    Group(1129, "#:dlg_staname_change")->setGeometry(12, 34, 306, 94);
    Label(1130, "#:dlg_staname_number")->setGeometry(24, 58, 100, 20);
    station_ = new QComboBox(this);
    station_->setObjectName(QString::number(kIdStation));
    station_->setGeometry(130, 56, 176, 24);
    QStringList numbers = stationname::Numbers(doc_, requests_.SystemType());
    // Text order puts "1000" before "200".
    numbers.sort(); // as text, as the list has always shown them
    station_->addItems(numbers);
    // Filling an empty list selects its first entry, so the selection is taken back and the
    // operator has to choose a station.
    station_->setCurrentIndex(-1);
    Label(1131, "#:dlg_staname_name")->setGeometry(24, 92, 100, 20);
    name_ = new QLineEdit(this);
    name_->setObjectName(QString::number(kIdName));
    name_->setGeometry(130, 90, 176, 24);
    name_->setMaxLength(stationname::EditLimit(requests_.SystemType()));

    auto* apply = ApplyOkCancel(83, 142);
    connect(apply, &QPushButton::clicked, this, &CStationNameDlg::ApplyName);
    // Connected last: filling the list above changes its index, and the slot would then run before
    // name_ exists.
    connect(station_, &QComboBox::currentIndexChanged, this, &CStationNameDlg::OnStationChanged);
}

void CStationNameDlg::OnStationChanged() {
    const uint16_t port = doc_.GetPortByNumber(station_->currentText());
    // Without a known port, as when no station is chosen, the name edit is emptied.
    name_->setText(port == stationnamedlg::kNoPort ? QString() : doc_.GetStationDisplayName(port));
}

bool CStationNameDlg::ApplyName() {
    // No selection counts as an empty number, and both an empty and an unknown number end as
    // kNoPort, so one warning covers them.
    const QString number =
        station_->currentIndex() < 0 ? QString() : station_->currentText().trimmed();
    const uint16_t port = number.isEmpty() ? stationnamedlg::kNoPort : doc_.GetPortByNumber(number);
    if (port == stationnamedlg::kNoPort) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_select_stnno"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        // A name typed without a valid station is dropped along with the warning.
        name_->clear();
        return false;
    }
    if (!requests_.IsLoggedOn()) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_not_logon"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return false;
    }
    const QString name = stationname::Prepare(name_->text(), requests_.SystemType());
    // The operator sees the text as prepared for sending, which may differ from what was typed.
    name_->setText(name);
    // The station list takes the name when the PBX reports it back: a refused name never shows.
    return stationname::Send(requests_, port,
                             stationname::Field(name, stationname::FieldSize(modelCode_)));
}

void CStationNameDlg::accept() {
    // OK closes the dialog only after a successful send; otherwise it stays open for a correction.
    if (ApplyName())
        CFeatureDlg::accept();
}
