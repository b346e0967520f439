/*
 * Queues each notice for the application object's thread. Post tests the shared flag before
 * queuing, and the queued call tests it again when it runs, since Shutdown may come in between.
 */
#include "relkan/hostnotifier.h"

#include "relkan/protocol.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaObject>

Q_LOGGING_CATEGORY(lcRelayHost, "tarvo.relkan.host")

namespace relkan {

CHostNotifier::CHostNotifier() : alive_(std::make_shared<std::atomic<bool>>(true)) {}

void CHostNotifier::Set(QCoreApplication* app, IRelayHost* host) {
    app_ = app;
    host_ = host;
}

template <typename Call> void CHostNotifier::Post(Call call) {
    QCoreApplication* app = app_ ? app_ : QCoreApplication::instance();
    if (!host_ || !app || !*alive_) {
        qCInfo(lcRelayHost) << "notice dropped: no host";
        return;
    }
    // The call holds its own share of the flag and a copy of the host pointer, so it does not
    // depend on the notifier still existing. The host must stay alive until Shutdown.
    QMetaObject::invokeMethod(
        app,
        [alive = alive_, host = host_, call = std::move(call)] {
            if (*alive)
                call(*host);
        },
        Qt::QueuedConnection);
}

void CHostNotifier::Received(const QString& sender, const QString& text) {
    Post([sender, text](IRelayHost& host) { host.OnRelaySmsReceived(sender, text); });
}

void CHostNotifier::Disconnected() {
    Post([](IRelayHost& host) { host.OnRelayDisconnected(); });
}

void CHostNotifier::Shutdown() {
    *alive_ = false;
}

} // namespace relkan
