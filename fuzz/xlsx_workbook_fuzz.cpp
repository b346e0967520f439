// Fuzz target: the workbook reader (.xlsx) and the phone book's workbook, which reads the
// phone-book sheet and writes the workbook again with its other parts copied as they are.
//
// An input that starts as a zip archive is the workbook file itself. Any other input is a
// workbook's parts, split at zero bytes, in the order of kParts below, packed into an archive
// here: so the XML of every part can be mutated while the archive stays whole.
//
// Checks: every cell lies in the sheet's grid with no more cells in a row than the grid has
// columns and no longer text than a cell may hold; what the phone book's export writes over a
// workbook reads back with the new contact in it.

#include "common/workbookreader.h"
#include "directory/exchange/phonebookworkbook.h"

#include "../tests/support/zipfixture.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

const char* const kParts[] = {"[Content_Types].xml",
                              "xl/_rels/workbook.xml.rels",
                              "xl/workbook.xml",
                              "xl/worksheets/sheet1.xml",
                              "xl/sharedStrings.xml",
                              "xl/styles.xml",
                              "xl/worksheets/sheet2.xml",
                              "_rels/.rels",
                              "xl/worksheets/_rels/sheet1.xml.rels"};

QString Scratch(const char* name) {
    return QDir::tempPath() + QStringLiteral("/tarvo-xlsx-fuzz-%1-%2").arg(getpid()).arg(name);
}

bool WriteInput(const QString& path, const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (bytes.startsWith("PK\x03\x04")) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    std::vector<zipfixture::Part> parts;
    const QList<QByteArray> pieces = bytes.split('\0');
    for (qsizetype i = 0; i < pieces.size() && i < qsizetype(std::size(kParts)); ++i)
        parts.push_back({QString::fromLatin1(kParts[i]), pieces[i]});
    return zipfixture::Write(path, parts);
}

void CheckRows(CWorkbookReader& reader) {
    for (const QString& sheet : reader.SheetNames()) {
        reader.ReadSheet(sheet, [](const CWorkbookReader::Row& row) {
            if (row.index < 0 || row.index >= CWorkbookReader::kMaxRows ||
                row.cells.size() > size_t(CWorkbookReader::kMaxColumns))
                std::abort();
            for (const CWorkbookReader::Cell& c : row.cells)
                if (c.column < 0 || c.column >= CWorkbookReader::kMaxColumns ||
                    c.text.size() > CWorkbookReader::kMaxCellText)
                    std::abort();
            return true;
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = Scratch("in.xlsx");
    const QString output = Scratch("out.xlsx");
    QFile::remove(input);
    QFile::remove(output);
    if (!WriteInput(input, data, size))
        return 0;
    {
        CWorkbookReader reader;
        if (reader.Open(input))
            CheckRows(reader);
    }
    CPhoneBookWorkbook book;
    if (book.Load(input)) {
        book.UsePhoneBookSheet();
        CPhoneBookWorkbook::Row contact;
        contact[1] = QStringLiteral("Fuzz _x0041_ <&>");
        book.Rows().push_back(contact);
        if (book.Save(output)) {
            // The new contact is the sheet's last row.
            CWorkbookReader again;
            QString last;
            if (!again.Open(output) ||
                !again.ReadSheet(book.PhoneBookSheetName(),
                                 [&](const CWorkbookReader::Row& row) {
                                     last.clear();
                                     for (const CWorkbookReader::Cell& c : row.cells)
                                         if (c.column == 1)
                                             last = c.text;
                                     return true;
                                 }) ||
                last != contact[1])
                std::abort();
        }
    }
    QFile::remove(input);
    QFile::remove(output);
    return 0;
}
