// Fuzz target: the dBase table (.dbf) of the GoldMine and ACT! exchanges, as the imports read it
// and as the exports add a record to it. The input is the table file.
//
// Checks: a table that opens holds every record its header counts (no more records than the
// file has bytes), every field's text reads within the record, and a record added to it reads
// back no longer than the text written.

#include "directory/exchange/dbasetable.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

QString Scratch() {
    return QDir::tempPath() + QStringLiteral("/tarvo-dbase-fuzz-%1.dbf").arg(getpid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The code page setting of QVN.INI is read from a data folder of the fuzzer's own.
    static const bool home = qputenv("TARVO_HOME", QDir::tempPath().toUtf8() + "/tarvo-dbase-fuzz");
    (void)home;
    const QString path = Scratch();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
            return 0;
    }
    {
        exchange::DbaseTable table(path, exchange::DbaseTable::Mode::Read);
        if (table.IsOpen()) {
            if (qint64(table.RecordCount()) > qint64(size))
                std::abort();
            for (int r = 0; r < table.RecordCount(); ++r) {
                table.IsDeleted(r);
                for (int f = 0; f < table.FieldCount(); ++f)
                    if (table.Text(r, f).size() > qsizetype(size))
                        std::abort();
            }
        }
    }
    {
        exchange::DbaseTable table(path, exchange::DbaseTable::Mode::ReadWrite);
        if (table.IsOpen()) {
            // The fields the exports write, as GoldMine and ACT! tables name them.
            const int record = table.AddRecord();
            const QString text = QStringLiteral("Œuvre Jo");
            int cut = 0;
            for (const char* name : {"ACCOUNTNO", "CONTACT", "LASTNAME", "COMPANY", "FNAME"}) {
                if (table.SetText(record, name, text, &cut) &&
                    table.Text(record, name).size() > text.size())
                    std::abort();
            }
        }
    }
    QFile::remove(path);
    return 0;
}
