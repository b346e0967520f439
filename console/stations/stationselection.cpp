/*
 * Carries the set of selected stations between the station document and a text file. Load turns
 * each file line into a number and a port and flags the station when the document still gives that
 * port for the number; Save writes the file first and then makes the document's flags match it.
 * SelectedNumbers reads the flags back as a list of numbers, the form that Save takes.
 */
#include "stations/stationselection.h"

#include "paths/paths.h"
#include "stations/stadoc.h"

#include <QFile>
#include <QSaveFile>

#include <utility>
#include <vector>

namespace stationselection {

namespace {

constexpr uint16_t kNoPort = 0xFFFF;

// Removes every quote, not just an outer pair, so a quoted field and a bare one read the same.
QString WithoutQuotes(QString text) {
    return text.remove(QLatin1Char('"'));
}

} // namespace

QString FilePath() {
    return paths::dataPath(QString::fromLatin1(kFileName));
}

bool Load(CSTADoc& doc, const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty())
        return false;
    const QString header = QString::fromLatin1(lines.first()).section(QLatin1Char('\t'), 0, 0);
    if (!header.contains(QLatin1String("selectedno")))
        return false;
    // The count line tells how many were chosen; every line that follows is read all the same.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Trimming drops the '\r' left by splitting at '\n'; the empty piece after the last line
        // has no TAB and is skipped.
        const QString line = QString::fromLatin1(lines[i]).trimmed();
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        const QString number = WithoutQuotes(line.left(tab)).trimmed();
        bool ok = false;
        const uint16_t port =
            uint16_t(WithoutQuotes(line.mid(tab + 1).section(QLatin1Char('\t'), 0, 0))
                         .trimmed()
                         .toUInt(&ok));
        if (number.isEmpty() || !ok)
            continue;
        if (port == doc.GetPortByNumber(number))
            doc.SetFlagsByNumber(number, true);
    }
    return true;
}

bool Save(CSTADoc& doc, const QStringList& numbers, const QString& path) {
    std::vector<std::pair<QString, uint16_t>> kept;
    for (const QString& number : numbers) {
        const uint16_t port = doc.GetPortByNumber(number);
        if (port != kNoPort)
            kept.emplace_back(number, port);
    }
    // QSaveFile keeps the data aside until commit(), so an early return leaves the old file whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = QString::asprintf("<selectedno=%d>\r\n", int(numbers.size())).toLatin1();
    for (const auto& [number, port] : kept)
        text += number.toLatin1() + '\t' + QByteArray::number(port) + "\r\n";
    if (file.write(text) != text.size() || !file.commit())
        return false;
    // Clearing first drops stations that were selected before but are not in the list; an empty
    // list therefore deselects everything.
    doc.ClearAllFlags();
    for (const auto& entry : kept)
        doc.SetFlagsByNumber(entry.first, true);
    return true;
}

QStringList SelectedNumbers(const CSTADoc& doc) {
    QStringList out;
    for (const auto& s : doc.GetStationList()) {
        if (s->IsDisplayable() && s->GetSelectedFlag() && s->GetStatus() != StationStatus::Invalid)
            out << s->GetNumber();
    }
    return out;
}

} // namespace stationselection
