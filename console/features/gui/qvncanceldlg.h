#pragma once
// The station-range cancel dialog: the operator names a first and a last station and applies;
// the attendant's feature settings of every station of the range are cancelled. No reply is
// awaited.

#include "features/gui/featuredlg.h"

class CStationRangePicker;
class CSTADoc;
class IRequestContext;

class CQVNCancelDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1162;

    CQVNCancelDlg(IRequestContext& requests, const CSTADoc& doc, QWidget* parent = nullptr);

    // Checks the range and sends the cancel; true when the request went out.
    bool Apply();
    CStationRangePicker* Picker() const { return picker_; }

    void accept() override;

private:
    IRequestContext& requests_;
    const CSTADoc& doc_;
    CStationRangePicker* picker_;
};
