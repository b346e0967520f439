#pragma once
// The machine's network adapters as the console offers them: one entry per IPv4 address of an
// adapter (the loopback adapter is not one), at most five, in the order the system lists them.

#include <QString>

#include <vector>

struct NetAdapter {
    int index = -1;
    QString address;         // "192.168.0.7"
    QString description;     // what the operator chooses by (the adapter's readable name)
    QString name;            // the system's name of the adapter ("eth0")
    QString hardwareAddress; // "00:11:22:33:44:55"
};

namespace netadapters {

inline constexpr int kMaxEntries = 5;

std::vector<NetAdapter> LoadAdapterTable();

// The entry whose description equals `description` ignoring case (the first); null when none.
const NetAdapter* Find(const std::vector<NetAdapter>& table, const QString& description);

// The adapter the PBX link uses: its description as "QVN.INI" in the data folder holds it
// (section "Network Environment", key NETWORKADAPTER); empty when none is configured.
QString ConfiguredAdapter();
void WriteConfiguredAdapter(const QString& description);

} // namespace netadapters
