#pragma once
// The frame every PBX feature dialog shares: the console's face and edges, the title band, the
// close button (which cancels), dragging by the client area, skinned push buttons with
// translated labels and translated texts. And the pop-up slot guard of the dialogs that receive
// PBX replies while they are open.

#include "common/wndregistry.h"

#include <QDialog>
#include <QSize>
#include <QString>

#include <span>

class CCaptionBar;
class CListCtrl;
class CSkinButton;
class ISessionFacts;
class ITraceSink;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class CFeatureDlg : public QDialog {
    Q_OBJECT
public:
    // Control ids every feature dialog has.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdApply = 1048;
    static constexpr int kIdClose = 1102;

    // A list column: its heading's key and its width.
    struct ListColumn {
        const char* key;
        int width;
    };

    // `titleSubKind`: the title band's title; `width` x `height`: the fixed window size.
    CFeatureDlg(int titleSubKind, int width, int height, QWidget* parent = nullptr);
    ~CFeatureDlg() override;

    // The modal run, through the modal service: 1 (OK) or 0 (Cancel).
    int DoModal();

protected:
    // Whether the console is logged on; when it is not, the operator is told and nothing may
    // go to the PBX.
    static bool RequireLogOn(const ISessionFacts& facts);
    // A push button with the translation of `key` as label, its id as object name.
    CSkinButton* Button(int id, const char* key);
    QLabel* Label(int id, const char* key);
    QGroupBox* Group(int id, const char* key);
    QRadioButton* Radio(int id, const char* key);
    // A list of `rows` rows numbered from 1 in its first column, under `columns`; texts
    // centred, grid lines, one whole row selected at a time.
    CListCtrl* NumberedList(int id, std::span<const ListColumn> columns, int rows);
    // A number field from `low` to `high` that wraps at its ends.
    QSpinBox* Spin(int id, int low, int high);
    // The Apply, OK and Cancel buttons side by side from (left, top): OK accepts, Cancel
    // rejects; the caller connects the Apply button it gets back.
    CSkinButton* ApplyOkCancel(int left, int top);
    // The OK (default) and Cancel buttons of `size` from (left, top), `step` apart: OK accepts,
    // Cancel rejects.
    void OkCancel(int left, int top, QSize size, int step);

    CCaptionBar* Caption() const { return caption_; }
    CSkinButton* CloseButton() const { return close_; }

private:
    CCaptionBar* caption_;
    CSkinButton* close_;
};

// Holds a dialog in its pop-up slot of the window registry while the guard lives, so replies
// find it. A reply is taken only while the dialog's widgets exist and it is open (Open between
// building them and closing); otherwise it is dropped and a trace line says so.
class CPopupSlotGuard {
public:
    // The dialog offers its own class, its message target and the interfaces listed.
    template <typename D, typename... I>
    CPopupSlotGuard(CWndRegistry& registry, wnd::Popup slot, D* dialog, ITraceSink* trace,
                    wnd::Offers<I...> offers = {})
        : registry_(registry), slot_(slot), dialog_(dialog), trace_(trace) {
        registry_.SetPopup(slot_, dialog, offers);
    }
    ~CPopupSlotGuard();
    CPopupSlotGuard(const CPopupSlotGuard&) = delete;
    CPopupSlotGuard& operator=(const CPopupSlotGuard&) = delete;

    void SetOpen(bool open) { open_ = open; }
    // Whether a reply named `reply` may reach the dialog now; traces the drop when not.
    bool Accepts(const QString& reply) const;

private:
    CWndRegistry& registry_;
    int slot_;
    QWidget* dialog_;
    ITraceSink* trace_;
    bool open_ = false;
};
