#pragma once
// The upper tool bar: the row of large picture buttons under the menu strip: own status,
// wake-up calls or the call recorder, paging, SMS, e-mail, printing the call log and log on /
// log off. On a computer whose user language is English (Australia) paging takes three
// buttons (internal, external, system-wide) in place of paging, e-mail and print.
//
// View 14 of the window registry while it exists. GUI thread only.

#include "common/paneviews.h"
#include "msg/msg.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class CQueueCall;
class CRecorderHandoff;
class CSkinButton;
class IRequestContext;
class QUrl;

// What the bar needs of the session, the settings and the other windows.
class IToolupHost {
public:
    virtual ~IToolupHost() = default;
    // The requests, with the session facts (logged on, the console number in use).
    virtual IRequestContext& Requests() = 0;
    // The "IsViewWakeupOrRecorder" window mode: 90 shows the wake-up button, else the recorder.
    virtual int WakeupOrRecorder() const = 0;
    virtual int NameOrder() const = 0;
    virtual QString UserType() const = 0;
    // WM_LOGON, WM_LOGOFF or an SMS dialog's message (wParam 0) to the main window.
    virtual void PostToMainWindow(uint32_t message) = 0;
    virtual void ShowBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void OpenUrl(const QUrl& url) = 0;
    // The console's current call (null when none) and its own status byte.
    virtual const CQueueCall* CurrentCall() const = 0;
    virtual uint8_t MyStatus() const = 0;
    virtual CRecorderHandoff& Recorder() = 0;
    // Prints the call log (the log book's print job).
    virtual void PrintCallLog() {}
    virtual void OpenWakeUp() {}
    virtual void OpenPaging() {}
};

class CToolupView : public QWidget, public msg::MessageTarget, public IPaneView {
    Q_OBJECT
public:
    enum Command : uint32_t {
        kSms = 32798,
        kMyStatus = 32799,
        kWakeUp = 32800,
        kPaging = 32801,
        kEmail = 32802,
        kPrint = 32803,
        kLogOnOff = 32804,
        kRecorder = 32921,
        kInternalPaging = 32937,
        kExternalPaging = 32938,
        kSystemPaging = 32939,
    };
    static constexpr int kButtonCount = 7;
    static constexpr int kButtonTop = 2;
    static constexpr int kButtonBottom = 39;
    static constexpr uint32_t kFace = 0xDAE1E3;
    static constexpr uint32_t kButtonFace = 0xC7D2D7;
    static constexpr uint32_t kBitmapMask = 0xDEDFE7;
    // The user language that takes the second set of buttons.
    static constexpr int kPagingSetLanguage = 0x0C09;

    explicit CToolupView(IToolupHost& host, QWidget* parent = nullptr);
    ~CToolupView() override;

    // Deletes the buttons and makes them again, then sets their texts.
    void RebuildButtons();
    // Every caption in the language in use; the pictures of position 2 by its command and the
    // log button's caption and pictures by the log-on state.
    void UpdateButtonTexts();
    CSkinButton* Button(int position) const;
    // Whether the second set (paging in three buttons) is shown.
    bool PagingSet() const { return pagingSet_; }

    // Runs the handler of a command id; false for another id.
    bool OnCommand(uint32_t command);

    void LayoutPane(int width, int height, int stationFlag) override;
    // WM_LOGON and WM_LOGOFF: the log button follows the state.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateButtons();
    void DeleteButtons();
    void OnRecorder();
    void SendFeatureEvent(uint8_t feature);

    IToolupHost& host_;
    std::array<CSkinButton*, kButtonCount> buttons_{};
    bool pagingSet_ = false;
};
