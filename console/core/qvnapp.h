#pragma once
// The application object: owner of the settings profile's accessors.

#include "framesettings.h"
#include "settingkeys.h"

#include <QString>

// The lists whose column order is saved: each copies its header's count and order into the
// frame settings when asked (a list without a header leaves them alone).
class IColumnOrderLists {
public:
    virtual ~IColumnOrderLists() = default;
    virtual void SaveColumnOrder(ColumnList list, CFrameSettings& settings) = 0;
};

class CQVNApp {
public:
    // ---- single values of WNDSETTING, CUSTOMIZE and UserInfo ----
    static int GetInt(const keys::IntKey& key);
    static void SetInt(const keys::IntKey& key, int value);
    static QString GetText(const keys::TextKey& key);
    static void SetText(const keys::TextKey& key, const QString& value);

    // ---- groups ----
    // Reads the twelve window modes; when any is missing all twelve take their defaults and
    // are written back, and the result is -1; otherwise 1.
    static int ReadWndMode(CFrameSettings& s);
    static void WriteWndMode(const CFrameSettings& s);
    static int ReadPrefixCodes(CFrameSettings& s); // always 1
    static void WritePrefixCodes(const CFrameSettings& s);
    static void LoadTraceOptions(CFrameSettings& s);
    static void SaveTraceOptions(const CFrameSettings& s);

    static QString GetUserType();
    static int GetLargeBtnOrderByName();
    static void SetLargeBtnOrderByName(int value);
    static int GetLogonMethodType() { return 0; }
    static void SetLogonMethodType(int);

    // ---- whole profile ----
    void LoadSettings(CFrameSettings& s);
    void SaveSettings(CFrameSettings& s);
    // Applies a stored column order when its count matches the list and it is a permutation.
    static void ApplyColumnOrder(CFrameSettings& s, int list, const QString& order);
    void SaveColumnOrders(CFrameSettings& s);
    static QString FormatColumnOrder(const std::vector<int32_t>& order);

    // Start with the desktop session (both report success).
    static bool SetAutoStart();
    static bool ClearAutoStart();

    // System family of a type code; -1 stands for the configured type ("System").
    static int GetSystemFamily(int code = -1);
    static int GetSystemGeneration();
    static uint16_t ConfiguredSystemType();

    int LangMode() const { return langMode_; }
    void SetLangMode(int mode) { langMode_ = mode; }
    void SetColumnOrderLists(IColumnOrderLists* lists) { columnLists_ = lists; }

private:
    int langMode_ = 1;
    IColumnOrderLists* columnLists_ = nullptr;
};

// The name order the main frame derives from the language mode: family name first only for a
// Korean user language with language mode 2.
int NameOrderFor(int langMode, int userLanguageId);
