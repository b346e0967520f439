/*
 * Reads an .xlsx workbook by unpacking its zip parts in chunks and parsing them as a stream, so a
 * sheet is never held whole in memory. Open() has to succeed first: it loads the relationships,
 * then the sheet list that looks its parts up in them, then the styles and the shared strings.
 * ReadSheet() follows one sheet's XML and hands each finished row to a visitor, using those tables
 * to turn style and string indexes into dates and texts. The XML parts go through ParsePart(),
 * which gets its bytes from StreamPart(); both enforce limits and report failures through Fail().
 */
#include "common/workbookreader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>
#include <cmath>

namespace workbookreader_detail {

constexpr int kChunkBytes = 64 * 1024;
// Custom number formats have ids from 164; those below are the format's built-in ones.
constexpr int kFirstCustomFormat = 164;
// 9999-12-31 is the last day a date serial may name (from 1900; 1462 days fewer from 1904).
constexpr double kLastSerial1900 = 2958465.0;
constexpr double kLastSerial1904 = kLastSerial1900 - 1462.0;

// Relationship types are told apart by their last path segment, because the transitional and the
// strict variant of the format put different namespaces before it. The leading slash in `kind`
// makes that segment match as a whole.
bool EndsWith(const QString& type, const char* kind) {
    return type.endsWith(QLatin1String(kind));
}

// A relationship's target as a part path: relative to the folder of the part that names it, or
// absolute from the archive's root. False when it climbs above the root or names no part.
bool ResolveTarget(const QString& base, const QString& target, QString* part) {
    // `base` is a folder: "worksheets/sheet1.xml" with base "xl" gives "xl/worksheets/sheet1.xml",
    // while "/xl/styles.xml" starts from the root and ignores the base.
    QStringList parts;
    if (!target.startsWith(u'/'))
        parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String("..")) {
            // Checked at each step, so "../../xl/a.xml" from "xl" is refused at its second "..",
            // though its later segments lead back into the archive.
            if (parts.isEmpty())
                return false;
            parts.removeLast();
        } else if (p != QLatin1String(".")) {
            parts << p;
        }
    }
    if (parts.isEmpty())
        return false;
    *part = parts.join(u'/');
    return true;
}

// Whole mebibytes for error messages; the remainder is dropped.
QString MiB(int64_t bytes) {
    return QString::number(bytes / (1024 * 1024));
}

// Number format codes: the letters of the first section that are fields, not quoted text,
// escaped characters, fill or space characters, colours, conditions or locales.
CWorkbookReader::DateShown DateOfCode(const QString& code) {
    using Shown = CWorkbookReader::DateShown;
    // "m" is kept apart from the other date letters because its meaning is known only once the
    // whole section has been read.
    bool day = false, month = false, time = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u';')
            break;
        if (c == u'"') {
            // A quote without its end stops the scan; the fields found before it still decide the
            // result. The same holds for an open bracket below.
            const qsizetype end = code.indexOf(u'"', i + 1);
            if (end < 0)
                break;
            i = end;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These take the next character with them: in "0\d" the "d" is a literal letter, not a
            // day.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            // A run of one letter is an elapsed time, so "[hh]:mm" ends here as None whatever else
            // the code holds. "[Red]" or "[$-409]" fails the test and is skipped whole.
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            // [h], [mm], [ss]: an elapsed time, a count rather than a moment.
            if (!inside.isEmpty() && inside.count(inside[0]) == inside.size() &&
                QStringLiteral("hms").contains(inside[0]))
                return Shown::None;
            i = end;
        } else if (code.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            // The marker is consumed as a unit, so that its "M" is not taken for a month. The
            // loop's own increment steps over the last character.
            time = true;
            i += 4;
        } else if (code.mid(i, 3).compare(QLatin1String("A/P"), Qt::CaseInsensitive) == 0) {
            time = true;
            i += 2;
        } else {
            switch (c.toLower().unicode()) {
            case u'd':
            case u'y':
            case u'b': // Buddhist years
                day = true;
                break;
            case u'm':
                month = true;
                break;
            case u'h':
            case u's':
                time = true;
                break;
            default:
                break;
            }
        }
    }
    // "m" is the month unless hours or seconds stand in the format: then it is minutes.
    day = day || (month && !time);
    // "mmm yyyy" gives Date, "mm:ss" gives Time because the seconds turn "m" into minutes, and
    // "d.m.yyyy hh:mm" gives DateAndTime. A code such as "0.00" sets no flag and gives None.
    if (day && time)
        return Shown::DateAndTime;
    return day ? Shown::Date : time ? Shown::Time : Shown::None;
}

} // namespace workbookreader_detail

namespace wbr = workbookreader_detail;

CWorkbookReader::~CWorkbookReader() {
    Close();
}

// Returns the reader to its empty state. It may be called repeatedly, since the handle is cleared
// after closing. The error text and the path are left alone, so a caller can still ask for them.
void CWorkbookReader::Close() {
    if (zip_)
        unzClose(static_cast<unzFile>(zip_));
    zip_ = nullptr;
    sheets_.clear();
    otherSheets_.clear();
    relationships_.clear();
    sharedText_.clear();
    sharedEnds_.clear();
    styleDates_.clear();
    date1904_ = false;
}

// Returns false in every case, so that a failing function can set the message and leave in one
// statement.
bool CWorkbookReader::Fail(const QString& error) {
    error_ = error;
    return false;
}

bool CWorkbookReader::Open(const QString& path) {
    Close();
    error_.clear();
    path_ = path;
    zip_ = unzOpen(QFile::encodeName(path).constData());
    if (!zip_)
        return Fail(QStringLiteral("%1 is not a workbook").arg(path));
    // The relationships must come first: ReadSheetList() finds each sheet's part by its
    // relationship id and would otherwise put every sheet among the others.
    if (!ReadRelationships(QStringLiteral("xl/_rels/workbook.xml.rels"), QStringLiteral("xl")) ||
        !ReadSheetList())
        return false;
    for (const Relationship& rel : std::as_const(relationships_)) {
        if (wbr::EndsWith(rel.type, "/styles") && !ReadStyles(rel.target))
            return false;
    }
    // Loaded before any sheet is read, since cells name their shared strings by index only. A
    // workbook without this relationship opens too, with an empty table.
    for (const Relationship& rel : std::as_const(relationships_)) {
        if (wbr::EndsWith(rel.type, "/sharedStrings") && !ReadSharedStrings(rel.target))
            return false;
    }
    return true;
}

QStringList CWorkbookReader::SheetNames() const {
    QStringList names;
    for (const Sheet& s : sheets_)
        names << s.name;
    return names;
}

QString CWorkbookReader::SheetPart(const QString& name) const {
    for (const Sheet& s : sheets_) {
        if (s.name == name)
            return s.part;
    }
    return {};
}

// Unpacks one part and passes it on piece by piece until it ends, `chunk` returns false or the
// limit is passed. The zip handle has a single current part, so `chunk`, and with it a row
// visitor, must not start another read on this reader. When `chunk` stops the read without calling
// Fail(), the error text stays as it was.
bool CWorkbookReader::StreamPart(const QString& part, int64_t limit,
                                 const std::function<bool(const QByteArray&)>& chunk) {
    auto* zip = static_cast<unzFile>(zip_);
    if (!zip)
        return Fail(QStringLiteral("no workbook is open"));
    // The 1 asks for a match with exact case, whatever the platform's file names do.
    if (unzLocateFile(zip, part.toUtf8().constData(), 1) != UNZ_OK)
        return Fail(QStringLiteral("%1 has no part %2").arg(path_, part));
    const QString tooLarge = QStringLiteral("%1: the part %2 unpacks to more than %3 MiB")
                                 .arg(path_, part, wbr::MiB(limit));
    unz_file_info64 info{};
    // Refuses an oversized part before any of it is unpacked; the count in the loop below is the
    // limit that holds in any case.
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
        info.uncompressed_size > uint64_t(limit))
        return Fail(tooLarge);
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Fail(QStringLiteral("the part %1 of %2 cannot be read").arg(part, path_));
    QByteArray buffer(wbr::kChunkBytes, Qt::Uninitialized);
    bool ok = true;
    int n = 0;
    int64_t total = 0;
    // The size the archive declares may lie: what is unpacked is counted.
    while (ok && (n = unzReadCurrentFile(zip, buffer.data(), buffer.size())) > 0) {
        // The total is checked before the piece is handed over, so `chunk` never sees more than
        // `limit` bytes in all.
        total += n;
        ok = total <= limit ? chunk(QByteArray(buffer.constData(), n)) : Fail(tooLarge);
    }
    // A damaged archive member shows as a read error or a failed check at its close.
    const int closed = unzCloseCurrentFile(zip);
    // The close above also runs after an early stop, but its result counts only when everything
    // was accepted; otherwise the error already set by `chunk` or the limit would be overwritten.
    if (ok && (n < 0 || closed != UNZ_OK))
        return Fail(QStringLiteral("the part %1 of %2 is damaged").arg(part, path_));
    return ok;
}

bool CWorkbookReader::ReadPartBytes(const QString& part, int64_t limit, QByteArray* out) {
    out->clear();
    return StreamPart(part, limit, [&](const QByteArray& chunk) {
        out->append(chunk);
        return true;
    });
}

// Feeds the unpacked chunks to one XML reader and calls `token` for each token as soon as it is
// complete. `token` returns false to stop, and calls Fail() first if that is an error. Its
// effects, such as rows already visited, stand even if the part later proves damaged or cut short.
bool CWorkbookReader::ParsePart(const QString& part, int64_t limit,
                                const std::function<bool(QXmlStreamReader&)>& token) {
    QXmlStreamReader xml;
    // Where the last whole token ended: what lies beyond it waits for its end in the reader.
    qint64 tokenEnd = 0;
    const bool read = StreamPart(part, limit, [&](const QByteArray& chunk) {
        xml.addData(chunk);
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError()) {
                // Running out of data in the middle of a document is the one error the reader
                // recovers from when more is added; any other is final.
                if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                    return Fail(QStringLiteral("%1: %2 in %3").arg(path_, xml.errorString(), part));
                break; // the rest of the token is in the next chunk
            }
            tokenEnd = xml.characterOffset();
            if (!token(xml))
                return false;
        }
        // The reader keeps an unfinished token whole: one without end would fill the memory.
        if (xml.characterOffset() - tokenEnd > kMaxTokenChars)
            return Fail(QStringLiteral("%1: the part %2 holds a text or tag of more than %3 "
                                       "characters")
                            .arg(path_, part)
                            .arg(kMaxTokenChars));
        return true;
    });
    if (!read)
        return false;
    // All chunks were taken, yet the document may still be open. Only a reader at its end without
    // an error has seen the root element closed.
    if (!xml.atEnd() || xml.hasError()) {
        if (!xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return Fail(QStringLiteral("%1: the part %2 ends too early").arg(path_, part));
        return Fail(QStringLiteral("%1: %2 in %3").arg(path_, xml.errorString(), part));
    }
    return true;
}

// Keeps just the worksheet, shared string and style relationships, by id. Targets are resolved
// before the types are looked at, so an internal relationship of any type that climbs out of the
// archive fails the whole read.
bool CWorkbookReader::ReadRelationships(const QString& part, const QString& base) {
    return ParsePart(part, kMaxStructurePartBytes, [&](QXmlStreamReader& xml) {
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            return true;
        const QXmlStreamAttributes a = xml.attributes();
        // This has to come before the target is resolved: an external target is an address, not a
        // path in the archive.
        if (a.value("TargetMode") == u"External")
            return true; // a link to outside, not a part of the archive
        QString target;
        if (!wbr::ResolveTarget(base, a.value("Target").toString(), &target))
            return Fail(QStringLiteral("%1: a relationship points outside the workbook (%2)")
                            .arg(path_, a.value("Target").toString().left(200)));
        const QString type = a.value("Type").toString();
        if (wbr::EndsWith(type, "/worksheet") || wbr::EndsWith(type, "/sharedStrings") ||
            wbr::EndsWith(type, "/styles"))
            relationships_.insert(a.value("Id").toString(), {type, target});
        return true;
    });
}

bool CWorkbookReader::ReadSheetList() {
    return ParsePart(QStringLiteral("xl/workbook.xml"), kMaxStructurePartBytes,
                     [&](QXmlStreamReader& xml) {
                         if (!xml.isStartElement())
                             return true;
                         const QXmlStreamAttributes a = xml.attributes();
                         if (xml.name() == u"workbookPr") {
                             const QStringView v = a.value("date1904");
                             date1904_ = v == u"1" || v == u"true";
                             return true;
                         }
                         if (xml.name() != u"sheet")
                             return true;
                         QString id;
                         // The prefix of the id attribute is free, so it is looked up by
                         // namespace; the first namespace that yields an id wins.
                         for (const char* ns : kRelationshipNamespaces) {
                             if (id.isEmpty())
                                 id = a.value(QLatin1String(ns), "id").toString();
                         }
                         const QString name = a.value("name").toString();
                         // Chart sheets and the like have no entry in the table, as
                         // ReadRelationships() left them out. They, and sheets without an id, are
                         // listed by name only and cannot be read.
                         const auto rel = relationships_.constFind(id);
                         if (rel != relationships_.cend() && wbr::EndsWith(rel->type, "/worksheet"))
                             sheets_.push_back({name, rel->target});
                         else
                             otherSheets_ << name;
                         return true;
                     });
}

// Builds the table from a cell's style index to the way its number shows as a date. If the third
// "xf" of "cellXfs" has number format 165 with the code "dd.mm.yyyy", styleDates_[2] becomes Date,
// and a cell with s="2" uses it.
bool CWorkbookReader::ReadStyles(const QString& part) {
    QHash<int, QString> codes;
    std::vector<int> formats; // the number format of each cell format
    // "xf" elements also stand in "cellStyleXfs"; counting those would shift every index that the
    // cells use.
    bool inCellFormats = false;
    const bool read = ParsePart(part, kMaxStructurePartBytes, [&](QXmlStreamReader& xml) {
        if (xml.isStartElement()) {
            const QXmlStreamAttributes a = xml.attributes();
            if (xml.name() == u"numFmt")
                codes.insert(a.value("numFmtId").toInt(), a.value("formatCode").toString());
            else if (xml.name() == u"cellXfs")
                inCellFormats = true;
            else if (inCellFormats && xml.name() == u"xf")
                formats.push_back(a.value("numFmtId").toInt());
        } else if (xml.isEndElement() && xml.name() == u"cellXfs") {
            inCellFormats = false;
        }
        return true;
    });
    if (!read)
        return false;
    // Done after the whole part is read, so the order of codes and cell formats in it does not
    // matter. An id without a code gives an empty one, which DateFormatOf() treats as built-in if
    // it is below 164.
    styleDates_.reserve(formats.size());
    for (int id : formats)
        styleDates_.push_back(DateFormatOf(id, codes.value(id)));
    return true;
}

// Joins all strings into one text and notes where each ends, instead of keeping a string object
// for each. "ab", "" and "cde" become "abcde" with the ends 2, 2 and 5. Empty items must be
// recorded too, because cells refer to strings by position.
bool CWorkbookReader::ReadSharedStrings(const QString& part) {
    QString item;
    bool inItem = false, inText = false;
    int skipDepth = 0; // inside a phonetic reading, which is not the text
    return ParsePart(part, kMaxSharedStringsBytes, [&](QXmlStreamReader& xml) {
        if (skipDepth > 0) {
            // Counts open elements: "rPh" starts at 1, a "t" inside raises it to 2, and the end
            // tag of "rPh" brings it back to 0. That end tag is consumed here.
            skipDepth += xml.isStartElement() ? 1 : xml.isEndElement() ? -1 : 0;
            return true;
        }
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                inItem = true;
                item.clear();
            } else if (xml.name() == u"rPh") {
                skipDepth = 1;
            } else if (inItem && xml.name() == u"t") {
                inText = true;
            }
        } else if (xml.isCharacters() && inText) {
            // Appended, not assigned: a rich text has one "t" for each run, and the reader may
            // deliver one text in several tokens.
            item += xml.text();
            if (item.size() > kMaxCellText)
                return Fail(QStringLiteral("%1: a shared string is longer than %2 characters")
                                .arg(path_)
                                .arg(kMaxCellText));
        } else if (xml.isEndElement()) {
            if (xml.name() == u"t") {
                inText = false;
            } else if (xml.name() == u"si" && inItem) {
                sharedText_ += UnescapeText(item);
                sharedEnds_.push_back(uint32_t(sharedText_.size()));
                inItem = false;
            }
        }
        return true;
    });
}

// The start is the end of the string before: with the ends 2, 2 and 5, index 2 takes three
// characters from 2. The index must be below the size of sharedEnds_; finishCell checks this.
QString CWorkbookReader::SharedString(size_t index) const {
    const qsizetype begin = index == 0 ? 0 : qsizetype(sharedEnds_[index - 1]);
    return sharedText_.mid(begin, qsizetype(sharedEnds_[index]) - begin);
}

// Streams one sheet and calls `visit` at the end of each row. Rows arrive in the order of the
// part, and their numbers are not checked for order or repeats. A visitor that returns false ends
// the read with false, but without a new error text.
bool CWorkbookReader::ReadSheet(const QString& name, const RowVisitor& visit) {
    auto sheet = std::find_if(sheets_.begin(), sheets_.end(),
                              [&](const Sheet& s) { return s.name == name; });
    if (sheet == sheets_.end())
        return Fail(QStringLiteral("%1 has no sheet %2").arg(path_, name));

    // The sheet's elements are followed token by token: the row and the cell being read, and
    // the text of the value element inside the cell.
    Row row;
    Cell cell;
    QString cellType;
    QString value;
    bool inData = false, inRow = false, inCell = false, inValue = false, stopped = false;
    int skipDepth = 0; // inside a phonetic reading
    // Positions are optional in the format: a row or cell without "r" follows the one before it.
    // After a row with r="5", one without gets the index 5, counted from 0.
    int nextRow = 0, nextColumn = 0, rows = 0;
    int64_t textChars = 0;
    const auto outside = [&](const QString& what) {
        return Fail(QStringLiteral("%1: the sheet %2 %3").arg(path_, name, what));
    };

    // Turns the collected value into the cell's text and kind once its end tag is reached, when
    // the type, the style and the whole value are known.
    auto finishCell = [&]() -> bool {
        if (cellType == u"s") {
            bool ok = false;
            const qulonglong index = value.trimmed().toULongLong(&ok);
            if (!ok || index >= sharedEnds_.size())
                return outside(QStringLiteral("names a missing shared string"));
            // Already unescaped when the table was built; doing it again would change texts that
            // merely look like escapes.
            cell.text = SharedString(size_t(index));
            cell.kind = CellKind::Text;
        } else if (cellType == u"inlineStr" || cellType == u"str") {
            cell.text = UnescapeText(value);
            cell.kind = CellKind::Text;
        } else if (cellType == u"b") {
            cell.text = value.trimmed();
            cell.kind = CellKind::Boolean;
        } else if (cellType == u"e") {
            cell.text = value.trimmed();
            cell.kind = CellKind::Error;
        } else {
            cell.text = value.trimmed();
            cell.kind = CellKind::Number;
            bool number = false;
            const double serial = cell.text.toDouble(&number);
            // A missing "s" reads as style 0. A negative one becomes a huge number in the cast and
            // so falls outside the table, as one past its end does.
            const DateShown shown = size_t(cell.style) < styleDates_.size()
                                        ? styleDates_[size_t(cell.style)]
                                        : DateShown::None;
            // A number whose style shows a date but which names no valid day, such as -1, stays a
            // plain number. A date keeps the number in its text: 45000.25 shown as a date and time
            // is 2023-03-15 06:00; shown as a time only, its date is null.
            if (number && shown != DateShown::None &&
                DateOfSerial(serial, date1904_, &cell.date, &cell.time)) {
                cell.kind = CellKind::Date;
                if (shown == DateShown::Time)
                    cell.date = QDate();
                else if (shown == DateShown::Date)
                    cell.time = QTime();
            }
        }
        // Counts a shared string again for each cell that uses it, since a small part can refer to
        // one long string very often.
        textChars += cell.text.size();
        if (textChars > kMaxSheetTextChars)
            return outside(QStringLiteral("holds more than %1 characters of text in its cells")
                               .arg(kMaxSheetTextChars));
        // A cell without a value (only a style) holds nothing.
        if (!value.isEmpty() || cell.formula)
            row.cells.push_back(cell);
        return true;
    };

    const auto token = [&](QXmlStreamReader& xml) -> bool {
        if (skipDepth > 0) {
            skipDepth += xml.isStartElement() ? 1 : xml.isEndElement() ? -1 : 0;
            return true;
        }
        if (xml.isStartElement()) {
            const QStringView element = xml.name();
            if (element == u"sheetData") {
                inData = true;
            } else if (inData && element == u"row") {
                // Counts the row elements themselves: repeated or falling row numbers would pass
                // the check of the index without end.
                if (++rows > kMaxRows)
                    return outside(QStringLiteral("has more than %1 rows").arg(kMaxRows));
                const QXmlStreamAttributes a = xml.attributes();
                int index = nextRow;
                if (const QStringView r = a.value("r"); !r.isEmpty()) {
                    bool ok = false;
                    index = r.toInt(&ok) - 1;
                    if (!ok)
                        index = -1;
                }
                if (index < 0 || index >= kMaxRows)
                    return outside(QStringLiteral("has a row outside its grid"));
                row = Row{index, {}, {}};
                // "r" and "spans" only give positions, and a prefixed attribute depends on a
                // namespace bound outside the row.
                for (const QXmlStreamAttribute& at : a) {
                    if (at.prefix().isEmpty() && at.name() != u"r" && at.name() != u"spans")
                        row.attributes.emplace_back(at.name().toString(), at.value().toString());
                }
                inRow = true;
                nextColumn = 0;
            } else if (inRow && element == u"c") {
                if (row.cells.size() >= size_t(kMaxColumns))
                    return outside(
                        QStringLiteral("has a row of more than %1 cells").arg(kMaxColumns));
                const QXmlStreamAttributes a = xml.attributes();
                cell = Cell{};
                cell.column = nextColumn;
                cell.style = a.value("s").toInt();
                if (const QStringView r = a.value("r"); !r.isEmpty()) {
                    // The row number in the reference has to be valid but is not used otherwise:
                    // the cell belongs to the row element around it.
                    int rowOfCell = 0;
                    if (!ParseCellReference(r, &cell.column, &rowOfCell))
                        return outside(QStringLiteral("has a cell outside its grid"));
                }
                // Catches cells without a reference that run past the last column;
                // ParseCellReference() has already checked the others.
                if (cell.column >= kMaxColumns)
                    return outside(QStringLiteral("has a cell outside its grid"));
                cellType = a.value("t").toString();
                value.clear();
                inCell = true;
            } else if (inCell && element == u"f") {
                // Only the presence of a formula is noted. Its text is not collected, because "f"
                // does not set inValue; the value is the result stored in "v".
                cell.formula = true;
            } else if (inCell && (element == u"v" || element == u"t")) {
                // "v" holds a stored value and "t" a run of an inline string; the runs of one cell
                // add up in `value`.
                inValue = true;
            } else if (inCell && element == u"rPh") {
                skipDepth = 1;
            }
        } else if (xml.isCharacters() && inValue) {
            value += xml.text();
            if (value.size() > kMaxCellText)
                return outside(
                    QStringLiteral("has a cell text longer than %1 characters").arg(kMaxCellText));
        } else if (xml.isEndElement()) {
            const QStringView element = xml.name();
            if (element == u"sheetData") {
                inData = inRow = inCell = inValue = false;
            } else if (element == u"v" || element == u"t") {
                inValue = false;
            } else if (element == u"c" && inCell) {
                inCell = false;
                if (!finishCell())
                    return false;
                nextColumn = cell.column + 1;
            } else if (element == u"row" && inRow) {
                inRow = false;
                nextRow = row.index + 1;
                if (!visit(row)) {
                    stopped = true;
                    return false;
                }
            }
        }
        return true;
    };
    return ParsePart(sheet->part, kMaxSheetPartBytes, token) && !stopped;
}

// Reads letters as a number in base 26 with digits from 1 to 26, then the row. "AB12" gives 1 * 26
// + 2 = 28, so column 27 and row 11, both from 0. The outputs are written only on success.
bool CWorkbookReader::ParseCellReference(QStringView ref, int* column, int* row) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        // Tested at each letter, so a long run of letters ends here before `c` can overflow.
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    if (c == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *column = c - 1;
    *row = r - 1;
    return true;
}

// The inverse of the letters in ParseCellReference(). There is no digit zero, hence the 1 taken
// off at each step: 27 starts as 28, gives "B", then 27 / 26 = 1 gives "A", so "AB". A negative
// column gives an empty name.
QString CWorkbookReader::ColumnName(int column) {
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

QString CWorkbookReader::UnescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    // Each escape is decoded once, from left to right: "_x005F_x000D_" yields "_", the scan goes
    // on after it, and the result is the literal text "_x000D_".
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "_xHHHH_": one UTF-16 code unit written as its hexadecimal value.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Makes a text that UnescapeText() turns back into the same one. Characters that XML 1.0 cannot
// hold even as references become escapes, so U+0001 is written "_x0001_".
QString CWorkbookReader::EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool escape =
            (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF;
        if (c == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            // A text that reads as an escape keeps its "_" as an escape of its own.
            bool hex = false;
            // The same test as in UnescapeText(), so just those underscores are escaped that it
            // would otherwise decode: "_x000D_" becomes "_x005F_x000D_", while "_xyz" stays as it
            // is.
            text.mid(i + 2, 4).toUShort(&hex, 16);
            escape = hex;
        }
        if (escape)
            out += QStringLiteral("_x%1_").arg(
                QString::number(uint(c), 16).toUpper().rightJustified(4, u'0'));
        else
            out += text[i];
    }
    return out;
}

// A code from the workbook takes precedence over the built-in meaning of its id. A custom id
// without a code shows no date, as the empty code has no fields.
CWorkbookReader::DateShown CWorkbookReader::DateFormatOf(int numFmtId, const QString& code) {
    if (!code.isEmpty() || numFmtId >= wbr::kFirstCustomFormat)
        return wbr::DateOfCode(code);
    if ((numFmtId >= 14 && numFmtId <= 17) || (numFmtId >= 27 && numFmtId <= 36) ||
        (numFmtId >= 50 && numFmtId <= 58))
        return DateShown::Date;
    if ((numFmtId >= 18 && numFmtId <= 21) || numFmtId == 45 || numFmtId == 47)
        return DateShown::Time;
    if (numFmtId == 22)
        return DateShown::DateAndTime;
    return DateShown::None; // 46, "[h]:mm:ss", is a span of time
}

bool CWorkbookReader::DateOfSerial(double serial, bool from1904, QDate* date, QTime* time) {
    const double last = from1904 ? wbr::kLastSerial1904 : wbr::kLastSerial1900;
    // Written as a negation so that NaN is refused too. Adding 1 admits the hours of the last day.
    if (!(serial >= 0) || serial >= last + 1)
        return false;
    // Rounded to whole seconds before the split, so that a fraction just below midnight carries
    // into the next day: 1.999999 becomes 172800 seconds, which is day 2 at 00:00.
    int64_t seconds = std::llround(serial * 86400.0);
    int64_t days = seconds / 86400;
    seconds %= 86400;
    // From 1900 the serials count a 29 February 1900 that never was: day 1 is 1900-01-01, and
    // from day 61 on (1900-03-01) the count from 1899-12-30 holds.
    QDate base(1899, 12, 30);
    if (from1904)
        base = QDate(1904, 1, 1);
    else if (days > 0 && days < 60)
        ++days;
    *date = base.addDays(days);
    *time = QTime::fromMSecsSinceStartOfDay(int(seconds * 1000));
    // Rounding can carry the last moment of 9999-12-31 into the year 10000, which the range check
    // above does not see.
    return date->isValid() && date->year() <= 9999;
}
