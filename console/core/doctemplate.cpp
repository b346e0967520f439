/*
 * Turns a fixed table of window kinds into template objects, each of which makes windows through
 * its factory and remembers them. The remembered pointers are QPointers, so a window destroyed
 * elsewhere turns null here instead of dangling. Closing and counting rely on that. The same table
 * also answers which mask bit belongs to a frame index.
 */
#include "core/doctemplate.h"

#include "common/wndregistry.h"
#include "core/mainframe.h"
#include "core/pane_calls.h"
#include "core/pane_frame.h"
#include "core/pane_inform.h"
#include "core/pane_logbook.h"
#include "core/pane_phonebook.h"
#include "core/pane_preselect.h"
#include "core/pane_schedule.h"
#include "core/pane_sms.h"
#include "core/pane_stations.h"

CDocTemplate::CDocTemplate(int stringId, QString docString, int frameIndex, FrameFactory factory)
    : stringId_(stringId), docString_(std::move(docString)), frameIndex_(frameIndex),
      factory_(factory) {}

CDocTemplate::~CDocTemplate() {
    // Deletes the windows still open, so a template must outlive any window that is meant to stay.
    CloseAllDocuments();
}

QWidget* CDocTemplate::OpenDocumentFile(CMainFrame& mainFrame, bool makeVisible) {
    QWidget* frame = factory_(mainFrame, *this);
    // A factory that made nothing leaves no entry behind, and the caller gets null.
    if (!frame)
        return nullptr;
    // Recorded before it is shown, so the template already knows the window when show() triggers
    // its first events.
    frames_.emplace_back(frame);
    if (makeVisible)
        frame->show();
    return frame;
}

void CDocTemplate::CloseAllDocuments() {
    // Deleting null does nothing, so windows that have already gone need no test.
    for (QPointer<QWidget>& frame : frames_)
        delete frame.data();
    frames_.clear();
}

int CDocTemplate::OpenCount() const {
    int n = 0;
    // Entries of destroyed windows stay in the vector until CloseAllDocuments, so its size would
    // count too many; only live pointers are counted.
    for (const QPointer<QWidget>& frame : frames_)
        n += frame ? 1 : 0;
    return n;
}

QString CDocTemplate::DocString(int field) const {
    // The string starts with a newline, so field 0 is empty: for "\nQueue Window\nQueue..." field
    // 1 is "Queue Window" and field 2 is "Queue". A field past the end gives an empty string.
    return docString_.section('\n', field, field);
}

namespace {

// One row of the table. maskBit is not passed to the template; WindowMaskBit reads it straight
// from here.
struct TemplateEntry {
    int stringId;
    const char* docString;
    int frameIndex;
    CDocTemplate::FrameFactory factory;
    unsigned maskBit;
};

// Row order is the order of the array CreateDocTemplates returns. Keep the number of rows equal to
// kTemplateCount: with fewer, the language fills the rest with zeros, and a null factory would be
// called when that window is opened. Station, phonebook and logbook share one mask bit, so a mask
// cannot select one of them alone.
const TemplateEntry kTemplates[kTemplateCount] = {
    {134, "\nQueue Window\nQueue\n\n\nQUEUE.Document\nQUEUE Document", wnd::kFrameQueue,
     createQueuePane, wndmask::kQueue},
    {135, "\nInform Window\nInform\n\n\nINFORM.Document\nINFORM Document", wnd::kFrameInform,
     createInformPane, wndmask::kInform},
    {131, "\nStation Window\nStation\n\n\nSTA.Document\nSTA Document", wnd::kFrameStation,
     createStationPane, wndmask::kMainArea},
    {145, "\nPhonebook Window\nPhone\n\n\nPHONE.Document\nPHONE Document", wnd::kFramePhoneBook,
     createPhoneBookPane, wndmask::kMainArea},
    {147, "\nLogview Window\nLog\n\n\nLOG.Document\nLOG Document", wnd::kFrameLogBook,
     createLogBookPane, wndmask::kMainArea},
    {137, "\nSchedule Window\nSche\n\n\nSCHE.Document\nSCHE Document", wnd::kFrameSchedule,
     createSchedulePane, wndmask::kSchedule},
    {140, "\nPreselected Message Window\nPre\n\n\nPRE.Document\nPRE Document", wnd::kFramePreselect,
     createPreselectPane, wndmask::kPreselect},
    {143, "\nSMS Window\nSms\n\n\nSMS.Document\nSMS Document", wnd::kFrameSMS, createSMSPane,
     wndmask::kSMS},
    {152, "\nTitle Window\nTitle\n\n\nTITLE.Document\nTITLE Document", wnd::kFrameTitle,
     createTitlePane, wndmask::kTitle},
    {149, "\nStation Group\nStaGroup\n\n\nSTAGROUP.Document\nSTAGROUP Document",
     wnd::kFrameStationGroup, createStationGroupPane, wndmask::kStationGroup},
    {156, "\nMenu Window\nMenu\n\n\nMENU.Document\nMENU Document", wnd::kFrameMenu, createMenuPane,
     wndmask::kMenu},
    {153, "\nToolUp Window\nToolup\n\n\nTOOLUP.Document\nTOOLUP Document", wnd::kFrameToolup,
     createToolupPane, wndmask::kToolUp},
    {154, "\nToolDown Window\nTooldown\n\n\nTOOLDOWN.Document\nTOOLDOWN Document",
     wnd::kFrameTooldown, createTooldownPane, wndmask::kToolDown},
    {155, "\nPark Window\nPark\n\n\nPARK.Document\nPARK Document", wnd::kFramePark, createParkPane,
     wndmask::kPark},
};

} // namespace

// Only builds the templates; no window exists until OpenDocumentFile is called on one.
std::array<std::unique_ptr<CDocTemplate>, kTemplateCount> CreateDocTemplates() {
    std::array<std::unique_ptr<CDocTemplate>, kTemplateCount> out;
    for (int i = 0; i < kTemplateCount; ++i) {
        const TemplateEntry& e = kTemplates[i];
        out[i] = std::make_unique<CDocTemplate>(e.stringId, QString::fromLatin1(e.docString),
                                                e.frameIndex, e.factory);
    }
    return out;
}

// The logbook's frame index gives 0x800, the same as the station's. An index not in the table
// gives 0, which selects nothing in a mask.
unsigned WindowMaskBit(int frameIndex) {
    for (const TemplateEntry& e : kTemplates)
        if (e.frameIndex == frameIndex)
            return e.maskBit;
    return 0;
}
