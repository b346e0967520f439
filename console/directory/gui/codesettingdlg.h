#pragma once
// The dialing-code dialog: the CO access code, the international access code, the console's own
// country and area codes, and fifteen prefix codes, kept as settings. Apply (and OK) stores them
// and saves the settings; Cancel and the close button store nothing more.

#include "ui/dialogskin.h"

#include <QDialog>

#include <array>
#include <functional>

struct CFrameSettings;
class CCaptionBar;
class CSkinButton;
class QGroupBox;
class QLabel;
class QLineEdit;

class CCodeSettingDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids, kept as object names.
    static constexpr int kIdCoAccess = 1261;
    static constexpr int kIdInternational = 1004;
    static constexpr int kIdCountry = 1230;
    static constexpr int kIdArea = 1006;
    static constexpr int kIdApply = 1048;
    // The prefix edits in reading order (Prefix Code1 to Prefix Code15).
    static constexpr std::array<int, 15> kPrefixIds{1005, 1010, 1011, 1012, 1013, 1014, 1015, 1016,
                                                    1017, 1018, 1019, 1020, 1021, 1022, 1023};
    // The four codes' length limits.
    static constexpr std::array<int, 4> kLimits{5, 10, 4, 4};

    // `save` writes every setting to the profile.
    CCodeSettingDlg(CFrameSettings& settings, std::function<void()> save,
                    QWidget* parent = nullptr);
    ~CCodeSettingDlg() override;

    // The modal run, through the modal service: 1 (OK) or 2 (Cancel).
    int DoModal();
    // Copies the settings into the edits (the limits set anew).
    void LoadFromSettings();
    // Copies the edits into the settings and saves them.
    void ApplySettings();
    void accept() override;

    QLineEdit* CodeEdit(int i) const { return codes_[size_t(i)]; }
    QLineEdit* PrefixEdit(int i) const { return prefixes_[size_t(i)]; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ApplyLayout();

    CFrameSettings& settings_;
    std::function<void()> save_;
    int bandHeight_ = 26;
    CCaptionBar* caption_;
    CSkinButton* close_;
    QGroupBox* codeGroup_;
    QGroupBox* prefixGroup_;
    std::array<QLabel*, 4> labels_{};
    std::array<QLineEdit*, 4> codes_{};
    std::array<QLineEdit*, 15> prefixes_{};
    CSkinButton* apply_;
    CSkinButton* ok_;
    CSkinButton* cancel_;
    dialogskin::ClientDrag drag_{this};
};

// Opens the dialog over `parent` (the menu strip's dialing-code command).
int RunCodeSettingDialog(CFrameSettings& settings, std::function<void()> save, QWidget* parent);
