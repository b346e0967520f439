#pragma once
// The park window: one flat button per outside call the console parked, showing the park
// number the PBX gave it, the caller-id as its tip. A click while the console is idle picks the
// call up: the queue window dials the park number and answers the CO line. Entries go when they
// are picked up, when a later park number reply names them, when a call on their line shows up
// in the queue as a park call, when their line goes idle, and at log-on and log-off.
//
// View 16 of the window registry while it exists. GUI thread only.

#include "calls/queuehost.h"
#include "msg/msg.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

class CSkinButton;
class CWndRegistry;
class ICallWindowsHost;

class CParkView : public QWidget, public msg::MessageTarget, public IParkWindow {
    Q_OBJECT
public:
    static constexpr int kEntryKind = 7;
    static constexpr int kEntryBitmap = 253;
    // Timer 2: entries whose CO line went idle leave, once a second while there are entries.
    static constexpr int kIdleLineTimer = 2;
    static constexpr int kIdleLineCheckMs = 1000;
    static constexpr uint8_t kIdleStatus = 0x40;
    static constexpr uint8_t kIdleLine = 128;

    struct Entry {
        CSkinButton* button = nullptr;
        QString parkNumber;
        QString cli;
        QString company;
        QString name;
        uint16_t coNumber = 0xFFFF;
    };

    CParkView(ICallWindowsHost& host, CWndRegistry& registry, QWidget* parent);
    ~CParkView() override;

    // ---- IParkWindow ----
    void AddParkedCall(const QString& parkNumber, const QString& cli, uint16_t coNumber,
                       const QString& name, const QString& company) override;
    bool HasParkNumber(const QString& parkNumber) const override;
    void RemoveByParkNumber(const QString& parkNumber) override;
    void RemoveByCONumber(uint16_t coNumber) override;

    // The index of the entry with exactly this park number.
    bool FindByParkNumber(const QString& parkNumber, int* index) const;
    // Hands the entry to the queue window for its pick-up (through the main window) and removes
    // it; an index outside the list does nothing.
    void PickUp(int index);
    void RemoveAll();
    void LayoutEntries();
    const std::vector<Entry>& Entries() const { return entries_; }

    // Where entry `index` of `count` goes on a work area `workWidth` wide.
    static QRect EntryRect(int index, int count, int workWidth);
    // The pick-up's texts (park number, caller-id, name, company, CO number as decimal text) as
    // the bytes of the view request, and back; a text list of another length reads as empty.
    static QByteArray PackPickUp(const QStringList& texts);
    static QStringList UnpackPickUp(const QByteArray& data);

    // WM_VIEW_REQUEST (lParam the entry's index), WM_LOGON, WM_LOGOFF.
    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void RemoveAt(size_t index);

    ICallWindowsHost& host_;
    CWndRegistry& registry_;
    std::vector<Entry> entries_;
};
