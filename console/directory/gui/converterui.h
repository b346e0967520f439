#pragma once
// The contact converter's windows: the progress window, the message boxes, the store folder
// dialog and the file dialogs of each source kind. One is made per exchange command, with the
// phone book's database and a way to reload the phone-book list.

#include "directory/exchange/converterhost.h"

#include <QString>

#include <functional>
#include <memory>

class CProgressWnd;
class CScheduleImportJob;
class QWidget;

namespace schedule {
struct Outcome;
}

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
// choose and run. The schedule import (from the menu after the folder is chosen, and the
// automatic one, which reads its folder from [Outlook Auto Schedule] and warns when none is
// stored) runs on a thread of its own behind its progress window, one at a time: the windows
// and the PBX link go on meanwhile, and its end reloads the phone-book list and tells its notes.
class CExchangeCommands {
public:
    CExchangeCommands(std::function<db::Database*()> database, std::function<void()> reload,
                      QWidget* parent = nullptr);
    ~CExchangeCommands();
    CExchangeCommands(const CExchangeCommands&) = delete;
    CExchangeCommands& operator=(const CExchangeCommands&) = delete;

    // True when the exchange ran (the operator did not cancel); the schedule import has then
    // started.
    bool Run(int kind, int direction);
    void AutoImportSchedule();
    // A new workbook with an empty phone-book sheet where the operator chooses.
    bool NewWorkbook();
    // The automatic import's calendar folder, for the customize dialog: as stored, stored anew,
    // and chosen in the store folder dialog (which stores it; false when cancelled).
    static QString AutoSchedulePath();
    static void WriteAutoSchedulePath(const QString& path);
    bool BrowseAutoSchedulePath();
    bool IsScheduleImportBusy() const;

private:
    // Starts the import of the folder of the menu's or the automatic import; false when one is
    // under way or the phone book cannot be written.
    bool StartScheduleImport(bool automatic);
    void EndScheduleImport(const schedule::Outcome& outcome);

    std::function<db::Database*()> database_;
    std::function<void()> reload_;
    QWidget* parent_;
    std::unique_ptr<CScheduleImportJob> scheduleJob_;
    std::unique_ptr<CProgressWnd> scheduleProgress_;
};
