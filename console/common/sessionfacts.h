#pragma once
// The facts of the PBX session that models decide with: which layout the PBX speaks, which
// console this is, whether the PBX assigned it an identifier, and whether it is logged on. The
// session answers them once; every host interface a model gets inherits them, so a model reads
// them from the host it was given and never from a global.

#include <QString>

#include <cstdint>

class ISessionFacts {
public:
    virtual ~ISessionFacts() = default;
    // The configured system type code ("System"), 0xFFFF when unset; 103 and 104 are the
    // long-identifier layouts.
    virtual uint16_t SystemType() const = 0;
    // The console number of this session as the log-on took it: first argument of every
    // request and what the identifiers of received messages are checked against.
    virtual QString OwnNumber() const = 0;
    // The PBX put the console into eight-digit mode and assigned it an identifier (0: none).
    virtual bool EightDigitMode() const = 0;
    virtual uint16_t AssignedId() const = 0;
    // Set once the log-on download is complete, cleared by the session reset.
    virtual bool IsLoggedOn() const = 0;
};

// The facts of another object: a host adapter inherits this next to its host interface, so it
// answers the facts as the session does without repeating them.
class CSessionFactsRelay : public virtual ISessionFacts {
public:
    explicit CSessionFactsRelay(const ISessionFacts& facts) : facts_(facts) {}

    uint16_t SystemType() const override { return facts_.SystemType(); }
    QString OwnNumber() const override { return facts_.OwnNumber(); }
    bool EightDigitMode() const override { return facts_.EightDigitMode(); }
    uint16_t AssignedId() const override { return facts_.AssignedId(); }
    bool IsLoggedOn() const override { return facts_.IsLoggedOn(); }

private:
    const ISessionFacts& facts_;
};
