#pragma once
// The paging dialog: a click on one zone of the internal or external list, or one of the
// buttons for all internal zones, all external zones or the whole system, chooses the page;
// OK sends it to the PBX. The active button shows by its list's highlight colours.

#include "features/gui/featuredlg.h"
#include "features/paging.h"

class IRequestContext;
class QListWidget;

class CPagingDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdAllInternal = 1004;
    static constexpr int kIdAllExternal = 1005;
    static constexpr int kIdExternal = 1109;
    static constexpr int kIdSystemWide = 1110;
    static constexpr int kIdInternal = 1111;

    // `model`: the PBX model the version text gave, which sets the zones.
    CPagingDlg(IRequestContext& requests, uint8_t model, QWidget* parent = nullptr);

    int Choice() const { return choice_; }
    QListWidget* InternalList() const { return internal_; }
    QListWidget* ExternalList() const { return external_; }
    // Whether a list shows the highlight colours of an all-zones choice.
    bool Highlighted(const QListWidget* list) const;

    // A finished mouse click in one of the lists.
    void OnListClicked(QListWidget* list);
    // The buttons: all internal, all external, system-wide.
    void ChooseAll(int choice);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QListWidget* ZoneList(int id, const char* key, int count);
    void Highlight(QListWidget* list, bool on);

    IRequestContext& requests_;
    int choice_ = paging::kNothing;
    QListWidget* internal_;
    QListWidget* external_;
};
