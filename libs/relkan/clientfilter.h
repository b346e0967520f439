#pragma once
// The relay clients a server accepts: IPv4 addresses and networks ("192.168.1.7",
// "10.1.0.0/16") separated by commas, semicolons or blanks. An empty list allows this machine
// only (its loopback and interface addresses).

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace relkan {

class CClientFilter {
public:
    // None when an entry is no address or network.
    static std::optional<CClientFilter> Parse(const QString& list);
    // A filter that allows no client.
    static CClientFilter Nobody();
    // address in host byte order.
    bool Allows(uint32_t address) const;

private:
    struct Network {
        uint32_t address;
        uint32_t mask;
    };
    std::vector<Network> networks_;
    bool localOnly_ = true;
};

// A dotted IPv4 address in host byte order.
std::optional<uint32_t> ParseIpv4(const QString& text);

} // namespace relkan
