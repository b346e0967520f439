/*
 * Offers the current call to a call recorder over a local socket, and starts the recorder's
 * program instead when none is reached. HandOff stores the call and begins the connection, then
 * returns; the connected, error and written signals or the timer carry it on from there. A
 * non-null socket_ marks a hand-off under way, and connected_ decides whether an error or time-out
 * still leads to OnNoRecorder. Finish is the one way a connection ends while this object lives.
 */
#include "core/recorderhandoff.h"

#include "calls/queuecall.h"
#include "common/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

namespace recorder {

constexpr int kMaxSocketName = 100; // a socket path must stay within sun_path

// The length counts the data alone, not the 8-byte header. Kind 1 with 1024 bytes of data gives
// the header 00 00 00 01 00 00 04 00 and a record of 1032 bytes.
QByteArray Record(uint32_t kind, const QByteArray& data) {
    QByteArray record(8, '\0');
    qToBigEndian<quint32>(kind, record.data());
    qToBigEndian<quint32>(quint32(data.size()), record.data() + 4);
    return record + data;
}

} // namespace recorder

CRecorderHandoff::CRecorderHandoff(BoxFn box) : box_(std::move(box)) {
    start_ = [](const QString& program, const QStringList& arguments) {
        return QProcess::startDetached(program, arguments);
    };
}

CRecorderHandoff::~CRecorderHandoff() {
    delete socket_;
}

QString CRecorderHandoff::ReadIntegrationValue(const QString& name) {
    if (name != QLatin1String(kProgramValue) && name != QLatin1String(kWindowValue))
        return {};
    // The system scope only: a value in the user's own profile is never read.
    QSettings system(QSettings::IniFormat, QSettings::SystemScope,
                     QStringLiteral("NRV New Qx Kelmorant"), QStringLiteral("Tarvo Attendant"));
    return system.value(QLatin1String(kSection) + '/' + name).toString().left(1023);
}

QString CRecorderHandoff::SocketPath(const QString& window) {
    // Refusing slashes, "." and ".." keeps the socket directly inside the runtime folder, and a
    // NUL would cut the path short in the system call.
    if (window.isEmpty() || window.size() > recorder::kMaxSocketName || window == "." ||
        window == ".." || window.contains('/') || window.contains(QChar(0)))
        return {};
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? QString() : QDir(runtime).filePath(window);
}

CRecorderHandoff::CallFacts CRecorderHandoff::FactsOf(const CQueueCall& call) {
    return {call.GetCallKind(),     call.GetDirection(),    call.GetCLI(),
            call.GetCallerNumber(), call.GetCalledNumber(), call.GetName()};
}

QString CRecorderHandoff::CallText(const CallFacts& call, int nameOrder) {
    QString number;
    // The call kind is tested first, so an outside call shows its cli whatever its direction.
    if (call.callKind == 1)
        number = call.cli;
    else if (call.direction == 1)
        number = call.callerNumber;
    else
        number = call.calledNumber;
    const QString& name = call.name;
    // With name order 2, "Anna Maria Berg" gives "Maria Berg" and then "Anna". A name without a
    // space is all first word, so order 2 leaves the first name field empty.
    const qsizetype space = name.indexOf(' ');
    const QString first = space < 0 ? name : name.left(space);
    const QString rest = space < 0 ? QString() : name.mid(space + 1);
    const bool restFirst = nameOrder == 2;
    return "#:" + number + "#:" + (restFirst ? rest : first) + "#:" + (restFirst ? first : rest);
}

QByteArray CRecorderHandoff::CallRecord(const QString& text) {
    // The cut is made in encoded bytes and leaves room for at least one closing NUL; a 20-byte
    // text gets 1004 of them.
    QByteArray data = EncodeCodePage(text).left(kCallBytes - 1);
    data.append(kCallBytes - data.size(), '\0');
    return recorder::Record(kCallRecord, data);
}

void CRecorderHandoff::HandOff(bool answered, const QString& callText) {
    if (socket_)
        return;
    answered_ = answered;
    callText_ = callText;
    program_ = ReadIntegrationValue(kProgramValue);
    const QString path = SocketPath(ReadIntegrationValue(kWindowValue));
    if (path.isEmpty()) {
        OnNoRecorder();
        return;
    }
    socket_ = new QLocalSocket(this);
    connected_ = false;
    connect(socket_, &QLocalSocket::connected, this, &CRecorderHandoff::OnConnected);
    connect(socket_, &QLocalSocket::errorOccurred, this, [this] {
        const bool wasConnected = connected_;
        Finish();
        if (!wasConnected)
            OnNoRecorder();
    });
    connect(socket_, &QLocalSocket::bytesWritten, this, [this] {
        if (socket_ && socket_->bytesToWrite() == 0)
            Finish(true);
    });
    // The timer is set before connecting, because the connection may fail inside connectToServer,
    // and Finish must then find a timer to stop.
    setTimer(kTimeoutTimer, kTimeoutMs);
    socket_->connectToServer(path);
}

bool CRecorderHandoff::PeerIsOurs() const {
    ucred peer{};
    socklen_t size = sizeof peer;
    const int fd = int(socket_->socketDescriptor());
    return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == geteuid();
}

void CRecorderHandoff::OnConnected() {
    connected_ = true;
    if (!PeerIsOurs()) {
        // Someone else's socket under the recorder's name is no recorder of ours.
        qWarning("The call recorder's socket belongs to another user: not used.");
        Finish();
        OnNoRecorder();
        return;
    }
    // Both records go out as one block, 8 bytes alone or 1040 with a call, so an empty write
    // buffer means that everything was handed over.
    QByteArray out = recorder::Record(kShowRecord, {});
    if (answered_)
        out += CallRecord(callText_);
    socket_->write(out);
    if (!answered_)
        box_("#:title_error", "#:qvn_is_not_answer_state");
}

void CRecorderHandoff::OnNoRecorder() {
    if (program_.isEmpty() || !QFileInfo(program_).isAbsolute()) {
        if (!program_.isEmpty())
            qWarning("The call recorder's program path is not absolute: not started.");
        box_("#:title_error", "#:call_recording_program_is_not_installed");
        return;
    }
    if (!answered_) {
        box_("#:title_error", "#:qvn_is_not_answer_state");
        return;
    }
    // A failure to start is not reported to the operator.
    if (!start_(program_, {callText_}))
        qWarning("The call recorder could not be started.");
}

void CRecorderHandoff::Finish(bool written) {
    msg::MessageTarget::killTimer(kTimeoutTimer);
    if (!socket_)
        return;
    // Clearing socket_ and disconnecting first keeps abort from re-entering these handlers. Finish
    // can run inside a signal of this very socket, hence deleteLater instead of delete.
    QLocalSocket* socket = socket_;
    socket_ = nullptr;
    socket->disconnect(this);
    // What was written is the recorder's to read; anything else is dropped.
    if (written)
        socket->disconnectFromServer();
    else
        socket->abort();
    socket->deleteLater();
}

void CRecorderHandoff::onTimer(int id) {
    if (id != kTimeoutTimer)
        return;
    // Once connected, a time-out only drops the connection; starting the program as well could
    // bring up a second recorder.
    const bool wasConnected = connected_;
    Finish();
    if (!wasConnected)
        OnNoRecorder();
}
