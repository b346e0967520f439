#pragma once
// The protocol trace's log file: every trace line followed by CR LF, nothing else. It lives in
// the folder "data" of the data folder and is named by the moment the trace view was created;
// past 3,000,000 bytes it starts again, empty, under the same name.
//
// Writes go through the file's buffer, so a line costs the GUI thread a copy, not a disk wait;
// the owner flushes it now and then and on close.

#include <QDateTime>
#include <QFile>
#include <QString>

#include <cstdint>

class CTraceLogFile {
public:
    // A file longer than this is restarted before the next line is written.
    static constexpr qint64 kRestartSize = 3000000;

    CTraceLogFile() = default;
    ~CTraceLogFile();
    CTraceLogFile(const CTraceLogFile&) = delete;
    CTraceLogFile& operator=(const CTraceLogFile&) = delete;

    // Creates the file (an existing one of that name is emptied). False when it cannot be made;
    // the trace then runs without a file.
    bool Open(const QString& path);
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const { return file_.fileName(); }
    // Bytes the file holds, the buffered ones included.
    qint64 Size() const { return size_; }
    // True when bytes wait in the buffer.
    bool HasUnflushed() const { return unflushed_; }

    // Appends the line and CR LF; restarts the file first when it is past kRestartSize.
    void WriteLine(const QString& line);
    void Flush();
    void Close();

    // "%04d%02d%02d%02d%02d%02d.log" of the given local time.
    static QString FileNameFor(const QDateTime& time);
    // The folder "data" of the data folder, created when missing; empty when it cannot be.
    static QString Folder();

private:
    bool Restart();

    QFile file_;
    qint64 size_ = 0;
    bool unflushed_ = false;
};
