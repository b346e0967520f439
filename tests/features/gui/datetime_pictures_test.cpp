// The date and time, paging and password dialogs as an operator sees them; with TARVO_DOCS_DIR
// set the pictures are saved there as datetime.png, paging.png and password.png (the README
// shows them).

#include "request_fixture.h"

#include "features/gui/confroompassworddlg.h"
#include "features/gui/datetimedlg.h"
#include "features/gui/pagingdlg.h"
#include "pbxlink/replies/replytargets.h"

#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>

#include <gtest/gtest.h>

namespace datetimepicturestest {

void Save(QWidget& dialog, const char* name) {
    dialog.show();
    QCoreApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(picture.size(), dialog.size());
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/" + name));
    }
}

TEST(FeaturePictures, DateTimeAndPaging) {
    reqtest::FakeContext requests;
    CDateTimeDlg dateTime(requests);
    dateTime.SetDateTime({2026, 12, 24, 14, 30}, 12, 1);
    Save(dateTime, "datetime.png");

    CPagingDlg paging(requests, 16);
    const QRect zone = paging.ExternalList()->visualItemRect(paging.ExternalList()->item(1));
    QTest::mouseClick(paging.ExternalList()->viewport(), Qt::LeftButton, {}, zone.center());
    Save(paging, "paging.png");

    CConfRoomPasswordDlg password;
    password.SetTitle(CConfRoomPasswordDlg::kKindLogOn, QString());
    QTest::keyClicks(password.Edit(), "4711");
    Save(password, "password.png");
}

} // namespace datetimepicturestest
