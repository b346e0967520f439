#pragma once
// What the directory's models need of the main frame: the open database and the settings in
// force. The main frame implements it; tests give a small fake.

#include <cstdint>

struct CFrameSettings;

namespace db {
class Database;
class Worker;
} // namespace db

class IDirectoryHost {
public:
    virtual ~IDirectoryHost() = default;
    // The open "QVN.mdb", or null when it could not be opened.
    virtual db::Database* QvnDatabase() = 0;
    // Opens "QVN.mdb" again when it is missing or could only be opened for reading (its folder
    // or file was not writable then); true when a database that can be written (open, not
    // read-only, not damaged) is open now.
    virtual bool ReopenDatabase() { return false; }
    // The thread that writes into "QVN.mdb" off the operator's thread, on a connection of its
    // own (null when no database that can be written is open). Its jobs wait until the file has
    // passed the start's check.
    virtual db::Worker* DatabaseWorker() { return nullptr; }
    // The settings in force: search order, own country and area codes, configured system type.
    virtual const CFrameSettings& FrameSettings() const = 0;
    // The application's language mode (1 first language, 2 second).
    virtual int LanguageMode() const = 0;
};
