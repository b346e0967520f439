/*
 * Lets the operator choose what to page and sends that page on OK. The choice lives in choice_ and
 * is set from two sides: eventFilter catches a mouse release over a list and calls OnListClicked,
 * and the three buttons call ChooseAll. The latest of them wins, whatever the lists still have
 * selected. For a single zone accept looks at the list's selection once more before paging builds
 * the request.
 */
#include "features/gui/pagingdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "ui/skinbutton.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPalette>

namespace pagingdlg {
constexpr int kWidth = 392;
constexpr int kHeight = 356;
constexpr int kTitleSubKind = 2;
} // namespace pagingdlg

CPagingDlg::CPagingDlg(IRequestContext& requests, uint8_t model, QWidget* parent)
    : CFeatureDlg(pagingdlg::kTitleSubKind, pagingdlg::kWidth, pagingdlg::kHeight, parent),
      requests_(requests) {
    setObjectName(QStringLiteral("246"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_page_title")));
    const paging::Zones zones = paging::ZonesOf(model);

    Group(1139, "#:dlg_page_select")->setGeometry(12, 34, 368, 276);
    Label(1140, "#:dlg_page_inter")->setGeometry(24, 54, 168, 18);
    internal_ = ZoneList(kIdInternal, "#:dlg_page_inter_zone", zones.internal);
    internal_->setGeometry(24, 74, 168, 184);
    Label(1141, "#:dlg_page_exter")->setGeometry(200, 54, 168, 18);
    external_ = ZoneList(kIdExternal, "#:dlg_page_exter_zone", zones.external);
    external_->setGeometry(200, 74, 168, 184);

    auto* allInternal = Button(kIdAllInternal, "#:dlg_page_btn_intall");
    auto* allExternal = Button(kIdAllExternal, "#:dlg_page_btn_extall");
    auto* systemWide = Button(kIdSystemWide, "#:dlg_page_btn_sysall");
    constexpr int kButtonTop = 270;
    constexpr int kButtonWidth = 110;
    // The step is 110 + 7, giving 24, 141 and 258, so the third button ends at 368, the right edge
    // of the external list.
    allInternal->setGeometry(24, kButtonTop, kButtonWidth, 28);
    allExternal->setGeometry(141, kButtonTop, kButtonWidth, 28);
    systemWide->setGeometry(258, kButtonTop, kButtonWidth, 28);
    // Where there is no page to all external zones, the system-wide button takes its place.
    if (!paging::HasAllExternal(model)) {
        allExternal->hide();
        systemWide->setGeometry(allExternal->geometry());
    }

    OkCancel(214, 320, QSize(80, 26), 86);

    connect(allInternal, &QPushButton::clicked, this, [this] { ChooseAll(paging::kAllInternal); });
    connect(allExternal, &QPushButton::clicked, this, [this] { ChooseAll(paging::kAllExternal); });
    connect(systemWide, &QPushButton::clicked, this, [this] { ChooseAll(paging::kSystemWide); });
}

QListWidget* CPagingDlg::ZoneList(int id, const char* key, int count) {
    auto* list = new QListWidget(this);
    list->setObjectName(QString::number(id));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const QString name = TranslateKey(QString::fromLatin1(key));
    for (int zone = 1; zone <= count; ++zone)
        list->addItem(QStringLiteral("%1 %2").arg(name).arg(zone));
    // Only a mouse click chooses: moving the selection with the keys does not.
    list->viewport()->installEventFilter(this);
    return list;
}

bool CPagingDlg::eventFilter(QObject* watched, QEvent* e) {
    // The type is tested first because the filter is installed while the constructor still has
    // list pointers to set, and other events can arrive before that.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (watched == internal_->viewport())
            OnListClicked(internal_);
        else if (watched == external_->viewport())
            OnListClicked(external_);
    }
    return CFeatureDlg::eventFilter(watched, e);
}

void CPagingDlg::Highlight(QListWidget* list, bool on) {
    // Starts from the dialog's own palette, so switching the highlight off restores the normal
    // colours. The property keeps the state that Highlighted reads back.
    QPalette pal = palette();
    if (on) {
        pal.setColor(QPalette::Base, pal.color(QPalette::Highlight));
        pal.setColor(QPalette::Text, pal.color(QPalette::HighlightedText));
    }
    list->setPalette(pal);
    list->setProperty("highlighted", on);
}

bool CPagingDlg::Highlighted(const QListWidget* list) const {
    return list->property("highlighted").toBool();
}

// Ends an all-zones choice by clearing both highlights. A click that leaves the list without a
// selection results in no choice at all.
void CPagingDlg::OnListClicked(QListWidget* list) {
    Highlight(internal_, false);
    Highlight(external_, false);
    const bool selected = !list->selectedItems().isEmpty();
    const int choice = list == internal_ ? paging::kOneInternal : paging::kOneExternal;
    choice_ = selected ? choice : paging::kNothing;
}

void CPagingDlg::ChooseAll(int choice) {
    choice_ = choice;
    // System-wide equals neither excluded value and so lights both lists; all internal lights the
    // first alone, all external the second.
    Highlight(internal_, choice != paging::kAllExternal);
    Highlight(external_, choice != paging::kAllInternal);
}

void CPagingDlg::accept() {
    int zone = 0;
    if (choice_ == paging::kOneInternal || choice_ == paging::kOneExternal) {
        QListWidget* list = choice_ == paging::kOneInternal ? internal_ : external_;
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (selected.size() != 1) {
            // Extended selection allows several zones, but a page takes exactly one. The refused
            // choice is dropped, so a new click in a list or on a button has to set it again.
            choice_ = paging::kNothing;
            ShowMsgBoxKeys(QStringLiteral("#:warning_page_one_item"),
                           QStringLiteral("#:title_warning"), kMsgBoxOk);
            return;
        }
        // The one selected zone: a ctrl-click that took the last clicked zone off the
        // selection does not page it.
        zone = list->row(selected.front());
    }
    // The zone is the zero-based row, so the item labelled 1 is passed as 0; for the all-zones
    // choices it stays 0. If PageOf gives no page, nothing is sent and the dialog still closes.
    if (const auto page = paging::PageOf(choice_, zone))
        paging::Send(requests_, *page);
    CFeatureDlg::accept();
}
