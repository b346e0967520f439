#pragma once
// The station range of the range dialogs: a first and a last station number, digits only,
// checked as numbers (features/stationrange.h). Where stations are offered, each number is typed
// in an editable drop-down list of them: typing completes in place, and the list drops only
// when the operator opens it.

#include "features/stationrange.h"

#include <QStringList>
#include <QWidget>

class CSTADoc;
class QLineEdit;

class CStationRangePicker : public QWidget {
    Q_OBJECT
public:
    // Control ids of the two edits, kept as object names.
    static constexpr int kIdFirst = 1001;
    static constexpr int kIdLast = 1002;

    explicit CStationRangePicker(QWidget* parent = nullptr, QStringList offered = {});

    QString First() const;
    QString Last() const;
    void SetRange(const QString& first, const QString& last);
    // The longest number either edit takes.
    void SetMaxLength(int length);
    // Focuses the first (or last) edit with its whole text selected.
    void FocusEdit(bool last);
    // The bounds the operator named: none is refused ("#:warning_select_stnno"); one alone
    // names the range of that one station, so the other edit takes it.
    bool TakeBounds();
    // The range's check; on a refusal the operator is told ("#:title_error" and the key).
    bool Check() const;
    // The ports of the stations in the range, after a passed Check.
    std::vector<uint16_t> Ports(const CSTADoc& doc) const;

private:
    QLineEdit* first_;
    QLineEdit* last_;
};
