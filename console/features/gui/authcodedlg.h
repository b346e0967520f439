#pragma once
// The authorization code dialog: the operator picks station or system codes, the PBX lists
// them, and one code is read (its password and classes fill the dialog) or written. The
// password shows masked unless the operator reveals it, and is not kept once the dialog closes.
// Held in pop-up slot 14 while it exists so the PBX's answers reach it.

#include "features/authcode.h"
#include "features/gui/featuredlg.h"
#include "pbxlink/replies/replytargets.h"

#include <QStringList>

#include <cstdint>
#include <deque>

class CSTADoc;
class CWndRegistry;
class IRequestContext;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CAuthCodeDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdStationCodes = 1047;
    static constexpr int kIdSystemCodes = 1050;
    static constexpr int kIdCodes = 1079;
    static constexpr int kIdRead = 1390;
    static constexpr int kIdPassword = 1004;
    static constexpr int kIdReveal = 1413;
    static constexpr int kIdWrite = 1411;
    static constexpr int kIdDay = 1299;
    static constexpr int kIdNight = 1300;
    static constexpr int kIdTimed = 1301;

    // On the systems without station codes the list of system codes is asked for at once.
    CAuthCodeDlg(IRequestContext& requests, const CSTADoc& doc, CWndRegistry& registry,
                 QWidget* parent = nullptr);
    ~CAuthCodeDlg() override;

    // The operator's choice of code type: the PBX is asked for that list.
    void ChooseType(int type);
    // Reads or writes the chosen code; false (nothing sent) when no code is chosen.
    bool Read();
    bool Write();

    // The PBX's answers.
    void OnAuthCodeInfo(const AuthCodeInfoReply& reply);
    void OnAuthCodeData(const AuthCodeSettingReply& code);
    // A write's result; the operator is told once the answer's packet is handled.
    void ShowResult(const AuthCodeSetResult& result);

    QStringList Codes() const;
    QComboBox* CodeList() const { return codes_; }
    QLineEdit* PasswordEdit() const { return password_; }
    QComboBox* ClassList(int which) const { return classes_[which]; }
    QCheckBox* RevealBox() const { return reveal_; }

    void done(int result) override;

private:
    // The chosen code's index for a request; false when none is chosen.
    bool ChosenIndex(uint16_t* index) const;
    void ShowPendingResults();

    IRequestContext& requests_;
    const CSTADoc& doc_;
    CPopupSlotGuard slot_;
    QRadioButton* stationCodes_;
    QRadioButton* systemCodes_;
    QComboBox* codes_;
    QLineEdit* password_;
    QCheckBox* reveal_;
    QComboBox* classes_[3];
    int codeType_ = authcode::kNoType;
    int codeCount_ = 0;
    std::deque<authcode::Message> results_;
    bool showingResult_ = false;
};
