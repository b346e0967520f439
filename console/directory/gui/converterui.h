#pragma once
// The contact converter's windows: the progress window, the message boxes, the store folder
// dialog and the file dialogs of each source kind. One is made per exchange command, with the
// phone book's database and a way to reload the phone-book list.

#include "directory/exchange/converterhost.h"

#include <QString>

#include <functional>

class QWidget;

class CConverterUi : public IConverterHost {
public:
    CConverterUi(std::function<db::Database*()> database, std::function<void()> reload,
                 QWidget* parent = nullptr);

    db::Database* QvnDatabase() override;
    QString Translate(const QString& key) override;
    std::unique_ptr<IExchangeProgress> NewProgress() override;
    void ShowMessage(const QString& titleKey, const QString& messageKey) override;
    void ShowText(const QString& text) override;
    bool ChooseStoreFolder(CContactConverter& converter, int folderKind) override;
    QString ChooseFile(int kind, int direction) override;
    void ReloadPhoneBook() override;

private:
    std::function<db::Database*()> database_;
    std::function<void()> reload_;
    QWidget* parent_;
};

// The menu's exchange commands: each makes a converter of its kind and direction and lets it
// choose and run. The schedule import runs only while no other runs (the busy flag); the
// automatic one reads its folder from [Outlook Auto Schedule] and warns when none is stored.
class CExchangeCommands {
public:
    CExchangeCommands(std::function<db::Database*()> database, std::function<void()> reload,
                      QWidget* parent = nullptr);

    // True when the exchange ran (the operator did not cancel).
    bool Run(int kind, int direction);
    void AutoImportSchedule();
    // A new workbook with an empty phone-book sheet where the operator chooses.
    bool NewWorkbook();
    // The automatic import's calendar folder, for the customize dialog: as stored, stored anew,
    // and chosen in the store folder dialog (which stores it; false when cancelled).
    static QString AutoSchedulePath();
    static void WriteAutoSchedulePath(const QString& path);
    bool BrowseAutoSchedulePath();
    bool IsScheduleImportBusy() const { return scheduleBusy_; }

private:
    std::function<db::Database*()> database_;
    std::function<void()> reload_;
    QWidget* parent_;
    bool scheduleBusy_ = false;
};
