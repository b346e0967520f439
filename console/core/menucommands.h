#pragma once
// The menu strip's commands as the running program carries them out: the frame's session,
// windows and services behind ICommandHost.

#include "core/commands.h"
#include "core/menuwnd.h"

class CMainFrame;

class CFrameCommandHost : public IMenuStripHost {
public:
    explicit CFrameCommandHost(CMainFrame& frame) : frame_(frame) {}

    bool IsLoggedOn() const override;
    void ShowBox(const QString& titleKey, const QString& textKey) override;
    bool PassAdminGate(bool always) override;
    void Perform(uint32_t command) override;
    bool AdminLockOn() const override;
    void RelayoutMenuStrip() override;

private:
    void RunExchange(uint32_t command);
    void OpenSendMail();
    void OpenHelp();

    CMainFrame& frame_;
};
