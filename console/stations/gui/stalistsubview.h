#pragma once
// The list pane of the station window: one row per station of the chosen group with its status
// picture, number, names, department, business and mobile numbers, forward destination and
// message. A status notice updates the station's row in place; a double click or Enter calls,
// transfers or acts on the station, or dials the row's business or mobile number, by the cell
// and the search order; the right button makes the marked rows the station window's selection.
// The columns can be dragged into another order, which is kept in the settings.
//
// GUI thread only.

#include "stations/stationgroups.h"
#include "ui/listctrl.h"

#include <QString>
#include <QWidget>

#include <cstdint>

class CSortListCtrl;
class CSTAInfo;
class CSTAView;
class IStationWindowHost;
class QTreeWidgetItem;

class CSTAListSubView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kControlId = 120003;
    static constexpr int kListId = 1049;
    enum Column : int {
        kStatus = 0,
        kNumber = 1,
        kFirst = 2,
        kLast = 3,
        kDepartment = 4,
        kBusiness = 5,
        kMobile = 6,
        kForward = 7,
        kMessage = 8,
        kKey = 9,
        kColumnCount = 10
    };
    // The status pictures, by list position.
    static constexpr int kImages[] = {230, 227, 228, 347, 229, 233, 234, 345, 231, 281, 346};

    CSTAListSubView(IStationWindowHost& host, CSTAView& view, QWidget* parent);

    CSortListCtrl* List() const { return list_; }
    // The list position of a station's small status picture (0 for one not in the table).
    static int ImageOf(int smallBitmap);

    // The main pane is `width` x `height`; with `refill` the rows are filled again; sorted.
    void ResizeToPane(int width, int height, int refill);
    // The rows filled again and sorted by the current column.
    void Refresh();
    void Fill();
    // The row of one station after a status change (a port without a row fills the list).
    void UpdateStationRow(uint16_t port);
    void RetitleColumns();
    // The first row whose number is `number` becomes the only selected row.
    void SelectByNumber(const QString& number);
    // The first-name and last-name columns in the order of the name order (2: last first).
    void SetNameColumns(int order);
    // The header's column order into the settings.
    void SaveColumnOrder();

    // A double click on a cell and Enter on the list (the first selected row).
    void OnDoubleClick(int row, int column);
    void OnEnter();
    // The right button: the marked rows become the station window's selection and its menu
    // opens.
    void OnRightClick();

protected:
    void paintEvent(QPaintEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString Cell(int row, int column) const;
    CSTAInfo* StationOfRow(int row) const;
    // A station's row; `noMessage` is the message column's text of a station without a message.
    CListCtrl::RowTexts RowOf(const CSTAInfo& s, bool fullNames, const QString& noMessage) const;
    // The stations of the chosen group.
    StationFilter Filter() const;
    bool Shows(const CSTAInfo& s) const;
    // The digits of a phone number as dialled.
    QString DialDigits(const QString& text) const;
    void DialOutside(const QString& digits, bool doubleClick);
    void SendKeys(const QString& keys);
    // The search order of a row (double click on another column, or Enter).
    void RunSearchOrder(int row, bool enter);
    int RowOfPort(uint16_t port) const;

    IStationWindowHost& host_;
    CSTAView& view_;
    CSortListCtrl* list_ = nullptr;
};
