/*
 * Edits one button's type and data and sends the write. The type box is filled in catalogue order,
 * so its index is also the catalogue index; a change of type runs ShowSlot, which resets the data
 * controls for the new kind. ApplyButton gathers the controls into one input, has it checked and
 * sends it, and OK takes the same path before closing. The catalogue, link and document are held
 * by reference and must outlive the dialog, while the row is a copy.
 */
#include "features/gui/flexbtntypedlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/captionbar.h"
#include "ui/fontex.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace flexbtntypedlg {
constexpr int kWidth = 362;
constexpr int kHeight = 300;
constexpr int kTitleSubKind = 17;
constexpr int kBandHeight = 26;
constexpr int kCaptionLeft = 10;
constexpr int kCaptionFontHeight = 14;
// One length byte counts a text button's text.
constexpr int kMaxText = 255;
} // namespace flexbtntypedlg

using flexcatalogue::FlexDataKind;

CFlexBtnTypeDlg::CFlexBtnTypeDlg(const flexcatalogue::Catalogue& catalogue,
                                 IRequestContext& requests, const CSTADoc& doc, const Row& row,
                                 QWidget* parent)
    : CFeatureDlg(flexbtntypedlg::kTitleSubKind, flexbtntypedlg::kWidth, flexbtntypedlg::kHeight,
                  parent),
      catalogue_(catalogue), requests_(requests), doc_(doc), row_(row) {
    setObjectName(QStringLiteral("323"));
    setWindowTitle(CaptionText());
    // The caption is painted: the button's number in place of a title picture.
    Caption()->hide();

    Group(1159, "#:dlg_flex_type_range")->setGeometry(10, 32, 342, 58);
    Label(1235, "#:dlg_flex_type_sta")->setGeometry(14, 54, 104, 24);
    auto rangeEdit = [this](int id, int left, const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(QString::number(id));
        // For display only: ApplyButton takes the range from row_, not from these fields.
        edit->setEnabled(false);
        edit->setGeometry(left, 54, 100, 24);
        return edit;
    };
    rangeEdit(kIdFrom, 118, row.from);
    auto* dash = new QLabel(QStringLiteral("-"), this);
    dash->setObjectName(QStringLiteral("1221"));
    dash->setAlignment(Qt::AlignCenter);
    dash->setGeometry(218, 56, 20, 20);
    rangeEdit(kIdTo, 238, row.to);

    Group(1237, "#:dlg_flex_type_type")->setGeometry(10, 96, 342, 58);
    type_ = new QComboBox(this);
    type_->setObjectName(QString::number(kIdType));
    type_->setGeometry(22, 118, 318, 26);
    type_->setMaxVisibleItems(flexcatalogue::kSlots);
    // The order must match the catalogue, because ShowSlot and ApplyButton use the box's index as
    // the slot's index.
    for (const auto& slot : catalogue_)
        type_->addItem(slot.label);

    Group(1238, "#:dlg_flex_type_Data")->setGeometry(10, 160, 342, 90);
    data_ = new QLineEdit(this);
    data_->setObjectName(QString::number(kIdData));
    data_->setMaxLength(flexbtntypedlg::kMaxText);
    data_->setGeometry(22, 182, 318, 24);
    choice_ = new QComboBox(this);
    choice_->setObjectName(QString::number(kIdChoice));
    choice_->setGeometry(22, 214, 318, 26);

    auto* apply = ApplyOkCancel(117, 262);
    connect(apply, &QPushButton::clicked, this, &CFlexBtnTypeDlg::ApplyButton);
    // ApplyOkCancel hands back only the Apply button, so OK is found by its object name, "1".
    if (auto* ok = findChild<CSkinButton*>(QString::number(kIdOk)))
        ok->setDefault(true);

    const int index = flexcatalogue::IndexOfLabel(catalogue_, row_.typeLabel);
    // QComboBox selects the first item it is given, so the row's own type is set explicitly. A
    // negative index, for a label the catalogue lacks, leaves no type chosen.
    type_->setCurrentIndex(index);
    if (index >= 0)
        ShowSlot(index);
    // Connected only now, so that filling the box and setting the row's type do not run ShowSlot
    // through the signal; the call above does the first setup.
    connect(type_, &QComboBox::currentIndexChanged, this, &CFlexBtnTypeDlg::ShowSlot);
}

QString CFlexBtnTypeDlg::CaptionText() const {
    return QStringLiteral("%1 %2")
        .arg(TranslateKey(QStringLiteral("#:flexbtn_pgm_flexbtnno")))
        .arg(row_.button);
}

void CFlexBtnTypeDlg::ShowSlot(int index) {
    // Clearing first keeps data entered for one type from carrying over to another. Going back to
    // the row's own type brings back the row's data, not what was typed meanwhile.
    data_->clear();
    choice_->clear();
    // The box reports -1 when no type is chosen.
    if (index < 0 || index >= flexcatalogue::kSlots) {
        data_->setEnabled(false);
        choice_->setEnabled(false);
        return;
    }
    const auto& slot = catalogue_[size_t(index)];
    const bool rowsOwn = slot.label == row_.typeLabel;
    switch (slot.kind) {
    case FlexDataKind::None:
        data_->setEnabled(false);
        choice_->setEnabled(false);
        break;
    case FlexDataKind::List:
        data_->setEnabled(false);
        choice_->setEnabled(true);
        for (const auto& c : slot.choices)
            choice_->addItem(c.label);
        // For another type, -1 undoes the box's own selection of the first item added, so no
        // choice is preselected.
        choice_->setCurrentIndex(rowsOwn ? flexcatalogue::IndexOfChoiceLabel(slot, row_.data) : -1);
        break;
    case FlexDataKind::Range:
    case FlexDataKind::Station:
        // For any other type the field stays empty after the clear above.
        if (rowsOwn)
            data_->setText(row_.data);
        data_->setEnabled(true);
        choice_->setEnabled(false);
        break;
    }
}

// Takes finished text, not a key, because ApplyButton appends a suffix to the translated refusal.
void CFlexBtnTypeDlg::Warn(const QString& text) {
    ShowMsgBox(text, TranslateKey(QStringLiteral("#:title_warning")), kMsgBoxOk);
}

bool CFlexBtnTypeDlg::ApplyButton() {
    flexbutton::WriteInput input;
    input.button = row_.button;
    input.from = row_.from;
    input.to = row_.to;
    input.typeIndex = type_->currentIndex();
    // Both data controls are read whatever the kind: ShowSlot has emptied the unused one, which
    // then gives an empty text or index -1.
    input.dataText = data_->text();
    input.choiceIndex = choice_->currentIndex();
    const flexbutton::WritePlan plan = flexbutton::PrepareWrite(requests_, doc_, catalogue_, input);
    // Refusals come before the question about an unknown range, so the operator is asked only
    // about a write that passed the check. Any answer but OK sends nothing.
    if (!plan.refusalKey.isEmpty()) {
        Warn(TranslateKey(plan.refusalKey) + plan.refusalSuffix);
        return false;
    }
    // A range this PBX model does not name is not taken on trust.
    if (plan.unknownRange &&
        ShowMsgBoxKeys(QStringLiteral("#:confirm_flexbtn_unknown_range"),
                       QStringLiteral("#:title_confirm"), kMsgBoxOkCancel) != IDOK)
        return false;
    return flexbutton::SendWrite(requests_, plan.params);
}

void CFlexBtnTypeDlg::accept() {
    // The dialog stays open with its input intact when the write is refused, declined or not sent.
    // OK after a successful Apply sends the write once more.
    if (ApplyButton())
        CFeatureDlg::accept();
}

void CFlexBtnTypeDlg::paintEvent(QPaintEvent* e) {
    // The base paints first, so that the caption lies on top of its background.
    CFeatureDlg::paintEvent(e);
    QPainter p(this);
    CFontEx font;
    font.SetBold(true);
    font.SetHeight(flexbtntypedlg::kCaptionFontHeight);
    font.SelectInto(p);
    p.setPen(Qt::black);
    // The text area is 362 - 40 = 322 wide and ends at 10 + 322 = 332, short of the close button,
    // which starts at 362 - 19 - 3 = 340.
    p.drawText(QRect(flexbtntypedlg::kCaptionLeft, 0, width() - 40, flexbtntypedlg::kBandHeight),
               Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, CaptionText());
    font.RestoreFrom(p);
}
