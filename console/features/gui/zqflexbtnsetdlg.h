#pragma once
// One flexible button of a station range on the long-identifier systems: its type, the value
// of the station and dial-number types, the ring delay of a station button and the access;
// Apply (or OK) writes it to every station of the range.

#include "features/gui/featuredlg.h"
#include "features/zqflexbutton.h"

class IRequestContext;
class QComboBox;
class QLineEdit;

class CZqFlexBtnSetDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdFirst = 1236;
    static constexpr int kIdLast = 1005;
    static constexpr int kIdType = 1079;
    static constexpr int kIdValue = 1004;
    static constexpr int kIdRing = 1299;
    static constexpr int kIdAccess = 1300;

    explicit CZqFlexBtnSetDlg(IRequestContext& requests, QWidget* parent = nullptr);

    // The range and the row the dialog programs, shown at once.
    void SetValues(const QString& first, const QString& last, const zqflex::Row& row);
    // Sends the button's write; false (with the reason shown) when nothing went out.
    bool ApplyButton();

    QComboBox* TypeList() const { return type_; }
    QComboBox* RingList() const { return ring_; }
    QComboBox* AccessList() const { return access_; }
    QLineEdit* ValueEdit() const { return value_; }

    void accept() override;

private:
    void OnTypeChanged(int type);
    void FillAccess(int type);

    IRequestContext& requests_;
    QLineEdit* first_;
    QLineEdit* last_;
    QComboBox* type_;
    QLineEdit* value_;
    QComboBox* ring_;
    QComboBox* access_;
    int button_ = 0;
};
