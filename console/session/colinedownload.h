#pragma once
// The CO line manager as the log-on download sees it.

#include "calls/coclassmanager.h"
#include "calls/colinehost.h"
#include "session/sessionhost.h"

class CCOLineDownload : public ICOLineDownload {
public:
    // `names` (may be null) hears that a step has nothing left to ask for.
    explicit CCOLineDownload(CCOClassManager& lines, ICONameDownload* names = nullptr)
        : lines_(lines), names_(names) {}

    uint16_t GetCOCount() const override { return lines_.GetCOCount(); }
    void SetCOCount(uint32_t count) override { lines_.SetCOCount(int(count & 0xFFFF)); }
    void CreateCOs(uint32_t count) override { lines_.CreateCOs(int(count & 0xFFFF)); }
    void SetCONameCount(uint32_t count) override { lines_.SetCONameCount(int(count & 0xFFFF)); }
    void SetTrunkBaseNum(uint32_t a, uint16_t b, uint32_t c, uint16_t d) override {
        lines_.SetTrunkBaseNum(uint16_t(a), b, uint16_t(c), d);
    }
    // A CO count above the lines that exist (a second count report in one session) leaves no
    // line to ask for: the step ends at once instead of waiting for its retries to give up.
    void RequestNextName() override {
        if (lines_.AllNamesReceived() && names_)
            names_->OnCoInfoProgress(50);
        else
            lines_.RequestNextName();
    }
    void RequestNextBinName() override {
        if (lines_.AllBinNamesReceived() && names_)
            names_->OnCoNameProgress(100);
        else
            lines_.RequestNextBinName();
    }
    bool AllNamesReceived() const override { return lines_.AllNamesReceived(); }
    bool AllBinNamesReceived() const override { return lines_.AllBinNamesReceived(); }
    void RemoveAll() override { lines_.RemoveAll(); }

private:
    CCOClassManager& lines_;
    ICONameDownload* names_;
};
