/*
 * Builds the dialog that sets day, night and timed classes for a range of stations, along with the
 * range check that comes before the request. The constructor fills the lists with the class
 * numbers of the system's family and keeps the first number, which Apply adds to a list index to
 * get the class it sends. Apply checks log-on, bounds, classes and range in that order and stops
 * at the first failure, so a half-filled dialog sends nothing. OK goes through Apply too and
 * closes only when it returns true.
 */
#include "features/gui/cngcosdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "features/cosrange.h"
#include "features/gui/stationrangepicker.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

namespace cngcos {
constexpr int kWidth = 459;
constexpr int kHeightWithTimed = 183;
constexpr int kHeight = 180;
constexpr int kTitleSubKind = 11;
constexpr int kDay = 0;
constexpr int kNight = 1;
constexpr int kTimed = 2;
} // namespace cngcos

std::optional<std::vector<uint16_t>> CosRangePorts(const CStationRangePicker& picker,
                                                   const CSTADoc& doc, uint16_t systemType) {
    if (!picker.Check())
        return std::nullopt;
    // Both bounds are tested before RangePorts walks the range between them.
    if (!cosrange::IsBoundStation(doc, picker.First(), systemType) ||
        !cosrange::IsBoundStation(doc, picker.Last(), systemType)) {
        ShowMsgBoxKeys(QStringLiteral("#:error_msg_select_valid_stn_range"),
                       QStringLiteral("#:title_error"), kMsgBoxOk);
        return std::nullopt;
    }
    auto ports = cosrange::RangePorts(doc, picker.First(), picker.Last());
    // The limit applies to the ports found, not to the typed numbers, and a range of exactly
    // kMaxStations passes.
    if (ports.size() > cosrange::kMaxStations) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_max_range"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return std::nullopt;
    }
    return ports;
}

CCngCosDlg::CCngCosDlg(IRequestContext& requests, const CSTADoc& doc, uint8_t modelCode,
                       QWidget* parent)
    : CFeatureDlg(cngcos::kTitleSubKind, cngcos::kWidth,
                  cosrange::HasTimedClass(requests.SystemType()) ? cngcos::kHeightWithTimed
                                                                 : cngcos::kHeight,
                  parent),
      requests_(requests), doc_(doc) {
    setObjectName(QStringLiteral("276"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_cngcos_title")));
    const bool timed = cosrange::HasTimedClass(requests.SystemType());
    const auto numbers =
        cosrange::ClassNumbersOf(cosrange::ClassFamily(requests.SystemType(), modelCode));
    firstClass_ = numbers.first;

    Group(1154, "#:dlg_cngcos_sta_range")->setGeometry(14, 32, 431, 56);
    picker_ = new CStationRangePicker(this);
    picker_->setObjectName(QString::number(kIdRange));
    picker_->setGeometry(28, 52, 403, 26);

    Group(1166, "#:dlg_cngcos_setting")->setGeometry(14, 94, 431, 48);
    // The rows stand in the order of kDay, kNight and kTimed, which index them and classes_ alike.
    const struct {
        int labelId, listId;
        const char* key;
    } rows[] = {{1168, kIdDay, "#:dlg_cngcos_day"},
                {1169, kIdNight, "#:dlg_cngcos_night"},
                {1351, kIdTimed, "#:dlg_cngcos_timed"}};
    const QString classText = TranslateKey(QStringLiteral("#:dlg_cngcos_costext"));
    for (int i = cngcos::kDay; i <= cngcos::kTimed; ++i) {
        auto* label = Label(rows[i].labelId, rows[i].key);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(24 + i * 140, 112, 48, 22);
        auto* list = new QComboBox(this);
        list->setObjectName(QString::number(rows[i].listId));
        list->setGeometry(76 + i * 140, 112, 80, 22);
        for (int n = numbers.first; n <= numbers.last; ++n)
            list->addItem(QStringLiteral("%1 %2").arg(classText).arg(n));
        // No class is preselected; -1 is what Apply looks for to make the operator choose.
        list->setCurrentIndex(-1);
        classes_[i] = list;
        // The timed pair is built even where it stays hidden, so classes_ holds three valid
        // pointers on each system.
        label->setVisible(i != cngcos::kTimed || timed);
        list->setVisible(i != cngcos::kTimed || timed);
    }

    auto* apply = ApplyOkCancel(210, height() - 34);
    connect(apply, &QPushButton::clicked, this, &CCngCosDlg::Apply);
}

bool CCngCosDlg::Apply() {
    if (!RequireLogOn(requests_))
        return false;
    if (!picker_->TakeBounds())
        return false;
    const bool timed = cosrange::HasTimedClass(requests_.SystemType());
    // A hidden timed list stays at -1, so the loop must end at night where there is no timed
    // class, or Apply would refuse every time.
    for (int i = cngcos::kDay; i <= (timed ? cngcos::kTimed : cngcos::kNight); ++i)
        if (classes_[i]->currentIndex() < 0) {
            ShowMsgBoxKeys(QStringLiteral("#:warning_set_cos"), QStringLiteral("#:title_warning"),
                           kMsgBoxOk);
            return false;
        }
    const auto ports = CosRangePorts(*picker_, doc_, requests_.SystemType());
    if (!ports)
        return false;
    // The number a list shows is the class sent.
    const auto value = [this](int which) {
        // With a first class of 1, index 4 is sent as class 5.
        const int index = classes_[which]->currentIndex();
        return index < 0 ? 0 : firstClass_ + index;
    };
    // Where there is no timed class, 0 goes in its place.
    return cosrange::SendChange(requests_, *ports, value(cngcos::kDay), value(cngcos::kNight),
                                timed ? value(cngcos::kTimed) : 0);
}

void CCngCosDlg::accept() {
    if (Apply())
        CFeatureDlg::accept();
}
