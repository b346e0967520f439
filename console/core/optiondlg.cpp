// The option dialog as a whole: its look, the display page, the page switching and the apply.
// The connection page's controls and handlers are in optionconnpage.cpp.
#include "core/optiondlg.h"

#include "common/langtable.h"
#include "common/shared.h"
#include "core/dlgparts.h"
#include "core/mainframe.h"
#include "core/optionhost.h"
#include "core/qvnapp.h"
#include "messaging/gui/smssettingsdlg.h"
#include "msg/messages.h"
#include "ui/captionbar.h"
#include "ui/modal.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

#include <array>

namespace optiondlg_detail {

// One row of radio buttons and the number it edits. Rows with two buttons fill the third slot with
// 0 and nullptr, so loops must stop at `count`. `member` points to the field of DisplayChoices
// that takes the chosen index, which lets the reading and writing code treat all rows alike.
struct RadioRow {
    int group;
    const char* groupKey;
    int count;
    std::array<int, 3> ids;
    std::array<const char*, 3> keys;
    int options::DisplayChoices::*member;
};

// The display page's rows, top to bottom, then the language group below the frame.
constexpr RadioRow kRows[] = {
    {1157,
     "#:dlg_option_station_type",
     3,
     {1047, 1327, 1049},
     {"#:dlg_option_button", "#:dlg_option_small_button", "#:dlg_option_list"},
     &options::DisplayChoices::station},
    {1167,
     "#:dlg_option_window_size",
     3,
     {1164, 1165, 1166},
     {"#:dlg_option_small", "#:dlg_option_middle", "#:dlg_option_large"},
     &options::DisplayChoices::windowSize},
    {1345,
     "#:dlg_option_station_viewtype",
     2,
     {1346, 1347, 0},
     {"#:dlg_option_viewby_group", "#:dlg_option_viewby_selectstn", nullptr},
     &options::DisplayChoices::stationView},
    {1350,
     "#:dlg_option_name_viewtype",
     2,
     {1348, 1349, 0},
     {"#:dlg_option_viewby_phonebook", "#:dlg_option_viewby_systemname", nullptr},
     &options::DisplayChoices::nameView},
    {1158,
     "#:dlg_option_park_display",
     2,
     {1050, 1051, 0},
     {"#:dlg_option_show_park", "#:dlg_option_hide_park", nullptr},
     &options::DisplayChoices::park},
    {1159,
     "#:dlg_option_keypad_display",
     2,
     {1160, 1161, 0},
     {"#:dlg_option_keypad_inform", "#:dlg_option_keypad_dialog", nullptr},
     &options::DisplayChoices::keypad},
    {1336,
     "#:dlg_option_toolbar",
     2,
     {1334, 1335, 0},
     {"#:dlg_option_wakeupicon_show", "#:dlg_option_recorder_show", nullptr},
     &options::DisplayChoices::toolbar},
    {1156,
     "#:dlg_option_lang_Select",
     2,
     {1162, 1163, 0},
     {"#:dlg_option_english", "#:dlg_option_local", nullptr},
     &options::DisplayChoices::language},
};
// Positions in kRows, to be changed together with its order. The language row must also stay last,
// because LayoutDisplayPage stacks every row before it inside the frame.
constexpr int kToolbarRow = 6;
constexpr int kLanguageRow = 7;
constexpr int kFrameId = 1155;

// The radio buttons of a row answer as one group, with their index as id.
QButtonGroup* GroupOf(const QWidget* dialog, const RadioRow& row) {
    // Searches by type as well as name, so a widget with the same number as its name is not
    // returned. MakeDisplayPage must have run, as callers use the result without a null test.
    return dialog->findChild<QButtonGroup*>(QString::number(row.group));
}

} // namespace optiondlg_detail

using namespace optiondlg_detail;

// The settings and host pointers in the context are dereferenced at once, so both must be set and
// must outlive the dialog. The controls of both pages are made before OnInitDialog, which looks
// them up by id to fill them.
COptionDlg::COptionDlg(Context context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), context_(std::move(context)),
      settings_(*context_.settings), host_(*context_.host) {
    setObjectName(QString::number(IDD));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_option_title")));
    dlgparts::PaintLikeDialog(this);
    displayTab_ = new CCaptionBar(this);
    displayTab_->setObjectName(QStringLiteral("1153"));
    displayTab_->captionKind = 22;
    connectionTab_ = new CCaptionBar(this);
    connectionTab_->setObjectName(QStringLiteral("1154"));
    connectionTab_->captionKind = 23;
    MakeDisplayPage();
    MakeConnectionPage();
    apply_ = NewDialogButton(this, 1048);
    ok_ = NewDialogButton(this, 1);
    cancel_ = NewDialogButton(this, 2);
    close_ = NewCloseButton(this, 1102);
    ok_->setDefault(true);
    connect(apply_, &QPushButton::clicked, this, [this] { ApplySettings(); });
    connect(ok_, &QPushButton::clicked, this, &COptionDlg::OnOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // The callback is optional. It gets the dialog here and null from the destructor, so whoever
    // registers the pointer drops it in time.
    if (context_.registerPopup)
        context_.registerPopup(this);
    // Must precede the layout, which reads page_ and toolbarShown_ set there.
    OnInitDialog();
    ApplyLayout();
}

COptionDlg::~COptionDlg() {
    if (context_.registerPopup)
        context_.registerPopup(nullptr);
}

// Creates the frame, the row groups and their radio buttons without placing them.
void COptionDlg::MakeDisplayPage() {
    using namespace dlgparts;
    Group(this, kFrameId, "#:dlg_option_window_display");
    for (const RadioRow& row : kRows) {
        Group(this, row.group, row.groupKey);
        auto* buttons = new QButtonGroup(this);
        buttons->setObjectName(QString::number(row.group));
        // The loop index becomes the button's id in its group, so checkedId gives directly the
        // number stored in DisplayChoices. In the keypad row, button 1160 answers 0 and button
        // 1161 answers 1.
        for (int i = 0; i < row.count; ++i)
            buttons->addButton(Radio(this, row.ids[size_t(i)], row.keys[size_t(i)]), i);
    }
}

// Fills the new controls from the settings and opens the display page. The order matters: lists
// before their indices, values before the enabling rules that read them, and page_ before the
// methods that test it.
void COptionDlg::OnInitDialog() {
    // 2. The tabs for the display page, the buttons, every caption.
    SetTabs(0);
    displayTab_->show();
    connectionTab_->show();
    TranslateButtons();
    dlgparts::Translate(this);
    // 3 - 5. The adapters, then both pages from the settings.
    display_ = options::LoadDisplay(settings_, host_.LangMode());
    connection_ = options::LoadConnection(settings_, host_.ConfiguredAdapter(), context_.adapters,
                                          context_.partner);
    // The send types must be in the list before WriteControls, since choosing an index in an empty
    // combo box has no effect.
    FillSendTypes();
    WriteControls();
    // WriteControls sends no click or activation, so the dependent controls have to be brought
    // into line by hand.
    UpdateSmsControls();
    UpdateSmsButton();
    // 6. Console and forward numbers of up to eight digits.
    Control<QLineEdit>(1178)->setMaxLength(8);
    Control<QLineEdit>(1007)->setMaxLength(8);
    // 7. The PBX the session runs with stays as it is while logged on.
    if (host_.IsLoggedOn()) {
        Control<QWidget>(1079)->setEnabled(false);
        Control<QWidget>(1300)->setEnabled(false);
    }
    // 8 - 10.
    page_ = kDisplayPage;
    ShowPage(true);
    // With the display page open this only records whether the eight-digit box applies; the box
    // itself stays hidden until the page is switched.
    OnSystemTypeChange();
    toolbarShown_ = options::ToolbarGroupAtOpening(settings_.systemType);
}

void COptionDlg::TranslateButtons() {
    apply_->setText(TranslateKey("#:dlg_apply"));
    ok_->setText(TranslateKey("#:dlg_ok"));
    cancel_->setText(TranslateKey("#:dlg_cancel"));
    // The button is made by MakeConnectionPage, so this test lets the method run without that
    // page.
    if (smsSettings_)
        smsSettings_->setText(TranslateKey("#:dlg_option_send_configuration"));
}

// Renews the texts of the open dialog in the language now in use.
void COptionDlg::TranslateAll() {
    // The adapter labels keep their texts until the dialog opens again.
    dlgparts::SetKey(Control<QWidget>(1071), "#:dlg_option_use_eight_digits");
    dlgparts::Translate(this,
                        {QStringLiteral("1384"), QStringLiteral("1383"), QStringLiteral("1385")});
    // Refilling the list resets its choice to none or the first entry, so the index is saved here
    // and put back afterwards. The position stays valid because the same keys are added in the
    // same order.
    const int sendType = Control<QComboBox>(1299)->currentIndex();
    FillSendTypes();
    Control<QComboBox>(1299)->setCurrentIndex(sendType);
    update();
}

// Copies the screen into display_ and connection_ without checking it, for both pages whether
// visible or not. It is the counterpart of WriteControls: anything that is going to rewrite the
// controls calls it first, so that unsaved input survives.
void COptionDlg::ReadControls() {
    // A row with no button checked gives -1, which WriteControls turns back into a row with none
    // checked.
    for (const RadioRow& row : kRows)
        display_.*row.member = GroupOf(this, row)->checkedId();
    options::ConnectionValues& v = connection_;
    v.adapterIndex = Control<QComboBox>(1300)->currentIndex();
    v.adapterAddress = Control<QLineEdit>(1004)->text();
    v.systemTypeIndex = Control<QComboBox>(1079)->currentIndex();
    // The list and the text are kept apart, because an address typed by the operator need not be
    // among the entries.
    auto* addresses = Control<QComboBox>(1286);
    v.pbxAddresses.clear();
    for (int i = 0; i < addresses->count(); ++i)
        v.pbxAddresses << addresses->itemText(i);
    v.pbxAddressText = addresses->currentText();
    v.portText = Control<QLineEdit>(1172)->text();
    v.consoleNumber = Control<QLineEdit>(1178)->text();
    v.eightDigit = Control<QCheckBox>(1071)->isChecked() ? 1 : 0;
    v.forwardNumber = Control<QLineEdit>(1007)->text();
    v.companyName = Control<QLineEdit>(1008)->text();
    v.smsMaster = Control<QCheckBox>(1067)->isChecked() ? 1 : 0;
    v.smsClient = Control<QCheckBox>(1068)->isChecked() ? 1 : 0;
    v.sendTypeIndex = Control<QComboBox>(1299)->currentIndex();
    auto* masters = Control<QComboBox>(1295);
    v.smsMasterAddresses.clear();
    for (int i = 0; i < masters->count(); ++i)
        v.smsMasterAddresses << masters->itemText(i);
    v.smsMasterText = masters->currentText();
    v.startWithWindows = Control<QCheckBox>(1069)->isChecked() ? 1 : 0;
    v.autoLogon = Control<QCheckBox>(1070)->isChecked() ? 1 : 0;
}

// Puts display_ and connection_ on the screen, overwriting whatever the controls hold.
void COptionDlg::WriteControls() {
    for (const RadioRow& row : kRows) {
        QButtonGroup* group = GroupOf(this, row);
        const int index = display_.*row.member;
        // An index without a button, such as -1, gives null here, and the row is then cleared
        // instead.
        if (QAbstractButton* b = group->button(index)) {
            b->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // An exclusive group doesn't let its checked button be unchecked, so the rule is
            // lifted for that one step and restored right after.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
    const options::ConnectionValues& v = connection_;
    auto* adapters = Control<QComboBox>(1300);
    // The entries are replaced only when their number differs, so a list of equal length with
    // other texts would not be shown. The index is set in either case.
    if (adapters->count() != v.adapters.size()) {
        adapters->clear();
        adapters->addItems(v.adapters);
    }
    adapters->setCurrentIndex(v.adapterIndex);
    Control<QLineEdit>(1004)->setText(v.adapterAddress);
    auto* types = Control<QComboBox>(1079);
    if (types->count() != v.systemTypes.size()) {
        types->clear();
        types->addItems(v.systemTypes);
    }
    types->setCurrentIndex(v.systemTypeIndex);
    auto* addresses = Control<QComboBox>(1286);
    addresses->clear();
    addresses->addItems(v.pbxAddresses);
    // Filling an empty combo box selects its first entry. The choice is removed first and the text
    // set last, because changing the index also changes the edit text.
    addresses->setCurrentIndex(-1);
    addresses->setEditText(v.pbxAddressText);
    Control<QLineEdit>(1172)->setText(v.portText);
    Control<QLineEdit>(1178)->setText(v.consoleNumber);
    Control<QCheckBox>(1071)->setChecked(v.eightDigit == 1);
    Control<QLineEdit>(1007)->setText(v.forwardNumber);
    Control<QLineEdit>(1008)->setText(v.companyName);
    Control<QCheckBox>(1067)->setChecked(v.smsMaster == 1);
    Control<QCheckBox>(1068)->setChecked(v.smsClient == 1);
    Control<QComboBox>(1299)->setCurrentIndex(v.sendTypeIndex);
    auto* masters = Control<QComboBox>(1295);
    masters->clear();
    masters->addItems(v.smsMasterAddresses);
    masters->setCurrentIndex(-1);
    masters->setEditText(v.smsMasterText);
    Control<QCheckBox>(1069)->setChecked(v.startWithWindows == 1);
    Control<QCheckBox>(1070)->setChecked(v.autoLogon == 1);
}

// Hands the screen's values to the option rules and reports whether they accepted them. The
// controls are written again in either case, so the screen matches display_ and connection_ even
// after a refusal.
bool COptionDlg::ApplySettings() {
    ReadControls();
    const bool accepted = options::ApplySettings(display_, connection_, settings_, host_, this);
    // The lists' new order, with their first entry chosen.
    WriteControls();
    return accepted;
}

// A refused apply leaves the dialog open so the operator can correct the values.
void COptionDlg::OnOk() {
    if (ApplySettings())
        accept();
}

// A page change arrives as a message with the page number in wParam; other messages are ignored.
intptr_t COptionDlg::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_OPTION_PAGE)
        OnPageChange(int(m.wParam));
    return 0;
}

// Switches pages between a read and a write of all controls, so input made on the page being left
// is still there on return.
void COptionDlg::OnPageChange(int page) {
    ReadControls();
    // Set before ApplyLayout, which shows or hides the toolbar group by it. The rule after a
    // switch is a different function from the one used at opening.
    toolbarShown_ = page == kDisplayPage && options::ToolbarGroupAfterSwitch(settings_.systemType);
    if (page == kDisplayPage || page == kConnectionPage) {
        page_ = page;
        SetTabs(page);
        ShowPage(page == kDisplayPage);
        // Runs after page_ has changed, since it shows the eight-digit box only on the connection
        // page.
        if (page == kConnectionPage)
            OnSystemTypeChange();
    }
    ApplyLayout();
    WriteControls();
    update();
}

// Both tabs get the same page number and are then refreshed, so neither keeps the look of the page
// before.
void COptionDlg::SetTabs(int subKind) {
    displayTab_->subKind = subKind;
    connectionTab_->subKind = subKind;
    displayTab_->Refresh();
    connectionTab_->Refresh();
}

QWidget* COptionDlg::ToolbarGroup() const {
    return Control<QWidget>(kRows[kToolbarRow].group);
}

// The widgets that ShowPage switches as one: the frame, seven row groups and their sixteen
// buttons, 24 in all. The toolbar row is left to ApplyLayout.
std::vector<QWidget*> COptionDlg::DisplayControls() const {
    std::vector<QWidget*> controls{Control<QWidget>(kFrameId)};
    for (int r = 0; r < int(std::size(kRows)); ++r) {
        if (r == kToolbarRow)
            continue; // shown by its own rule
        controls.push_back(Control<QWidget>(kRows[r].group));
        for (int i = 0; i < kRows[r].count; ++i)
            controls.push_back(Control<QWidget>(kRows[r].ids[size_t(i)]));
    }
    return controls;
}

void COptionDlg::ShowPage(bool display) {
    for (QWidget* w : DisplayControls())
        w->setVisible(display);
    for (QWidget* w : ConnectionControls())
        w->setVisible(!display);
    // Needs both conditions, the page and the system type, which is why ConnectionControls leaves
    // this box out.
    Control<QWidget>(1071)->setVisible(!display && eightDigitShown_);
}

void COptionDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ApplyLayout();
}

// Sets the fixed size and places the controls of both pages, hidden ones included, so it can be
// repeated at any time without changing the values.
void COptionDlg::ApplyLayout() {
    setFixedSize(502, 525);
    const QImage band = resourceImage(res::kDialogTitle);
    // If the picture can't be loaded, the band height keeps its earlier value.
    if (!band.isNull())
        bandHeight_ = band.height();
    // The tabs as wide as their pictures, the second two pixels right of the first.
    displayTab_->setGeometry(0, 0, 138, 26);
    connectionTab_->setGeometry(140, 0, 134, 26);
    close_->setGeometry(480, 5, 16, 17);
    // The toolbar group needs its own permission and the display page; its buttons are switched
    // along with it.
    const bool toolbar = toolbarShown_ && page_ == kDisplayPage;
    ToolbarGroup()->setVisible(toolbar);
    for (int i = 0; i < kRows[kToolbarRow].count; ++i)
        Control<QWidget>(kRows[kToolbarRow].ids[size_t(i)])->setVisible(toolbar);
    LayoutDisplayPage();
    LayoutConnectionPage();
}

// Stacks the rows in one of two spacings. System families 1 and 2 use 60 pixels a row and leave
// out the toolbar row; the others fit seven rows at 53 pixels. The last row then ends at 410 or
// 421, inside the frame's bottom edge at 426.
void COptionDlg::LayoutDisplayPage() {
    const int family = SystemFamilyOf(settings_.systemType);
    const bool loose = family == 1 || family == 2;
    const int pitch = loose ? 60 : 53;
    const int buttonHeight = loose ? 24 : 20;
    Control<QWidget>(kFrameId)->setGeometry(11, 42, 476, 384);
    int y = 58;
    const auto placeRow = [&](const RadioRow& row, int top, int height) {
        Control<QWidget>(row.group)->setGeometry(23, top, 452, height);
        // Centres the buttons in the group and moves them 5 down to leave room for its title. A
        // loose row at 58 is 52 high: (52 - 24) / 2 + 5 = 19, so its buttons start at 77. In a
        // tight row of 45 the offset is 12 + 5 = 17.
        const int buttonTop = top + (height - buttonHeight) / 2 + 5;
        for (int i = 0; i < row.count; ++i) {
            // Rows of three use columns 140 wide, rows of two columns 212 wide. Both end just
            // inside the group's right edge at 475.
            const int x = row.count == 3 ? std::array{41, 187, 334}[size_t(i)]
                                         : std::array{43, 260}[size_t(i)];
            Control<QWidget>(row.ids[size_t(i)])
                ->setGeometry(x, buttonTop, row.count == 3 ? 140 : 212, buttonHeight);
        }
    };
    for (int r = 0; r < kLanguageRow; ++r) {
        // Skipped without advancing y; as it is the last row in the frame, no gap appears between
        // the others.
        if (r == kToolbarRow && loose)
            continue;
        placeRow(kRows[r], y, pitch - 8);
        y += pitch;
    }
    // Both variants end at 488, from 430 + 58 or 434 + 54, which keeps the group above the buttons
    // at 497 or 496.
    const int languageTop = loose ? 430 : 434;
    placeRow(kRows[kLanguageRow], languageTop, loose ? 58 : 54);
    // placeRow gave the group the narrower width of the rows inside the frame. This widens it to
    // the frame's own width and leaves its buttons where they are.
    Control<QWidget>(kRows[kLanguageRow].group)->setGeometry(11, languageTop, 476, loose ? 58 : 54);
    const int buttonsTop = loose ? 497 : 496;
    apply_->setGeometry(205, buttonsTop, 88, 21);
    ok_->setGeometry(303, buttonsTop, 88, 21);
    cancel_->setGeometry(401, buttonsTop, 88, 21);
    // The frames lie under what they frame.
    for (const RadioRow& row : kRows)
        Control<QWidget>(row.group)->lower();
    // Lowered after the row groups so that it ends up beneath them too.
    Control<QWidget>(kFrameId)->lower();
}

void COptionDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), bandHeight_ - 1, *this);
}

// Gathers what the dialog needs from the frame and runs it modally. The host and the SMS dialogs
// are declared before the dialog, so they are destroyed after it and its pointers to them stay
// valid throughout.
void RunOptionDialog(CMainFrame& frame) {
    COptionHost host(frame);
    CSmsSettingsDialogs smsDialogs(&frame);
    COptionDlg::Context context;
    context.smsDialogs = &smsDialogs;
    context.settings = &frame.Settings();
    context.host = &host;
    context.adapters = netadapters::LoadAdapterTable();
    context.partner = CQVNApp::GetUserType() == QLatin1String("Pelmar");
    // Called with the dialog when it is built and with null when it is destroyed, so the registry
    // entry lasts exactly as long as the dialog.
    context.registerPopup = [&frame](COptionDlg* dialog) {
        frame.Registry().SetPopup(wnd::kPopupOption, dialog);
    };
    COptionDlg dialog(std::move(context), &frame);
    modal::run(dialog);
}
