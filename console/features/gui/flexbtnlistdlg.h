#pragma once
// The flexible button list dialog: the operator names a station range and reads it; the PBX
// reports the 48 buttons, one row each (button, type, data). Setting opens the type dialog for
// the selected row, and the range is read again when it closes. While it exists the dialog is
// pop-up 3, where the PBX's button reports find it.

#include "features/flexbutton.h"
#include "features/gui/featuredlg.h"

class CListCtrl;
class CSTADoc;
class CStationRangePicker;
class CWndRegistry;
class IRequestContext;

class CFlexBtnListDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1079;
    static constexpr int kIdRead = 1233;
    static constexpr int kIdSetting = 1177;
    static constexpr int kIdList = 1234;

    // What the catalogue is built from: the PBX's model code and version flag as the log-on
    // found them, and the file of station-program names.
    struct PbxModel {
        uint8_t model = 0;
        bool versionE5 = false;
        QString namesFile = flexcatalogue::DefaultNamesFile();
    };

    CFlexBtnListDlg(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                    const PbxModel& pbx, QWidget* parent = nullptr);
    ~CFlexBtnListDlg() override;

    // One button report of the PBX (dropped while the dialog is not open).
    void SetButtonData(int button, int type, int value, const QString& text);
    // Read: checks the range and asks the PBX for its buttons; true when the request went out.
    bool ReadButtons();
    // Setting: reads, then opens the type dialog for the selected row, then reads again.
    void OnSetting();

    const flexcatalogue::Catalogue& Catalogue() const { return catalogue_; }
    CStationRangePicker* Picker() const { return picker_; }
    CListCtrl* List() const { return list_; }

    void done(int result) override;

private:
    // Built at each opening: a log-on to another PBX takes effect here.
    void BuildTypeCatalogue(const PbxModel& pbx);
    void ShowRow(int index);
    void Warn(const QString& key);

    IRequestContext& requests_;
    const CSTADoc& doc_;
    CPopupSlotGuard slot_;
    flexcatalogue::Catalogue catalogue_;
    flexbutton::CFlexBtnRows rows_;
    QString readFrom_;
    QString readTo_;
    CStationRangePicker* picker_;
    CListCtrl* list_;
};
