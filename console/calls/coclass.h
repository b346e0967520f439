#pragma once
// One outside (CO) line of the PBX: its number, name, state and what it is connected with. The
// CO line manager owns the lines; the CO line window, the call and CO buttons, the queue and the
// park window read them through the manager.

#include <QString>

#include <cstdint>

class ICOLineHost;

// The PBX's state codes of a CO line (CO line messages and message 0x94).
namespace COState {
constexpr uint8_t None = 0; // no state received yet
constexpr uint8_t Invalid = 1;
constexpr uint8_t Busy = 16;
constexpr uint8_t Hold = 17;
constexpr uint8_t Ring = 18;
constexpr uint8_t Idle = 128;
constexpr uint8_t Recall = 129;
constexpr uint8_t Unknown130 = 130;
constexpr uint8_t Disabled = 131;
constexpr uint8_t TransferRing = 132;
} // namespace COState

// What a CO line is connected with.
namespace COAssociation {
constexpr uint8_t Station = 1; // the id is a station port
constexpr uint8_t COLine = 2;  // the id is another CO line's number
} // namespace COAssociation

class CCOClass {
public:
    // `host` may be null: the line then notifies nobody, translates nothing and sends nothing.
    explicit CCOClass(uint16_t coNumber, ICOLineHost* host = nullptr);
    virtual ~CCOClass() = default;

    uint16_t GetCONumber() const { return coNumber_; }
    uint16_t GetGroup() const { return group_; }
    uint8_t GetState() const { return state_; }
    // Stores a new state and tells the CO line window; an unchanged state tells nobody.
    void SetState(uint8_t state);

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    uint8_t GetNrvState() const { return nrvState_; }
    void SetNrvState(uint8_t value) { nrvState_ = value; }
    bool GetNameReceived() const { return nameReceived_; }
    void SetNameReceived(bool value) { nameReceived_ = value; }
    bool GetBinNameReceived() const { return binNameReceived_; }
    void SetBinNameReceived(bool value) { binNameReceived_ = value; }
    uint8_t GetAscKind() const { return ascKind_; }
    uint16_t GetAscId() const { return ascId_; }
    void SetAssociation(uint8_t kind, uint16_t id) {
        ascKind_ = kind;
        ascId_ = id;
    }

    // Icon resource of the state.
    int GetIconId() const;
    // "<title> <state text>\r\n", or "Unknown(0xNN)" for a state without a text.
    QString GetHintText() const;
    // Line number, state and what the line is connected with, one per line.
    QString GetToolTipText() const;

    // A press of the line's button: pick up a ringing line, or seize an idle one and dial.
    void DoAction();
    // Kind 0: the DSS key of the associated station; kind 1: a feature event first; other
    // kinds send nothing.
    void SendKeyEvent(int kind);

private:
    uint16_t coNumber_;
    uint16_t group_;
    QString name_;
    uint8_t state_ = COState::None;
    uint8_t nrvState_ = 0;
    bool binNameReceived_ = false;
    bool nameReceived_ = false;
    uint8_t ascKind_ = 0;
    uint16_t ascId_ = 0;
    ICOLineHost* host_;
};
