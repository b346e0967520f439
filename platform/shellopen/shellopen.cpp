#include "shellopen/shellopen.h"

#include <QObject>
#include <QProcess>
#include <QUrl>

#include <memory>

namespace shellopen {

void Open(const QUrl& url, std::function<void(bool opened)> done, QObject* owner,
          const QString& opener) {
    auto* process = new QProcess(owner);
    process->setProgram(opener);
    process->setArguments(
        {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    // No pipes: a program the opener runs in its place keeps writing where the console does,
    // and outlives the opener without a broken pipe.
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // The owner as the context: its end cuts these off before the process is stopped.
    auto report = std::make_shared<std::function<void(bool)>>(std::move(done));
    QObject::connect(process, &QProcess::errorOccurred, owner,
                     [process, report](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         if (*report)
                             (*report)(false);
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, owner,
                     [process, report](int exitCode, QProcess::ExitStatus status) {
                         if (*report)
                             (*report)(status == QProcess::NormalExit && exitCode == 0);
                         process->deleteLater();
                     });
    process->start();
}

} // namespace shellopen
