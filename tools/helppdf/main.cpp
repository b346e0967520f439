// helppdf: typesets the operator's guide, a Markdown file, as a PDF with Qt's own PDF writer; the
// guide the Help command opens, help.pdf, is made this way at build time. Pictures the guide
// names are taken from beside it and scaled to the page's width.
//
//   helppdf SOURCE.md OUT.pdf
//
// The same guide gives the same bytes: the writer's objects come in a fixed order, and with
// SOURCE_DATE_EPOCH set the PDF's creation date is that time instead of the clock's.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QHashFunctions>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

// Pictures wider than the text are drawn at the text's width, their sides in proportion.
void FitPictures(QTextDocument& doc) {
    const qreal width = doc.textWidth();
    std::vector<std::pair<QTextFragment, QTextImageFormat>> pictures;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                pictures.emplace_back(it.fragment(), it.fragment().charFormat().toImageFormat());
    for (auto& [fragment, format] : pictures) {
        const QImage image =
            doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
        if (image.isNull() || image.width() <= width)
            continue;
        format.setWidth(width);
        format.setHeight(width * image.height() / image.width());
        QTextCursor cursor(&doc);
        cursor.setPosition(fragment.position());
        cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        cursor.setCharFormat(format);
    }
}

// The writer dates the PDF by the clock, in local time, and has no setting for it: the date it
// wrote (in UTC, see main) is replaced in place by SOURCE_DATE_EPOCH's, of the same length, so
// the offsets the PDF's index holds stay right.
bool DateFromSourceEpoch(const QString& path) {
    bool ok = false;
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (!ok)
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray pdf = file.readAll();
    const QByteArray key = "/CreationDate (D:";
    const QByteArray date =
        QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC).toString("yyyyMMddHHmmss").toLatin1();
    const qsizetype at = pdf.indexOf(key);
    if (at < 0 || pdf.mid(at + key.size() + date.size(), 2) != "Z)")
        return false;
    pdf.replace(at + key.size(), date.size(), date);
    return file.seek(0) && file.write(pdf) == pdf.size();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: helppdf SOURCE.md OUT.pdf\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fixed hash seed: the fonts and their objects are written in the order of a hash table.
    QHashSeed::setDeterministicGlobalSeed();
    // Dates in UTC, the form DateFromSourceEpoch reads.
    qputenv("TZ", "UTC");
    tzset();
    QGuiApplication app(argc, argv);
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "helppdf: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString outPath = QString::fromLocal8Bit(argv[2]);
    QPdfWriter writer(outPath);
    writer.setTitle(QStringLiteral("Tarvo Attendant: operator's guide"));
    writer.setCreator(QStringLiteral("Tarvo Attendant"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 18, 18, 18), QPageLayout::Millimeter));

    QTextDocument doc;
    QFont font = doc.defaultFont();
    font.setPointSize(10);
    doc.setDefaultFont(font);
    doc.setBaseUrl(QUrl::fromLocalFile(QFileInfo(sourcePath).absolutePath() + '/'));
    doc.setMarkdown(QString::fromUtf8(source.readAll()));
    // The page is the writer's printable area in the document's units (1/96 inch): the guide is
    // printed page by page as it was laid out.
    doc.setPageSize(writer.pageLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0));
    FitPictures(doc);
    doc.print(&writer);
    if (!DateFromSourceEpoch(outPath)) {
        std::fprintf(stderr, "helppdf: cannot date %s from SOURCE_DATE_EPOCH\n", argv[2]);
        return 1;
    }
    return 0;
}
