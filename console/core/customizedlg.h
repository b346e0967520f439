#pragma once
// The customize dialog: the Outlook integration, the automatic schedule load, the order of the
// phone-book search's number sources, the search options, the call-log display and the trace
// saving (core/customizemodel.h). Apply and OK store and save; OK ends the dialog only when
// everything was accepted. Cancel and Escape put the schedule path stored when the dialog opened
// (or was last applied) back; the close button leaves the stored path as it is.

#include "core/customizemodel.h"
#include "ui/dialogskin.h"

#include <QDialog>

class CCaptionBar;
class CSkinButton;
class QComboBox;
class QTableWidget;

class CCustomizeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 327;

    CCustomizeDlg(CFrameSettings& settings, customize::ICustomizeHost& host,
                  QWidget* parent = nullptr);

    // True when every value was accepted.
    bool ApplySettings();
    void MoveSearchItemUp();
    void MoveSearchItemDown();
    void OnBrowseSchedulePath();

    const customize::Values& Values() const { return values_; }
    template <class T> T* Control(int id) const { return findChild<T*>(QString::number(id)); }
    QTableWidget* SearchList() const { return search_; }
    CSkinButton* ApplyButton() const { return apply_; }
    CSkinButton* OkButton() const { return ok_; }
    CSkinButton* CancelButton() const { return cancel_; }
    CSkinButton* CloseButton() const { return close_; }

    // Cancel and Escape: the remembered path goes back into the INI file.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OnInitDialog();
    void ReadControls();
    void WriteControls();
    void ShowSearchRows();
    void UpdateScheduleControls();
    void UpdatePopupControls();
    void ApplyLayout();

    CFrameSettings& settings_;
    customize::ICustomizeHost& host_;
    customize::Values values_;
    CCaptionBar* caption_ = nullptr;
    QTableWidget* search_ = nullptr;
    CSkinButton* up_ = nullptr;
    CSkinButton* down_ = nullptr;
    CSkinButton* browse_ = nullptr;
    CSkinButton* apply_ = nullptr;
    CSkinButton* ok_ = nullptr;
    CSkinButton* cancel_ = nullptr;
    CSkinButton* close_ = nullptr;
    dialogskin::SkinnedLook look_{this};
};
