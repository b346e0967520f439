#pragma once
// The SMS outlet's settings dialogs the option dialog runs: the modem's serial port and the
// shared folders with the console's identification code. Each edits a copy and writes the
// caller's record back only when the operator confirms (and, for the folders, when the checks
// pass).

#include "messaging/smsconfig.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;
class QLineEdit;

class CComPortSetDlg : public QDialog {
    Q_OBJECT
public:
    explicit CComPortSetDlg(QWidget* parent = nullptr);
    // Keeps the record and shows its values (a value a list does not have shows its default, or
    // no selection for parity and flow control).
    void SetPortSettings(CSmsComPortConfig* config);
    // Runs the dialog through the modal service: IDOK (1) with the record written, else 2.
    int DoModal();

    QComboBox* Combo(int index) const { return combos_[index]; }

    void accept() override;

private:
    CSmsComPortConfig* config_ = nullptr;
    QComboBox* combos_[6] = {};
};

class CSmsFolderDlg : public QDialog {
    Q_OBJECT
public:
    // The identification code's length.
    static constexpr int kIdLength = 3;
    using FolderBrowser = std::function<QString(QWidget* parent, const QString& title)>;

    explicit CSmsFolderDlg(QWidget* parent = nullptr);
    void SetFolderConfig(CSmsFolderConfig* config);
    int DoModal();
    // How a folder is chosen (tests give their own); empty: cancelled.
    void SetFolderBrowser(FolderBrowser browser) { browse_ = std::move(browser); }

    QLineEdit* OutEdit() const { return out_; }
    QLineEdit* InEdit() const { return in_; }
    QLineEdit* IdEdit() const { return id_; }
    void BrowseOut();
    void BrowseIn();

    // What is wrong with a folder the relay writes into (and, with `read`, reads from); empty
    // when it is usable or not given.
    static QString FolderProblem(const QString& path, bool read);

    void accept() override;

private:
    CSmsFolderConfig* config_ = nullptr;
    QLineEdit* out_;
    QLineEdit* in_;
    QLineEdit* id_;
    FolderBrowser browse_;
};

// The option dialog's road to the two dialogs: each runs modally over `parent`.
class CSmsSettingsDialogs : public ISmsSettingsDialogs {
public:
    explicit CSmsSettingsDialogs(QWidget* parent) : parent_(parent) {}
    void RunComPortDialog(CSmsComPortConfig& block) override;
    void RunFolderDialog(CSmsFolderConfig& block) override;

private:
    QWidget* parent_;
};
