#pragma once
// The voice mailbox greeting dialogs of the long-identifier systems. The greeting dialog lists
// the board's slots (asked for as it opens) and, after Read, the 70 greetings of the chosen slot
// with their three record types; Record opens the record dialog for the selected greeting, which
// starts the recording of one record type. The PBX's answers reach the greeting dialog through
// its pop-up slot while it is open.

#include "features/gui/featuredlg.h"
#include "features/vmib.h"

#include <QByteArray>

class CListCtrl;
class CWndRegistry;
class IRequestContext;
class QComboBox;
class QLineEdit;

class CVMIBGreetingDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdSlot = 1079;
    static constexpr int kIdRead = 1390;
    static constexpr int kIdRecord = 1006;
    static constexpr int kIdList = 1398;

    // Registered as pop-up 13 of `registry` while it exists.
    CVMIBGreetingDlg(IRequestContext& requests, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CVMIBGreetingDlg() override;

    // The PBX's slot answer: its slots, in the order received.
    void SetSlotList(int count, const QByteArray& slotBytes);
    // One greeting of the PBX's greeting answer; only the shown slot's greetings 1 to 70 count.
    void SetGreetingRow(int slot, int greeting, int flag1, int flag2, int flag3);

    // Asks for the chosen slot's greetings; true when the request went out.
    bool Read();
    // Opens the record dialog for the selected greeting of the shown slot.
    void Record();

    QComboBox* Slots() const { return slots_; }
    CListCtrl* List() const { return list_; }
    int ShownSlot() const { return table_.ShownSlot(); }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    bool LoggedOn();

    IRequestContext& requests_;
    CPopupSlotGuard slot_;
    vmib::CGreetingTable table_;
    QComboBox* slots_;
    CListCtrl* list_;
    bool slotsAsked_ = false;
};

class CVMIBRecordDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdSlotText = 1004;
    static constexpr int kIdGreetingText = 1005;
    static constexpr int kIdRecord = 1001;
    static constexpr int kIdTypes[vmib::kRecordTypes] = {1047, 1050, 1051};

    explicit CVMIBRecordDlg(IRequestContext& requests, QWidget* parent = nullptr);

    // The greeting to record: its slot and number (shown, and sent with the record type).
    void SetValues(int slot, int greeting);
    // Starts the recording of the chosen record type and closes; a missing record type is
    // refused and the dialog stays open.
    bool RecordChosen();

private:
    IRequestContext& requests_;
    int slot_ = vmib::kNoSlot;
    int greeting_ = -1;
    QLineEdit* slotText_;
    QLineEdit* greetingText_;
    QRadioButton* types_[vmib::kRecordTypes];
};
