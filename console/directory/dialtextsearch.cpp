/*
 * Finds phone-book rows for a dial text and steps through them. FindContact walks the codes from
 * StepCodes and hands each to QueryPhoneBook, which builds a filter with bound parameters; OpenOn
 * runs it and keeps the set only if it has a row. Search wraps this and starts the counters, after
 * which Next and Previous move the same set. The saved counters govern how far those moves may go,
 * while the hit counters feed the displayed text, so a move has to keep the set and both positions
 * in step.
 */
#include "directory/dialtextsearch.h"

#include "common/framesettings.h"
#include "common/langtable.h"
#include "common/msgbox.h"
#include "db/jetsql.h"
#include "directory/directoryhost.h"
#include "directory/phonebooklookup.h"

#include <QStringList>

namespace dialtextsearch_detail {

// The text columns a code matches with LIKE (begins with / contains).
const char* textColumn(int code) {
    // A null result tells QueryPhoneBook that the code has no text condition. The name code is not
    // here because it spans two columns.
    switch (code) {
    case lookup::kFirstName:
        return "FIRSTNAME";
    case lookup::kLastName:
        return "LASTNAME";
    case lookup::kCompany:
        return "COMPANY";
    case lookup::kNickname:
        return "NICKNAME";
    case lookup::kDepartment:
        return "DEPARTMENT";
    case lookup::kEmail:
        return "EMAIL";
    default:
        return nullptr;
    }
}

// The codes a ranked step may hold.
bool isRankedCode(int code) {
    return code == lookup::kStation || lookup::NumberColumn(code) != nullptr;
}

// The operator's text as a LIKE pattern that begins with it or contains it.
QString pattern(const QString& text, bool beginning) {
    // Escaping comes before the "*" is added, otherwise the pattern's own wildcards would be
    // escaped too. "ab" becomes "ab*" or "*ab*".
    const QString literal = db::jetLikeEscape(text);
    return beginning ? literal + "*" : "*" + literal + "*";
}

// Differs from kEndOfOrder (-1), which ends the ranked settings instead of passing over one step.
constexpr int kSkip = -2; // a step that does not run

} // namespace dialtextsearch_detail

using namespace dialtextsearch_detail;

CDialTextSearch::CDialTextSearch(IDirectoryHost& host) : host_(host) {}

CDialTextSearch::~CDialTextSearch() = default;

std::array<int, CDialTextSearch::kSteps> CDialTextSearch::StepCodes() const {
    // The four kSkip places, indexes 3 to 6, are reserved for the ranked codes.
    std::array<int, kSteps> codes{lookup::kName,
                                  lookup::kFirstName,
                                  lookup::kLastName,
                                  kSkip,
                                  kSkip,
                                  kSkip,
                                  kSkip,
                                  lookup::kNickname,
                                  lookup::kDepartment,
                                  lookup::kEmail,
                                  lookup::kCompany};
    const std::array<int, 4>& ranked = host_.FrameSettings().searchOrder;
    // Each setting keeps its own place, and one that is not allowed leaves its step skipped. The
    // order {12, 0, -1, 17} puts 12 at index 3 and 0 at index 4; the -1 leaves indexes 5 and 6
    // skipped, so 17 is not used.
    for (size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i] == kEndOfOrder)
            break;
        if (isRankedCode(ranked[i]))
            codes[3 + i] = ranked[i];
    }
    return codes;
}

bool CDialTextSearch::FindContact(const QString& text) {
    CloseSet();
    // Reset before the walk, so a failed search doesn't report the step of an earlier one.
    foundStep_ = 0;
    foundCode_ = -1;
    const CFrameSettings& settings = host_.FrameSettings();
    const bool charBeginning = settings.charSearchOption == 0;
    const bool numBeginning = settings.numSearchOption == 0;
    const std::array<int, kSteps> codes = StepCodes();
    for (int i = 0; i < kSteps; ++i) {
        if (codes[size_t(i)] == kSkip)
            continue;
        // Steps 5 to 7 (the second to fourth ranked numbers) run in the number mode.
        const bool beginning = i >= 4 && i <= 6 ? numBeginning : charBeginning;
        if (QueryPhoneBook(codes[size_t(i)], text, beginning)) {
            foundStep_ = i + 1;
            foundCode_ = codes[size_t(i)];
            return true;
        }
    }
    return false;
}

bool CDialTextSearch::QueryPhoneBook(int code, const QString& text, bool beginning) {
    // Closing first means that every false return below leaves no set of an earlier query behind.
    CloseSet();
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // For numbers the beginning mode means equality with one of the written forms, not a prefix
    // match.
    if (lookup::NumberColumn(code))
        return QueryPhoneNumber(code, t, beginning);
    // A station number must match exactly in either mode.
    if (code == lookup::kStation)
        return OpenOn("STATION = ?", {t});
    if (code == lookup::kName) {
        // The filter has two placeholders, so the same pattern is bound twice.
        const QString p = pattern(t, beginning);
        return OpenOn("FIRSTNAME LIKE ? OR LASTNAME LIKE ?", {p, p});
    }
    if (const char* column = textColumn(code))
        return OpenOn(QString("%1 LIKE ?").arg(column), {pattern(t, beginning)});
    return false;
}

bool CDialTextSearch::QueryPhoneNumber(int code, const QString& number, bool exact) {
    CloseSet();
    const char* column = lookup::NumberColumn(code);
    const QString n = number.trimmed();
    if (!column || n.isEmpty())
        return false;
    const CFrameSettings& settings = host_.FrameSettings();
    const auto forms =
        CPhoneBookLookup::NumberVariants(n, {}, {}, settings.countryCode, settings.areaCode);
    // Terms and parameters grow together, one of each per form, so that each "?" meets its own
    // value. Two exact forms on COMPANYPHONE give "COMPANYPHONE = ? OR COMPANYPHONE = ?".
    QStringList terms;
    db::Params params;
    for (const QString& form : forms) {
        // A form that is empty once the mask dropped its "#" names no number: as a term it
        // would match every row without one (or, contained, every row).
        if (form.trimmed().isEmpty())
            continue;
        if (exact) {
            terms << QString("%1 = ?").arg(column);
            params.push_back(form);
        } else {
            terms << QString("%1 LIKE ?").arg(column);
            params.push_back(pattern(form, false));
        }
    }
    // If every form was empty there is no condition to search by, and that counts as no match
    // instead of opening the set with an empty filter.
    return !terms.isEmpty() && OpenOn(terms.join(" OR "), params);
}

bool CDialTextSearch::OpenOn(const QString& filter, const db::Params& params) {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        return false;
    // The new set stays local until it is known to have a row, so an error or an empty result
    // leaves set_ untouched; the callers have already closed it.
    auto set = std::make_unique<CPhonebookRecordset>(*db);
    try {
        set->OpenDefault(filter, params);
    } catch (const db::Error& e) {
        ShowMsgBox(e.text(), TranslateKey("#:title_error"), kMsgBoxOk);
        return false;
    }
    if (!set->hasCurrent())
        return false;
    set_ = std::move(set);
    return true;
}

int CDialTextSearch::RowCount() const {
    return set_ ? set_->recordCount() : 0;
}

ContactInfo CDialTextSearch::Current() const {
    ContactInfo info;
    if (set_ && set_->hasCurrent()) {
        try {
            FillContactInfo(*set_, &info, false);
        } catch (const db::Error&) {
            // A read that fails partway could leave some texts filled, so the record is emptied
            // again.
            info = ContactInfo();
        }
    }
    return info;
}

void CDialTextSearch::CloseSet() {
    set_.reset();
}

int CDialTextSearch::Search(const QString& text) {
    if (!FindContact(text)) {
        CloseSet();
        hitCount_ = hitIndex_ = savedCount_ = savedIndex_ = 0;
        return 0;
    }
    // The count is taken after the set has run to its last row. It must then return to the first,
    // because both indexes start at 1.
    set_->moveLast();
    const int rows = set_->recordCount();
    set_->moveFirst();
    hitCount_ = savedCount_ = rows;
    hitIndex_ = savedIndex_ = 1;
    return rows;
}

CDialTextSearch::Move CDialTextSearch::Next() {
    if (!set_)
        return Move::NoSet;
    // Also stops after ResetSaved, where both values are 0, so a changed dial text blocks stepping
    // although the set is still open.
    if (savedIndex_ >= savedCount_)
        return Move::Stopped;
    set_->moveNext();
    if (!set_->hasCurrent()) {
        // Rows deleted since the search: stay on the last one there is.
        set_->moveLast();
        return Move::Stopped;
    }
    // The position advances only after the move succeeded, and the shown index takes over the
    // saved one.
    hitIndex_ = ++savedIndex_;
    return Move::Moved;
}

CDialTextSearch::Move CDialTextSearch::Previous() {
    if (!set_)
        return Move::NoSet;
    if (RowCount() <= 0)
        return Move::Empty;
    // Covers the first row as well as the 0 that ResetSaved leaves.
    if (savedIndex_ <= 1)
        return Move::Stopped;
    set_->movePrev();
    // Running off the front puts the set back on a row and leaves the counters unchanged.
    if (!set_->hasCurrent()) {
        set_->moveFirst();
        return Move::Stopped;
    }
    hitIndex_ = --savedIndex_;
    return Move::Moved;
}

QString CDialTextSearch::HitCounterText() {
    if (hitCount_ <= 0) {
        hitCount_ = hitIndex_ = 0;
        return {};
    }
    // The corrected index is stored, not just shown: index 5 with count 3 becomes 3 and reads "3 /
    // 3", index 0 becomes 1.
    if (hitIndex_ <= 0)
        hitIndex_ = 1;
    if (hitIndex_ > hitCount_)
        hitIndex_ = hitCount_;
    return QString("%1 / %2").arg(hitIndex_).arg(hitCount_);
}
