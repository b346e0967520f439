#pragma once
// Writing the phone book from its window: a new entry, the change of an entry and the removal
// of entries, each reaching its row by the row's own key (never by a search for a row that
// looks the same), and the PHYSICALSTATION column that lets an entry follow its station when
// the PBX renumbers it.

#include "directory/phonebookcolumns.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IDirectoryHost;

// What the phone book needs of the PBX's station list.
class IPhoneBookStations {
public:
    static constexpr uint16_t kNoPort = 0xFFFF;

    virtual ~IPhoneBookStations() = default;
    virtual bool IsLoggedOn() const = 0;
    // The port of the station whose number is exactly the text; kNoPort when there is none.
    virtual uint16_t PortOfStation(const QString& number) const = 0;
    // The number of the station at a port; empty for a port the list does not know.
    virtual QString StationNumberOf(uint16_t port) const = 0;
};

class CPhoneBookEditor {
public:
    // What the operator is told about a station number that is already in the phone book
    // (neither stops the write).
    enum class Notice { None, PbxStationInBook, StationInBook };

    CPhoneBookEditor(IDirectoryHost& host, IPhoneBookStations& stations)
        : host_(host), stations_(stations) {}

    // The PHYSICALSTATION value of an entry whose station is `station`: the station's port when
    // the console is logged on and the PBX has the station, else the PHYSICALSTATION of the
    // first entry that has the same station, else empty. `notice` tells whether the station is
    // in the phone book already. Throws db::Error.
    QString ComputePhysicalStation(const QString& station, Notice* notice);

    // A new entry with the values (the other columns empty); its row key. One transaction:
    // nothing is written when it fails. Throws db::Error.
    int64_t Register(const PhoneBookValues& values, Notice* notice);
    // The entry of row `rowId` takes the values; its PHYSICALSTATION is kept when the station
    // stays `oldStation`, emptied with the station, worked out again when it changed. False
    // when the row is gone. Throws db::Error.
    bool Modify(int64_t rowId, const QString& oldStation, const PhoneBookValues& values,
                Notice* notice);
    // Removes the rows; the number removed. Throws db::Error.
    int Delete(const std::vector<int64_t>& rowIds);

    // After a log-on: an entry with a PHYSICALSTATION takes the number the PBX now gives that
    // port, and an entry of a known station without one gets the station's port. The number of
    // rows changed. Errors are caught (logged); the phone book stays as it was.
    int SyncStations();
    // The same on the host's database worker, when it has one: the station entries are read and
    // written on the worker's connection, after the file's check as every background write, and
    // `done` is told on this thread with the number of rows changed (never once the worker was
    // stopped). Without a worker, at once on this thread. `stations` is read on the worker's
    // thread: it must not lean on what another thread changes.
    static void SyncStationsInBackground(IDirectoryHost& host,
                                         std::shared_ptr<const IPhoneBookStations> stations,
                                         std::function<void(int changed)> done);

    // After an import of entries while logged on: every entry whose STATION is the number of
    // one of `stations` (number and port of the PBX's stations shown in lists) takes that
    // station's port in PHYSICALSTATION, whatever the imported file held there. The number of
    // rows changed. Errors are caught (logged); the phone book stays as it was.
    int FillPorts(const std::vector<std::pair<QString, uint16_t>>& stations);

private:
    IDirectoryHost& host_;
    IPhoneBookStations& stations_;
};
