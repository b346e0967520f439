/*
 * Takes a phone number apart into country, area and local parts, lets the user change them, and
 * puts them together again for the caller. DoModal fills the country list, splits the number given
 * by SetNumber and runs the dialog. The choice of a country and each accepted edit change one part
 * and go through ComposeNumber, which brings the controls in line with the parts. The parts, not
 * the texts of the edits, are what the result is built from.
 */
#include "directory/gui/checkphonenodlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/gui/formlook.h"
#include "directory/numbercheck.h"
#include "directory/phonebookdoc.h"
#include "directory/phonebooklookup.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>

namespace checkphonenodlg_detail {

// An unknown kind gives an empty key, for which ComposeNumber uses an empty label instead of
// looking one up.
QString kindLabelKey(int kind) {
    switch (kind) {
    case CCheckPhoneNoDlg::kBusiness:
        return "#:dlg_check_phno_business";
    case CCheckPhoneNoDlg::kMobile:
        return "#:dlg_check_phno_mobile";
    case CCheckPhoneNoDlg::kFax:
        return "#:dlg_check_phno_fax";
    case CCheckPhoneNoDlg::kHome:
        return "#:dlg_check_phno_home";
    default:
        return {};
    }
}

QLineEdit* newCheckEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

} // namespace checkphonenodlg_detail

using namespace checkphonenodlg_detail;

// Both the nation table and the look-up are kept by reference and must outlive the dialog.
CCheckPhoneNoDlg::CCheckPhoneNoDlg(const CPhoneBookDoc& nations, const CPhoneBookLookup& lookup,
                                   int languageMode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), nations_(nations), lookup_(lookup),
      languageMode_(languageMode) {
    setObjectName(QStringLiteral("326"));
    formlook::Paint(this);
    setAutoFillBackground(false);
    countries_ = new QComboBox(this);
    countries_->setObjectName(QString::number(kIdCountry));
    areaEdit_ = newCheckEdit(this, kIdArea);
    localEdit_ = newCheckEdit(this, kIdLocal);
    group_ = formlook::NewGroup(this, 1112);
    display_ = formlook::NewLabel(this, kIdDisplay);
    countryLabel_ = formlook::NewLabel(this, 1253);
    areaLabel_ = formlook::NewLabel(this, 1254);
    localLabel_ = formlook::NewLabel(this, 1255);
    ok_ = NewDialogButton(this, IDOK, TranslateKey("#:dlg_ok"));
    ok_->setDefault(true);
    cancel_ = NewDialogButton(this, IDCANCEL, TranslateKey("#:dlg_cancel"));
    close_ = NewCloseButton(this, 1102);
    connect(ok_, &CSkinButton::clicked, this, &QDialog::accept);
    connect(cancel_, &CSkinButton::clicked, this, &QDialog::reject);
    connect(close_, &CSkinButton::clicked, this, &QDialog::reject);
    connect(countries_, &QComboBox::activated, this, &CCheckPhoneNoDlg::OnCountryChosen);
    connect(areaEdit_, &QLineEdit::textEdited, this, [this] { OnPartEdited(areaEdit_, area_); });
    connect(localEdit_, &QLineEdit::textEdited, this, [this] { OnPartEdited(localEdit_, local_); });
    group_->setTitle(TranslateKey("#:dlg_check_phno_detail"));
    countryLabel_->setText(TranslateKey("#:dlg_check_phno_coun_reg"));
    areaLabel_->setText(TranslateKey("#:dlg_check_phno_city_area"));
    localLabel_->setText(TranslateKey("#:dlg_check_phno_local"));
    titleFont_.SetBold(true);
    titleFont_.SetHeight(14);
    // Without the image the band keeps the height of 26 set in the header.
    const QImage band = resourceImage(res::kDialogTitle);
    if (!band.isNull())
        bandHeight_ = band.height();
    ApplyLayout();
}

CCheckPhoneNoDlg::~CCheckPhoneNoDlg() = default;

// Only stores the number: it is split and shown when DoModal runs, so this comes first.
void CCheckPhoneNoDlg::SetNumber(int kind, const QString& number) {
    kind_ = kind;
    number_ = number;
}

// The list is filled before the split because ComposeNumber selects a row in it. A cancelled run
// leaves the checked number empty, also when an earlier run had set it.
int CCheckPhoneNoDlg::DoModal() {
    FillCountryList();
    SplitAndShow();
    showing_ = true;
    const int result = modal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
    showing_ = false;
    checked_.clear();
    if (result == IDOK)
        checked_ = numbercheck::ComposeNumber(country_, area_, local_);
    return result;
}

// The rows follow the nation table's order, since OnCountryChosen uses the row as the table index;
// sorting or leaving out entries here would pick wrong codes.
void CCheckPhoneNoDlg::FillCountryList() {
    QSignalBlocker block(countries_);
    countries_->clear();
    if (languageMode_ != 1 && languageMode_ != 2)
        return;
    for (const NationEntry& e : nations_.Nations())
        countries_->addItem(languageMode_ == 1 ? e.firstName : e.secondName);
}

void CCheckPhoneNoDlg::SplitAndShow() {
    lookup_.SplitPhoneNumber(number_, &country_, &area_, &local_);
    const QString whole = numbercheck::ComposeNumber(country_, area_, local_);
    ComposeNumber(&whole);
}

void CCheckPhoneNoDlg::ComposeNumber(const QString* whole) {
    const QString number = whole ? *whole : numbercheck::ComposeNumber(country_, area_, local_);
    QSignalBlocker block(countries_);
    countries_->setCurrentIndex(nations_.FindNationByCode(country_));
    // An edit already holding its part is left alone, because setText would move the cursor to the
    // end while the user types. Refused typing left in the other edit is replaced by its part
    // here. setText does not emit textEdited, so nothing loops back to OnPartEdited.
    if (areaEdit_->text() != area_)
        areaEdit_->setText(area_);
    if (localEdit_->text() != local_)
        localEdit_->setText(local_);
    const QString key = kindLabelKey(kind_);
    const QString label = key.isEmpty() ? QString() : TranslateKey(key);
    // With the label "Fax" and no number the text is "Fax: ", trimmed to "Fax:".
    display_->setText((label + ": " + number).trimmed());
}

QString CCheckPhoneNoDlg::DisplayText() const {
    return display_->text();
}

void CCheckPhoneNoDlg::OnCountryChosen(int index) {
    if (index < 0)
        return;
    country_ = nations_.GetNationCode(index);
    ComposeNumber();
}

// The part is area_ or local_ itself, passed by reference, so the assignment below changes the
// dialog's state.
void CCheckPhoneNoDlg::OnPartEdited(QLineEdit* edit, QString& part) {
    const QString text = edit->text();
    if (!numbercheck::IsValidNumberText(text)) {
        // The typing stays in the edit; the number keeps its last valid part.
        RunMsgBox(kInvalidText, QString(), kMsgBoxOk);
        return;
    }
    part = text;
    ComposeNumber();
}

void CCheckPhoneNoDlg::ApplyLayout() {
    setFixedSize(399, 215);
    close_->setGeometry(378, 6, 16, 17);
    group_->setGeometry(12, 36, 373, 137);
    display_->setGeometry(26, 59, 341, 18);
    countryLabel_->setGeometry(26, 89, 117, 15);
    areaLabel_->setGeometry(26, 116, 117, 15);
    localLabel_->setGeometry(26, 143, 117, 15);
    countries_->setGeometry(154, 86, 214, 20);
    // A QRect made from two points includes both corners: 154 to 368 is 215 wide and 113 to 131 is
    // 19 high.
    areaEdit_->setGeometry(QRect(QPoint(154, 113), QPoint(368, 131)));
    localEdit_->setGeometry(QRect(QPoint(154, 140), QPoint(368, 158)));
    ok_->setGeometry(QRect(QPoint(198, 182), QPoint(286, 203)));
    cancel_->setGeometry(QRect(QPoint(298, 182), QPoint(386, 203)));
}

void CCheckPhoneNoDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ApplyLayout();
}

void CCheckPhoneNoDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), bandHeight_ - 1, *this);
    titleFont_.SelectInto(p);
    p.setPen(Qt::black);
    const QImage band = resourceImage(res::kDialogTitle);
    // Without the image the title gets 184 pixels of width.
    const int width = band.isNull() ? 184 : band.width();
    p.drawText(QRect(10, 0, width, bandHeight_),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               TranslateKey("#:dlg_check_title"));
    titleFont_.RestoreFrom(p);
}
