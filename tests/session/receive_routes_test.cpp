// Every message the catalogue gives an owner is in that owner's table, in catalogue order, and no
// owner's table names a message of another owner: the receive step reaches every handler
// through one row.

#include "calls/coclassmanager.h"
#include "pbxlink/replies/replyhandler.h"
#include "session/logmanager.h"
#include "session/sysinfomanager.h"
#include "stations/stadoc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

// A namespace of its own: the suite is compiled as one unity file.
namespace receiveroutestest {

template <class Owner> std::vector<PbxMsg> Routed() {
    std::vector<PbxMsg> ids;
    for (const RxRoute<Owner>& route : Owner::RxRoutes())
        ids.push_back(route.id);
    return ids;
}

TEST(ReceiveRoutes, EveryReceivedMessageHasOneRowAtItsOwner) {
    const std::pair<RxOwner, std::vector<PbxMsg>> owners[] = {
        {RxOwner::LogOn, Routed<CLogManagerClass>()},
        {RxOwner::SysInfo, Routed<CSysInfoManagerClass>()},
        {RxOwner::Station, Routed<CSTADoc>()},
        {RxOwner::CoLine, Routed<CCOClassManager>()},
        {RxOwner::Reply, Routed<CQVNReplyHandler>()},
    };
    for (const auto& [owner, ids] : owners) {
        // In catalogue order, one after the other: the step indexes the table directly.
        for (size_t i = 1; i < ids.size(); ++i)
            EXPECT_EQ(size_t(ids[i]), size_t(ids[i - 1]) + 1) << PbxMessage(ids[i]).code;
        for (PbxMsg id : ids) {
            EXPECT_EQ(PbxMessage(id).owner, owner) << PbxMessage(id).code;
            EXPECT_EQ(std::count(ids.begin(), ids.end(), id), 1) << PbxMessage(id).code;
        }
    }
    for (const PbxMessageInfo& row : PbxCatalogue()) {
        if (row.direction != PbxDirection::Received)
            continue;
        const auto& ids = std::find_if(std::begin(owners), std::end(owners), [&](const auto& o) {
                              return o.first == row.owner;
                          })->second;
        EXPECT_NE(std::find(ids.begin(), ids.end(), row.id), ids.end()) << row.code;
    }
}

} // namespace receiveroutestest
