// The about box: its texts by log-on state and user type, its fixed layout, and the hidden code
// that opens the trace and test dialog.

#include "testenv.h"

#include "common/langtable.h"
#include "common/settingkeys.h"
#include "core/aboutdlg.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "msg/messages.h"
#include "pbxlink/gui/tracedlg.h"
#include "pbxlink/gui/traceviewdlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace abouttest {

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override { testenv::resetProfile(); }

    // Types the keys where the keyboard is: the box's focused control.
    static void Type(CAboutDlg& about, const QString& keys,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* target = about.focusWidget() ? about.focusWidget() : &about;
        for (QChar c : keys) {
            const int key = c.isDigit() ? Qt::Key_0 + c.digitValue()
                                        : Qt::Key_A + (c.toUpper().unicode() - 'A');
            QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(c));
            QApplication::sendEvent(target, &press);
        }
    }

    msg::ManualClockScope clock;
    CQVNApp app;
};

TEST_F(AboutBox, ShowsTheVersionTheLogOnStatusAndTheMakersLine) {
    CMainFrame frame(app);
    CAboutDlg about(&frame);
    EXPECT_EQ(about.VersionText(), "3.7Ag");
    EXPECT_EQ(about.StatusText(), TranslateKey("#:dlg_about_cur_logonstatus"));
    EXPECT_FALSE(about.StatusText().isEmpty());
    EXPECT_FALSE(about.CompanyText().isEmpty());
    EXPECT_TRUE(about.PartnerText().isEmpty());
    about.show();
    EXPECT_EQ(about.width(), 397);
    EXPECT_EQ(about.CloseButton()->geometry(), QRect(376, 5, 16, 17));
    EXPECT_EQ(about.findChild<QLabel*>("1218")->geometry().topLeft(), QPoint(82, 117));
    EXPECT_EQ(about.findChild<QLabel*>("1218")->width(), 152);
    EXPECT_EQ(about.findChild<QLabel*>("1209")->text(), "3.7Ag");
    // The company line stands whole above OK, however many lines the font makes of it.
    const QRect company = about.findChild<QLabel*>("1219")->geometry();
    const QRect ok = about.OkButton()->geometry();
    EXPECT_EQ(ok.size(), QSize(91, 20));
    EXPECT_GE(ok.top(), 152);
    EXPECT_LE(company.bottom(), ok.top());
    EXPECT_GE(company.height(), about.findChild<QLabel*>("1219")->heightForWidth(company.width()));
    EXPECT_EQ(about.height(), ok.bottom() + 1 + 9);
}

TEST_F(AboutBox, PartnerLookHasTheWiderPartnerLineAndNoCompanyLine) {
    CQVNApp::SetText(keys::UserType, "Pelmar");
    CAboutDlg about(nullptr);
    EXPECT_TRUE(about.CompanyText().isEmpty());
    EXPECT_EQ(about.PartnerText(), CAboutDlg::kPartnerLine);
    about.show();
    EXPECT_EQ(about.findChild<QLabel*>("1218")->geometry().topLeft(), QPoint(82, 117));
    EXPECT_EQ(about.findChild<QLabel*>("1218")->width(), 302);
}

TEST_F(AboutBox, TheCodeOnTheMainKeyboardOpensTheTraceDialog) {
    CMainFrame frame(app);
    CAboutDlg about(&frame);
    about.show();
    // On the numeric pad the digits do not count.
    Type(about, keys::ServiceCode.defaultValue, Qt::KeypadModifier);
    EXPECT_EQ(about.KeyBuffer(), "");
    EXPECT_EQ(about.TraceDialog(), nullptr);
    // Letters between the digits leave the group alone.
    Type(about, "41x82a57");
    ASSERT_NE(about.TraceDialog(), nullptr);
    EXPECT_TRUE(about.TraceDialog()->isVisible());
    EXPECT_EQ(about.KeyBuffer(), "");
    // Typed again, a new dialog replaces the open one.
    Type(about, keys::ServiceCode.defaultValue);
    EXPECT_EQ(about.findChildren<CTraceDlg*>().size(), 1);
    // The dialog's Cancel asks the box to destroy it.
    about.TraceDialog()->findChild<QPushButton*>("2")->click();
    msg::dispatchPosted();
    EXPECT_EQ(about.TraceDialog(), nullptr);
}

TEST_F(AboutBox, SixWrongDigitsStartANewGroup) {
    CMainFrame frame(app);
    CAboutDlg about(&frame);
    about.show();
    // The code starting in the middle of a group is not seen.
    Type(about, "99418257");
    EXPECT_EQ(about.TraceDialog(), nullptr);
    EXPECT_EQ(about.KeyBuffer(), "57");
    Type(about, "4182");
    EXPECT_EQ(about.TraceDialog(), nullptr);
    Type(about, keys::ServiceCode.defaultValue);
    EXPECT_NE(about.TraceDialog(), nullptr);
}

TEST_F(AboutBox, TheServiceCodeIsASetting) {
    CMainFrame frame(app);
    CQVNApp::SetText(keys::ServiceCode, "2468");
    {
        CAboutDlg about(&frame);
        about.show();
        Type(about, "418257"); // in groups of four now
        EXPECT_EQ(about.TraceDialog(), nullptr);
        EXPECT_EQ(about.KeyBuffer(), "57");
        Type(about, "24");
        Type(about, "2468");
        EXPECT_NE(about.TraceDialog(), nullptr);
    }
    // A code that is not all digits opens nothing.
    CQVNApp::SetText(keys::ServiceCode, "12a4");
    CAboutDlg about(&frame);
    EXPECT_EQ(about.ServiceCode(), "");
    Type(about, "1204");
    EXPECT_EQ(about.TraceDialog(), nullptr);
}

TEST_F(AboutBox, TheTraceDialogStoresIntoTheFramesTraceOptions) {
    CMainFrame frame(app);
    CAboutDlg about(&frame);
    about.show();
    Type(about, keys::ServiceCode.defaultValue);
    CTraceDlg* dlg = about.TraceDialog();
    ASSERT_NE(dlg, nullptr);
    // Nothing stored yet: every category.
    for (const auto& c : CTraceDlg::kCategoryBoxes)
        EXPECT_TRUE(dlg->CategoryCheck(c.id)->isChecked());
    for (const auto& c : CTraceDlg::kCategoryBoxes)
        dlg->CategoryCheck(c.id)->setChecked(c.id == 1078);
    dlg->VisibleCheck()->setChecked(true);
    dlg->findChild<QPushButton*>("1")->click();
    EXPECT_EQ(frame.Settings().traceMask, 0x100);
    EXPECT_EQ(CQVNApp::GetInt(keys::TracePacketOptions), 0x100);
    ASSERT_NE(frame.TraceView(), nullptr);
    EXPECT_TRUE(frame.TraceView()->isVisible());
}

} // namespace abouttest
