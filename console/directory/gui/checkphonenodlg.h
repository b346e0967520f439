#pragma once
// The phone-number check dialog: helps the operator write a phone-book number as "+C (A) L",
// the form the number look-up matches best. The country comes from the nation table, the area
// and local parts are typed (0-9, "#" and "*" only); the composed number shows as it goes and
// is what OK hands back.

#include "ui/dialogskin.h"
#include "ui/fontex.h"

#include <QDialog>
#include <QString>

class CPhoneBookDoc;
class CPhoneBookLookup;
class CSkinButton;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

class CCheckPhoneNoDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids, kept as object names.
    static constexpr int kIdCountry = 1079;
    static constexpr int kIdArea = 1004;
    static constexpr int kIdLocal = 1163;
    static constexpr int kIdDisplay = 1252;
    // The kinds: the phone-book edit that opened the dialog.
    static constexpr int kBusiness = 1007;
    static constexpr int kMobile = 1008;
    static constexpr int kFax = 1009;
    static constexpr int kHome = 1011;
    // The fixed text of a refused character.
    static constexpr char kInvalidText[] = "Input Valid Number!!";

    // `languageMode` picks the country names shown (1 or 2; others show none).
    CCheckPhoneNoDlg(const CPhoneBookDoc& nations, const CPhoneBookLookup& lookup, int languageMode,
                     QWidget* parent = nullptr);
    ~CCheckPhoneNoDlg() override;

    void SetNumber(int kind, const QString& number);
    // The modal run, through the modal service: IDOK (the number in CheckedNumber) or IDCANCEL.
    int DoModal();
    // The number composed from the country, area and local parts.
    QString CheckedNumber() const { return checked_; }

    // The parts and the text shown, for the window's tests.
    QString Country() const { return country_; }
    QString Area() const { return area_; }
    QString Local() const { return local_; }
    QString DisplayText() const;
    QComboBox* CountryList() const { return countries_; }
    QLineEdit* AreaEdit() const { return areaEdit_; }
    QLineEdit* LocalEdit() const { return localEdit_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void FillCountryList();
    void SplitAndShow();
    // Shows the composed number: with `whole` the given text as it is, else composed from the
    // parts.
    void ComposeNumber(const QString* whole = nullptr);
    void OnCountryChosen(int index);
    void OnPartEdited(QLineEdit* edit, QString& part);
    void ApplyLayout();

    const CPhoneBookDoc& nations_;
    const CPhoneBookLookup& lookup_;
    int languageMode_;
    int kind_ = 0;
    QString number_;
    QString country_;
    QString area_;
    QString local_;
    QString checked_;
    bool showing_ = false;
    int bandHeight_ = 26;

    QComboBox* countries_;
    QLineEdit* areaEdit_;
    QLineEdit* localEdit_;
    QLabel* display_;
    QGroupBox* group_;
    QLabel* countryLabel_;
    QLabel* areaLabel_;
    QLabel* localLabel_;
    CSkinButton* ok_;
    CSkinButton* cancel_;
    CSkinButton* close_;
    CFontEx titleFont_;
    dialogskin::ClientDrag drag_{this};
};
