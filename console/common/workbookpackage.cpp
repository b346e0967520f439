/*
 * Rewrites a workbook, which is a zip archive of XML parts, and edits the XML of single parts in
 * memory. Write walks the source archive once, copies each part still packed unless replaced_
 * holds new content for it, and then appends the parts in added_. The workbookxml functions work
 * on a part's bytes without touching the archive: Edit has Find locate one element and splices
 * text in at its offsets, so the rest of the part is not rebuilt from a parsed tree. RowXml makes
 * row text fit for such a splice. Package failures leave their message in error_.
 */
#include "common/workbookpackage.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unzip.h>
#include <zip.h>

#include <memory>

namespace workbookpackage_detail {

constexpr int kChunkBytes = 64 * 1024;

// Closes the archive on every way out of a method. A failed open gives null, for which unique_ptr
// does not call the closer.
struct UnzipCloser {
    void operator()(void* z) const { unzClose(static_cast<unzFile>(z)); }
};
using Unzip = std::unique_ptr<void, UnzipCloser>;

// The name of the archive member the unzip handle stands on.
bool CurrentName(unzFile in, unz_file_info64* info, QByteArray* name) {
    // The first call only learns the name's length; the second fills a buffer of that size plus
    // one byte for the closing zero, which is cut off again afterwards.
    if (unzGetCurrentFileInfo64(in, info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    name->resize(qsizetype(info->size_filename) + 1);
    if (unzGetCurrentFileInfo64(in, info, name->data(), uLong(name->size()), nullptr, 0, nullptr,
                                0) != UNZ_OK)
        return false;
    name->truncate(qsizetype(info->size_filename));
    return true;
}

// The part's text: UTF-8 (with or without its byte order mark), as every producer writes it.
bool Decode(const QByteArray& xml, QString* text) {
    // A UTF-16 byte order mark in either byte order is refused, and the caller's text stays as it
    // was.
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF"))
        return false;
    *text = QString::fromUtf8(xml);
    return true;
}

// The first element of that local name: where its start tag begins and ends, and where its end
// tag begins and ends (the same as the start tag's for an empty element).
struct Span {
    // Offsets into the decoded text, not into the UTF-8 bytes; -1 means not found yet. The prefix
    // includes its colon, so it can be put straight before a name.
    qsizetype startTag = -1, content = -1, endTag = -1, end = -1;
    QString prefix, ns, qualified;
};

// Works from the reader's offset just after each token. In "<a:sheets><a:sheet/></a:sheets>" the
// element sheets gets startTag 0, content 10, endTag 20 and end 31. The reading goes on to the end
// of the text even after the match, so that a second element of the name or a later XML error
// still makes the result false.
bool Find(const QString& text, QStringView element, Span* span) {
    QXmlStreamReader xml(text);
    int depth = 0;
    int found = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        const qsizetype at = qsizetype(xml.characterOffset());
        if (xml.isStartElement() && xml.name() == element)
            ++found;
        if (xml.isStartElement()) {
            if (span->startTag < 0 && xml.name() == element) {
                // No '<' stands inside a tag, so the last one before its end is its start.
                span->startTag = text.lastIndexOf(u'<', at - 1);
                span->content = at;
                span->prefix = xml.prefix().isEmpty() ? QString() : xml.prefix().toString() + u':';
                span->ns = xml.namespaceUri().toString();
                span->qualified = xml.qualifiedName().toString();
                depth = 0;
            } else if (span->startTag >= 0) {
                ++depth;
            }
        } else if (xml.isEndElement() && span->startTag >= 0 && span->endTag < 0) {
            // Depth counts the elements open inside the match, so only an end tag met at depth 0
            // closes it.
            if (depth-- == 0) {
                // The reader reports an empty element's end at the same offset as its start.
                // Giving endTag the value of startTag marks this case for Edit; "<a></a>" has a
                // later end offset and counts as an ordinary element.
                span->endTag =
                    at == span->content ? span->startTag : text.lastIndexOf(u'<', at - 1);
                span->end = at;
            }
        }
    }
    // Two elements of the name: which one the edit is meant for is not known.
    return !xml.hasError() && span->endTag >= 0 && found == 1;
}

} // namespace workbookpackage_detail

namespace wpk = workbookpackage_detail;

// The result is always false, so a failing step can record its message and give its result in one
// expression.
bool CWorkbookPackage::Fail(const QString& error) {
    error_ = error;
    return false;
}

// The names come in archive order. After a failure the list may hold the names read so far.
bool CWorkbookPackage::ListParts(QStringList* names) {
    names->clear();
    wpk::Unzip in(unzOpen64(QFile::encodeName(source_).constData()));
    if (!in)
        return Fail(QStringLiteral("%1 is not a workbook").arg(source_));
    auto* zip = static_cast<unzFile>(in.get());
    for (int e = unzGoToFirstFile(zip); e == UNZ_OK; e = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        QByteArray name;
        if (!wpk::CurrentName(zip, &info, &name))
            return Fail(QStringLiteral("%1 is damaged").arg(source_));
        *names << QString::fromUtf8(name);
    }
    return true;
}

bool CWorkbookPackage::Write(const QString& target) {
    wpk::Unzip in(unzOpen64(QFile::encodeName(source_).constData()));
    if (!in)
        return Fail(QStringLiteral("%1 is not a workbook").arg(source_));
    auto* zip = static_cast<unzFile>(in.get());
    // Creates the target anew. It has to be a different file from source_, which is still being
    // read while this one is written.
    zipFile out = zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE);
    if (!out)
        return Fail(QStringLiteral("cannot write %1").arg(target));
    bool ok = true;
    const auto writeNew = [&](const QByteArray& name, const QByteArray& content,
                              const zip_fileinfo& fileInfo) {
        // Sizes from 0xFFFFFFFF bytes on don't fit the 32-bit size fields of a plain zip entry and
        // need the zip64 form.
        const int zip64 = content.size() >= 0xFFFFFFFFLL ? 1 : 0;
        return zipOpenNewFileInZip64(out, name.constData(), &fileInfo, nullptr, 0, nullptr, 0,
                                     nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, zip64) == ZIP_OK &&
               zipWriteInFileInZip(out, content.constData(), unsigned(content.size())) == ZIP_OK &&
               zipCloseFileInZip(out) == ZIP_OK;
    };
    QByteArray buffer(wpk::kChunkBytes, Qt::Uninitialized);
    zip_fileinfo stamp{}; // the time of the first part, for the parts added
    for (int e = unzGoToFirstFile(zip); ok && e == UNZ_OK; e = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        QByteArray name;
        if (!wpk::CurrentName(zip, &info, &name)) {
            ok = Fail(QStringLiteral("%1 is damaged").arg(source_));
            break;
        }
        zip_fileinfo fileInfo{};
        fileInfo.dosDate = info.dosDate;
        fileInfo.internal_fa = info.internal_fa;
        fileInfo.external_fa = info.external_fa;
        // A part whose date is 0 is passed over, so the stamp comes from the first part that has a
        // date.
        if (stamp.dosDate == 0)
            stamp.dosDate = info.dosDate;
        const auto replaced = replaced_.find(QString::fromUtf8(name));
        if (replaced != replaced_.end()) {
            ok = writeNew(name, replaced->second, fileInfo) ||
                 Fail(QStringLiteral("cannot write %1").arg(target));
            continue;
        }
        // The packed bytes as they are, with the size and check of what they unpack to.
        int method = 0, level = 0;
        // The last argument asks for raw reading: the bytes come still packed, and method and
        // level are filled in to describe them for the new entry.
        if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) {
            ok = Fail(QStringLiteral("the part %1 of %2 cannot be read")
                          .arg(QString::fromUtf8(name), source_));
            break;
        }
        const int zip64 = info.uncompressed_size >= 0xFFFFFFFFULL ? 1 : 0;
        // Raw writing matches the raw reading above; without it the packed bytes would be
        // compressed a second time.
        ok = zipOpenNewFileInZip2_64(out, name.constData(), &fileInfo, nullptr, 0, nullptr, 0,
                                     nullptr, method, level, 1, zip64) == ZIP_OK;
        int n = 0;
        while (ok && (n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0)
            ok = zipWriteInFileInZip(out, buffer.constData(), unsigned(n)) == ZIP_OK;
        // A read result of 0 is the end of the part and a negative one an error, so the entry is
        // closed as good only after a 0. The writer never saw the unpacked content, so its size
        // and checksum have to be handed over from the source entry.
        ok =
            ok && n == 0 && zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) == ZIP_OK;
        unzCloseCurrentFile(zip);
        if (!ok)
            Fail(QStringLiteral("cannot copy the part %1 of %2")
                     .arg(QString::fromUtf8(name), source_));
    }
    for (size_t i = 0; ok && i < added_.size(); ++i)
        ok = writeNew(added_[i].first.toUtf8(), added_[i].second, stamp) ||
             Fail(QStringLiteral("cannot write %1").arg(target));
    // The close runs after a failure too, since it also releases the writer. Its own error is
    // reported only when nothing failed before, which keeps the first message.
    if (zipClose(out, nullptr) != ZIP_OK && ok)
        ok = Fail(QStringLiteral("cannot write %1").arg(target));
    return ok;
}

namespace workbookxml {

namespace {

// Puts `make`'s text before the element's end tag, or in place of its content.
bool Edit(QByteArray* xml, QStringView element, const Maker& make, bool replace) {
    // The part is changed only once the element has been found, so a false result leaves the
    // caller's bytes as they were.
    QString text;
    wpk::Span span;
    if (!wpk::Decode(*xml, &text) || !wpk::Find(text, element, &span))
        return false;
    const QString made = make(span.prefix, span.ns);
    if (span.endTag == span.startTag) {
        // An empty element ("<sheets/>") is opened and closed around the new text.
        const QString open = text.mid(span.startTag, span.end - span.startTag).chopped(2) + u'>';
        text.replace(span.startTag, span.end - span.startTag,
                     open + made + QStringLiteral("</") + span.qualified + u'>');
    } else if (replace) {
        text.replace(span.content, span.endTag - span.content, made);
    } else {
        // New text goes after the children already there; both tags and the existing content stay.
        text.insert(span.endTag, made);
    }
    *xml = text.toUtf8();
    return true;
}

} // namespace

bool InsertBeforeEnd(QByteArray* xml, QStringView element, const Maker& make) {
    return Edit(xml, element, make, false);
}

bool ReplaceContent(QByteArray* xml, QStringView element, const Maker& make) {
    return Edit(xml, element, make, true);
}

namespace {

// Calls `visit` with every attribute of that local name on the elements of that local name,
// until it returns false.
template <typename Visit>
void VisitAttributes(const QByteArray& xml, QStringView element, QStringView attribute,
                     const Visit& visit) {
    // The reader also counts as at its end after an XML error, so a broken part gives the
    // attributes met before the break.
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != element)
            continue;
        for (const QXmlStreamAttribute& a : reader.attributes()) {
            if (a.name() == attribute && !visit(a))
                return;
        }
    }
}

} // namespace

// Values keep document order and duplicates; the list is empty when nothing matches.
QStringList AttributeValues(const QByteArray& xml, QStringView element, QStringView attribute) {
    QStringList values;
    VisitAttributes(xml, element, attribute, [&](const QXmlStreamAttribute& a) {
        values << a.value().toString();
        return true;
    });
    return values;
}

QString AttributeNamespace(const QByteArray& xml, QStringView element, QStringView attribute) {
    QString ns;
    VisitAttributes(xml, element, attribute, [&](const QXmlStreamAttribute& a) {
        ns = a.namespaceUri().toString();
        // Returning false stops the walk at the first match. An attribute without a prefix has no
        // namespace and gives an empty text.
        return false;
    });
    return ns;
}

QString PrefixOf(const QByteArray& xml, const QString& ns) {
    QXmlStreamReader reader(xml);
    // Only the root element's declarations are looked at. A default namespace is passed over below
    // because it has no prefix to return and does not apply to attributes.
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    for (const QXmlStreamNamespaceDeclaration& d : reader.namespaceDeclarations()) {
        if (d.namespaceUri() == ns && !d.prefix().isEmpty())
            return d.prefix().toString() + u':';
    }
    return {};
}

// Quotes are escaped as well, so the result fits attribute values. The carriage return is replaced
// last, or the ampersand of its reference would be escaped too.
QString Escaped(const QString& text) {
    // A carriage return as a reference: XML reads a plain one as a line feed.
    return text.toHtmlEscaped().replace(u'\r', QLatin1String("&#13;"));
}

// Row indexes count from 0 and the XML from 1, so index 4 is written as r="5" on the row and in
// each cell's reference.
QString RowXml(const QString& prefix, const CWorkbookReader::Row& row) {
    QString xml = QStringLiteral("<%1row r=\"%2\"").arg(prefix).arg(row.index + 1);
    // Passing both texts in one arg call keeps a "%1" inside a value from being taken for a
    // placeholder.
    for (const auto& [name, value] : row.attributes)
        xml += QStringLiteral(" %1=\"%2\"").arg(name, Escaped(value));
    xml += u'>';
    for (const CWorkbookReader::Cell& c : row.cells) {
        xml += QStringLiteral("<%1c r=\"%2%3\"")
                   .arg(prefix, CWorkbookReader::ColumnName(c.column))
                   .arg(row.index + 1);
        // Style 0 is the format's default and needs no attribute.
        if (c.style > 0)
            xml += QStringLiteral(" s=\"%1\"").arg(c.style);
        // A cell without text is still written, whatever its kind, so that its style is kept.
        if (c.text.isEmpty()) {
            xml += QStringLiteral("/>");
            continue;
        }
        switch (c.kind) {
        case CWorkbookReader::CellKind::Text:
            // The text stands in the cell itself, so the workbook's shared string table needs no
            // new entry. Without xml:space, spaces at either end could be lost.
            xml +=
                QStringLiteral(" t=\"inlineStr\"><%1is><%1t xml:space=\"preserve\">%2</%1t></%1is>")
                    .arg(prefix, Escaped(CWorkbookReader::EscapeText(c.text)));
            break;
        case CWorkbookReader::CellKind::Boolean:
        case CWorkbookReader::CellKind::Error:
            xml += QStringLiteral(" t=\"%1\"><%2v>%3</%2v>")
                       .arg(c.kind == CWorkbookReader::CellKind::Boolean ? u'b' : u'e')
                       .arg(prefix, Escaped(c.text));
            break;
        default: // numbers and dates: the number as it was written
            // A cell without a type attribute is read as a number.
            xml += QStringLiteral("><%1v>%2</%1v>").arg(prefix, Escaped(c.text));
            break;
        }
        xml += QStringLiteral("</%1c>").arg(prefix);
    }
    xml += QStringLiteral("</%1row>").arg(prefix);
    return xml;
}

} // namespace workbookxml
