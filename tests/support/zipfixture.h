#pragma once
// Zip archives and workbooks made in a test, part by part: hand-written workbooks as the
// format's producers lay them out, and hostile ones (parts that unpack to far more than the file
// holds, sizes the archive lies about). A test that includes this links minizip and zlib.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <unzip.h>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace zipfixture {

struct Part {
    QString name;
    QByteArray data;
    // A part too large to hold: `repeat` more copies of `data` follow it, then `tail`.
    int64_t repeat = 0;
    QByteArray tail{};
    // The unpacked size the archive states, when it is to lie (-1: the true size).
    int64_t statedSize = -1;
};

// Writes the parts, deflated, to `path`; false when it could not.
inline bool Write(const QString& path, const std::vector<Part>& parts) {
    zipFile out = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!out)
        return false;
    bool ok = true;
    for (const Part& part : parts) {
        z_stream z{};
        ok = ok && deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) == Z_OK;
        if (!ok)
            break;
        zip_fileinfo info{};
        const QByteArray name = part.name.toUtf8();
        ok = zipOpenNewFileInZip2_64(out, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                     Z_DEFLATED, 9, 1, 1) == ZIP_OK;
        uLong crc = crc32(0, nullptr, 0);
        int64_t size = 0;
        QByteArray packed(256 * 1024, Qt::Uninitialized);
        const auto pack = [&](const QByteArray& in, int flush) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
            size += in.size();
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
            z.avail_in = uInt(in.size());
            do {
                z.next_out = reinterpret_cast<Bytef*>(packed.data());
                z.avail_out = uInt(packed.size());
                deflate(&z, flush);
                const int n = packed.size() - int(z.avail_out);
                if (n > 0)
                    ok = ok && zipWriteInFileInZip(out, packed.constData(), unsigned(n)) == ZIP_OK;
            } while (z.avail_out == 0);
        };
        pack(part.data, Z_NO_FLUSH);
        for (int64_t i = 0; i < part.repeat; ++i)
            pack(part.data, Z_NO_FLUSH);
        pack(part.tail, Z_FINISH);
        deflateEnd(&z);
        ok = ok && zipCloseFileInZipRaw64(
                       out, ZPOS64_T(part.statedSize >= 0 ? part.statedSize : size), crc) == ZIP_OK;
    }
    return zipClose(out, nullptr) == ZIP_OK && ok;
}

// The parts of a workbook as spreadsheet programs write it: content types, the package and
// workbook relationships, the sheet list and a part for each sheet; styles and shared strings
// when given. `sheets` are (name, the XML inside the sheet's <sheetData>).
struct Workbook {
    std::vector<std::pair<QString, QByteArray>> sheets;
    QByteArray styles;        // the whole styles part, or empty for none
    QByteArray sharedStrings; // the <si> items, or empty for no shared strings part
    QByteArray workbookPr;    // attributes of <workbookPr>, as date1904="1"
    QByteArray relationships; // more <Relationship> elements of the workbook
};

inline constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr char kRelNs[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

inline std::vector<Part> Parts(const Workbook& w) {
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    QByteArray types = decl +
                       "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                       "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
                       "vnd.openxmlformats-package.relationships+xml\"/><Default "
                       "Extension=\"xml\" ContentType=\"application/xml\"/><Override "
                       "PartName=\"/xl/workbook.xml\" ContentType=\"application/"
                       "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    QByteArray rels = decl + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                             "2006/relationships\">";
    QByteArray list;
    std::vector<Part> parts;
    for (size_t i = 0; i < w.sheets.size(); ++i) {
        const QByteArray n = QByteArray::number(qulonglong(i + 1));
        types += "<Override PartName=\"/xl/worksheets/sheet" + n +
                 ".xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRelNs +
                "/worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
        list += "<sheet name=\"" + w.sheets[i].first.toHtmlEscaped().toUtf8() + "\" sheetId=\"" +
                n + "\" r:id=\"rId" + n + "\"/>";
        parts.push_back({"xl/worksheets/sheet" + n + ".xml",
                         decl + "<worksheet xmlns=\"" + kMainNs + "\" xmlns:r=\"" + kRelNs +
                             "\"><sheetData>" + w.sheets[i].second + "</sheetData></worksheet>"});
    }
    if (!w.styles.isEmpty()) {
        types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
        rels += "<Relationship Id=\"rIdS\" Type=\"" + QByteArray(kRelNs) +
                "/styles\" Target=\"styles.xml\"/>";
        parts.push_back({"xl/styles.xml", decl + w.styles});
    }
    if (!w.sharedStrings.isEmpty()) {
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
                 "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        rels += "<Relationship Id=\"rIdT\" Type=\"" + QByteArray(kRelNs) +
                "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts.push_back({"xl/sharedStrings.xml",
                         decl + "<sst xmlns=\"" + kMainNs + "\">" + w.sharedStrings + "</sst>"});
    }
    types += "</Types>";
    rels += w.relationships + "</Relationships>";
    parts.push_back({"[Content_Types].xml", types});
    parts.push_back(
        {"_rels/.rels", decl +
                            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
                            "2006/relationships\"><Relationship Id=\"rId1\" Type=\"" +
                            kRelNs +
                            "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    parts.push_back({"xl/_rels/workbook.xml.rels", rels});
    parts.push_back({"xl/workbook.xml", decl + "<workbook xmlns=\"" + kMainNs + "\" xmlns:r=\"" +
                                            kRelNs + "\"><workbookPr " + w.workbookPr +
                                            "/><sheets>" + list + "</sheets></workbook>"});
    return parts;
}

inline bool Write(const QString& path, const Workbook& w) {
    return Write(path, Parts(w));
}

// The parts of an archive, unpacked, in archive order.
inline std::vector<std::pair<QString, QByteArray>> ReadAll(const QString& path) {
    std::vector<std::pair<QString, QByteArray>> parts;
    unzFile in = unzOpen64(QFile::encodeName(path).constData());
    if (!in)
        return parts;
    for (int e = unzGoToFirstFile(in); e == UNZ_OK; e = unzGoToNextFile(in)) {
        char name[1024];
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile(in) != UNZ_OK)
            break;
        QByteArray data;
        char buffer[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(in, buffer, sizeof buffer)) > 0)
            data.append(buffer, n);
        unzCloseCurrentFile(in);
        parts.emplace_back(QString::fromUtf8(name), data);
    }
    unzClose(in);
    return parts;
}

} // namespace zipfixture
