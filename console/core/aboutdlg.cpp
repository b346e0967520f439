#include "core/aboutdlg.h"

#include "common/langtable.h"
#include "common/settingkeys.h"
#include "core/dlgparts.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/gui/tracedlg.h"
#include "session/session.h"
#include "session/sysinfomanager.h"
#include "ui/captionbar.h"
#include "ui/modal.h"
#include "ui/resourceimage.h"
#include "ui/skinbutton.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

CAboutDlg::CAboutDlg(CMainFrame* frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), frame_(frame) {
    using dlgparts::Label;
    // While it runs it holds back its own window only: the protocol trace view, which the
    // service code leads to and which is a window of its own, stays usable meanwhile.
    setWindowModality(Qt::WindowModal);
    dlgparts::PaintLikeDialog(this);
    caption_ = new CCaptionBar(this);
    caption_->setObjectName(QStringLiteral("1204"));
    icon_ = Label(this, 1216);
    versionLabel_ = Label(this, 1205);
    statusLabel_ = Label(this, 1207);
    versionValue_ = Label(this, 1209);
    statusValue_ = Label(this, 1210);
    statusValue_->setWordWrap(true);
    statusValue_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    partnerValue_ = Label(this, 1218);
    companyValue_ = Label(this, 1219);
    companyValue_->setWordWrap(true);
    companyValue_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ok_ = NewDialogButton(this, 1044);
    ok_->setDefault(true);
    close_ = NewCloseButton(this, 1102);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    // The box sees every key first, whichever of its controls has the focus.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
    OnInitDialog();
    ApplyLayout();
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::OnInitDialog() {
    const QImage band = resourceImage(res::kDialogTitle);
    if (!band.isNull())
        bandHeight_ = band.height();
    caption_->captionKind = 17;
    caption_->subKind = 15;
    caption_->show();
    const QImage icon = resourceImage(res::kMainFrame);
    if (!icon.isNull())
        icon_->setPixmap(
            QPixmap::fromImage(icon).scaled(54, 62, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    ok_->setText(TranslateKey("#:dlg_ok"));
    versionLabel_->setText(TranslateKey("#:dlg_about_cur_qvn_ver"));
    statusLabel_->setText(TranslateKey("#:dlg_about_cur_sys_version"));
    version_ = QString::fromLatin1(kVersion);
    code_ = CQVNApp::GetText(keys::ServiceCode).trimmed();
    if (!std::all_of(code_.cbegin(), code_.cend(), [](QChar c) { return c >= '0' && c <= '9'; }))
        code_.clear();
    if (frame_ && frame_->Session().IsLoggedOn())
        status_ = frame_->Session().SysInfoManager().GetVersion();
    else
        status_ = TranslateKey("#:dlg_about_cur_logonstatus");
    partnerLook_ = CQVNApp::GetUserType() == QLatin1String("Pelmar");
    if (partnerLook_)
        partner_ = QString::fromLatin1(kPartnerLine);
    else
        company_ = QString::fromLatin1(kCompanyLine);
    versionValue_->setText(version_);
    statusValue_->setText(status_);
    partnerValue_->setText(partner_);
    companyValue_->setText(company_);
}

void CAboutDlg::ApplyLayout() {
    constexpr int kWidth = 397;
    // A text line at least as high as the font's line.
    const int line = std::max(14, fontMetrics().height());
    caption_->FitDialogTitle();
    close_->setGeometry(376, 5, 16, 17);
    icon_->setGeometry(16, 57, 54, 62);
    versionLabel_->setGeometry(82, 54, 133, std::max(17, line));
    versionValue_->setGeometry(224, 54, 165, line);
    statusLabel_->setGeometry(82, 77, 133, std::max(17, line));
    statusValue_->setGeometry(224, 77, 165, 37);
    partnerValue_->setGeometry(82, 117, partnerLook_ ? 302 : 152, line);
    // The company line across the box, on as many lines as it needs, and OK below it: the
    // line is never cut, nor covered by the button.
    constexpr int kCompanyTop = 138;
    const int companyWidth = kWidth - 2 * 16;
    const int companyHeight = std::max(line, companyValue_->heightForWidth(companyWidth));
    companyValue_->setGeometry(16, kCompanyTop, companyWidth, companyHeight);
    const int okTop = std::max(152, kCompanyTop + companyHeight);
    ok_->setGeometry(275, okTop, 91, 20);
    setFixedSize(kWidth, okTop + 20 + 9);
}

void CAboutDlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ApplyLayout();
}

void CAboutDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    dialogskin::Paint(p, rect(), bandHeight_ - 1, *this);
}

bool CAboutDlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        // A key travels from the focus widget up to the box: count it at its first stop only.
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* focus = focusWidget();
        if (widget == (focus ? focus : this))
            PreTranslateKey(key->key(), key->modifiers());
    }
    return QDialog::eventFilter(watched, e); // the key's own handling follows
}

void CAboutDlg::PreTranslateKey(int key, Qt::KeyboardModifiers modifiers) {
    // The numeric pad's digits do not count.
    if (key < Qt::Key_0 || key > Qt::Key_9 || (modifiers & Qt::KeypadModifier))
        return;
    if (code_.isEmpty())
        return;
    keys_.append(QChar('0' + (key - Qt::Key_0)));
    // Digits are taken in groups as long as the code: a code starting inside a group is not seen.
    if (keys_.size() < code_.size())
        return;
    if (keys_ == code_)
        OpenTraceDialog();
    keys_.clear();
}

void CAboutDlg::OpenTraceDialog() {
    if (!frame_)
        return;
    traceDlg_.reset();
    if (!traceHost_)
        traceHost_ = frame_->CreateTraceDlgHost();
    traceDlg_ = std::make_unique<CTraceDlg>(*traceHost_, this, this);
    traceDlg_->showNormal();
}

void CAboutDlg::CloseTraceDialog() {
    traceDlg_.reset();
}

intptr_t CAboutDlg::onMessage(const msg::Message& m) {
    if (m.id == msg::WM_TRACEDLG_CLOSE)
        CloseTraceDialog();
    return 0;
}

void CQVNApp::OnAppAbout() {
    CAboutDlg about(MainFrame(), MainWindow());
    modal::run(about);
}
