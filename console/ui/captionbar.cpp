/*
 * Draws a caption strip whose look and click behaviour follow from its kind and sub-kind, and
 * reports clicks to the main window. The functions in namespace caption hold no widget state: they
 * map kind and sub-kind to a picture number and a title key, and lay out the text. The paint code
 * combines their answers with captionText, while the mouse handlers change the pressed state or
 * the sub-kind and post WM_CAPTION_CLICK. Painting also refreshes the tip text of group captions,
 * which a mouse move then makes active.
 */
#include "ui/captionbar.h"

#include "common/langtable.h"
#include "common/shared.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/resourceimage.h"
#include "ui/skinbuttonhost.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace caption {

namespace {

// Dialog titles of kind 17 by sub-kind; sub-kind 8 depends on the system family.
constexpr std::array<const char*, 36> kDialogTitles = {
    "#:dlg_grpset_title",
    "#:dlg_datetime_title",
    "#:dlg_page_title",
    "#:dlg_sms_title",
    "#:dlg_email_title",
    "#:dlg_wakeup_title",
    "#:dlg_custom_title",
    "#:dlg_staname_title",
    "#:dlg_music_title",
    "#:dlg_tempcos_title",
    "#:dlg_cancel_title",
    "#:dlg_cngcos_title",
    "#:dlg_progress_task_title",
    "#:dlg_keymap_title",
    "#:dlg_outlook_setting_title",
    "#:dlg_about_title",
    "#:dlg_code_title",
    "#:dlg_flex_title",
    "#:dlg_cust_title",
    "#:dlg_smstm_title",
    "#:dlg_comport_set_title",
    "#:dlg_folder_title",
    "#:dlg_alarm_title",
    "#:dlg_colinestate_title",
    "#:dlg_hotdesk_password_title",
    "#:dlg_input_phoneno_title",
    "#:dlg_input_adminpass_title",
    "#:dlg_select_stnto_show_title",
    "#:dlg_prepaid_title",
    "#:dlg_input_account_code",
    "#:dlg_conference_room_title",
    "#:dlg_confroom_active_pass_title",
    "#:dlg_quvex_login_pass_title",
    "#:dlg_sms_to_pstn_title",
    "#:dlg_vmib_main_title",
    "#:dlg_auth_code_main_title",
};
// Takes the place of table entry 8 when the system family is 1 or 2.
constexpr char kMusicTitleFamily12[] = "#:dlg_vok_music_title";
constexpr int kMusicSubKind = 8;

constexpr int kTitleBand = 173;
constexpr int kWideTitleBand = 325;

// Kind 11 and 13 pictures: (pressed, not pressed) by sub-kind.
struct PicturePair {
    int pressed;
    int normal;
};
constexpr PicturePair kGroupStrip[] = {{339, 338}, {336, 334}, {337, 335}, {339, 338}};
constexpr PicturePair kGroupButton{175, 174};
// Sub-kinds 3 and 4 have one picture for both states, so pressing them changes nothing on screen.
constexpr PicturePair kLayout[] = {{179, 184}, {183, 182}, {180, 181}, {178, 178}, {185, 185}};
// The two tabs: left (sub-kind 0 shown page, 1 other) and right.
constexpr int kLeftTab[] = {259, 262};
constexpr int kRightTab[] = {254, 256};

// Group button names: wider than this is cut to kGroupCut pixels and "..".
constexpr int kGroupFitLimit = 84;
constexpr int kGroupCut = 65;
constexpr int kNarrowStrip = 90;

} // namespace

// Returns 0 for a combination without a picture, which the paint code takes as nothing to draw.
// For kind 11, sub-kind 1 pressed gives 336, while sub-kind 7, past the strip table, gives 174
// when not pressed.
int Picture(int kind, int subKind, bool pressed) {
    switch (kind) {
    case 11:
        if (subKind < 0)
            return 0;
        if (subKind >= 4)
            return pressed ? kGroupButton.pressed : kGroupButton.normal;
        return pressed ? kGroupStrip[subKind].pressed : kGroupStrip[subKind].normal;
    case 13:
        if (subKind < 0 || subKind > 4)
            return 0;
        return pressed ? kLayout[subKind].pressed : kLayout[subKind].normal;
    case 17:
        if (subKind < 0 || subKind >= int(kDialogTitles.size()))
            return 0;
        return subKind == kMusicSubKind ? kWideTitleBand : kTitleBand;
    // For the tabs the pressed state plays no part; sub-kind alone picks the picture.
    case 18:
    case 22:
        return subKind == 0 || subKind == 1 ? kLeftTab[subKind] : 0;
    case 19:
    case 23:
        return subKind == 0 || subKind == 1 ? kRightTab[subKind] : 0;
    default:
        return 0;
    }
}

// An empty key means there is no fixed title, and callers then turn to captionText. The family
// only swaps one key for another, so it never decides whether the result is empty.
QString TitleKey(int kind, int subKind, int systemFamily) {
    const bool tab = subKind == 0 || subKind == 1;
    switch (kind) {
    case 17:
        if (subKind < 0 || subKind >= int(kDialogTitles.size()))
            return {};
        if (subKind == kMusicSubKind && (systemFamily == 1 || systemFamily == 2))
            return kMusicTitleFamily12;
        return kDialogTitles[size_t(subKind)];
    case 18:
        return tab ? "#:dlg_selmsg_title_presel" : QString();
    case 19:
        return tab ? "#:dlg_selmsg_title_custom" : QString();
    case 22:
        return tab ? "#:dlg_option_dis_title" : QString();
    case 23:
        return tab ? "#:dlg_option_settings" : QString();
    default:
        return {};
    }
}

TitleLayout LayoutTitle(int kind, int subKind, const QString& text, const QRect& client,
                        const TextWidthFn& widthOf) {
    constexpr int kCentred = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine;
    TitleLayout t{text, client, kCentred | Qt::TextShowMnemonic};
    // The text is centred, so 30 more pixels on the right move it 15 pixels to the right.
    if (kind == 17 && subKind == kMusicSubKind)
        t.rect.setRight(t.rect.right() + 30);
    t.rect.setTop(t.rect.top() + 3);
    if (kind != 11 || subKind == 0 || subKind == 3)
        return t;
    // A group name is shown as it is: no mnemonic.
    t.flags = kCentred;
    // A name 84 pixels wide stays whole; one of 85 is cut to fit 65, leaving room for the dots.
    if (widthOf(text) > kGroupFitLimit)
        t.text = FitTextToWidth(text, widthOf, kGroupCut) + "..";
    if (client.width() >= kNarrowStrip) {
        t.rect.setLeft(t.rect.left() + 5);
        return t;
    }
    // The fitted text serves only as a test here and is not kept. In a 60 pixel strip, a text that
    // does not fit 53 pixels is aligned left from x = 6, so that its start stays readable;
    // centred, it would lose both ends.
    if (FitTextToWidth(t.text, widthOf, client.width() - 7).size() < t.text.size()) {
        t.rect.setLeft(t.rect.left() + 6);
        t.rect.setRight(t.rect.right() - 4);
        t.flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    } else {
        t.rect.setLeft(t.rect.left() + 5);
    }
    return t;
}

} // namespace caption

namespace {
// The title font's character height in pixels.
constexpr int kTitleHeight = 14;
} // namespace

// Without tracking, moves arrive only while a button is held, and hovering would not activate the
// tip.
CCaptionBar::CCaptionBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

CCaptionBar::~CCaptionBar() = default;

// Looks the title up as kind 17 whatever captionKind holds, and falls back to captionText when the
// sub-kind has no table entry.
QString CCaptionBar::DialogTitle() const {
    const int family = SystemFamilyOf(skinbutton::Host().SystemType());
    const QString key = caption::TitleKey(17, subKind, family);
    return key.isEmpty() ? captionText : TranslateKey(key);
}

// Needs subKind, and captionText where that is the title, to be set beforehand. The bar becomes as
// wide as the picture or the title with its margins, whichever is larger: with a 184 pixel
// picture, a 200 pixel title gives 224.
void CCaptionBar::FitDialogTitle() {
    constexpr int kTitleMargin = 12;
    captionKind = 17;
    const QImage band = resourceImage(res::kDialogTitle);
    const QSize picture = band.isNull() ? QSize(184, 26) : band.size();
    const QString title = DialogTitle();
    FontDesc font;
    font.height = -kTitleHeight;
    font.weight = 700;
    const int needed = QFontMetrics(font.ToFont()).horizontalAdvance(title) + 2 * kTitleMargin;
    setGeometry(0, 0, std::max(picture.width(), needed), picture.height());
    // A bar without a parent is its own window and gets no window title.
    if (QWidget* dialog = window(); dialog != this && !title.isEmpty())
        dialog->setWindowTitle(title);
    update();
}

void CCaptionBar::SetPressed(bool pressed) {
    captionPressed_ = pressed;
    update();
}

// An empty text leaves both the old tip and its active state in place.
void CCaptionBar::SetTipText(const QString& text, bool activate) {
    if (text.isEmpty())
        return;
    tipText_ = text;
    tipActive_ = activate;
}

// The kind travels along as the second parameter, since sub-kinds repeat between kinds. Without a
// main window the click is dropped.
void CCaptionBar::Post(int wParam) {
    if (msg::MessageTarget* main = skinbutton::Host().MainWindow())
        msg::postMessage(main, msg::WM_CAPTION_CLICK, uintptr_t(wParam), captionKind);
}

void CCaptionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // A dialog title band without a title of its own shows the owner's text on the band.
    const bool ownTitle = captionKind == 17 && !captionText.isEmpty() &&
                          caption::TitleKey(captionKind, subKind, 0).isEmpty();
    int picture = caption::Picture(captionKind, subKind, captionPressed_);
    if (ownTitle)
        picture = res::kDialogTitle;
    if (picture != 0) {
        // A band widened for its title is drawn at the band's width.
        const QImage image = resourceImage(picture);
        // The picture is loaded at its own size first, to learn its height and whether the bar is
        // wider; only the width is stretched.
        if (captionKind == 17 && !image.isNull() && width() > image.width())
            p.drawImage(0, 0, resourceImage(picture, QSize(width(), image.height())));
        else if (!image.isNull())
            p.drawImage(0, 0, image);
    }
    const int family = SystemFamilyOf(skinbutton::Host().SystemType());
    const QString key = caption::TitleKey(captionKind, subKind, family);
    if (!key.isEmpty()) {
        DrawTitleText(p, TranslateKey(key));
    } else if (ownTitle) {
        DrawTitleText(p, captionText);
    } else if (captionKind == 11 && subKind != 1 && subKind != 2 && subKind >= 0) {
        DrawTitleText(p, captionText);
        // The tip keeps the full name even where the drawn one was cut.
        tipText_ = captionText;
    }
}

void CCaptionBar::DrawTitleText(QPainter& p, const QString& text) {
    titleFont_.SetHeight(kTitleHeight);
    titleFont_.SetBold(true);
    // The font must be in the painter before the layout, because the widths are measured with
    // p.font().
    titleFont_.SelectInto(p);
    const caption::TitleLayout t =
        caption::LayoutTitle(captionKind, subKind, text, rect(), WidthIn(QFontMetrics(p.font())));
    p.setPen(Qt::black);
    p.drawText(t.rect, t.flags, t.text);
    titleFont_.RestoreFrom(p);
}

void CCaptionBar::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton)
        return;
    switch (captionKind) {
    case 11:
        // These two sub-kinds act as push buttons and post on release; the other group captions
        // post at once.
        if (subKind == 1 || subKind == 2)
            captionPressed_ = true;
        else
            Post(subKind);
        break;
    case 13:
        // Release does not reset this kind; it stays pressed until SetPressed(false).
        captionPressed_ = true;
        Post(subKind);
        break;
    case 17:
        captionPressed_ = true;
        break;
    case 18:
    case 22:
        // A click on the left tab selects sub-kind 0, one on the right tab 1, whatever was set
        // before.
        subKind = 0;
        Post(0);
        break;
    case 19:
    case 23:
        subKind = 1;
        Post(1);
        break;
    default:
        break;
    }
}

void CCaptionBar::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && captionKind == 11 && (subKind == 1 || subKind == 2)) {
        captionPressed_ = false;
        Post(subKind);
    }
    QWidget::mouseReleaseEvent(e);
}

void CCaptionBar::mouseDoubleClickEvent(QMouseEvent*) {
    // Swallowed: a double click is no second press.
}

void CCaptionBar::mouseMoveEvent(QMouseEvent* e) {
    update();
    // Passes the stored text back just to activate the tip; while that text is empty the call does
    // nothing.
    SetTipText(tipText_, true);
    QWidget::mouseMoveEvent(e);
}

bool CCaptionBar::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        if (IsTipActive()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tipText_, this);
        } else {
            QToolTip::hideText();
            e->ignore();
        }
        // Reported as handled in both cases, so QWidget's own tool tip handling does not run.
        return true;
    }
    return QWidget::event(e);
}
