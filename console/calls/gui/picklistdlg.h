#pragma once
// The MDN pick list: a narrow list that opens right at a station button or list row when the
// station has several mobile directory numbers. The station's own number comes first, in bold;
// a double click on a number calls it or transfers the call in hand to it, by the console's own
// status. The list closes as soon as the pointer leaves it, on Escape, and after a choice.
//
// The station window fills it (AddEntry, SetCallContext) and runs it modally (modal::run). It
// holds any number of entries. GUI thread only.

#include "calls/dialactions.h"

#include <QDialog>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CColorListCtrl;
class CSkinButton;
class IRequestContext;
class QTreeWidgetItem;

// What a choice of the pick list needs of the console.
class IPickListHost {
public:
    virtual ~IPickListHost() = default;
    virtual IRequestContext& RequestContext() = 0;
    virtual uint8_t MyStatus() const = 0;
    virtual int ConfMode() const = 0;
    virtual void SetConfMode(int mode) = 0;
    // The call information window's dial entry shows the number.
    virtual void SetDialText(const QString& text) = 0;
};

class CPickListDlg : public QDialog, private ICallStepHost {
    Q_OBJECT
public:
    static constexpr int kDialogId = 412;
    static constexpr int kListId = 1414;
    static constexpr int kHeight = 84;
    static constexpr uint32_t kFace = 0xDAE1E3;
    // Station window display modes.
    static constexpr int kListMode = 30;
    static constexpr int kLargeButtonMode = 32;

    struct Entry {
        uint16_t number = 0xFFFF; // the port of the station the MDN row belongs to
        QString text;             // the MDN's number
        uint8_t type = 255;       // the MDN row's state
    };

    CPickListDlg(IPickListHost& host, QWidget* parent);
    ~CPickListDlg() override;

    void AddEntry(uint16_t number, const QString& text, uint8_t type);
    int EntryCount() const { return int(entries_.size()); }
    // The screen rectangle of the button or row that opened the list, the station window's
    // display mode and the number listed first.
    void SetCallContext(const QRect& anchor, int displayMode, const QString& current);

    // The picture of an entry's type: -1 none (1), 1 busy (16-18), 4 do not disturb (65), else 0.
    static int ImageOf(uint8_t type);
    // The window's rectangle when it shows, from the anchor and the display mode.
    QRect PlacementRect() const;

    CColorListCtrl* List() const { return list_; }
    // A double click on a row (none: nothing happens); the choice's requests, then the end.
    void OnRowActivated(int row);

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

public:
    // Escape or the pointer leaving: the list emptied, the dialog ended.
    void reject() override;

protected:
private:
    // ICallStepHost
    void ShowInvalidTarget() override {}
    void PickUpParkEntry(int) override {}
    void ClearConfMode() override;
    void SetDialText(const QString& text) override;

    void Fill();
    void CloseIfPointerLeft(const QPoint& globalPos);

    IPickListHost& host_;
    std::vector<Entry> entries_;
    QRect anchor_;
    int displayMode_ = 0;
    QString current_;
    bool armed_ = false;
    CSkinButton* close_ = nullptr;
    CColorListCtrl* list_ = nullptr;
    std::unique_ptr<CDialSequence> sequence_;
};
