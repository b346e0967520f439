// The main frame's services to the other windows: its commands of the keyboard, the queue
// window's commands on the current call, and the new phone-book file.

#include "calls/gui/dialkeypaddlg.h"
#include "common/msgbox.h"
#include "common/paneviews.h"
#include "core/featurecommands.h"
#include "core/mainframe.h"
#include "core/menuwnd.h"
#include "core/qvnapp.h"
#include "core/sessionwindowsadapter.h"
#include "core/tooldownwnd.h"
#include "directory/newphonebook.h"
#include "messaging/gui/smsview.h"
#include "paths/paths.h"
#include "session/session.h"
#include "ui/modal.h"

#include <QDir>
#include <QFileDialog>

namespace framecommands {

// The frame's commands.
enum FrameCommand : uint32_t {
    kRedial = 32860,
    kClean = 32861,
    kPark = 32862,
    // The five codes from kHold to kConference must stay consecutive and in this order, because
    // OnFrameCommand turns them into tool bar codes by subtraction.
    kHold = 32863,
    kEnd = 32864,
    kForward = 32865,
    kMute = 32866,
    kConference = 32867,
    kAnswer = 32870,
    kCampOn = 32872,
    kCallBack = 32873,
    kIntrusion = 32874,
    kDialField = 32877,
    kGroupInfo = 32914,
    kAccountCode = 32932,
};

// The group information setting's two values.
constexpr int kGroupInfoA = 70;
constexpr int kGroupInfoB = 71;

} // namespace framecommands

void CMainFrame::RedrawKeypad() {
    if (CDialKeypadDlg* keypad = KeypadDialog())
        keypad->repaint();
}

void CMainFrame::RebuildMenuStrip(bool onlyIfLocked) {
    if (auto* strip = registry_.FindView<CMenuView>(wnd::kViewMenu))
        strip->RebuildMenuButtons(onlyIfLocked);
}

// Null while the lower tool bar is not registered, so callers must test the result.
CTooldownView* CMainFrame::Tooldown() const {
    return registry_.FindView<CTooldownView>(wnd::kViewTooldown);
}

// The result only tells whether the queue window exists. True does not mean that there was a call
// to act on, as the window's methods report nothing back here.
bool CMainFrame::RunQueueCommand(QueueCommand command) {
    auto* queue = registry_.FindView<IQueueCommands>(wnd::kViewQueue);
    if (!queue)
        return false;
    switch (command) {
    case QueueCommand::Answer:
        queue->AnswerNextCall();
        break;
    case QueueCommand::Park:
        queue->ParkCurrentCall();
        break;
    case QueueCommand::Hold:
        queue->HoldCurrentCall();
        break;
    case QueueCommand::Release:
        queue->ReleaseCurrentCall();
        break;
    }
    return true;
}

// Reached from RouteMessage for WM_COMMAND. True means the code was recognised, even if the window
// it is meant for is missing and nothing happens. Only codes left to the default case can give
// false.
bool CMainFrame::OnFrameCommand(uint32_t command) {
    CTooldownView* tooldown = Tooldown();
    switch (command) {
    case framecommands::kRedial:
        // The first argument picks the window and the second the action. OnViewRequest sends both
        // 5 and 1 to the call information window and posts 0 in place of that argument, so only
        // the second number, here 15, tells these requests apart on arrival. The request is
        // posted, so it is handled after this method has returned.
        OnViewRequest(5, 15);
        return true;
    case framecommands::kClean:
        OnViewRequest(5, 16);
        return true;
    case framecommands::kCampOn:
        OnViewRequest(1, 18);
        return true;
    case framecommands::kCallBack:
        OnViewRequest(1, 19);
        return true;
    case framecommands::kIntrusion:
        OnViewRequest(1, 20);
        return true;
    case framecommands::kPark:
        RunQueueCommand(QueueCommand::Park);
        return true;
    // The offset from kHold is carried over to the tool bar's own codes: kMute gives 32866 - 32863
    // = 3, hence CTooldownView::kHold + 3. The tool bar must therefore number its five commands in
    // the same order.
    case framecommands::kHold:
    case framecommands::kEnd:
    case framecommands::kForward:
    case framecommands::kMute:
    case framecommands::kConference:
        // The lower tool bar's own handlers: key and button behave alike.
        if (tooldown)
            tooldown->OnCommand(command - framecommands::kHold + CTooldownView::kHold);
        return true;
    case framecommands::kAnswer:
        RunQueueCommand(QueueCommand::Answer);
        return true;
    case framecommands::kDialField:
        sessionWindows_->FocusDialEdit();
        return true;
    // Swaps 70 and 71. Any other stored value is kept, and the command still counts as handled.
    // The new value is stored before the SMS window is told to apply its display mode, and it is
    // kept even when that window does not exist.
    case framecommands::kGroupInfo:
        if (settings_.groupInfo == framecommands::kGroupInfoA)
            settings_.groupInfo = framecommands::kGroupInfoB;
        else if (settings_.groupInfo == framecommands::kGroupInfoB)
            settings_.groupInfo = framecommands::kGroupInfoA;
        else
            return true;
        if (auto* sms = registry_.FindView<CSMSView>(wnd::kViewSMS))
            sms->ApplyDisplayMode();
        return true;
    case framecommands::kAccountCode:
        OpenAccountCodeDialog(*this);
        return true;
    default:
        // The keypad, the CO line window and the call information window's own commands.
        return OnCallInfoCommand(int(command));
    }
}

// Asks for a file name and has the new phone book written there from the template. True is
// returned only when the file was written. A cancelled dialog gives false without a message, while
// a refused or failed creation tells the user why.
bool CMainFrame::CreateEmptyPhoneBookDatabase() {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A save needs a name that may not exist yet, which AnyFile permits.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the user types no extension: "book" becomes "book.mdb".
    dialog.setDefaultSuffix(QStringLiteral("mdb"));
    dialog.setNameFilters({QStringLiteral("MDB Files (*.mdb)"), QStringLiteral("All Files (*)")});
    dialog.setDirectory(QDir::homePath());
    if (modal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString target = dialog.selectedFiles().constFirst();
    const QString templateFile = paths::dataPath(newphonebook::kTemplateFile);
    QString error;
    // The list in braces names the console's own database and the template itself, next to the
    // chosen target. A Protected result gets a fixed message, whereas Failed shows the path
    // together with the text returned in error.
    switch (newphonebook::Create(target, templateFile,
                                 {paths::dataPath(CQVNApp::kDatabaseFile), templateFile}, &error)) {
    case newphonebook::Result::Written:
        return true;
    case newphonebook::Result::Protected:
        sessionWindows_->ShowMessageBox("#:title_error", "#:error_msg_notallowed_over_main_mdb");
        return false;
    case newphonebook::Result::Failed:
        sessionWindows_->ShowMessageText("#:title_file_creation_fail",
                                         QDir::toNativeSeparators(target) + ": " + error);
        return false;
    }
    return false;
}
