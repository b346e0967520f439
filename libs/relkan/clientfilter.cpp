/*
 * Decides by IPv4 address whether a client is accepted. Parse turns the list into pairs of network
 * and mask, and Allows looks for a pair that fits. While the list is empty, Allows asks the system
 * for the interface addresses at each check, so address changes take effect at once. Addresses are
 * kept in host byte order so that shifts and masks act on their numeric value.
 */
#include "relkan/clientfilter.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace relkan {

namespace clientfilter {

bool isLocal(uint32_t address) {
    if ((address >> 24) == 127)
        return true;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return false;
    bool found = false;
    for (ifaddrs* i = list; i && !found; i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET)
            found = ntohl(reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr) == address;
    freeifaddrs(list);
    return found;
}

} // namespace clientfilter

std::optional<uint32_t> ParseIpv4(const QString& text) {
    in_addr a{};
    if (inet_pton(AF_INET, text.trimmed().toLatin1().constData(), &a) != 1)
        return std::nullopt;
    return ntohl(a.s_addr);
}

std::optional<CClientFilter> CClientFilter::Parse(const QString& list) {
    CClientFilter filter;
    static const QRegularExpression separators("[,;\\s]+");
    for (const QString& entry : list.split(separators, Qt::SkipEmptyParts)) {
        const qsizetype slash = entry.indexOf('/');
        // Without a slash the index is -1, for which left returns the whole entry, and bits stays
        // 32.
        const std::optional<uint32_t> address = ParseIpv4(entry.left(slash));
        int bits = 32;
        if (slash >= 0) {
            bool ok = false;
            bits = entry.mid(slash + 1).toInt(&ok);
            if (!ok || bits < 0 || bits > 32)
                return std::nullopt;
        }
        if (!address)
            return std::nullopt;
        const uint32_t mask = bits == 0 ? 0 : ~uint32_t(0) << (32 - bits);
        filter.networks_.push_back({*address & mask, mask});
        filter.localOnly_ = false;
    }
    return filter;
}

CClientFilter CClientFilter::Nobody() {
    CClientFilter filter;
    filter.localOnly_ = false;
    return filter;
}

bool CClientFilter::Allows(uint32_t address) const {
    if (localOnly_)
        return clientfilter::isLocal(address);
    for (const Network& n : networks_)
        if ((address & n.mask) == n.address)
            return true;
    return false;
}

} // namespace relkan
