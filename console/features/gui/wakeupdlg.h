#pragma once
// The wake-up call dialog: the operator lists stations (from the tree of the phone book's
// departments, or by a typed number or name and Enter), sets a time and an alarm type, and
// applies; one station-range write carries them all. Each station is listed once.

#include "features/gui/featuredlg.h"
#include "features/wakeup.h"

class CDepartmentTree;
class CSession;
class QLineEdit;
class QListWidget;
class QSpinBox;

class CWakeUpDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdTree = 1113;
    static constexpr int kIdSearch = 1005;
    static constexpr int kIdAdd = 1107;
    static constexpr int kIdDelete = 1022;
    static constexpr int kIdMembers = 1114;
    static constexpr int kIdHour = 1001;
    static constexpr int kIdMinute = 1002;
    static constexpr int kIdAm = 1008;
    static constexpr int kIdPm = 1006;
    static constexpr int kIdOneTime = 1047;
    static constexpr int kIdDaily = 1050;
    static constexpr int kIdRemove = 1051;

    explicit CWakeUpDlg(CSession& session, QWidget* parent = nullptr);

    // The typed text: the tree's root, a phone-book station, name or department, or a station
    // of the PBX joins the member list.
    void Search();
    // The tree item selected last (the add button), or a given item's text (a double click):
    // the root adds every grouped station, a department its stations, a station itself.
    void AddSelectedNode();
    void AddNode(const QString& label);
    CDepartmentTree* Tree() const { return tree_; }
    // Deletes the selected member entries after the operator confirms.
    void DeleteSelected();
    // Checks and sends; true when the request went out.
    bool Apply();
    QStringList Members() const;

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Lists the entries whose stations are not listed yet.
    void AddEntries(const QStringList& entries);
    wakeup::Input Read() const;
    void Warn(const QString& textKey);

    CSession& session_;
    CDepartmentTree* tree_;
    QLineEdit* search_;
    QListWidget* members_;
    QSpinBox* hour_;
    QSpinBox* minute_;
    QRadioButton* am_;
    QRadioButton* pm_;
    QRadioButton* oneTime_;
    QRadioButton* daily_;
    QRadioButton* remove_;
};
