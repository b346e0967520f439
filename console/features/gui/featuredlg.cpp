/*
 * Builds the common frame of the feature dialogs and the controls inside it, and decides whether a
 * PBX reply may reach a dialog. The frame's constructor runs first; derived constructors then call
 * the builder methods, which translate a key and use the numeric id as object name. Apart from the
 * two button rows, placing a control is left to the caller. The slot guard does not depend on the
 * frame: its owner tells it when the dialog opens and closes.
 */
#include "features/gui/featuredlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/wndregistry.h"
#include "pbxlink/link/linkcontext.h"
#include "ui/captionbar.h"
#include "ui/dialogskin.h"
#include "ui/listctrl.h"
#include "ui/modal.h"
#include "ui/skinbutton.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QSpinBox>

namespace {

constexpr int kCloseWidth = 19;
constexpr int kCloseHeight = 21;
// Trace category of the console's own notes in the protocol trace.
constexpr uint16_t kTraceCategory = 0;

// Returns the widget with its own type, so a builder can create, name and return it in one
// expression. Id 1235 becomes the object name "1235", which findChild can look up.
template <class T> T* Named(T* w, int id) {
    w->setObjectName(QString::number(id));
    // Black text while enabled; disabled, the control keeps the style's grey.
    QPalette pal = w->palette();
    // Inactive is set along with Active, so the text stays black when the window loses the focus.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        pal.setColor(group, QPalette::WindowText, Qt::black);
    w->setPalette(pal);
    return w;
}

} // namespace

CFeatureDlg::CFeatureDlg(int titleSubKind, int width, int height, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    new dialogskin::SkinnedLook(this);
    setFixedSize(width, height);
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->subKind = titleSubKind;
    caption_->FitDialogTitle();
    // Disabled, the band handles no input of its own.
    caption_->setEnabled(false);
    close_ = NewCloseButton(this, kIdClose);
    // The button ends 3 pixels short of the right edge: in a dialog 230 wide it starts at 230 - 19
    // - 3 = 208.
    close_->setGeometry(width - kCloseWidth - 3, 3, kCloseWidth, kCloseHeight);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
}

CFeatureDlg::~CFeatureDlg() = default;

int CFeatureDlg::DoModal() {
    return modal::run(*this) == QDialog::Accepted ? 1 : 0;
}

bool CFeatureDlg::RequireLogOn(const ISessionFacts& facts) {
    if (facts.IsLoggedOn())
        return true;
    ShowMsgBoxKeys(QStringLiteral("#:error_msg_qvn_not_logon"), QStringLiteral("#:title_error"),
                   kMsgBoxOk);
    return false;
}

CSkinButton* CFeatureDlg::Button(int id, const char* key) {
    return NewDialogButton(this, id, TranslateKey(QString::fromLatin1(key)));
}

CSkinButton* CFeatureDlg::ApplyOkCancel(int left, int top) {
    constexpr int kWidth = 75;
    constexpr int kHeight = 26;
    // Counted from left edge to left edge, so 75-wide buttons stand 5 apart: from left 117 they
    // start at 117, 197 and 277.
    constexpr int kStep = 80;
    auto* apply = Button(kIdApply, "#:dlg_apply");
    apply->setGeometry(left, top, kWidth, kHeight);
    auto* ok = Button(kIdOk, "#:dlg_ok");
    ok->setGeometry(left + kStep, top, kWidth, kHeight);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    cancel->setGeometry(left + 2 * kStep, top, kWidth, kHeight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // None of the three is made the default here, unlike in OkCancel; a caller that wants Enter to
    // press one sets that itself.
    return apply;
}

void CFeatureDlg::OkCancel(int left, int top, QSize size, int step) {
    auto* ok = Button(kIdOk, "#:dlg_ok");
    ok->setGeometry(QRect(QPoint(left, top), size));
    ok->setDefault(true);
    auto* cancel = Button(kIdCancel, "#:dlg_cancel");
    cancel->setGeometry(QRect(QPoint(left + step, top), size));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLabel* CFeatureDlg::Label(int id, const char* key) {
    return Named(new QLabel(TranslateKey(QString::fromLatin1(key)), this), id);
}

QGroupBox* CFeatureDlg::Group(int id, const char* key) {
    return Named(new QGroupBox(TranslateKey(QString::fromLatin1(key)), this), id);
}

QRadioButton* CFeatureDlg::Radio(int id, const char* key) {
    return Named(new QRadioButton(TranslateKey(QString::fromLatin1(key)), this), id);
}

QSpinBox* CFeatureDlg::Spin(int id, int low, int high) {
    auto* spin = Named(new QSpinBox(this), id);
    spin->setRange(low, high);
    // With a range of 0 to 59, a step up from 59 gives 0 and a step down from 0 gives 59.
    spin->setWrapping(true);
    return spin;
}

CListCtrl* CFeatureDlg::NumberedList(int id, std::span<const ListColumn> columns, int rows) {
    auto* list = new CListCtrl(this);
    list->setObjectName(QString::number(id));
    list->SetGridLines(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setRootIsDecorated(false);
    // The columns must exist before the rows are filled, because the centring loop below asks the
    // list for its column count.
    for (const ListColumn& c : columns)
        list->InsertColumn(list->GetColumnCount(), TranslateKey(QString::fromLatin1(c.key)),
                           c.width);
    list->header()->setDefaultAlignment(Qt::AlignCenter);
    for (int row = 0; row < rows; ++row) {
        // Rows are indexed from 0 but numbered from 1, so index 47 shows "48". Code that gets a
        // button number must subtract 1 to find its row.
        list->InsertItem(row, QString::number(row + 1));
        for (int c = 0; c < list->GetColumnCount(); ++c)
            list->Row(row)->setTextAlignment(c, Qt::AlignCenter);
    }
    return list;
}

CPopupSlotGuard::~CPopupSlotGuard() {
    // Another dialog may have taken the slot since; its registration must stay. The pointer is
    // only compared, because the dialog is already being destroyed when the guard is its member.
    if (registry_.GetPopup(slot_) == dialog_)
        registry_.SetPopup(slot_, nullptr);
}

bool CPopupSlotGuard::Accepts(const QString& reply) const {
    if (open_)
        return true;
    // The trace sink is optional; without one the reply is dropped silently.
    if (trace_)
        trace_->Trace(kTraceCategory,
                      QStringLiteral("%1 dropped: its dialog is not open").arg(reply));
    return false;
}
