/*
 * Joins the schedule view and a schedule runner in one child frame. The runner calls back into the
 * frame, which answers from the main frame's settings, changes and restores the window title, and
 * passes on the store connection and the import. The frame is also offered through the registry as
 * IScheduleAutoLoad, so the timer can be started without knowing this class.
 */
#include "core/pane_schedule.h"

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "core/childframe.h"
#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "directory/directoryservice.h"
#include "directory/exchange/contactconverter.h"
#include "directory/gui/converterui.h"
#include "directory/gui/scheduleview.h"
#include "directory/schedulerunner.h"

namespace pane_schedule_detail {

class SchedulePaneFrame : public CChildFrame, public IScheduleRunnerHost, public IScheduleAutoLoad {
public:
    SchedulePaneFrame(CMainFrame& mainFrame, int frameIndex)
        : CChildFrame(mainFrame, frameIndex), runner_(*this),
          offers_(mainFrame.Registry(), wnd::kFrameSchedule, this, wnd::offers<IScheduleAutoLoad>) {
    }
    ~SchedulePaneFrame() override { delete View(); }

    // ---- IScheduleRunnerHost ----
    int OutlookAutoStart() const override { return MainFrame().Settings().outlookAutoStart; }
    // Read from the main frame's settings at each call, not copied when the pane is built, so the
    // runner gets the current value whenever it asks.
    int ScheduleAutoLoad() const override { return MainFrame().Settings().scheduleAutoLoad; }
    int ScheduleAutoTime() const override { return MainFrame().Settings().scheduleAutoTime; }
    void SetBusyTitle() override {
        MainFrame().setWindowTitle(QStringLiteral("Tarvo Attendant - Now Running MS Outlook"));
    }
    void RestoreTitle() override { MainFrame().SetCaption(MainFrame().Settings().consoleNumber); }
    bool ConnectStore() override {
        CConverterUi ui([] { return nullptr; }, {});
        return CContactConverter(ui).ConnectOutlook();
    }
    void AutoImportSchedule() override { MainFrame().Exchange().AutoImportSchedule(); }

    // ---- IScheduleAutoLoad ----
    void StartAutoScheduleTimer(int, int) override { runner_.StartAutoScheduleTimer(); }

private:
    CScheduleRunner runner_;
    // Declared after runner_, so it is built last and destroyed first: the runner exists for as
    // long as this object does.
    CWndRegistry::SubclassOffers offers_;
};

} // namespace pane_schedule_detail

QWidget* createSchedulePane(CMainFrame& mainFrame, const CDocTemplate& tmpl) {
    auto* frame = new pane_schedule_detail::SchedulePaneFrame(mainFrame, tmpl.FrameIndex());
    frame->SetView(new CScheduleView(mainFrame.Registry(), frame));
    return frame;
}
