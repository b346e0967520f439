/*
 * Forwards each download call to the CO class manager, narrowing the wider numbers of the download
 * interface to the types the manager takes.
 */
#pragma once
// The CO line manager as the log-on download sees it.

#include "calls/coclassmanager.h"
#include "pbxlink/sessionhost.h"

class CCOLineDownload : public ICOLineDownload {
public:
    explicit CCOLineDownload(CCOClassManager& lines) : lines_(lines) {}

    uint16_t GetCOCount() const override { return lines_.GetCOCount(); }
    // Only the low 16 bits count: 0x10005 becomes 5, and the int passed on is never negative. The
    // other counts are cut the same way.
    void SetCOCount(uint32_t count) override { lines_.SetCOCount(int(count & 0xFFFF)); }
    void CreateCOs(uint32_t count) override { lines_.CreateCOs(int(count & 0xFFFF)); }
    void SetCONameCount(uint32_t count) override { lines_.SetCONameCount(int(count & 0xFFFF)); }
    void SetTrunkBaseNum(uint32_t a, uint16_t b, uint32_t c, uint16_t d) override {
        lines_.SetTrunkBaseNum(uint16_t(a), b, uint16_t(c), d);
    }
    void RequestNextName() override { lines_.RequestNextName(); }
    void RequestNextBinName() override { lines_.RequestNextBinName(); }
    bool AllNamesReceived() const override { return lines_.AllNamesReceived(); }
    bool AllBinNamesReceived() const override { return lines_.AllBinNamesReceived(); }
    void RemoveAll() override { lines_.RemoveAll(); }

private:
    // Not owned; the manager must outlive this adapter.
    CCOClassManager& lines_;
};
