/*
 * Connects the SMS document and the SMS window to the rest of the console. SmsHost implements the
 * host interfaces of both by forwarding to the main frame, its session and the views found in the
 * registry; when a view is not there, the result is empty or nothing happens. SmsPaneFrame owns
 * the host, the document and the view. Recipients travel the other way: RecipientSource picks a
 * window, whose selection is then added to the dialog number by number.
 */
#include "core/pane_sms.h"

#include "calls/gui/informview.h"
#include "common/appservices.h"
#include "common/paneviews.h"
#include "core/childframe.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/wndlayout.h"
#include "directory/directoryservice.h"
#include "directory/phonebookdoc.h"
#include "messaging/gui/smsview.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/smsdoc.h"
#include "msg/messages.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

#include <functional>

namespace pane_sms_detail {

class SmsHost : public ISmsWindowsHost, public ISmsDocHost {
public:
    explicit SmsHost(CMainFrame& frame) : frame_(frame) {}

    // ---- ISmsDocHost ----
    uint8_t ModelLetter() const override { return frame_.GetModelLetter(); }
    uint16_t MyId() const override { return frame_.Session().ReplyHandler().GetMyId(); }
    IRequestContext& RequestContext() override { return frame_.Session(); }

    // ---- ISmsWindowsHost ----
    bool IsLoggedOn() const override { return frame_.Session().IsLoggedOn(); }
    int SystemFamily() const override { return CQVNApp::GetSystemFamily(); }
    // Items 2 to 5 each have a getter of their own in the system information; any other number, 1
    // or 6 for example, yields 0.
    int SystemSettingItem(int item) const override {
        CSysInfoManagerClass& s = frame_.Session().SysInfoManager();
        switch (item) {
        case 2:
            return s.GetSystemSettingItem2();
        case 3:
            return s.GetSystemSettingItem3();
        case 4:
            return s.GetSystemSettingItem4();
        case 5:
            return s.GetSystemSettingItem5();
        default:
            return 0;
        }
    }
    const CFrameSettings& Settings() const override { return frame_.Settings(); }

    uint16_t PortByNumber(const QString& number) const override {
        return frame_.Session().StationDoc().GetPortByNumber(number);
    }
    bool IsNetworkStation(uint16_t port) const override {
        return frame_.Session().StationDoc().IsNetworkStation(port) != 0;
    }
    uint8_t StationStatus(uint16_t port) const override {
        return frame_.Session().StationDoc().GetStationStatus(port);
    }
    // Goes from number to port to station; when no station is found for the port, the text is
    // empty.
    QString LinkNumber(const QString& number) const override {
        CSTADoc& doc = frame_.Session().StationDoc();
        const CSTAInfo* station = doc.FindStationLocked(doc.GetPortByNumber(number));
        return station ? station->GetLinkNumber() : QString();
    }

    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) override {
        return frame_.LookupPhoneBook(code, text, info, exact);
    }
    std::vector<DirectoryRow> DirectoryRows() override {
        return ReadDirectoryRows(frame_.Directory().Sets());
    }
    // Turns a nation's name into its dialling digits: an entry with the code "+82" gives "82". A
    // word the document does not know as a nation gives empty text before the list is searched.
    QString NationCode(const QString& word) const override {
        const CPhoneBookDoc& doc = frame_.PhoneBookDoc();
        if (!doc.IsNationEntry(word))
            return {};
        // Language mode 2 compares the second name, every other mode the first. The first match
        // wins, and the plus is removed from a copy because the document is const.
        const int mode = AppLangMode();
        for (const NationEntry& n : doc.Nations())
            if ((mode == 2 ? n.secondName : n.firstName) == word)
                return QString(n.code).remove('+');
        // Reached when the document accepts the word but no entry carries it as its name in the
        // current language.
        return {};
    }

    // An empty optional means that there is no call information window, which differs from a
    // window whose dial text is empty.
    std::optional<DialLookup> LookUpDialText() override {
        auto* inform = frame_.Registry().FindView<CInformView>(wnd::kViewInform);
        if (!inform)
            return std::nullopt;
        // The search must come first: the text and the contact are read from the view as the
        // search left them.
        inform->SearchDialText(1);
        return DialLookup{inform->DialText(), inform->ShownContact()};
    }
    void FocusDialEdit() override { frame_.Session().Windows().FocusDialEdit(); }

    CSMSDoc* SmsDoc() override { return frame_.Registry().FindDoc<CSMSDoc>(wnd::kDocSMS); }
    CPSTNSMSStore* PstnStore() override { return frame_.GetPSTNSMSStore(); }
    IMobileRelay& MobileRelay() override { return frame_.SmsRelay(); }
    // Draws on three sources: the two in-force values, the baud rate directly from s.sms, and the
    // port from the relay itself. The values are matched by position, so their order must follow
    // mobileroad::Settings.
    mobileroad::Settings RelaySettings() const override {
        const CFrameSettings& s = frame_.Settings();
        return {s.smsInForce, s.smsMasterIpInForce, s.sms.baudRate, frame_.SmsRelay().Port()};
    }
    // Posted to the queue window, not called directly, so the answering happens when the message
    // is handled. The line number goes in the last argument.
    void AnswerOutsideCall(uint16_t coNumber) override {
        if (auto* queue = frame_.Registry().FindView<msg::MessageTarget>(wnd::kViewQueueSub))
            msg::postMessage(queue, msg::WM_ANSWER_CO, 0, coNumber);
    }
    // The number is text, so it travels as UTF-8 bytes behind two zero arguments.
    void AnswerIntercomCall(const QString& number) override {
        if (auto* queue = frame_.Registry().FindView<msg::MessageTarget>(wnd::kViewQueueSub))
            msg::postMessage(queue, msg::WM_ANSWER_ICM, 0, 0, number.toUtf8());
    }
    // Source 0 is the station window, 1 the phone book and 2 the log book. A view that is itself a
    // recipient source is returned as it is; otherwise picks_ is set up to read the view's
    // selection. There is one picks_ for all windows, so a later call can redirect a pointer
    // returned earlier, and the functions hold a plain view pointer: use the result at once, while
    // the window exists.
    ISmsRecipientSource* RecipientSource(int source) override {
        const int views[] = {wnd::kViewStation, wnd::kViewPhoneBookSub, wnd::kViewLogBookSub};
        // Keeps the index within the three entries of the array.
        if (source < 0 || source > 2)
            return nullptr;
        const CWndRegistry& registry = frame_.Registry();
        if (auto* own = registry.FindView<ISmsRecipientSource>(views[source]))
            return own;
        // The station window and the phone book hand over the numbers their selection holds.
        if (auto* stations = registry.FindView<IStationSmsRecipients>(views[source])) {
            // Nothing is read yet: the selection is taken when the dialog asks for it. Both
            // functions are set together, because calling an empty std::function throws.
            picks_.keyset = [stations] {
                return stations->TakeKeysetSmsRecipients();
            };
            picks_.mobile = [stations] {
                return stations->TakeMobileSmsRecipients();
            };
            return &picks_;
        }
        if (auto* book = registry.FindView<IPhoneBookPicks>(views[source])) {
            picks_.keyset = [book] {
                return book->TakePickedStations();
            };
            picks_.mobile = [book] {
                return book->TakePickedMobiles();
            };
            return &picks_;
        }
        return nullptr;
    }
    // Worked out by the layout from the main frame, not measured on the pane's widget.
    QSize PaneSize() const override {
        const WndRect r = CWndLayout(frame_).GetSMSRect();
        return {r.width(), r.height()};
    }

private:
    // A window's selection as numbers, handed to the dialog one by one.
    struct NumberPicks : ISmsRecipientSource {
        std::function<QStringList()> keyset;
        std::function<QStringList()> mobile;
        void SendSelectionToKeysetSms(ISmsRecipients& dialog) override {
            for (const QString& number : keyset())
                dialog.AddRecipient(number);
        }
        void SendSelectionToMobileSms(ISmsRecipients& dialog) override {
            for (const QString& number : mobile())
                dialog.AddRecipient(number);
        }
    };

    CMainFrame& frame_;
    NumberPicks picks_;
};

// The SMS pane's frame keeps the host, the document and the view for as long as it lives.
class SmsPaneFrame : public CChildFrame {
public:
    SmsPaneFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex), host(mainFrame), doc(host, &mainFrame.Registry()) {}
    // The destructor's body runs before the members are destroyed, so the view goes while the host
    // and the document it works with still exist.
    ~SmsPaneFrame() override { delete View(); }

    // Must stay declared before doc: the document's constructor takes the host, and members are
    // destroyed in reverse order, so the document goes first.
    SmsHost host;
    CSMSDoc doc;
};

} // namespace pane_sms_detail

QWidget* createSMSPane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pane_sms_detail::SmsPaneFrame(mainFrame, tmpl.FrameIndex());
    // The view refers to the host inside the frame, so the frame has to be built before it.
    frame->SetView(new CSMSView(frame->host, mainFrame.Registry(), frame));
    return frame;
}
