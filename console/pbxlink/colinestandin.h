#pragma once
// Stands in for the CO line manager until call handling builds it: it keeps the counts the
// log-on download announces and answers the CO name steps of the download at once, so a log-on
// completes without CO line names.

#include "pbxlink/sessionhost.h"
#include "pbxlink/sysinfomanager.h"

class CCOLineStandIn : public ICOLineDownload {
public:
    explicit CCOLineStandIn(CSysInfoManagerClass& sysInfo) : sysInfo_(sysInfo) {}

    uint16_t GetCOCount() const override { return count_; }
    void SetCOCount(uint32_t count) override { count_ = uint16_t(count); }
    void CreateCOs(uint32_t) override {}
    void SetCONameCount(uint32_t count) override { nameCount_ = count; }
    void SetTrunkBaseNum(uint32_t, uint16_t, uint32_t, uint16_t) override {}
    void RequestNextName() override { sysInfo_.OnCoInfoProgress(100); }
    void RequestNextBinName() override { sysInfo_.OnCoNameProgress(100); }
    bool AllNamesReceived() const override { return true; }
    bool AllBinNamesReceived() const override { return true; }
    void RemoveAll() override {
        count_ = 0;
        nameCount_ = 0;
    }

private:
    CSysInfoManagerClass& sysInfo_;
    uint16_t count_ = 0;
    uint32_t nameCount_ = 0;
};
