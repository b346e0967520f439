// The option dialog's connection page: how the console reaches the PBX and the SMS relay, and
// how it starts. Its values are stored by the dialog's apply (core/optionmodel.h).
#include "common/langtable.h"
#include "core/dlgparts.h"
#include "core/optiondlg.h"
#include "ui/skinbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>

namespace optionconnpage_detail {

// Holds corners, not sizes: LayoutConnectionPage subtracts them. Control 1384 at 11, 42, 487, 113
// becomes 476 wide and 71 high.
struct Place {
    int id;
    int left, top, right, bottom;
};

// Every control of the page with its rectangle (left, top, right, bottom).
constexpr Place kPlaces[] = {
    {1384, 11, 42, 487, 113},   {1383, 30, 65, 146, 81},    {1300, 150, 63, 472, 83},
    {1385, 30, 89, 146, 105},   {1004, 150, 87, 472, 106},  {1263, 11, 122, 487, 170},
    {1264, 30, 144, 146, 160},  {1079, 150, 142, 472, 161}, {1168, 11, 180, 487, 252},
    {1170, 16, 202, 146, 218},  {1286, 150, 200, 276, 219}, {1171, 289, 202, 368, 218},
    {1172, 376, 200, 469, 219}, {1177, 16, 227, 146, 243},  {1178, 150, 225, 276, 245},
    {1071, 300, 225, 469, 245}, {1173, 11, 260, 487, 367},  {1067, 40, 276, 219, 294},
    {1307, 60, 300, 190, 316},  {1299, 194, 299, 369, 319}, {1308, 373, 299, 469, 319},
    {1068, 40, 320, 219, 338},  {1292, 60, 342, 190, 358},  {1295, 194, 341, 469, 361},
    {1415, 11, 372, 487, 415},  {1069, 40, 389, 300, 407},  {1070, 320, 389, 469, 407},
    {1175, 11, 426, 240, 469},  {1176, 28, 444, 123, 460},  {1007, 131, 443, 224, 463},
    {1179, 257, 426, 486, 469}, {1026, 273, 444, 368, 460}, {1008, 376, 443, 469, 463},
};

// The group boxes among the places above. They are lowered after placing so that they don't cover
// the controls inside them.
constexpr int kGroups[] = {1384, 1263, 1168, 1173, 1415, 1175, 1179};

} // namespace optionconnpage_detail

using namespace optionconnpage_detail;

// Creates the controls and connects them; values and positions come later. Each id made here needs
// a row in kPlaces, and each row needs a control made here, because the layout uses the lookup
// result without testing it for null.
void COptionDlg::MakeConnectionPage() {
    using namespace dlgparts;
    Group(this, 1384, "#:dlg_option_select_niccard_info");
    Label(this, 1383, "#:dlg_option_select_niccard_combo");
    Combo(this, 1300);
    Label(this, 1385, "#:dlg_option_select_niccard_ipaddr");
    Edit(this, 1004)->setEnabled(false); // shown, not edited
    Group(this, 1263, "#:dlg_option_sys_for_spd");
    Label(this, 1264, "#:dlg_option_select_sys");
    Combo(this, 1079);
    Group(this, 1168, "#:dlg_option_logon_inform");
    Label(this, 1170, "#:dlg_option_ip");
    Combo(this, 1286, true);
    Label(this, 1171, "#:dlg_option_Port");
    // The port is edited here: a test PBX or a PBX behind a port mapping is not on 6000.
    Edit(this, 1172)->setValidator(new QIntValidator(1, 65535, this));
    Label(this, 1177, "#:dlg_option_qvn_no");
    Edit(this, 1178);
    Check(this, 1071, "#:dlg_option_use_eight_digit");
    Group(this, 1173, "#:dlg_option_sms_static");
    Check(this, 1067, "#:dlg_option_master_pc");
    Label(this, 1307, "#:dlg_option_send_type");
    Combo(this, 1299);
    smsSettings_ = NewDialogButton(this, 1308);
    Check(this, 1068, "#:dlg_option_client_pc");
    Label(this, 1292, "#:dlg_option_master_ip");
    Combo(this, 1295, true);
    Group(this, 1415, "#:dlg_option_start_pgm_static");
    Check(this, 1069, "#:dlg_option_reg_as_start_pgm");
    Check(this, 1070, "#:dlg_option_auto_logon");
    Group(this, 1175, "#:dlg_option_fwd_inform");
    Label(this, 1176, "#:dlg_option_fwd_no");
    Edit(this, 1007);
    Group(this, 1179, "#:dlg_option_group_setting_inform");
    Label(this, 1026, "#:dlg_option_company_name");
    Edit(this, 1008);

    // The signals used here, activated and clicked, come from the operator's actions and not from
    // setCurrentIndex or setChecked. WriteControls can therefore fill the page without starting
    // these handlers, and code that sets values must call the update methods itself.
    connect(Control<QComboBox>(1300), &QComboBox::activated, this, [this] { OnAdapterChange(); });
    connect(Control<QComboBox>(1079), &QComboBox::activated, this,
            [this] { OnSystemTypeChange(); });
    connect(Control<QCheckBox>(1067), &QCheckBox::clicked, this, [this] { OnMasterClick(); });
    connect(Control<QCheckBox>(1068), &QCheckBox::clicked, this, [this] { OnClientClick(); });
    connect(Control<QCheckBox>(1069), &QCheckBox::clicked, this,
            [this] { OnStartWithSessionClick(); });
    connect(Control<QComboBox>(1299), &QComboBox::activated, this, [this] { UpdateSmsButton(); });
    connect(smsSettings_, &QPushButton::clicked, this, [this] { OnSmsSettings(); });
}

// The widgets ShowPage shows or hides together. The box 1071 is left out because it must stay
// hidden for some system types even while this page is open.
std::vector<QWidget*> COptionDlg::ConnectionControls() const {
    std::vector<QWidget*> controls;
    for (const Place& p : kPlaces)
        if (p.id != 1071) // shown by the system type
            controls.push_back(Control<QWidget>(p.id));
    return controls;
}

void COptionDlg::LayoutConnectionPage() {
    for (const Place& p : kPlaces)
        Control<QWidget>(p.id)->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
    for (int id : kGroups)
        Control<QWidget>(id)->lower();
}

// Clearing the list loses the current choice, so callers must set the index again afterwards.
void COptionDlg::FillSendTypes() {
    auto* list = Control<QComboBox>(1299);
    list->clear();
    for (const char* key : options::kSendTypeKeys)
        list->addItem(TranslateKey(key));
}

// Decides by the chosen entry's text whether the eight-digit box applies. The answer is kept in
// eightDigitShown_ even while the display page is open, where the box must stay hidden; ShowPage
// uses it later.
void COptionDlg::OnSystemTypeChange() {
    eightDigitShown_ = options::ShowsEightDigit(Control<QComboBox>(1079)->currentText());
    if (page_ == kConnectionPage)
        Control<QWidget>(1071)->setVisible(eightDigitShown_);
}

// Shows the address of the adapter just chosen. With two adapters, index 1 gives the second one's
// address, while -1 (nothing chosen) or 2 gives an empty text.
void COptionDlg::OnAdapterChange() {
    // WriteControls below rewrites both pages, so all unsaved input has to be collected first or
    // it would be lost.
    ReadControls();
    const int index = connection_.adapterIndex;
    connection_.adapterAddress = index >= 0 && index < int(context_.adapters.size())
                                     ? context_.adapters[size_t(index)].address
                                     : QString();
    WriteControls();
}

// The two check boxes act as a pair in which one is on after any click. Clicking a box that is
// already ticked unticks it before this runs, so it has to be ticked again explicitly.
void COptionDlg::OnMasterClick() {
    Control<QCheckBox>(1067)->setChecked(true);
    Control<QCheckBox>(1068)->setChecked(false);
    connection_.smsMaster = 1;
    connection_.smsClient = 0;
    UpdateSmsControls();
}

// The mirror of OnMasterClick: from master 1 and client 0, a click here leads to 0 and 1.
void COptionDlg::OnClientClick() {
    Control<QCheckBox>(1067)->setChecked(false);
    Control<QCheckBox>(1068)->setChecked(true);
    connection_.smsMaster = 0;
    connection_.smsClient = 1;
    UpdateSmsControls();
}

// Makes the SMS controls follow the master box: the send type and its settings belong to the
// master, the master's address to everyone else. With neither box ticked, the address field is the
// one that is enabled.
void COptionDlg::UpdateSmsControls() {
    const bool master = Control<QCheckBox>(1067)->isChecked();
    auto* sendTypes = Control<QComboBox>(1299);
    const int type = sendTypes->currentIndex();
    sendTypes->setEnabled(master);
    // Only types 0 and 1 have a settings dialog. An empty list has index -1 and so leaves the
    // button off, as does a dialog made without smsDialogs.
    smsSettings_->setEnabled(context_.smsDialogs && master && sendTypes->count() > 0 &&
                             (type == 0 || type == 1));
    Control<QWidget>(1295)->setEnabled(!master);
}

// Looks at the send type alone and not at the master box. OnInitDialog calls it after
// UpdateSmsControls, so its result stands at opening; OnSmsSettings makes its own master check
// when the button is pressed.
void COptionDlg::UpdateSmsButton() {
    const int type = Control<QComboBox>(1299)->currentIndex();
    smsSettings_->setEnabled(context_.smsDialogs && (type == 0 || type == 1));
}

// Opens the settings of the chosen send type: index 0 the COM port, index 1 the folders, any other
// index nothing.
void COptionDlg::OnSmsSettings() {
    // The checks below use connection_, which may be behind the screen until the controls are
    // read.
    ReadControls();
    if (connection_.smsMaster == 0) {
        host_.Warn(TranslateKey("#:warning_not_assigned_master"));
        return;
    }
    if (!context_.smsDialogs)
        return;
    // Each dialog works on a copy and changes it only when the operator confirms.
    if (connection_.sendTypeIndex == 0) {
        CSmsComPortConfig copy = connection_.comPort;
        context_.smsDialogs->RunComPortDialog(copy);
        // The result goes into connection_ only. It reaches the stored settings through
        // ApplySettings, so cancelling the option dialog drops it with the other unsaved values.
        connection_.comPort = copy;
    } else if (connection_.sendTypeIndex == 1) {
        CSmsFolderConfig copy = connection_.folders;
        context_.smsDialogs->RunFolderDialog(copy);
        connection_.folders = copy;
    }
}

void COptionDlg::OnStartWithSessionClick() {
    // The entry follows the box at once, whatever happens to the dialog afterwards.
    host_.SetAutoStart(Control<QCheckBox>(1069)->isChecked());
}
