#pragma once
// The preselected message dialog: on its left tab the PBX's ten fixed messages (some with a
// time, a date, a telephone or a station number), on its right tab the ten custom messages; the
// operator picks one, or Remove, names a station range and applies. The tabs' clicks come back
// from the main frame as WM_PRESEL_MODE while the dialog holds pop-up slot 1.

#include "features/gui/featuredlg.h"
#include "features/premsg.h"
#include "msg/msg.h"

#include <array>
#include <memory>

class CStationRangePicker;
class CSTADoc;
class IRequestContext;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

class CPreselectMsgDlg : public CFeatureDlg, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kIdLeftTab = 1109;
    static constexpr int kIdRightTab = 1127;
    static constexpr int kIdRemove = 1050;
    static constexpr int kIdPhone = 1126;
    static constexpr int kIdStation = 1125;
    static constexpr int kIdRange = 1138;
    static constexpr int kIdVoiceGroup = 1320;
    static constexpr int kIdVoice = 1067;
    // The row selectors and the message texts, rows 1 to 10.
    static constexpr std::array<int, premsg::kRowCount> kRowIds = {1047, 1054, 1055, 1056, 1057,
                                                                   1058, 1059, 1060, 1061, 1062};
    static constexpr std::array<int, premsg::kRowCount> kTextIds = {1005, 1007, 1008, 1009, 1010,
                                                                    1011, 1012, 1013, 1014, 1015};

    struct Services {
        IRequestContext& requests;
        const CSTADoc& doc;
        CWndRegistry& registry;
        premsg::Facts facts;
        bool voiceOffered = false; // the PBX sends messages with a voice announcement
    };

    explicit CPreselectMsgDlg(Services services, QWidget* parent = nullptr);
    ~CPreselectMsgDlg() override;

    // Preselected (0) or customised (1) messages.
    void SetMode(int mode);
    int Mode() const { return mode_; }
    // Checks and sends; true when the request went out.
    bool Apply();

    // What the operator sees and sets (tests, pictures).
    premsg::Input Read() const;
    void SelectRow(int row);
    int SelectedRow() const;
    void SetTime(int row, int hour, int minute);
    void SetDate(int row, int month, int day);
    CStationRangePicker* Picker() const { return picker_; }
    QLineEdit* Phone() const { return phone_; }
    QLineEdit* Station() const { return station_; }
    QLineEdit* MessageText(int row) const { return texts_[size_t(row)]; }
    QCheckBox* Voice() const { return voice_; }

    intptr_t onMessage(const msg::Message& m) override;
    void accept() override;
    void done(int result) override;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The time or date fields of a row: two spins.
    struct Pair {
        QSpinBox* a = nullptr;
        QSpinBox* b = nullptr;
    };
    void BuildRows();
    void Refuse(const premsg::Plan& plan);
    void Focus(premsg::Field field);

    Services services_;
    CPopupSlotGuard guard_;
    int mode_ = premsg::kPreselected;
    CCaptionBar* leftTab_;
    CCaptionBar* rightTab_;
    QButtonGroup* rows_;
    std::array<QLineEdit*, premsg::kRowCount> texts_{};
    std::array<Pair, premsg::kRowCount> pairs_{};
    // Everything hidden in the customised mode: parameter fields and their separators.
    std::vector<QWidget*> parameterWidgets_;
    QLineEdit* phone_ = nullptr;
    QLineEdit* station_ = nullptr;
    CStationRangePicker* picker_;
    QGroupBox* rangeGroup_;
    QGroupBox* voiceGroup_;
    QCheckBox* voice_;
};
