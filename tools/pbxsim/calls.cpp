#include "calls.h"

namespace pbxsim {

namespace calls_detail {

void CallPut16(Bytes& out, uint16_t value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

void CallCounted(Bytes& out, const std::string& text) {
    const size_t n = text.size() < 255 ? text.size() : 255;
    out.push_back(uint8_t(n));
    out.insert(out.end(), text.begin(), text.begin() + long(n));
}

void CallFixed(Bytes& out, const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? uint8_t(text[i]) : uint8_t(' '));
}

} // namespace calls_detail

using namespace calls_detail;

Bytes CallPart::Message(uint16_t code, const Bytes& fields) const {
    Bytes m;
    CallPut16(m, code);
    CallPut16(m, uint16_t(layout.consoleId.size() + fields.size()));
    m.insert(m.end(), layout.consoleId.begin(), layout.consoleId.end());
    m.insert(m.end(), fields.begin(), fields.end());
    return m;
}

Bytes CallPart::IcmRing(uint8_t state, uint8_t direction, uint16_t portA,
                        const std::string& numberA, uint16_t portB, const std::string& numberB,
                        uint16_t portC, const std::string& numberC) const {
    Bytes f{state, direction};
    if (layout.longId) {
        CallPut16(f, portA);
        CallCounted(f, numberA);
        CallPut16(f, portB);
        CallCounted(f, numberB);
        CallPut16(f, portC);
        CallCounted(f, numberC);
    } else {
        CallFixed(f, numberA, FixedWidth());
        CallFixed(f, numberB, FixedWidth());
        CallFixed(f, numberC, FixedWidth());
    }
    return Message(0x4909, f);
}

Bytes CallPart::CoRing(uint8_t state, uint8_t direction, uint8_t subType, uint16_t coLine,
                       uint16_t port, const std::string& station, uint16_t portC,
                       const std::array<std::string, 5>& texts) const {
    Bytes f{state, direction, subType};
    if (layout.longId) {
        CallPut16(f, coLine);
        CallPut16(f, port);
        CallCounted(f, station);
        CallPut16(f, portC);
        for (const std::string& t : texts)
            CallCounted(f, t);
    } else {
        CallFixed(f, station, FixedWidth());
        CallFixed(f, texts[0], FixedWidth());
        CallPut16(f, coLine);
        CallFixed(f, texts[1], FixedWidth());
        CallCounted(f, texts[2]);
        CallCounted(f, texts[3]);
        f.insert(f.end(), texts[4].begin(), texts[4].end()); // to the message end
    }
    return Message(0x490A, f);
}

Bytes CallPart::HuntRing(uint16_t huntWord, uint8_t ring, uint8_t flag,
                         const std::array<std::string, 4>& texts) const {
    Bytes f;
    if (layout.longId) {
        CallPut16(f, huntWord);
        f.push_back(ring);
        f.push_back(flag);
        for (const std::string& t : texts)
            CallCounted(f, t);
    } else {
        CallFixed(f, texts[0], 4);
        CallPut16(f, huntWord);
        f.push_back(ring);
        CallFixed(f, texts[1], FixedWidth());
        CallCounted(f, texts[2]);
        CallCounted(f, texts[3]);
        f.push_back(flag);
    }
    return Message(0x4905, f);
}

Bytes CallPart::HuntRingIcm(uint8_t flag1, uint8_t flag2, const std::string& group,
                            const std::string& caller) const {
    Bytes f;
    if (layout.longId) {
        f = {flag1, flag2};
        CallCounted(f, group);
        CallCounted(f, caller);
    } else {
        CallFixed(f, group, 4);
        CallFixed(f, caller, FixedWidth());
        f.push_back(flag1);
        f.push_back(flag2);
    }
    return Message(0x490E, f);
}

Bytes CallPart::ParkNumber(uint8_t kind, const Bytes& digits) const {
    Bytes f{kind};
    f.insert(f.end(), digits.begin(), digits.end());
    return Message(0x4908, f);
}

} // namespace pbxsim
