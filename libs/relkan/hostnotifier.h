#pragma once
// The relay's way to its host: each notice is queued to the application object's thread, so
// no library thread ever waits for the host, and none reaches the host after Shutdown.

#include <QString>

#include <atomic>
#include <memory>

class IRelayHost;
class QCoreApplication;

namespace relkan {

class CHostNotifier {
public:
    CHostNotifier();
    void Set(QCoreApplication* app, IRelayHost* host);
    void Received(const QString& sender, const QString& text);
    void Disconnected();
    // Notices still queued are dropped; later ones are not sent.
    void Shutdown();

private:
    template <typename Call> void Post(Call call);

    QCoreApplication* app_ = nullptr;
    IRelayHost* host_ = nullptr;
    std::shared_ptr<std::atomic<bool>> alive_;
};

} // namespace relkan
