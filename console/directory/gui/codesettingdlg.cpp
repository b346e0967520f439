/*
 * Shows the four codes and the prefix codes of the frame settings in edits and writes them back.
 * The constructor builds the controls and loads the texts; after that the edits are a working copy
 * until ApplySettings stores every field in the settings object and calls the save callback. Apply
 * does so and leaves the dialog open, OK does so and closes it, while Cancel and the close button
 * write nothing. Controls, labels, limits and settings are matched by array index alone.
 */
#include "directory/gui/codesettingdlg.h"

#include "common/appservices.h"
#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/gui/formlook.h"
#include "ui/captionbar.h"
#include "ui/modal.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>

namespace codesettingdlg_detail {

// Index 2, for instance, is the country code in the edit ids, the label ids, the label keys and
// codesOf; a change of order must be made in all of them and in kLimits.
constexpr std::array<int, 4> kCodeEditIds{CCodeSettingDlg::kIdCoAccess,
                                          CCodeSettingDlg::kIdInternational,
                                          CCodeSettingDlg::kIdCountry, CCodeSettingDlg::kIdArea};
constexpr std::array<int, 4> kCodeLabelIds{1262, 1250, 1227, 1251};
constexpr std::array<const char*, 4> kCodeLabelKeys{"#:dlg_code_co_access", "#:dlg_code_inter_code",
                                                    "#:dlg_code_country_code",
                                                    "#:dlg_code_area_code"};
constexpr int kCaptionSubKind = 16;

// Gives pointers into the settings, so loading and applying run the same index over them; they are
// valid only while that object lives.
std::array<QString*, 4> codesOf(CFrameSettings& s) {
    return {&s.coAccessCode, &s.internationalCode, &s.countryCode, &s.areaCode};
}

} // namespace codesettingdlg_detail

using namespace codesettingdlg_detail;

// The settings are held by reference and must outlive the dialog; the save callback may be empty.
CCodeSettingDlg::CCodeSettingDlg(CFrameSettings& settings, std::function<void()> save,
                                 QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), settings_(settings),
      save_(std::move(save)) {
    setObjectName(QStringLiteral("321"));
    formlook::Paint(this);
    setAutoFillBackground(false);
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QStringLiteral("1228"));
    caption_->captionKind = 17;
    caption_->subKind = kCaptionSubKind;
    close_ = NewCloseButton(this, 1102);
    codeGroup_ = formlook::NewGroup(this, 1226);
    prefixGroup_ = formlook::NewGroup(this, 1229);
    for (size_t i = 0; i < codes_.size(); ++i) {
        labels_[i] = formlook::NewLabel(this, kCodeLabelIds[i]);
        codes_[i] = new QLineEdit(this);
        codes_[i]->setObjectName(QString::number(kCodeEditIds[i]));
    }
    for (size_t i = 0; i < prefixes_.size(); ++i) {
        prefixes_[i] = new QLineEdit(this);
        prefixes_[i]->setObjectName(QString::number(kPrefixIds[i]));
    }
    apply_ = NewDialogButton(this, kIdApply);
    ok_ = NewDialogButton(this, IDOK);
    ok_->setDefault(true);
    cancel_ = NewDialogButton(this, IDCANCEL);
    connect(apply_, &CSkinButton::clicked, this, &CCodeSettingDlg::ApplySettings);
    // The slot is virtual, so this connection reaches the override below and the settings are
    // stored before the dialog closes.
    connect(ok_, &CSkinButton::clicked, this, &QDialog::accept);
    connect(cancel_, &CSkinButton::clicked, this, &QDialog::reject);
    connect(close_, &CSkinButton::clicked, this, &QDialog::reject);

    CLangTable lang(AppLangMode());
    codeGroup_->setTitle(lang.Translate("#:dlg_code_setting"));
    prefixGroup_->setTitle(lang.Translate("#:dlg_code_prefix_setting"));
    for (size_t i = 0; i < labels_.size(); ++i)
        labels_[i]->setText(lang.Translate(kCodeLabelKeys[i]));
    apply_->setText(lang.Translate("#:dlg_apply"));
    ok_->setText(lang.Translate("#:dlg_ok"));
    cancel_->setText(lang.Translate("#:dlg_cancel"));
    const QImage band = resourceImage(res::kDialogTitle);
    if (!band.isNull())
        bandHeight_ = band.height();
    LoadFromSettings();
    ApplyLayout();
}

CCodeSettingDlg::~CCodeSettingDlg() = default;

int CCodeSettingDlg::DoModal() {
    return modal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCodeSettingDlg::LoadFromSettings() {
    const std::array<QString*, 4> codes = codesOf(settings_);
    for (size_t i = 0; i < codes_.size(); ++i) {
        // A longer value (a profile edited by hand) is shown whole and stored unchanged.
        codes_[i]->setMaxLength(std::max<int>(kLimits[i], int(codes[i]->size())));
        codes_[i]->setText(*codes[i]);
    }
    for (size_t i = 0; i < prefixes_.size(); ++i)
        prefixes_[i]->setText(settings_.prefixCodes[i]);
}

// Stores the texts as typed, without trimming or checking, and all of them, changed or not.
void CCodeSettingDlg::ApplySettings() {
    const std::array<QString*, 4> codes = codesOf(settings_);
    for (size_t i = 0; i < codes_.size(); ++i)
        *codes[i] = codes_[i]->text();
    for (size_t i = 0; i < prefixes_.size(); ++i)
        settings_.prefixCodes[i] = prefixes_[i]->text();
    if (save_)
        save_();
}

void CCodeSettingDlg::accept() {
    ApplySettings();
    QDialog::accept();
}

void CCodeSettingDlg::ApplyLayout() {
    setFixedSize(427, 375);
    caption_->FitDialogTitle();
    close_->setGeometry(408, 3, 16, 17);
    codeGroup_->setGeometry(16, 42, 394, 128);
    // Each label on the line of its field.
    const int rowY[] = {63, 87, 111, 135};
    for (size_t i = 0; i < codes_.size(); ++i) {
        labels_[i]->setGeometry(28, rowY[i], 138, 22);
        codes_[i]->setGeometry(170, rowY[i], 227, 22);
    }
    prefixGroup_->setGeometry(16, 182, 394, 153);
    const int columnX[] = {28, 152, 278};
    // Filled row by row, three to a row: index 4 gives column 4 % 3 = 1 at x 152 and row 4 / 3 = 1
    // at y 207 + 24 = 231.
    for (size_t i = 0; i < prefixes_.size(); ++i)
        prefixes_[i]->setGeometry(columnX[i % 3], 207 + 24 * int(i / 3), 119, 22);
    apply_->setGeometry(133, 344, 88, 21);
    ok_->setGeometry(228, 344, 88, 21);
    cancel_->setGeometry(322, 344, 88, 21);
}

void CCodeSettingDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ApplyLayout();
    caption_->show();
}

void CCodeSettingDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), bandHeight_ - 1, *this);
}

// The result tells only how the dialog was closed: after Apply and then Cancel it is IDCANCEL,
// although the settings have been written and a given save callback has run.
int RunCodeSettingDialog(CFrameSettings& settings, std::function<void()> save, QWidget* parent) {
    CCodeSettingDlg dialog(settings, std::move(save), parent);
    return dialog.DoModal();
}
