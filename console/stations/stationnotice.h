#pragma once
// The station document's change notices as the station window receives them: one
// WM_STA_STATUS_BATCH per batch of changes (every change made while one or more received packets
// were walked), one entry per changed port, in the order the ports first changed. The window
// updates each port's button and row from its record and rebuilds its panes once when any entry
// asks for it.

#include <QByteArray>

#include <cstdint>
#include <cstring>
#include <vector>

struct StationNotice {
    uint16_t port = 0;
    bool rebuild = false; // the station became valid or invalid
    bool operator==(const StationNotice&) const = default;
};

inline QByteArray PackStationNotices(const std::vector<StationNotice>& notices) {
    return QByteArray(reinterpret_cast<const char*>(notices.data()),
                      qsizetype(notices.size() * sizeof(StationNotice)));
}

inline std::vector<StationNotice> UnpackStationNotices(const QByteArray& data) {
    std::vector<StationNotice> out(size_t(data.size()) / sizeof(StationNotice));
    if (!out.empty())
        std::memcpy(out.data(), data.constData(), out.size() * sizeof(StationNotice));
    return out;
}
