#pragma once
// The flexible buttons of a station range on the long-identifier systems: Read asks the PBX for
// the 48 buttons, whose reports fill the rows while the dialog is open (pop-up 11); Setting
// opens the set dialog for the selected row and reads the range again after it.

#include "features/gui/featuredlg.h"
#include "features/zqflexbutton.h"

#include <array>

class CListCtrl;
class CStationRangePicker;
class CWndRegistry;
class IRequestContext;

class CZqFlexBtnListDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdRange = 1079;
    static constexpr int kIdRead = 1390;
    static constexpr int kIdSetting = 1391;
    static constexpr int kIdList = 1388;

    CZqFlexBtnListDlg(IRequestContext& requests, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CZqFlexBtnListDlg() override;

    // One button report of the PBX; a button outside 1 to 48 changes nothing.
    void SetButtonRow(int number, int type, const QString& text, int option, int access);
    // Checks the range and asks the PBX for its buttons; false when the range was refused or
    // nothing could be sent.
    bool ReadButtons();
    // Runs the set dialog for the selected row of the range just read.
    void OnSetting();

    const zqflex::Row& Row(int index) const { return rows_[size_t(index)]; }
    CStationRangePicker* Picker() const { return picker_; }
    CListCtrl* List() const { return list_; }

    void done(int result) override;

private:
    void ShowRow(int index);

    IRequestContext& requests_;
    CPopupSlotGuard slot_;
    CStationRangePicker* picker_;
    CListCtrl* list_;
    std::array<zqflex::Row, zqflex::kButtonCount> rows_;
    // The range of the last accepted read.
    QString readFirst_;
    QString readLast_;
};
