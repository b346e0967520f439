/*
 * Passes the public calls on to one layer object behind a global pointer, which Create sets and
 * Close clears. Each forwarding member tests the pointer first; without a layer the setters do
 * nothing, the queries and InitializeDll give 0, and sending gives 1. The pointer has no lock, so
 * the calls belong on one thread.
 */
#include "relkan/protocol.h"

#include "relkan/smscslayer.h"

using relkan::CSMSCSLayer;

namespace relkanprotocol {
// The library's one relay layer, from Create to Close.
CSMSCSLayer* layer = nullptr;
} // namespace relkanprotocol

using relkanprotocol::layer;

namespace relkan {
// Null outside Create and Close. The next Create or Close destroys the object, so the pointer
// should not be kept.
CSMSCSLayer* CurrentLayer() {
    return layer;
}
} // namespace relkan

CProtocol::CProtocol() = default;

CProtocol::~CProtocol() = default;

void CProtocol::Create(QCoreApplication* app, IRelayHost* host) {
    // A second Create replaces the relay; the first one stops rather than runs on unreachable.
    delete layer;
    layer = new CSMSCSLayer;
    layer->SetParent(app, host);
}

void CProtocol::Close() {
    // Deleting null does nothing, so Close may be called repeatedly or without a Create.
    delete layer;
    layer = nullptr;
}

void CProtocol::SetServerOrClient(int isServer, QString serverAddress, unsigned int port,
                                  unsigned long outlet) {
    if (layer)
        layer->SetServerOrClient(isServer, serverAddress, port, outlet);
}

void CProtocol::SetComPortConfigurate(int port, unsigned long baud) {
    if (layer)
        layer->SetComPort(port, baud);
}

void CProtocol::SetFileSharePathConfig(QString outFolder, QString inFolder, QString protocolFolder,
                                       QString givenId) {
    if (layer)
        layer->SetFolders(outFolder, inFolder, protocolFolder, givenId);
}

void CProtocol::SetAllowedClients(QString clients) {
    if (layer)
        layer->SetAllowedClients(clients);
}

int CProtocol::InitializeDll() {
    return layer ? layer->Start() : 0;
}

int CProtocol::IsServer() {
    return layer && layer->IsServer() ? 1 : 0;
}

int CProtocol::IsRunning() {
    return layer && layer->IsRunning() ? 1 : 0;
}

int CProtocol::SendSMSMessage(const QStringList& numbers, QString text, QString callback) {
    // Without a layer the result is the same 1 as for a message that was taken.
    return layer ? layer->Send(numbers, text, callback) : 1;
}

int CProtocol::SendSMSMessage(QString number, QString text, QString callback) {
    return SendSMSMessage(QStringList{number}, text, callback);
}

int CProtocol::SendSMSMessage(const QByteArray&, QString) {
    return 1;
}
