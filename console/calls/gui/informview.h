#pragma once
// The call information window: the operator's dial pad in the lower left of the main window.
// A dial entry takes a station number, an outside number, a park number, a code or part of a
// name; the Search and Transfer buttons sit beside it; a panel shows the contact or station the
// dial text stands for; the camp-on, callback and intrude buttons run those features; and,
// by the window modes, the dial keypad with Call, Redial and Clean takes the panel's place.
//
// Its commands arrive as WM_VIEW_REQUEST (lParam the command id) from its buttons, the keypad
// pop-up and the main frame; the default keys of the dial entry run them as well. Requests go
// out through a CDialSequence, so the pauses between them never block the window.
//
// View 1 and document 1 of the window registry while it exists. GUI thread only.

#include "calls/dialactions.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "directory/contactinfo.h"
#include "directory/dialtextsearch.h"
#include "msg/msg.h"

#include <QString>
#include <QWidget>

#include <array>
#include <memory>

class CKeypadKeys;
class CSkinButton;
class CTimerBitmapButton;
class IInformHost;
class QFrame;
class QLineEdit;

// The window's document: no data of its own; document 1 while it exists.
class CInformDoc : public CDocument {
public:
    explicit CInformDoc(CWndRegistry& registry);
    ~CInformDoc() override;

private:
    CWndRegistry& registry_;
};

class CInformView : public QWidget,
                    public msg::MessageTarget,
                    public IPaneView,
                    public IInformDialEntry,
                    private ICallStepHost {
    Q_OBJECT
public:
    // Command ids of the buttons and keys (WM_VIEW_REQUEST's lParam).
    enum Command : int {
        kCmdSearch = 12,
        kCmdTransfer = 13,
        kCmdCall = 14,
        kCmdRedial = 15,
        kCmdClean = 16,
        kCmdCloseKeypad = 17,
        kCmdCampOn = 18,
        kCmdCallback = 19,
        kCmdIntrude = 20,
        kCmdDirectTransfer = 21,
        kCmdPickUp = 22,
    };
    // The window's menu and keyboard commands and their default keys: Enter, Ctrl+Enter,
    // Shift+Enter, Alt+Enter, Ctrl+Down, Ctrl+Up, Ctrl+P; and the main frame's keypad command
    // (Ctrl+K), which the dial entry hands on.
    enum MenuCommand : int {
        kMenuCall = 32859,
        kMenuSearch = 32871,
        kMenuTransfer = 32868,
        kMenuDirectTransfer = 32909,
        kMenuSearchNext = 32891,
        kMenuSearchPrevious = 32892,
        kMenuPickUp = 32920,
        kMenuKeypad = 32851,
    };
    // The top buttons, in their array order.
    enum TopButton : int {
        kSearchButton,
        kTransferButton,
        kCampOnButton,
        kCallbackButton,
        kIntrudeButton,
        kTopButtons
    };
    static constexpr int kDialEditId = 1021;
    static constexpr int kPanelId = 101028;
    static constexpr int kUnknownStationBitmap = 313;
    static constexpr int kKeypadFaceBitmap = 223;
    static constexpr uint32_t kFace = 0xBEBEBE;
    static constexpr uint32_t kStaticFace = 0xD1D0D0;

    CInformView(IInformHost& host, CWndRegistry& registry, QWidget* parent);
    ~CInformView() override;

    // ---- layout (Part of the window modes "Park", "DlgOrInform", "IsKeypad") ----
    // Places every control for the window modes; the size is the pane's.
    void ArrangeControls(int cx = 0, int cy = 0);
    void LayoutPane(int width, int height, int stationFlag) override;
    // The panel's picture for the window modes (277, 272, 279 or 215).
    int GetBannerBitmap() const;
    bool IsKeypadShownHere() const;

    // ---- the panel ----
    void ApplyNameOrder(int order);
    void OnStationDetail(const QString& number, const QString& forwardText,
                         const QString& detailText);
    void SetShownContact(const ContactInfo& contact, int count = 0, int index = 0);
    void ShowContact(int found);
    void ShowDetails();
    void ClearDetails();
    void ClearShown();

    // ---- dial entry and search ----
    void FocusDialEdit() override;
    void SetDialText(const QString& text) override;
    bool SearchDialText(int fromCommand) override;
    QString DialText() const override { return dialText_; }
    void AppendDialChar(const QString& ch);
    void OnDialEditChange();
    void OnSearch();
    void OnSearchNext();
    void OnSearchPrevious();
    // The key of a typed dial character flashes; its command id, -1 for none.
    int FlashKeypadKey(QChar ch);

    // ---- commands ----
    void OnViewRequest(int commandId);
    // A menu or keyboard command (MenuCommand); false for one the window does not take.
    bool OnCommand(int menuCommand);
    void DoCallAction(int action);
    QString GetDialForm(const QString& stored) const;

    // ---- parts, for the main frame and tests ----
    QLineEdit* DialEdit() const { return dialEdit_; }
    CTimerBitmapButton* Panel() const { return panel_; }
    CSkinButton* Button(int topButton) const { return topButtons_[size_t(topButton)]; }
    CKeypadKeys& Keypad() const { return *keypad_; }
    const ContactInfo& ShownContact() const { return shown_; }
    CDialTextSearch& Search() { return search_; }
    CDialSequence& Sequence() { return *sequence_; }
    int PanelBitmap() const { return panelBitmap_; }
    QString ShownName() const { return name_; }
    QString ForwardText() const { return forward_; }
    QString DetailText() const { return detailText_; }
    QString ScheduleMemo() const { return scheduleMemo_; }

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // ICallStepHost: the steps of a plan that are no request.
    void ShowInvalidTarget() override;
    void PickUpParkEntry(int command) override;
    void ClearConfMode() override;

    // Dialog data exchange of the dial entry: read it into the dial text, or write it back.
    void ReadData();
    void WriteData();
    void ShowKeypad(bool show);
    void PlaceKeypad();
    void SelectInViews();
    // The station detail request for a number when its station is active and has a message.
    void RequestDetailIfMessage(const QString& number);
    void RequestDetail(uint16_t port);
    // The contact the set stands on, shown and selected after a search or a step.
    void ShowCurrentHit();
    // Search Next (false) or Search Previous (true).
    void StepHit(bool previous);
    void FocusAndSelect();
    CallFacts Facts() const;
    bool IsLoggedOn() const;
    QString BuildName(const ContactInfo& contact, int order) const;
    void SetPart(int part, const QString& text, int bitmap = 0);

    IInformHost& host_;
    CWndRegistry& registry_;
    CInformDoc doc_;
    QLineEdit* dialEdit_ = nullptr;
    QFrame* separator_ = nullptr;
    std::array<CSkinButton*, kTopButtons> topButtons_{};
    CTimerBitmapButton* panel_ = nullptr;
    std::unique_ptr<CKeypadKeys> keypad_;

    QString dialText_;
    // The texts the panel shows.
    QString name_, station_, company_, mobile_, email_, forward_, department_, scheduleMemo_,
        detailText_;
    int panelBitmap_ = 0;
    ContactInfo shown_;
    CDialTextSearch search_;
    std::unique_ptr<CDialSequence> sequence_;
    // Set while the window writes the dial entry itself: no key goes to the PBX for that.
    bool writing_ = false;
};
