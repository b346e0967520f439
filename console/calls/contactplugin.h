#pragma once
// The contact pop-up plug-in (Brisel): for a ringing outside call it finds the caller in the
// operator's contacts and opens the contact, in a thread of its own. It is loaded once, by
// absolute path and only from the program's own plug-in folder (never from the current folder
// or the library search path), its one export kept, and unloaded with its owner. While the
// plug-in is not installed nothing happens and nothing is shown.
//
// GUI thread only.

#include <QLibrary>
#include <QString>

// The export: (owner 0, caller-id, mode 0, country code, area code, prefix codes 1 to 3, a last
// text left empty), each text a writable zero-terminated UTF-8 buffer the plug-in copies before
// it returns. The result is not used.
using ContactPopupFn = int (*)(void* owner, char* callerId, int mode, char* countryCode,
                               char* areaCode, char* prefix1, char* prefix2, char* prefix3,
                               char* extra);

class CContactPlugin {
public:
    static constexpr char kExportName[] = "dllPopupOutlookContact";
    // The plug-in folder relative to the program's own folder, and the plug-in's file name.
    static constexpr char kPluginFolder[] = "../lib/tarvo-attendant/plugins";
    static constexpr char kPluginFile[] = "libbrisel.so";

    enum class State {
        Absent,      // no plug-in file (or no absolute path): nothing to do
        Loaded,      // the export is ready
        NotLoadable, // the file is there but cannot be loaded
        NoExport     // loaded, but without the export (unloaded again)
    };

    // The plug-in of the program: <program folder>/../lib/tarvo-attendant/plugins/libbrisel.so.
    static QString DefaultPath();

    // Loads the plug-in at `absolutePath`; a relative path counts as absent.
    explicit CContactPlugin(const QString& absolutePath);
    ~CContactPlugin();
    CContactPlugin(const CContactPlugin&) = delete;
    CContactPlugin& operator=(const CContactPlugin&) = delete;

    State GetState() const { return state_; }
    QString ErrorText() const { return error_; }

    // Hands the caller-id and the dialling codes to the plug-in; false when it is not loaded.
    bool Popup(const QString& cli, const QString& countryCode, const QString& areaCode,
               const QString& prefix1, const QString& prefix2, const QString& prefix3);

private:
    QLibrary library_;
    ContactPopupFn popup_ = nullptr;
    State state_ = State::Absent;
    QString error_;
};
