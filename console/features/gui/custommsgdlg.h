#pragma once
// The custom message dialog: the texts of the custom messages 11 to 20, typed in upper case,
// at most 24 characters each. OK hands them back for storing and registering with the PBX.

#include "features/custommsg.h"
#include "features/gui/featuredlg.h"

#include <QStringList>

#include <array>

class ISessionFacts;
class QLineEdit;

class CCustomMsgDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kTitleSubKind = 6;
    // The row number labels and the text edits, messages 11 to 20.
    static constexpr std::array<int, custommsg::kCount> kNumberIds = {1030, 1033, 1031, 1032, 1034,
                                                                      1035, 1222, 1223, 1224, 1225};
    static constexpr int kFirstTextId = 1113;

    // `texts`: the table's texts of messages 11 to 20.
    CCustomMsgDlg(const ISessionFacts& session, const QStringList& texts,
                  QWidget* parent = nullptr);

    // The ten texts as the edits hold them.
    QStringList Texts() const;
    QLineEdit* Edit(int row) const { return edits_[size_t(row)]; }

    // Logged off, nothing could be registered: the operator is told and the dialog stays.
    void accept() override;

private:
    const ISessionFacts& session_;
    std::array<QLineEdit*, custommsg::kCount> edits_{};
};
