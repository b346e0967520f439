// Fuzz target: the shared-folder outlet's reader of received files, through a real folder. The
// first byte gives the length of the file's name, taken from the bytes after it (any byte but
// '/' and zero, so names that are no valid text too) with ".RCM" appended; the rest is the
// file's content.
//
// Checks: at most one message per file, no longer than the content; a file with content is
// renamed to its name with ".READ" and never left as it was.

#include "relkan/readmsgthread.h"

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The folder of every input, emptied after each and removed at exit.
struct ScratchFolder {
    ScratchFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = std::string(tmp && *tmp ? tmp : "/tmp") + "/relay-folder-fuzz-XXXXXX";
        if (!::mkdtemp(name.data()))
            std::abort();
        path = name.c_str();
    }
    ~ScratchFolder() { ::rmdir(path.constData()); }
    QByteArray path;
};

const QByteArray& folder() {
    static const ScratchFolder scratch = [] {
        // The reader traces every file it drops: millions of lines in a run.
        QLoggingCategory::setFilterRules("tarvo.relkan.*=false");
        return ScratchFolder();
    }();
    return scratch.path;
}

void emptyFolder() {
    DIR* dir = ::opendir(folder().constData());
    if (!dir)
        std::abort();
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
            ::unlink((folder() + '/' + entry->d_name).constData());
    ::closedir(dir);
}

bool exists(const QByteArray& path) {
    return ::access(path.constData(), F_OK) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0] % 64, size - 1);
    QByteArray base;
    for (size_t i = 1; i <= nameLength; ++i)
        if (data[i] != '/' && data[i] != '\0')
            base += char(data[i]);
    if (base == "." || base == "..")
        base = "m";
    const QByteArray content(reinterpret_cast<const char*>(data + 1 + nameLength),
                             qsizetype(size - 1 - nameLength));
    const QByteArray file = folder() + '/' + base + ".RCM";
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        std::abort();
    const bool written = ::write(fd, content.constData(), size_t(content.size())) == content.size();
    ::close(fd);
    if (!written)
        std::abort();

    int messages = 0;
    relkan::CReadMsgThread reader(smsclock::SystemClock(), QString::fromLocal8Bit(folder()),
                                  [&](const relkan::ReceivedSms& sms) {
                                      ++messages;
                                      if (sms.sender.size() + sms.text.size() > content.size())
                                          std::abort();
                                  });
    reader.PollOnce();
    if (messages > 1)
        std::abort();
    if (!content.isEmpty() && (exists(file) || !exists(folder() + '/' + base + ".READ")))
        std::abort();
    emptyFolder();
    return 0;
}
