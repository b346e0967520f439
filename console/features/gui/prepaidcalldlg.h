#pragma once
// The prepaid call dialog: the operator names a station range, reads the amount the PBX holds
// for it (the answer fills the amount) and applies a new amount. The dialog stays open after
// either; the PBX's answer to a read reaches it through its pop-up slot while it is open.

#include "features/gui/featuredlg.h"

class CStationRangePicker;
class CSTADoc;
class CWndRegistry;
class IRequestContext;
class QLineEdit;

class CPrepaidCallDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1079;
    static constexpr int kIdAmount = 1005;
    static constexpr int kIdRead = 1233;

    // Registered as pop-up 7 of `registry` while it exists; `doc` names the stations offered.
    CPrepaidCallDlg(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                    QWidget* parent = nullptr);
    ~CPrepaidCallDlg() override;

    // Checks and sends; true when the request went out.
    bool Read();
    bool Apply();
    // The PBX's answer to a read: its amount replaces the shown one.
    void OnPrepaidInfo(int result, const QString& first, const QString& last,
                       const QString& amount);

    CStationRangePicker* Picker() const { return picker_; }
    QLineEdit* AmountEdit() const { return amount_; }
    // The station numbers the range's edits offer.
    QStringList Offered() const { return offered_; }

    void done(int result) override;

private:
    bool LoggedOn();
    void Warn(const QString& textKey);
    bool Sent(bool sent);

    IRequestContext& requests_;
    CPopupSlotGuard slot_;
    CStationRangePicker* picker_;
    QLineEdit* amount_;
    QStringList offered_;
};
