#pragma once
// The temporary-COS dialog: the operator names a station range and chooses COS down or
// restore; Apply or OK sends the choice for every station of the range in one request. The
// PBX's answer is the station report's business, not this dialog's.

#include "features/gui/featuredlg.h"

class CSTADoc;
class CStationRangePicker;
class IRequestContext;

class CTempCosDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1156;
    static constexpr int kIdDown = 1047;
    static constexpr int kIdRestore = 1050;

    CTempCosDlg(IRequestContext& requests, const CSTADoc& doc, QWidget* parent = nullptr);

    // Checks the range and the choice and sends; true when the request went out.
    bool Apply();
    CStationRangePicker* Picker() const { return picker_; }
    QRadioButton* DownButton() const { return down_; }
    QRadioButton* RestoreButton() const { return restore_; }

    void accept() override;

private:
    IRequestContext& requests_;
    const CSTADoc& doc_;
    CStationRangePicker* picker_;
    QRadioButton* down_;
    QRadioButton* restore_;
};
