/*
 * Takes a snapshot of the machine's IPv4 adapters, and keeps the operator's choice as a
 * description in the ini file. Turning that choice back into an entry takes a fresh table and a
 * search by description.
 */
#include "common/netadapters.h"

#include "contactstore/qvnini.h"

#include <QHostAddress>
#include <QNetworkInterface>

namespace netadapters {

std::vector<NetAdapter> LoadAdapterTable() {
    std::vector<NetAdapter> table;
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        if (nic.flags() & QNetworkInterface::IsLoopBack)
            continue;
        for (const QNetworkAddressEntry& entry : nic.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() != QAbstractSocket::IPv4Protocol || ip.toIPv4Address() == 0)
                continue;
            if (int(table.size()) == kMaxEntries)
                return table;
            NetAdapter a;
            a.index = int(table.size());
            a.address = ip.toString();
            a.description = nic.humanReadableName();
            a.name = nic.name();
            a.hardwareAddress = nic.hardwareAddress();
            table.push_back(a);
        }
    }
    return table;
}

// The result points into `table`, so it must not outlive or survive a change of that vector. An
// adapter with two addresses has two entries with one description; the second is never returned.
const NetAdapter* Find(const std::vector<NetAdapter>& table, const QString& description) {
    for (const NetAdapter& a : table)
        if (a.description.compare(description, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QString ConfiguredAdapter() {
    return store::ReadQvnIni(QStringLiteral("Network Environment"),
                             QStringLiteral("NETWORKADAPTER"));
}

void WriteConfiguredAdapter(const QString& description) {
    store::WriteQvnIni(QStringLiteral("Network Environment"), QStringLiteral("NETWORKADAPTER"),
                       description);
}

} // namespace netadapters
