/*
 * Two modal dialogs, one for a serial port and one for a pair of folders with an id, each editing
 * a configuration block that belongs to the caller. The setter keeps a pointer to the block and
 * fills the controls, DoModal runs the dialog, and accept writes the controls back. Cancelling
 * leaves the block untouched. The port dialog is driven by a table whose row number also selects
 * the combo box and the field of the block.
 */
#include "messaging/gui/smssettingsdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "messaging/gui/smswidgets.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>

#include <array>
#include <vector>

namespace smssettings_detail {

struct Choice {
    const char* text; // a language key or the text itself
    int value;
};

const std::vector<Choice> kPorts{{"COM 1", 1}, {"COM 2", 2}, {"COM 3", 3}, {"COM 4", 4}};
const std::vector<Choice> kBauds{
    {"110", 110},       {"300", 300},       {"1200", 1200},    {"2400", 2400},   {"4800", 4800},
    {"9600", 9600},     {"19200", 19200},   {"38400", 38400},  {"57600", 57600}, {"115200", 115200},
    {"230400", 230400}, {"460800", 460800}, {"921600", 921600}};
const std::vector<Choice> kParities{{"#:dlg_comport_set_par_none", 0},
                                    {"#:dlg_comport_set_par_even", 1},
                                    {"#:dlg_comport_set_par_odd", 2},
                                    {"#:dlg_comport_set_par_mark", 3},
                                    {"#:dlg_comport_set_par_space", 4}};
const std::vector<Choice> kDataBits{{"5", 5}, {"6", 6}, {"7", 7}, {"8", 8}};
// Stop bits are held as ten times their number, so that 1.5 fits an integer as 15.
const std::vector<Choice> kStopBits{{"1", 10}, {"1.5", 15}, {"2", 20}};
const std::vector<Choice> kFlows{{"#:dlg_comport_set_flow_none", 0},
                                 {"#:dlg_comport_set_flow_dtrdsr", 1},
                                 {"#:dlg_comport_set_flow_rtscts", 2},
                                 {"#:dlg_comport_set_flow_xonxoff", 3}};

struct Row {
    const char* label;
    const std::vector<Choice>* choices;
    int fallback; // the value no selection reads as; -1 when an unknown value selects nothing
    int readBack; // the value an empty selection writes
};

// The order of these rows must match the order of the fields in field(): row 1 is the baud rate in
// both. A row moved here alone would write its value into another setting.
const std::array<Row, 6> kRows{{{"#:dlg_comport_set_port", &kPorts, 1, 1},
                                {"#:dlg_comport_set_baudrate", &kBauds, 19200, 19200},
                                {"#:dlg_comport_set_parity", &kParities, -1, 0},
                                {"#:dlg_comport_set_data", &kDataBits, 8, 8},
                                {"#:dlg_comport_set_stop", &kStopBits, 10, 10},
                                {"#:dlg_comport_set_flow", &kFlows, -1, 0}}};

// Returns -1 for a value that is not among the choices, which a combo box takes as no selection.
int indexOf(const std::vector<Choice>& choices, int value) {
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value == value)
            return int(i);
    return -1;
}

// The array is local, but the pointers lead into the caller's block and stay good as long as that
// does. The row must be below 6; it is not checked.
int32_t* field(CSmsComPortConfig& c, size_t row) {
    std::array<int32_t*, 6> fields{&c.port,     &c.baudRate, &c.parity,
                                   &c.dataBits, &c.stopBits, &c.flow};
    return fields[row];
}

// Only texts starting with the key mark are translated. Plain ones such as COM 1 or 9600 read the
// same in every language.
QString text(const char* keyOrText) {
    const QString s = QString::fromLatin1(keyOrText);
    return s.startsWith("#:") ? TranslateKey(s) : s;
}

} // namespace smssettings_detail

namespace ssd = smssettings_detail;

CComPortSetDlg::CComPortSetDlg(QWidget* parent) : QDialog(parent) {
    using namespace smswidgets;
    setObjectName("ComPortSetDlg");
    constexpr int kWidth = 300;
    connect(BuildDialogFrame(*this, 20, kWidth), &CSkinButton::clicked, this, &QDialog::reject);
    // Rows stand 28 pixels apart from 40 down, so the sixth begins at 180 and clears the buttons
    // at 220. Each entry carries its value as item data, which is what accept reads, so the
    // wording shown does not matter to the result.
    for (size_t i = 0; i < ssd::kRows.size(); ++i) {
        const int y = 40 + int(i) * 28;
        Label(this, ssd::kRows[i].label, {20, y + 3, 120, 18});
        auto* combo = new QComboBox(this);
        combo->setGeometry(150, y, 130, 22);
        for (const ssd::Choice& c : *ssd::kRows[i].choices)
            combo->addItem(ssd::text(c.text), c.value);
        combos_[i] = combo;
    }
    auto* ok = TextButton(this, 1, "#:dlg_ok", {50, 220, 90, 22});
    auto* cancel = TextButton(this, 2, "#:dlg_cancel", {160, 220, 90, 22});
    connect(ok, &CSkinButton::clicked, this, &CComPortSetDlg::accept);
    connect(cancel, &CSkinButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, 256);
}

// The block is kept by pointer and must outlive the dialog's run. With null the combo boxes are
// left alone and accept stores nothing.
void CComPortSetDlg::SetPortSettings(CSmsComPortConfig* config) {
    config_ = config;
    if (!config_)
        return;
    for (size_t i = 0; i < ssd::kRows.size(); ++i) {
        const ssd::Row& row = ssd::kRows[i];
        int index = ssd::indexOf(*row.choices, *ssd::field(*config_, i));
        // A value not on offer falls back to the row's default: a baud rate of 12345 selects
        // 19200. For parity and flow control the fallback is -1, so an unknown value leaves the
        // box empty.
        if (index < 0 && row.fallback >= 0)
            index = ssd::indexOf(*row.choices, row.fallback);
        combos_[i]->setCurrentIndex(index);
    }
}

int CComPortSetDlg::DoModal() {
    return modal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CComPortSetDlg::accept() {
    if (config_) {
        for (size_t i = 0; i < ssd::kRows.size(); ++i) {
            // An empty box has no data and gives the row's readBack value. An unknown parity of 9
            // thus shows as no selection and is stored as 0 on OK, while Cancel keeps the 9.
            const QVariant v = combos_[i]->currentData();
            *ssd::field(*config_, i) = v.isValid() ? v.toInt() : ssd::kRows[i].readBack;
        }
    }
    QDialog::accept();
}

CSmsFolderDlg::CSmsFolderDlg(QWidget* parent) : QDialog(parent) {
    using namespace smswidgets;
    setObjectName("SmsFolderDlg");
    constexpr int kWidth = 400;
    connect(BuildDialogFrame(*this, 21, kWidth), &CSkinButton::clicked, this, &QDialog::reject);
    Label(this, "#:dlg_folder_server_out", {20, 40, 360, 18});
    out_ = new QLineEdit(this);
    out_->setGeometry(20, 60, 320, 22);
    connect(TextButton(this, 1312, "...", {346, 60, 34, 22}), &CSkinButton::clicked, this,
            &CSmsFolderDlg::BrowseOut);
    Label(this, "#:dlg_folder_server_in", {20, 90, 360, 18});
    in_ = new QLineEdit(this);
    in_->setGeometry(20, 110, 320, 22);
    connect(TextButton(this, 1002, "...", {346, 110, 34, 22}), &CSkinButton::clicked, this,
            &CSmsFolderDlg::BrowseIn);
    Label(this, "#:dlg_folder_given_id", {20, 144, 270, 22});
    id_ = new QLineEdit(this);
    // The field takes no more than kIdLength characters and accept refuses fewer, so a stored id
    // has exactly that length.
    id_->setMaxLength(kIdLength);
    id_->setGeometry(300, 144, 60, 22);
    auto* ok = TextButton(this, 1, "#:dlg_ok", {100, 186, 90, 22});
    auto* cancel = TextButton(this, 2, "#:dlg_cancel", {210, 186, 90, 22});
    connect(ok, &CSkinButton::clicked, this, &CSmsFolderDlg::accept);
    connect(cancel, &CSkinButton::clicked, this, &QDialog::reject);
    setFixedSize(kWidth, 222);
    // Both browse buttons go through this function. It returns an empty string when the user
    // cancels the folder choice.
    browse_ = [](QWidget* parent, const QString& title) {
        return QFileDialog::getExistingDirectory(parent, title);
    };
}

// Keeps the pointer for accept, so the block must live until the dialog is done. Null leaves the
// fields as they are.
void CSmsFolderDlg::SetFolderConfig(CSmsFolderConfig* config) {
    config_ = config;
    if (!config_)
        return;
    out_->setText(config_->outPath);
    in_->setText(config_->inPath);
    id_->setText(config_->givenId);
}

int CSmsFolderDlg::DoModal() {
    return modal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CSmsFolderDlg::BrowseOut() {
    const QString chosen = browse_(this, TranslateKey("#:dlg_option_sel_folder_output"));
    // A cancelled choice keeps the path already in the field.
    if (!chosen.isEmpty())
        out_->setText(chosen);
}

void CSmsFolderDlg::BrowseIn() {
    const QString chosen = browse_(this, TranslateKey("#:dlg_option_sel_folder_protocol"));
    if (!chosen.isEmpty())
        in_->setText(chosen);
}

// Returns the translated reason a folder can't be used, or an empty string when there is none. A
// blank path counts as no problem, so either folder may be left unset. Existence is tested first,
// because the later questions mean nothing for a missing path.
QString CSmsFolderDlg::FolderProblem(const QString& path, bool read) {
    if (path.trimmed().isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.exists())
        return TranslateKey("#:warning_folder_missing");
    if (!info.isDir())
        return TranslateKey("#:warning_folder_not_folder");
    // Write access is required in either case, and read access only when asked for.
    if ((read && !info.isReadable()) || !info.isWritable())
        return TranslateKey("#:warning_folder_no_access");
    return {};
}

// Everything is checked before anything is stored, so a refused OK leaves the block unchanged and
// the dialog open. The values are trimmed first; an id that reaches its length only through a
// space at either end is refused.
void CSmsFolderDlg::accept() {
    const QString out = out_->text().trimmed();
    const QString in = in_->text().trimmed();
    const QString id = id_->text().trimmed();
    if (id.size() < kIdLength) {
        ShowMsgBoxKeys("#:warning_need_id_code", "#:title_warning", kMsgBoxOk);
        return;
    }
    // The outgoing folder is checked first and the first problem ends the check, so the user sees
    // one message at a time. Only the incoming folder must be readable as well.
    for (const auto& [path, read] : {std::pair{out, false}, std::pair{in, true}}) {
        const QString problem = FolderProblem(path, read);
        if (!problem.isEmpty()) {
            ShowMsgBox(QStringLiteral("%1\n%2").arg(problem, path), TranslateKey("#:title_warning"),
                       kMsgBoxOk);
            return;
        }
    }
    if (config_) {
        config_->outPath = out;
        config_->inPath = in;
        config_->givenId = id;
    }
    QDialog::accept();
}

// Edits the block in place. The result of the dialog isn't passed on: after Cancel the caller
// simply finds its values unchanged.
void CSmsSettingsDialogs::RunComPortDialog(CSmsComPortConfig& block) {
    CComPortSetDlg dialog(parent_);
    dialog.SetPortSettings(&block);
    dialog.DoModal();
}

void CSmsSettingsDialogs::RunFolderDialog(CSmsFolderConfig& block) {
    CSmsFolderDlg dialog(parent_);
    dialog.SetFolderConfig(&block);
    dialog.DoModal();
}
