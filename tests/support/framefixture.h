#pragma once
// The main frame alone, without the program's start-up: a fresh profile, the manual clock, the
// application object and its frame on a 1024 x 768 work area. A test opens the panes it needs
// through their templates, as the start-up does; their documents are closed after it.

#include "testenv.h"

#include "core/doctemplate.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/msg.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <memory>

namespace frametest {

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        testenv::resetProfile();
        frame.SetWorkRect(1024, 768);
    }
    void TearDown() override {
        for (auto& t : templates)
            if (t)
                t->CloseAllDocuments();
    }

    // Opens the panes of `frames` (wnd::kFrame... slots) and lays the frame out.
    void OpenPanes(std::initializer_list<int> frames) {
        if (!templates[0])
            templates = CreateDocTemplates();
        for (int pane : frames)
            templates[size_t(pane)]->OpenDocumentFile(frame, true);
        frame.RecalcChildLayout(0x3FFF, 1);
    }

    msg::ManualClockScope clock;
    CQVNApp app;
    CMainFrame frame{app};
    std::array<std::unique_ptr<CDocTemplate>, kTemplateCount> templates;
};

} // namespace frametest
