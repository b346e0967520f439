/*
 * Holds the two number edits of a station range and turns them into checked bounds or a list of
 * ports. Both edits stay the single source of the text, whether they stand alone or inside a
 * drop-down list. Callers run TakeBounds first, which fills a missing bound, then Check, then read
 * First and Last or ask for Ports.
 */
#include "features/gui/stationrangepicker.h"

#include "common/msgbox.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

QLineEdit* DigitsEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    // The validator filters typing only; text set by the program, as in SetRange, is not held back
    // by it. An empty edit passes.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

} // namespace

CStationRangePicker::CStationRangePicker(QWidget* parent, QStringList offered) : QWidget(parent) {
    first_ = DigitsEdit(this, kIdFirst);
    last_ = DigitsEdit(this, kIdLast);
    offered.sort();
    // An edit alone, or the edit of a drop-down list of the offered stations (named as its
    // edit); an empty list starts with an empty text.
    auto inList = [&](QLineEdit* edit) -> QWidget* {
        // With nothing offered the plain edit goes into the row as it is.
        if (offered.isEmpty())
            return edit;
        auto* list = new QComboBox(this);
        list->setObjectName(edit->objectName());
        list->setEditable(true);
        // Enter on a number outside the list keeps it in the edit without adding it to the list.
        list->setInsertPolicy(QComboBox::NoInsert);
        // The list takes over the edit as its child, while first_ and last_ go on pointing at the
        // same object.
        list->setLineEdit(edit);
        list->addItems(offered);
        // Adding items puts the first station into the edit; this empties it again.
        list->setCurrentIndex(-1);
        return list;
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The bounds share the width; the mark between them takes what it needs.
    row->addWidget(inList(first_), 1);
    row->addWidget(new QLabel(QStringLiteral("~"), this));
    row->addWidget(inList(last_), 1);
}

QString CStationRangePicker::First() const {
    return first_->text().trimmed();
}

QString CStationRangePicker::Last() const {
    return last_->text().trimmed();
}

void CStationRangePicker::SetRange(const QString& first, const QString& last) {
    first_->setText(first);
    last_->setText(last);
}

void CStationRangePicker::SetMaxLength(int length) {
    first_->setMaxLength(length);
    last_->setMaxLength(length);
}

void CStationRangePicker::FocusEdit(bool last) {
    QLineEdit* edit = last ? last_ : first_;
    edit->setFocus();
    edit->selectAll();
}

bool CStationRangePicker::TakeBounds() {
    const QString first = First();
    const QString last = Last();
    if (first.isEmpty() && last.isEmpty()) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_select_stnno"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return false;
    }
    // With the first edit empty and "105" in the last, both become "105". Two given bounds are
    // written back trimmed.
    SetRange(first.isEmpty() ? last : first, last.isEmpty() ? first : last);
    return true;
}

bool CStationRangePicker::Check() const {
    // An empty key means the range passed.
    const QString key = stationrange::MessageKey(stationrange::Validate(First(), Last()));
    if (key.isEmpty())
        return true;
    ShowMsgBoxKeys(key, QStringLiteral("#:title_error"), kMsgBoxOk);
    return false;
}

std::vector<uint16_t> CStationRangePicker::Ports(const CSTADoc& doc) const {
    return stationrange::CollectPorts(doc, First(), Last());
}
