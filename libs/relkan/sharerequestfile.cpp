/*
 * Collects SMS requests in memory and publishes them as one file in the out folder. Begin empties
 * the buffer and picks a name from the clock, Append adds a line whose identifier comes from two
 * clock readings, and Commit writes the buffer to a temporary file and links it to its final name.
 * The three share content_, lines_ and baseName_, so they run in that order, after the setters; a
 * new Begin discards lines that were not committed.
 */
#include "relkan/sharerequestfile.h"

#include "relkan/durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRelayShare, "tarvo.relkan.share")

namespace relkan {

namespace sharerequest {

QString twoDigits(int v) {
    // Pads but never cuts: 7 gives "07", while a millisecond of 345 stays "345".
    return QString::number(v).rightJustified(2, '0');
}

} // namespace sharerequest

void CShareRequestFile::SetFolders(const QString& protocol, const QString& out, const QString& in) {
    protocolFolder_ = protocol;
    outFolder_ = out;
    inFolder_ = in;
}

bool CShareRequestFile::IsValidGivenId(const QString& id) {
    // The empty ID passes too; the file name then ends in the bare dot that PathOf adds.
    static const QRegularExpression valid("^[A-Za-z0-9]{0,8}$");
    return valid.match(id).hasMatch();
}

std::optional<QByteArray> CShareRequestFile::GatewayNumber(const QString& number) {
    QString n = number;
    n.remove(' ');
    n.remove('-');
    static const QRegularExpression valid("^\\+?[0-9]{1,20}$");
    if (!valid.match(n).hasMatch())
        return std::nullopt;
    return n.toLatin1();
}

bool CShareRequestFile::IsGatewayText(const QString& text) {
    // Append frames the text with 0x02 and 0x03 and ends the line with CR LF, so a text holding
    // one of these would break the framing. An empty text passes.
    for (const QChar c : text)
        if (c.unicode() < 0x20)
            return false;
    return true;
}

QString CShareRequestFile::PathOf(const QString& base) const {
    return QDir(outFolder_).filePath(base + '.' + givenId_);
}

QString CShareRequestFile::ChooseBaseName() {
    QString name;
    for (int i = 0; i < kMaxNameTries; ++i) {
        // Wednesday 14:05:09.345 gives "3140509345", cut to "31405093". At 9:05:09.345 the hour
        // has one digit, so "39050934" keeps two digits of the millisecond.
        const QDateTime now = clock_.WallNow();
        const QTime t = now.time();
        // Day of the week 0 (Sunday) to 6, hour, minute, second, millisecond: the first eight.
        name = (QString::number(now.date().dayOfWeek() % 7) + QString::number(t.hour()) +
                sharerequest::twoDigits(t.minute()) + sharerequest::twoDigits(t.second()) +
                sharerequest::twoDigits(t.msec()))
                   .left(8);
        if (!QFileInfo::exists(PathOf(name)))
            break;
        // Lets the clock move on before the next try, by 34 ms at millisecond 345. When the tries
        // run out, the last name is returned although it is taken; the link in Commit then detects
        // that.
        clock_.WaitFor(t.msec() / 10, {});
    }
    return name;
}

std::optional<QByteArray> CShareRequestFile::RequestId() {
    const QDateTime first = clock_.WallNow();
    const QTime t = first.time();
    QByteArray id =
        (sharerequest::twoDigits(first.date().day()) + sharerequest::twoDigits(t.hour()) +
         sharerequest::twoDigits(t.minute()) + sharerequest::twoDigits(t.second()) +
         QString::number(t.msec()).rightJustified(3, '0'))
            .toLatin1();
    // On the 7th at 14:05:09.480 the first part is "07140509480" and the pause 48 ms; a second
    // reading of 529 makes the whole "07140509480529000", 17 digits.
    if (clock_.WaitFor(t.msec() / pauseDivisor_, stop_))
        return std::nullopt;
    id += QByteArray::number(clock_.WallNow().time().msec()).rightJustified(3, '0');
    id += "000";
    return id;
}

bool CShareRequestFile::Begin() {
    content_.clear();
    lines_ = 0;
    // An empty out folder would resolve to the process's working directory, so it is refused
    // before a name is chosen.
    if (outFolder_.isEmpty() || !IsValidGivenId(givenId_)) {
        qCWarning(lcRelayShare) << "shared-folder outlet: out folder" << outFolder_ << "or given ID"
                                << givenId_ << "cannot name a request file";
        return false;
    }
    baseName_ = ChooseBaseName();
    return true;
}

bool CShareRequestFile::Append(const QByteArray& number, const QByteArray& text) {
    // The identifier comes first: a stop during its pause leaves content_ and lines_ untouched,
    // and Commit can still write the earlier lines.
    const std::optional<QByteArray> id = RequestId();
    if (!id)
        return false;
    QByteArray line = givenId_.toLatin1() + *id + '/';
    line += "S/";
    line += flag_ ? "1/" : "0/";
    line += "00/00/000/000000000000/0/";
    line += number + '/';
    line += '\x02' + text + '\x03' + "\r\n";
    content_ += line;
    ++lines_;
    return true;
}

bool CShareRequestFile::Commit() {
    if (lines_ == 0)
        return true;
    // The temporary name cannot match the gateway's "*.<given ID>" (an ID holds no '~').
    const QString temp = QDir(outFolder_).filePath(".relkan-" + baseName_ + ".part~");
    const QByteArray tempPath = QFile::encodeName(temp);
    // The gateway, which may run as another user, reads it.
    const bool written = WriteNewFile(tempPath, content_, 0644);
    if (!written)
        qCWarning(lcRelayShare) << "request file" << temp
                                << "cannot be written:" << strerror(errno);
    // The file goes in place under a name nobody has taken meanwhile; it never replaces one.
    bool placed = false;
    for (int i = 0; written && !placed && i < kMaxNameTries; ++i) {
        // link() fails with EEXIST where rename() would replace the target. Only that error is
        // worth another name, and the content need not be written again, as it does not hold the
        // base name.
        if (::link(tempPath.constData(), QFile::encodeName(PathOf(baseName_)).constData()) == 0)
            placed = true;
        else if (errno == EEXIST)
            baseName_ = ChooseBaseName();
        else
            break;
    }
    ::unlink(tempPath.constData());
    if (!placed)
        qCWarning(lcRelayShare) << "request file" << PathOf(baseName_)
                                << "could not be written; its" << lines_ << "requests are lost";
    return placed;
}

} // namespace relkan
