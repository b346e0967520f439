#pragma once
// The flexible button type dialog: for one button of the station range last read, the
// operator chooses a type of the catalogue and its data (a number, a station, a text or one of
// a list) and applies; each apply writes the button to every station of the range.

#include "features/flexbutton.h"
#include "features/gui/featuredlg.h"

class CSTADoc;
class IRequestContext;
class QComboBox;
class QLineEdit;

class CFlexBtnTypeDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdFrom = 1236;
    static constexpr int kIdTo = 1005;
    static constexpr int kIdType = 1079;
    static constexpr int kIdData = 1006;
    static constexpr int kIdChoice = 1080;

    // The row it is opened for: the button, the texts of its type and data columns, and the
    // range last read.
    struct Row {
        int button = 0;
        QString typeLabel;
        QString data;
        QString from;
        QString to;
    };

    CFlexBtnTypeDlg(const flexcatalogue::Catalogue& catalogue, IRequestContext& requests,
                    const CSTADoc& doc, const Row& row, QWidget* parent = nullptr);

    // Checks and sends the write; true when it went out.
    bool ApplyButton();
    // The painted caption: the button number after its label.
    QString CaptionText() const;

    void accept() override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    // Sets the data controls for the slot at `index`; the row's data is offered again when the
    // slot is the row's own type.
    void ShowSlot(int index);
    void Warn(const QString& text);

    const flexcatalogue::Catalogue& catalogue_;
    IRequestContext& requests_;
    const CSTADoc& doc_;
    Row row_;
    QComboBox* type_;
    QLineEdit* data_;
    QComboBox* choice_;
};
