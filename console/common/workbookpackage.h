#pragma once
// A workbook archive (.xlsx) written again from the one it extends, so that what a writer does
// not own stays as it was: every part of the source is copied with its packed bytes unchanged
// (formats, merged cells, comments, charts, other sheets), but for the parts given new contents;
// parts added go at the end. The XML edits below change one element of a part and leave every
// other character of it as it stood.

#include "common/workbookreader.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class CWorkbookPackage {
public:
    explicit CWorkbookPackage(QString source) : source_(std::move(source)) {}

    // The source's part names in archive order; false (see Error()) when it cannot be listed.
    bool ListParts(QStringList* names);
    void Replace(const QString& part, QByteArray content) { replaced_[part] = std::move(content); }
    void Add(const QString& part, QByteArray content) {
        added_.emplace_back(part, std::move(content));
    }
    // Writes the new archive to `target`, a new file; false (see Error()) when a part could not
    // be copied or written.
    bool Write(const QString& target);
    QString Error() const { return error_; }

private:
    bool Fail(const QString& error);

    QString source_;
    std::map<QString, QByteArray> replaced_;
    std::vector<std::pair<QString, QByteArray>> added_;
    QString error_;
};

// Edits of a part's XML (UTF-8) that leave the rest of it character for character. An element is
// found by its local name; `make` is given its prefix ("x:", or empty for the default namespace)
// and its namespace. False when the part is no XML, is not UTF-8, or has no such element or more
// than one.
namespace workbookxml {

using Maker = std::function<QString(const QString& prefix, const QString& ns)>;
// Puts `make`'s text before the element's end tag.
bool InsertBeforeEnd(QByteArray* xml, QStringView element, const Maker& make);
// Puts `make`'s text in place of the element's content (an empty element gets an end tag).
bool ReplaceContent(QByteArray* xml, QStringView element, const Maker& make);
// The values of an attribute (by local name) of every element of that local name.
QStringList AttributeValues(const QByteArray& xml, QStringView element, QStringView attribute);
// The namespace of the first such attribute; empty when there is none.
QString AttributeNamespace(const QByteArray& xml, QStringView element, QStringView attribute);

// The prefix ("r:") the part's root element binds to a namespace; empty when it binds none.
QString PrefixOf(const QByteArray& xml, const QString& ns);

// Text for XML character data and attribute values (markup characters and carriage returns as
// references).
QString Escaped(const QString& text);
// One row of a worksheet as XML, its cells as their kinds say: texts as inline strings, numbers
// and dates as numbers, booleans and errors as such; `prefix` as the sheet's elements have it.
QString RowXml(const QString& prefix, const CWorkbookReader::Row& row);

} // namespace workbookxml
