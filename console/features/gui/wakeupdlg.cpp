/*
 * Lays out the wake-up form and turns what it holds into one request. Stations enter the member
 * list by a search or by a tree item, and both paths end in AddEntries, which drops those already
 * listed. The list widget is the only store of the chosen stations, so adding, deleting and
 * reading all work on its item texts. Apply copies the controls into a wakeup::Input, has
 * wakeup::Prepare check it against the station document, and hands the resulting plan to
 * wakeup::Send.
 */
#include "features/gui/wakeupdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "directory/directoryservice.h"
#include "messaging/gui/smswidgets.h"
#include "session/session.h"
#include "stations/stadoc.h"
#include "ui/skinbutton.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>

namespace {
constexpr int kWidth = 473;
constexpr int kHeight = 426;
constexpr int kTitleSubKind = 5;
constexpr int kIconButtonKind = 33;
constexpr int kAddIcon = 340;
constexpr int kLabelGap = 6;
constexpr int kSpinWidth = 50;
} // namespace

CWakeUpDlg::CWakeUpDlg(CSession& session, QWidget* parent)
    : CFeatureDlg(kTitleSubKind, kWidth, kHeight, parent), session_(session) {
    setObjectName(QStringLiteral("255"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_wakeup_title")));
    Label(1148, "#:dlg_wakeup_category")->setGeometry(14, 36, 200, 18);
    tree_ = new CDepartmentTree(this);
    tree_->setObjectName(QString::number(kIdTree));
    tree_->setGeometry(14, 56, 196, 200);
    const CFrameSettings& settings = session.Settings();
    // The root needs some text, because AddNode takes an empty label for no choice and a nameless
    // root could not be added.
    const QString company =
        settings.companyName.isEmpty() ? QStringLiteral("Company") : settings.companyName;
    // The groups are worked out from the phone book and the station document as they stand now;
    // nothing in this class refreshes them later.
    tree_->SetGroups(wakeup::Groups(ReadDirectoryRows(session.Directory().Sets()),
                                    session.StationDoc(), session.SystemType(), settings.nameOrder),
                     company);
    auto* add = Button(kIdAdd, "");
    add->kind = kIconButtonKind;
    add->SetIcon(kAddIcon);
    add->setGeometry(215, 140, 24, 24);
    Label(1139, "#:dlg_wakeup_select")->setGeometry(244, 36, 200, 18);
    members_ = new QListWidget(this);
    members_->setObjectName(QString::number(kIdMembers));
    // Entries are kept in text order, so Members returns them in that order and not in the order
    // of adding.
    members_->setSortingEnabled(true);
    members_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    members_->setGeometry(244, 56, 215, 200);
    members_->installEventFilter(this);
    search_ = new QLineEdit(this);
    search_->setObjectName(QString::number(kIdSearch));
    search_->setPlaceholderText(TranslateKey(QStringLiteral("#:dlg_wakeup_search")));
    search_->setGeometry(14, 262, 196, 24);
    search_->installEventFilter(this);
    auto* del = Button(kIdDelete, "#:dlg_wakeup_btn_del");
    del->setGeometry(384, 262, 75, 24);

    Group(1151, "#:dlg_wakeup_timesetting")->setGeometry(14, 292, 220, 84);
    // Each spin box follows its label with a gap, however long the label's text.
    int x = 24;
    // The lambda holds x by reference, so each call goes on where the last one ended. A label text
    // 30 pixels wide gets a width of 32 at x 24, its spin box starts at 62, and the next label at
    // 124.
    const auto place = [&](int labelId, const char* key, QSpinBox* spin) {
        QLabel* label = Label(labelId, key);
        const int width = label->fontMetrics().horizontalAdvance(label->text()) + 2;
        label->setGeometry(x, 314, width, 20);
        x += width + kLabelGap;
        spin->setGeometry(x, 312, kSpinWidth, 22);
        x += kSpinWidth + 2 * kLabelGap;
    };
    hour_ = Spin(kIdHour, 1, 12);
    place(1146, "#:dlg_wakeup_hour", hour_);
    minute_ = Spin(kIdMinute, 0, 59);
    place(1147, "#:dlg_wakeup_min", minute_);
    am_ = Radio(kIdAm, "#:dlg_wakeup_am");
    am_->setGeometry(24, 344, 90, 20);
    pm_ = Radio(kIdPm, "#:dlg_wakeup_pm");
    pm_->setGeometry(124, 344, 90, 20);
    // AM and PM get a button group of their own, so that choosing an alarm type does not clear
    // them.
    auto* ampm = new QButtonGroup(this);
    ampm->addButton(am_);
    ampm->addButton(pm_);
    am_->setChecked(true);

    Group(1152, "#:dlg_wakeup_alarmtype")->setGeometry(244, 292, 215, 84);
    oneTime_ = Radio(kIdOneTime, "#:dlg_wakeup_onetime");
    oneTime_->setGeometry(254, 310, 200, 20);
    daily_ = Radio(kIdDaily, "#:dlg_wakeup_daily");
    daily_->setGeometry(254, 330, 200, 20);
    remove_ = Radio(kIdRemove, "#:dlg_wakeup_remove");
    remove_->setGeometry(254, 350, 200, 20);
    // None of the three types is checked at the start; until the operator picks one, Read reports
    // kNoAlarmType.
    auto* types = new QButtonGroup(this);
    types->addButton(oneTime_);
    types->addButton(daily_);
    types->addButton(remove_);

    auto* apply = ApplyOkCancel(224, 388);

    connect(add, &QPushButton::clicked, this, &CWakeUpDlg::AddSelectedNode);
    connect(tree_, &CDepartmentTree::itemChosen, this, &CWakeUpDlg::AddNode);
    connect(del, &QPushButton::clicked, this, &CWakeUpDlg::DeleteSelected);
    connect(apply, &QPushButton::clicked, this, &CWakeUpDlg::Apply);
    search_->setFocus();
}

bool CWakeUpDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (watched == search_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            Search();
            // The key is swallowed here. A line edit passes Enter on to its dialog, where it could
            // press the default button instead of only searching.
            return true;
        }
        if (watched == members_ && key == Qt::Key_Delete) {
            DeleteSelected();
            return true;
        }
    }
    return CFeatureDlg::eventFilter(watched, e);
}

void CWakeUpDlg::Warn(const QString& textKey) {
    ShowMsgBoxKeys(textKey, QStringLiteral("#:title_warning"), kMsgBoxOk);
}

// Stations are compared by number and not by whole entry text, so one station under two different
// texts is still listed once. Entries added earlier in the same call are compared too, which also
// drops repeats within the given list.
void CWakeUpDlg::AddEntries(const QStringList& entries) {
    for (const QString& entry : entries) {
        const QString number = wakeup::StationOf(entry);
        bool listed = false;
        for (int i = 0; i < members_->count() && !listed; ++i)
            listed = wakeup::SameStation(wakeup::StationOf(members_->item(i)->text()), number);
        if (!listed)
            members_->addItem(entry);
    }
}

void CWakeUpDlg::Search() {
    const wakeup::Found found =
        wakeup::Search(search_->text(), tree_->Groups(), tree_->RootText(), session_.Directory(),
                       session_.StationDoc(), session_.Settings().nameOrder);
    // A warning means nothing is added, and the typed text stays in place for correction.
    if (!found.warningKey.isEmpty()) {
        Warn(found.warningKey);
        return;
    }
    AddEntries(found.entries);
    // With the text selected, the next typed number or name replaces it.
    search_->selectAll();
}

void CWakeUpDlg::AddSelectedNode() {
    AddNode(tree_->SelectedText());
}

void CWakeUpDlg::AddNode(const QString& label) {
    if (label.isEmpty()) {
        Warn(QStringLiteral("#:warning_not_exist_select_matchitem"));
        return;
    }
    AddEntries(tree_->Groups().Expand(label, tree_->RootText()));
}

// Both the delete button and the Delete key in the member list come here; without a selection
// nothing is asked.
void CWakeUpDlg::DeleteSelected() {
    const QList<QListWidgetItem*> selected = members_->selectedItems();
    if (selected.isEmpty())
        return;
    if (ShowMsgBoxKeys(QStringLiteral("#:confirm_msg_delete_item"),
                       QStringLiteral("#:title_confirm")) != IDOK)
        return;
    // Deleting a QListWidgetItem also takes it out of its list. The selection was fetched as a
    // separate list of pointers, so it does not change while the items go.
    qDeleteAll(selected);
}

QStringList CWakeUpDlg::Members() const {
    QStringList entries;
    for (int i = 0; i < members_->count(); ++i)
        entries.append(members_->item(i)->text());
    return entries;
}

// Copies the controls without judging them; a choice left open becomes kNoAmPm or kNoAlarmType and
// is left to wakeup::Prepare.
wakeup::Input CWakeUpDlg::Read() const {
    wakeup::Input input;
    input.entries = Members();
    input.amPm = am_->isChecked() ? wakeup::kAm : pm_->isChecked() ? wakeup::kPm : wakeup::kNoAmPm;
    input.hour = hour_->value();
    input.minute = minute_->value();
    input.alarmType = oneTime_->isChecked()  ? wakeup::kOneTime
                      : daily_->isChecked()  ? wakeup::kDaily
                      : remove_->isChecked() ? wakeup::kRemove
                                             : wakeup::kNoAlarmType;
    return input;
}

// The order matters: the logon check comes before the station document is used, and the notice on
// unknown numbers comes before any refusal. Each false return keeps the dialog open when the call
// came from accept.
bool CWakeUpDlg::Apply() {
    // Logged off, the stations are unknown and nothing could be sent.
    if (!session_.IsLoggedOn()) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_not_logon"), QStringLiteral("#:title_error"),
                       kMsgBoxOk);
        return false;
    }
    const wakeup::Input input = Read();
    const wakeup::Plan plan = wakeup::Prepare(input, session_.StationDoc());
    // Unknown numbers are told once the entries were read; the apply goes on without them.
    const bool entriesRead =
        plan.refusalKey.isEmpty() || plan.refusalKey == QLatin1String("#:warning_max_range");
    if (!plan.invalid.isEmpty() && entriesRead)
        ShowMsgBox(QStringLiteral("[ ") + plan.invalid.join(QStringLiteral(", ")) +
                       QStringLiteral(" ]") +
                       TranslateKey(QStringLiteral("#:warning_exist_invalid_stn")),
                   TranslateKey(QStringLiteral("#:title_warning")), kMsgBoxOk);
    if (!plan.refusalKey.isEmpty()) {
        Warn(plan.refusalKey);
        return false;
    }
    // No port can remain even without a refusal, for example when the listed numbers are all
    // unknown; there is then nothing to send.
    if (plan.ports.empty())
        return false;
    return wakeup::Send(session_.RequestContext(), plan, input);
}

// OK closes the dialog only after a request went out, so a refused input stays on screen to be
// corrected.
void CWakeUpDlg::accept() {
    if (Apply())
        CFeatureDlg::accept();
}
