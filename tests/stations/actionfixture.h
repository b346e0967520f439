#pragma once
// The station actions' world without the program: a station document with records, the console
// state the decision tables read, a request context whose link records every packet, and the
// window effects (dial text, boxes, the pop-up context and menu, the MDN pick list). Packets are
// read back as short texts ("dss 5", "keys T", "makecall 5 205", "dyn 2", "feature").

#include "request_fixture.h"
#include "stationfixture.h"

#include "stations/requestsequence.h"
#include "stations/stationactions.h"

#include <QStringList>

namespace stationtest {

// The key letters of the multi-key request, by key code.
inline QChar KeyOfCode(uint8_t code) {
    if (code >= 0x90 && code <= 0x98)
        return QChar('1' + (code - 0x90));
    if (code >= 0x9C && code <= 0x9F)
        return QChar('A' + (code - 0x9C));
    static const std::pair<uint8_t, char> kLetters[] = {
        {0x99, '0'}, {0x9A, '*'}, {0x9B, '#'}, {0x62, 'R'}, {0x63, 'T'}, {0x64, 'S'},
        {0x65, 'O'}, {0x66, 'K'}, {0x67, 'U'}, {0x68, 'N'}, {0x69, 'F'}, {0x6A, 'I'},
        {0x6B, 'M'}, {0x6C, 'H'}, {0x6D, 'P'}, {0x6E, 'V'}};
    for (const auto& [c, letter] : kLetters)
        if (c == code)
            return QChar(letter);
    return QChar('?');
}

// One sent packet as a short text; `idLength` is the console identifier's size (2 or 4).
inline QString DescribePacket(const reqtest::Bytes& p, int idLength) {
    const auto word = [&p](size_t at) {
        return at + 1 < p.size() ? p[at] << 8 | p[at + 1] : -1;
    };
    if (p.empty())
        return "empty";
    if (p[0] == 0x91) {
        QString keys;
        for (size_t i = 3 + size_t(idLength); i < p.size(); ++i)
            keys += KeyOfCode(p[i]);
        return "keys " + keys;
    }
    if (p[0] == 0x92)
        return "feature";
    const size_t body = 4 + size_t(idLength);
    switch (word(0)) {
    case 0x4502:
        return QString("dss %1").arg(word(body + 2));
    case 0x4505:
        return QString("dyn %1").arg(word(body + 2));
    case 0x4928: {
        // Flag and counted text (0, 0), port, counted number.
        const int port = word(body + 2);
        const size_t n = body + 4 < p.size() ? p[body + 4] : 0;
        QString number;
        for (size_t i = 0; i < n && body + 5 + i < p.size(); ++i)
            number += QChar(p[body + 5 + i]);
        return QString("makecall %1 %2").arg(port).arg(number);
    }
    case 0x4927:
        return "cancel";
    default:
        return QString("code %1").arg(word(0), 4, 16, QChar('0'));
    }
}

class FakeActionContext : public IStationActionContext {
public:
    explicit FakeActionContext(CSTADoc& doc) : doc_(doc) {
        requests.ownNumber = "100";
        sequence.setClock(&clock);
    }

    // ---- session facts ----
    uint16_t SystemType() const override { return requests.systemType; }
    QString OwnNumber() const override { return requests.ownNumber; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }

    // ---- state ----
    uint8_t MyStatus() const override { return myStatus; }
    uint16_t MyId() const override { return myId; }
    int PendingFlag() const override { return pendingFlag; }
    uint16_t PendingPort() const override { return pendingPort; }
    void SetPendingStation(int flag, uint16_t port) override {
        pendingFlag = flag;
        pendingPort = port;
    }
    uint16_t CurrentCallPort() const override { return currentPort; }
    bool HasAnsweredCall() const override { return answered; }
    bool HasHoldCall() const override { return held; }
    int ConfMode() const override { return confMode; }
    void SetConfMode(int mode) override { confMode = mode; }
    int DisplayMode() const override { return displayMode; }
    CSTADoc& Stations() override { return doc_; }
    IRequestContext& Requests() override { return requests; }
    CRequestSequence& Sequence() override { return sequence; }

    // ---- effects ----
    void SetDialText(const QString& number) override { effects << "dial " + number; }
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        effects << "box " + titleKey + " " + textKey;
    }
    void ClearPopupContext() override { popup = {}; }
    void SetPopupContext(const StationPopupContext& c) override { popup = c; }
    void ShowLeftMenu() override {
        effects
            << QString("menu %1%2%3").arg(popup.campOn).arg(popup.callback).arg(popup.intrusion);
    }
    void ShowMdnPickList(const QRect&, uint16_t port) override {
        effects << QString("picklist %1").arg(port);
    }
    void RepaintStation(uint16_t port) override { effects << QString("repaint %1").arg(port); }

    // What went out and what happened, in order of sending (packets) and of acting (effects).
    QStringList Sent() const {
        QStringList out;
        const int idLength = IsLongIdSystem(requests.systemType) ? 4 : 2;
        for (const reqtest::Bytes& p : requests.link.sent)
            out << DescribePacket(p, idLength);
        return out;
    }
    void Clear() {
        requests.link.sent.clear();
        effects.clear();
    }

    reqtest::FakeContext requests;
    msg::ManualClock clock;
    CRequestSequence sequence;
    QStringList effects;
    StationPopupContext popup;
    uint8_t myStatus = 64;
    uint16_t myId = 900;
    int pendingFlag = 0;
    uint16_t pendingPort = 0xFFFF;
    uint16_t currentPort = 0xFFFF;
    bool answered = false;
    bool held = false;
    int confMode = 0;
    int displayMode = 32;

private:
    CSTADoc& doc_;
};

} // namespace stationtest
