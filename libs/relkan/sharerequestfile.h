#pragma once
// The request files of the shared-folder outlet. Each drain of the relay's queue writes one file
// into the out folder, "<base>.<given ID>", one line per request:
//   <given ID><17 clock digits>/S/<flag>/00/00/000/000000000000/0/<number>/ 0x02 <text> 0x03 CR LF
// The file is written under a temporary name, created exclusively, and put in place whole, so the
// gateway never reads half a file.

#include "smsclock/waitclock.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace relkan {

class CShareRequestFile {
public:
    static constexpr int kMaxNameTries = 1001;
    // An identifier's two clock readings lie the first reading's millisecond / this apart.
    static constexpr int kDefaultPauseDivisor = 10;

    explicit CShareRequestFile(smsclock::CWaitClock& clock) : clock_(clock) {}

    void SetGivenId(const QString& id) { givenId_ = id; }
    void SetFolders(const QString& protocol, const QString& out, const QString& in);
    void SetFlag(int flag) { flag_ = flag; }
    // Test tooling: the divisor of the pause in each identifier (at least 1).
    void SetPauseDivisor(int divisor) { pauseDivisor_ = divisor > 0 ? divisor : 1; }
    // Ends the pauses early: a line whose pause is cut short is not added. It runs with the
    // clock's lock held, so it reads atomics only.
    void SetStop(std::function<bool()> stop) { stop_ = std::move(stop); }

    // A given ID may name a file's extension: letters and digits, at most 8.
    static bool IsValidGivenId(const QString& id);
    // A number the gateway can take: "+" (optional) and 1 to 20 digits, once blanks and dashes
    // are gone; none otherwise.
    static std::optional<QByteArray> GatewayNumber(const QString& number);
    // A text the gateway can take: no control characters.
    static bool IsGatewayText(const QString& text);

    // Starts a file: chooses its base name from the clock (a name not yet in the out folder).
    // False when the out folder or the given ID cannot name a file.
    bool Begin();
    // Adds one request line (the number and text passed the checks above); false when stopped
    // before the line was formed.
    bool Append(const QByteArray& number, const QByteArray& text);
    int Lines() const { return lines_; }
    // Writes the file and puts it in place; false (and traced) when it could not be written.
    bool Commit();
    QString BaseName() const { return baseName_; }

    // The parts taken from the clock.
    QString ChooseBaseName();
    // None when stopped during its pause.
    std::optional<QByteArray> RequestId();

private:
    QString PathOf(const QString& base) const;

    smsclock::CWaitClock& clock_;
    int flag_ = 0;
    int pauseDivisor_ = kDefaultPauseDivisor;
    std::function<bool()> stop_;
    QString givenId_;
    QString protocolFolder_;
    QString outFolder_;
    QString inFolder_;
    QString baseName_;
    QByteArray content_;
    int lines_ = 0;
};

} // namespace relkan
