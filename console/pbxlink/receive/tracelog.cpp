/*
 * Appends trace lines to one log file through its write buffer, with a running byte count that
 * decides when the file is begun again. Open has to succeed before WriteLine does anything, and
 * the destructor closes what is still open.
 */
#include "pbxlink/receive/tracelog.h"

#include "common/codepage.h"
#include "paths/paths.h"

CTraceLogFile::~CTraceLogFile() {
    Close();
}

bool CTraceLogFile::Open(const QString& path) {
    // QFile can take a new name only while it is closed.
    Close();
    file_.setFileName(path);
    size_ = 0;
    return file_.open(QIODevice::ReadWrite | QIODevice::Truncate);
}

bool CTraceLogFile::Restart() {
    const QString path = file_.fileName();
    file_.close();
    QFile::remove(path);
    return Open(path);
}

void CTraceLogFile::WriteLine(const QString& line) {
    if (!file_.isOpen())
        return;
    // Tested before the write, so the last line may overshoot: at 2,999,990 bytes a 40-byte line
    // still goes in, and the next one restarts the file.
    if (size_ > kRestartSize && !Restart())
        return;
    QByteArray bytes = EncodeCodePage(line);
    bytes.append("\r\n", 2);
    const qint64 written = file_.write(bytes);
    if (written > 0) {
        size_ += written;
        unflushed_ = true;
    }
}

void CTraceLogFile::Flush() {
    if (file_.isOpen())
        file_.flush();
    unflushed_ = false;
}

void CTraceLogFile::Close() {
    if (file_.isOpen()) {
        file_.flush();
        file_.close();
    }
    unflushed_ = false;
}

QString CTraceLogFile::FileNameFor(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    return QString::asprintf("%04d%02d%02d%02d%02d%02d.log", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), t.second());
}

QString CTraceLogFile::Folder() {
    const QString folder = paths::dataPath(QStringLiteral("data"));
    // The trace shows who called whom: it is this user's alone.
    return paths::makePrivateFolder(folder) ? folder : QString();
}
