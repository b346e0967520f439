/*
 * Reads an .xlsx workbook through minizip and Qt's XML reader. Open takes the relationships first,
 * then the sheet list, which needs them to find each sheet's part, then the shared strings, which
 * cells refer to by index. ReadSheet then feeds one sheet's XML to the parser chunk by chunk and
 * hands each finished row to the visitor. Every part goes through StreamPart; ReadPart builds on
 * it to gather a part whole, under a size limit. A failure leaves its message through Fail and
 * travels back as false.
 */
#include "calllog/workbookreader.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>

#include <algorithm>

namespace workbookreader_detail {

constexpr char kRelationshipsNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr int kChunkBytes = 64 * 1024;

bool EndsWith(const QString& type, const char* kind) {
    return type.endsWith(QLatin1String(kind));
}

// A relationship's target as a part path: relative to the folder of the part that names it,
// or absolute from the archive's root.
QString ResolveTarget(const QString& base, const QString& target) {
    if (target.startsWith(u'/'))
        return target.mid(1);
    // With base "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml"; the absolute
    // "/xl/workbook.xml" above only loses its slash, as StreamPart looks parts up without one.
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString& p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(u'/');
}

// The text inside one element (its character data; child elements ignored), as the reader
// stands on the element's start.
QString ElementText(QXmlStreamReader& xml) {
    return xml.readElementText(QXmlStreamReader::IncludeChildElements);
}

} // namespace workbookreader_detail

namespace wbr = workbookreader_detail;

CWorkbookReader::~CWorkbookReader() {
    Close();
}

void CWorkbookReader::Close() {
    // Can run twice, since the handle is nulled once closed. error_ and path_ stay, so a message
    // can still be read after closing.
    if (zip_)
        unzClose(static_cast<unzFile>(zip_));
    zip_ = nullptr;
    sheets_.clear();
    otherSheets_.clear();
    relationships_.clear();
    sharedStrings_.clear();
}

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

    QByteArray xml;
    // The order matters: ReadSheetList looks each sheet's id up in relationships_, and a sheet it
    // cannot find there goes to otherSheets_.
    if (!ReadPart(QStringLiteral("xl/_rels/workbook.xml.rels"), &xml) ||
        !ReadRelationships(xml, QStringLiteral("xl")))
        return false;
    if (!ReadPart(QStringLiteral("xl/workbook.xml"), &xml) || !ReadSheetList(xml))
        return false;
    // The shared strings part is found by its relationship's type, not by a fixed path. A workbook
    // without one still opens, with sharedStrings_ empty.
    for (const auto& [id, rel] : relationships_) {
        if (wbr::EndsWith(rel.first, "/sharedStrings")) {
            if (!ReadPart(rel.second, &xml) || !ReadSharedStrings(xml))
                return false;
        }
    }
    return true;
}

QStringList CWorkbookReader::SheetNames() const {
    QStringList names;
    for (const Sheet& s : sheets_)
        names << s.name;
    return names;
}

bool CWorkbookReader::ReadPart(const QString& part, QByteArray* out) {
    out->clear();
    return StreamPart(part, [&](const QByteArray& chunk) {
        // The limit is checked on the unpacked bytes before each append, so a small archive member
        // that unpacks to a huge part is stopped whatever size the archive states for it.
        if (out->size() + chunk.size() > kMaxPartBytes)
            return Fail(QStringLiteral("the part %1 of %2 is too large").arg(part, path_));
        out->append(chunk);
        return true;
    });
}

bool CWorkbookReader::StreamPart(const QString& part,
                                 const std::function<bool(const QByteArray&)>& chunk) {
    auto* zip = static_cast<unzFile>(zip_);
    if (!zip)
        return Fail(QStringLiteral("no workbook is open"));
    if (unzLocateFile(zip, part.toUtf8().constData(), 1) != UNZ_OK)
        return Fail(QStringLiteral("%1 has no part %2").arg(path_, part));
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return Fail(QStringLiteral("the part %1 of %2 cannot be read").arg(part, path_));
    QByteArray buffer(wbr::kChunkBytes, Qt::Uninitialized);
    bool ok = true;
    int n = 0;
    // unzReadCurrentFile returns the bytes read, 0 at the end and a negative code on error.
    // Testing ok first ends the loop without another read once the callback refuses a chunk.
    while (ok && (n = unzReadCurrentFile(zip, buffer.data(), buffer.size())) > 0)
        ok = chunk(QByteArray(buffer.constData(), n));
    // A damaged archive member shows as a read error or a failed check at its close.
    const int closed = unzCloseCurrentFile(zip);
    // A refused chunk keeps the callback's own message. minizip compares the checksum at the close
    // only when the member was read to its end, so stopping early is not taken for damage.
    if (ok && (n < 0 || closed != UNZ_OK))
        return Fail(QStringLiteral("the part %1 of %2 is damaged").arg(part, path_));
    return ok;
}

bool CWorkbookReader::ReadRelationships(const QByteArray& data, const QString& base) {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        relationships_.push_back(
            {a.value("Id").toString(),
             {a.value("Type").toString(), wbr::ResolveTarget(base, a.value("Target").toString())}});
    }
    // A parse error also makes atEnd() true, so the loop ends on bad XML and the two cases are
    // told apart here.
    if (xml.hasError())
        return Fail(QStringLiteral("%1: %2").arg(path_, xml.errorString()));
    return true;
}

bool CWorkbookReader::ReadSheetList(const QByteArray& data) {
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement() || xml.name() != u"sheet")
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        // Asked for by namespace, so the prefix the file gives this attribute does not matter.
        const QString id = a.value(QLatin1String(wbr::kRelationshipsNs), "id").toString();
        const QString name = a.value("name").toString();
        auto rel = std::find_if(relationships_.begin(), relationships_.end(),
                                [&](const auto& r) { return r.first == id; });
        if (rel != relationships_.end() && wbr::EndsWith(rel->second.first, "/worksheet"))
            sheets_.push_back({name, rel->second.second});
        else
            otherSheets_ << name;
    }
    if (xml.hasError())
        return Fail(QStringLiteral("%1: %2").arg(path_, xml.errorString()));
    return true;
}

bool CWorkbookReader::ReadSharedStrings(const QByteArray& data) {
    QXmlStreamReader xml(data);
    QString text;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"si") {
                inItem = true;
                text.clear();
            } else if (xml.name() == u"rPh") {
                xml.skipCurrentElement(); // the phonetic reading is not the text
            } else if (inItem && xml.name() == u"t") {
                // Formatted text comes as several t elements in one item, which are joined: "Hel"
                // and "lo" give "Hello".
                text += wbr::ElementText(xml);
            }
        } else if (xml.isEndElement() && xml.name() == u"si") {
            // Each item takes a place, even an empty one, because cells name strings by position.
            // Escapes are undone here, so finishCell uses the text as it is.
            sharedStrings_.push_back(UnescapeText(text));
            inItem = false;
        }
    }
    if (xml.hasError())
        return Fail(QStringLiteral("%1: %2").arg(path_, xml.errorString()));
    return true;
}

bool CWorkbookReader::ReadSheet(const QString& name, const RowVisitor& visit) {
    auto sheet = std::find_if(sheets_.begin(), sheets_.end(),
                              [&](const Sheet& s) { return s.name == name; });
    if (sheet == sheets_.end())
        return Fail(QStringLiteral("%1 has no sheet %2").arg(path_, name));

    // The sheet's XML arrives a piece at a time, so its elements are followed token by token:
    // the row and the cell being read, and the text of the value element inside the cell.
    QXmlStreamReader xml;
    // This state lives outside pump because a chunk may end anywhere, even inside a cell's value;
    // the next call of pump goes on from it, adding to value.
    Row row;
    Cell cell;
    QString cellType;
    QString value;
    bool inRow = false, inCell = false, inValue = false, stopped = false;
    int nextRow = 0, nextColumn = 0;

    auto finishCell = [&]() -> bool {
        if (cellType == u"s") {
            bool ok = false;
            // The index counts from 0: with three shared strings "2" is the last valid one and "3"
            // fails.
            const qulonglong index = value.trimmed().toULongLong(&ok);
            if (!ok || index >= sharedStrings_.size())
                return Fail(QStringLiteral("%1: a cell names a missing shared string").arg(path_));
            cell.text = sharedStrings_[size_t(index)];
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
        }
        // A cell without a value (only a style) holds nothing.
        if (!value.isEmpty() || cell.formula)
            row.cells.push_back(cell);
        return true;
    };

    auto pump = [&]() -> bool {
        while (!xml.atEnd()) {
            xml.readNext();
            // Running out of data in mid-document is normal between chunks: returning true makes
            // StreamPart deliver the next one, and addData lets the parser go on. Any other error
            // ends the read.
            if (xml.hasError())
                return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ||
                       Fail(QStringLiteral("%1: %2").arg(path_, xml.errorString()));
            if (xml.isStartElement()) {
                const QStringView element = xml.name();
                if (element == u"row") {
                    const QStringView r = xml.attributes().value("r");
                    // A row without a number follows the one before it: after r="5" (index 4)
                    // nextRow is 5, which is row 6.
                    int index = nextRow;
                    if (!r.isEmpty()) {
                        bool ok = false;
                        index = r.toInt(&ok) - 1;
                        if (!ok)
                            index = -1;
                    }
                    if (index < 0 || index >= kMaxRows)
                        return Fail(QStringLiteral("%1: a row outside the sheet").arg(path_));
                    row = Row{index, {}};
                    inRow = true;
                    nextColumn = 0;
                } else if (inRow && element == u"c") {
                    const QXmlStreamAttributes a = xml.attributes();
                    cell = Cell{};
                    cell.column = nextColumn;
                    if (const QStringView r = a.value("r"); !r.isEmpty()) {
                        // The row in the reference must be valid but is then dropped: a cell
                        // belongs to the row element around it.
                        int rowOfCell = 0;
                        if (!ParseCellReference(r, &cell.column, &rowOfCell))
                            return Fail(QStringLiteral("%1: a cell outside the sheet").arg(path_));
                    }
                    // ParseCellReference keeps its columns inside the grid; this catches a cell
                    // without a reference after column XFD, where nextColumn is 16384.
                    if (cell.column >= kMaxColumns)
                        return Fail(QStringLiteral("%1: a cell outside the sheet").arg(path_));
                    cellType = a.value("t").toString();
                    value.clear();
                    inCell = true;
                } else if (inCell && element == u"f") {
                    // Only the flag is kept: inValue stays off, so the formula's own text does not
                    // join the value.
                    cell.formula = true;
                } else if (inCell && (element == u"v" || element == u"t")) {
                    inValue = true;
                } else if (inCell && element == u"rPh") {
                    xml.skipCurrentElement();
                }
            } else if (xml.isCharacters() && inValue) {
                value += xml.text();
            } else if (xml.isEndElement()) {
                const QStringView element = xml.name();
                if (element == u"v" || element == u"t") {
                    inValue = false;
                } else if (element == u"c" && inCell) {
                    inCell = false;
                    if (!finishCell())
                        return false;
                    // Cells dropped for having no value count too, so a following cell without a
                    // reference keeps its place.
                    nextColumn = cell.column + 1;
                } else if (element == u"row" && inRow) {
                    inRow = false;
                    nextRow = row.index + 1;
                    // The same row object is filled again for the next row, so a visitor must copy
                    // what it wants to keep. Its false ends the read without setting an error.
                    if (!visit(row)) {
                        stopped = true;
                        return false;
                    }
                }
            }
        }
        return true;
    };

    const bool read = StreamPart(sheet->part, [&](const QByteArray& chunk) {
        xml.addData(chunk);
        return pump();
    });
    if (!read)
        return false;
    // The archive member was read whole, but its XML must be complete too. An empty part delivers
    // no chunk and raises no error, which only the atEnd() test shows.
    if (!stopped && (xml.hasError() || !xml.atEnd())) {
        // The part ended before its document did.
        if (!xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return Fail(QStringLiteral("%1: the sheet %2 ends too early").arg(path_, name));
        return Fail(QStringLiteral("%1: %2").arg(path_, xml.errorString()));
    }
    return !stopped;
}

bool CWorkbookReader::ParseCellReference(QStringView ref, int* column, int* row) {
    qsizetype i = 0;
    int c = 0;
    while (i < ref.size() && ref[i].isLetter() && ref[i].unicode() < 128) {
        // Letters are digits from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28, returned as column
        // 27; "XFD" gives 16384, the last one allowed. Testing the limit at each letter keeps a
        // long run from overflowing c.
        c = c * 26 + (ref[i].toUpper().unicode() - 'A' + 1);
        if (c > kMaxColumns)
            return false;
        ++i;
    }
    // Both parts are needed: "12" has no column and "AB" has no row.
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

QString CWorkbookReader::UnescapeText(const QString& text) {
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // "_xHHHH_": one UTF-16 code unit written as its hexadecimal value.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // The loop's own ++i steps over the seventh character. A restored underscore is
                // not looked at again, so "_x005F_x000D_" gives the literal text "_x000D_".
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}
