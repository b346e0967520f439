#pragma once
// The phone-book search behind the call information window's dial entry: the dial text is
// tried against a fixed sequence of name and text columns and the four number columns the
// operator ranked, and the first column whose query yields rows wins. The query that matched
// stays open, so its rows can be stepped through with Search Next and Search Previous; the hit
// counters the window shows live here as well.
//
// The operator's text is data: it reaches SQL only as a bound parameter, with its LIKE wildcard
// characters escaped so that they match themselves.
//
// GUI thread only. A database error while a query opens is shown in a message box (the
// database's own text) and counts as no match; the sequence goes on with the next column.

#include "directory/contactinfo.h"
#include "directory/phonebookrecordset.h"

#include <QString>

#include <array>
#include <memory>

class IDirectoryHost;

class CDialTextSearch {
public:
    // The steps of the sequence: the code and whether it runs in the text mode ("Char Search
    // Option") or the number mode ("Num Search Option"). Steps 4 to 7 take their codes from the
    // four ranked settings; only 0, 12, 16 and 17 run there, -1 ends the ranked ones.
    static constexpr int kSteps = 11;
    static constexpr int kEndOfOrder = -1;

    explicit CDialTextSearch(IDirectoryHost& host);
    ~CDialTextSearch();
    CDialTextSearch(const CDialTextSearch&) = delete;
    CDialTextSearch& operator=(const CDialTextSearch&) = delete;

    // ---- the look-up ----
    // Runs the sequence on a new set (the old one is closed first); on true the set stands on
    // the first matching row. `FoundStep` / `FoundCode` tell which step (1 to 11) and code
    // matched, 0 and -1 when none did.
    bool FindContact(const QString& text);
    int FoundStep() const { return foundStep_; }
    int FoundCode() const { return foundCode_; }
    // One query of the code on the set: beginning mode (true) or anywhere mode. Codes 12, 16
    // and 17 go to QueryPhoneNumber with exact = beginning. False, and the set closed, when
    // nothing matches, the text is empty or the code has no condition.
    bool QueryPhoneBook(int code, const QString& text, bool beginning);
    // The number in its 25 written forms on COMPANYPHONE (12), HOUSEPHONE (16) or MOBILEPHONE
    // (17): equal to a form (exact) or containing one.
    bool QueryPhoneNumber(int code, const QString& number, bool exact);

    // ---- the open set ----
    bool HasSet() const { return set_ != nullptr; }
    // The set's rows; 0 without a set.
    int RowCount() const;
    // The row the set stands on; all empty without one.
    ContactInfo Current() const;
    void CloseSet();

    // ---- the search of the window and its counters ----
    // Search: a new look-up of `text`. Found: the counters become N, 1, N, 1 and the set stands
    // on the first row; the result is N. Not found: the set is closed, the counters 0, result 0.
    int Search(const QString& text);
    enum class Move { NoSet, Empty, Stopped, Moved };
    // Search Next / Search Previous: one row on within the saved position. NoSet: there is no
    // set (the window searches instead); Empty (Previous only): the set has no rows; Stopped:
    // the saved position is at its end (or the dial text changed since the search).
    Move Next();
    Move Previous();
    // Every change of the dial text: the saved position goes to 0, 0.
    void ResetSaved() { savedCount_ = savedIndex_ = 0; }
    // The shown contact is still the one the dial text names: the saved position becomes the
    // shown one.
    void SaveShownPosition() {
        savedCount_ = hitCount_;
        savedIndex_ = hitIndex_;
    }
    // The panel's counter, "index / count" (the index kept within 1..count), or empty with both
    // counters set to 0 when the count is 0 or less.
    QString HitCounterText();

    int HitCount() const { return hitCount_; }
    int HitIndex() const { return hitIndex_; }
    int SavedCount() const { return savedCount_; }
    int SavedIndex() const { return savedIndex_; }
    void SetHits(int count, int index) {
        hitCount_ = count;
        hitIndex_ = index;
    }

private:
    // Opens the set on a filter; false (and the set closed) without a row or on an error.
    bool OpenOn(const QString& filter, const db::Params& params);
    std::array<int, kSteps> StepCodes() const;

    IDirectoryHost& host_;
    std::unique_ptr<CPhonebookRecordset> set_;
    int foundStep_ = 0;
    int foundCode_ = -1;
    int hitCount_ = 0;
    int hitIndex_ = 0;
    int savedCount_ = 0;
    int savedIndex_ = 0;
};
